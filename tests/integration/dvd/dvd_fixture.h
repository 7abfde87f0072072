/*
 * Gives the DVD integration tests a shared fixture: a DVD folder built by a shell script at most
 * once per test process, and an IFO library loaded afresh for each test. SetUpTestSuite records
 * either the folder path or an error in statics shared by every derived suite. SetUp turns a
 * recorded error, or a library that fails to load, into a fatal failure, so the path helpers and
 * Library are only reached after both succeeded.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QString>
#include <memory>
#include <ostream>

#include "sources/dvd/dvd_lister.h"
#include "sources/dvd/ifo_reader.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The DVD folder of tests/fixtures/make_dvd_titles.sh, made once per build
// tree, and the IFO library of the program folder.
class DvdFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Once a path or an error is recorded, later suites reuse it, so a failed build is not
        // retried and every suite reports the same message.
        if (!disc_.isEmpty() || !fixtureError_.isEmpty()) {
            return;
        }
        const QString scripts = qEnvironmentVariable("VC_FIXTURE_SCRIPTS");
        if (scripts.isEmpty()) {
            fixtureError_ = QStringLiteral("VC_FIXTURE_SCRIPTS is not set");
            return;
        }
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(QStringLiteral("bash"), {scripts + QStringLiteral("/make_dvd_titles.sh"),
                                            QStringLiteral(VC_DVD_FIXTURE_DIR)});
        // A run still going after 180 seconds counts as failed, and whatever merged output it has
        // written so far becomes the reason.
        if (!make.waitForFinished(180000) || make.exitCode() != 0) {
            fixtureError_ = QStringLiteral("make_dvd_titles.sh failed: ") +
                            QString::fromLocal8Bit(make.readAll());
            return;
        }
        disc_ = QStringLiteral(VC_DVD_FIXTURE_DIR);
    }

    // A failed fixture fails every test instead of skipping it.
    void SetUp() override {
        ASSERT_TRUE(fixtureError_.isEmpty()) << fixtureError_.toStdString();
        QString error;
        library_ = IfoLibrary::Load(qEnvironmentVariable("VC_DIST_DIR"), &error);
        ASSERT_TRUE(library_) << error.toStdString();
    }

    static QString Disc() { return disc_; }
    static QString VideoTs() { return disc_ + QStringLiteral("/VIDEO_TS"); }
    static QString Ifo(int titleSet) {
        // The title-set number is padded to two digits, so 1 gives VTS_01_0.IFO.
        return VideoTs() + QStringLiteral("/VTS_%1_0.IFO").arg(titleSet, 2, 10, QLatin1Char('0'));
    }
    IfoReader& Library() { return *library_; }

    static QStringList Captions(const std::vector<DvdRow>& rows) {
        QStringList captions;
        for (const DvdRow& row : rows) {
            captions << row.Caption;
        }
        return captions;
    }

  private:
    static inline QString disc_;
    static inline QString fixtureError_;
    std::unique_ptr<IfoLibrary> library_;
};
