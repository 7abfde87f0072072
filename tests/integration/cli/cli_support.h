// Running video-converter-cli as a user would, and the jobs the window's run
// builds for the same rows, to compare with.
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>
#include <string>
#include <vector>

#include "convert/job_template.h"

// Readable texts in test failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace clitest {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

struct CliResult {
    int exitCode = -1;
    bool finished = false;  // false: it had to be killed
    QString out;            // standard output
    QString err;            // standard error
};

QString CliPath();
// The disc folder of make_dvd_titles.sh (four titles long enough to be listed), made once
// per build tree.
QString DiscTitlesFolder();
QString DistFolder();
// Runs the command with no display to talk to; extraEnvironment as NAME=VALUE.
CliResult RunCli(const QStringList& arguments, const QStringList& extraEnvironment = {},
                 int timeoutMs = 300000);

// The choices of the window's lists, as texts of their entries; empty: the
// profile's default.
struct WindowChoices {
    int profile = 0;
    QString size;
};

// The jobs the window's run starts for these sources, added as the window
// adds them (files probed, a disc folder listed title by title), with the
// profile selected for each row, writing into outputFolder.
std::vector<JobTemplate> WindowJobs(const QStringList& files, const QString& discFolder,
                                    const WindowChoices& choices, const QString& outputFolder);

// "ffmpeg -i FILE -f framemd5 -": every decoded frame's checksum.
QString FrameChecksums(const QString& file);
// Runs the encoder with the job's arguments; its exit status.
int RunJob(const JobTemplate& job);

}  // namespace clitest
