// The job list under pressure: a full disk, two windows on one ended session, a kill in
// the middle of a restore, and a window that cannot answer a hand-over in time. Windows that
// must die by SIGKILL are real processes: the built program, or this test program started
// again in a child role.
#include <sys/mount.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/window_journal.h"
#include "sources/job_list.h"
#include "sources/list_journal.h"
#include "tests/gui/preview/preview_fixture.h"
#include "tests/gui/support/environment_guard.h"
#include "tests/gui/support/program_starts.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

const QString kEdition = QStringLiteral("video-converter");
const QString kQuestion = QStringLiteral(
    "confirm: The last session ended before its list was converted. Restore its %1 rows?");

// The rows of every journal in folder that parses, by source file name.
QStringList RowsOnDisk(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        if (!name.contains(".journal") || !f.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<ListJournal> j = ParseJournal(f.readAll()))
            for (const JournalRow& row : j->rows)
                out << QFileInfo(row.record.source.SourcePath).fileName();
    }
    out.sort();
    return out;
}

QStringList Captions(const JobList& jobs) {
    QStringList out;
    for (int i = 0; i < jobs.RowCount(); ++i)
        out << jobs.Text(i, JobList::kTitle);
    return out;
}

// A journal left by a window that is gone, listing files: the rows a restore offers.
bool WriteEndedJournal(const QString& folder, const QString& name, const QStringList& files,
                       const QStringList& restoredFrom = {}) {
    ListJournal journal;
    journal.edition = kEdition;
    journal.writerPid = 999999999;  // no process has it
    journal.writerStart = 1;
    journal.restoredFrom = restoredFrom;
    for (const QString& file : files) {
        JournalRow row;
        row.caption = QFileInfo(file).completeBaseName();
        row.record.source.SourcePath = file;
        journal.rows.push_back(row);
    }
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    return f.open(QIODevice::WriteOnly) && f.write(FormatJournal(journal)) > 0;
}

// The child role "restore": a window that answers Yes to the restore and is killed, by its
// own hand, once `VC_CHILD_KILL_AT` rows are back: the middle of a restore, held exactly.
int RunChild() {
    const QString program = qEnvironmentVariable("VC_CHILD_PROGRAM");
    const int killAt = qEnvironmentVariableIntValue("VC_CHILD_KILL_AT");
    RecordingPrompts prompts;
    RecordingDesktop desktop;
    MainWindow w(MainWindowContext{program + '/' + kEdition, program, &desktop, &prompts});
    QObject::connect(w.JobView()->model(), &QAbstractItemModel::rowsInserted, [&w, killAt] {
        if (w.Jobs().RowCount() >= killAt)
            ::raise(SIGKILL);
    });
    if (!w.StartUp())
        return 2;
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}

}  // namespace

class PressureTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void aFullDiskKeepsTheListAndTheSettingsAndSaysSo();
    void twoWindowsOnOneEndedSessionAskOnce();
    void aKillDuringARestoreLeavesTheOfferedRowsOnce();
    void filesForAStoppedWindowEndUpInOneWindow();
    void aStateFolderThatCannotBeMadeIsSaid();

  private:
    QStringList Clips(int count) const;

    TestProgramFolder folder_;
    QTemporaryDir media_;
};

void PressureTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.mp4"}, 1));
    for (int i = 1; i <= 12; ++i)
        QVERIFY(QFile::copy(media_.filePath("clip.mp4"),
                            media_.filePath(QString("c%1.mp4").arg(i, 2, 10, QChar('0')))));
}

void PressureTest::init() {
    QDir(folder_.JournalFolder()).removeRecursively();
}

QStringList PressureTest::Clips(int count) const {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << media_.filePath(QString("c%1.mp4").arg(i, 2, 10, QChar('0')));
    return out;
}

void PressureTest::aFullDiskKeepsTheListAndTheSettingsAndSaysSo() {
    if (::geteuid() != 0)
        QSKIP("a small disk of the test's own (tmpfs) needs root");
    QTemporaryDir place;
    QVERIFY2(::mount("tmpfs", QFile::encodeName(place.path()).constData(), "tmpfs", 0,
                     "size=1m,mode=0700") == 0,
             strerror(errno));
    auto unmount =
        qScopeGuard([&] { ::umount2(QFile::encodeName(place.path()).constData(), MNT_DETACH); });
    EnvironmentGuard config("XDG_CONFIG_HOME", QFile::encodeName(place.filePath("config")));
    EnvironmentGuard state("XDG_STATE_HOME", QFile::encodeName(place.filePath("state")));
    const QString journals = place.filePath("state/video-converter");
    const QString ini = place.filePath("config/video-converter/video-converter.ini");
    QTemporaryDir first, second;

    auto s = StartWindow(folder_, kEdition, true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    s->prompts.filesToChoose = Clips(2);
    w.Adder().AddFiles();
    WaitForAdding(w);
    QTRY_COMPARE(RowsOnDisk(journals), (QStringList{"c01.mp4", "c02.mp4"}));
    w.OutputEdit()->setText(first.path());
    emit w.OutputEdit()->editingFinished();
    QTRY_VERIFY_WITH_TIMEOUT(QFile(ini).size() > 0, 5000);
    QFile kept(ini);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = kept.readAll();
    QVERIFY(settingsBefore.contains(QFile::encodeName(first.path())));

    // The disk fills up.
    {
        QFile filler(place.filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    s->prompts.filesToChoose = Clips(4).mid(2);
    w.Adder().AddFiles();
    WaitForAdding(w);
    QCOMPARE(w.Jobs().RowCount(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(
        SkinText(w, "hint").startsWith("The job list cannot be kept on disk: No space left"), 5000);
    QCOMPARE(RowsOnDisk(journals), (QStringList{"c01.mp4", "c02.mp4"}));

    w.OutputEdit()->setText(second.path());
    emit w.OutputEdit()->editingFinished();
    QTRY_VERIFY_WITH_TIMEOUT(SkinText(w, "hint").startsWith("Settings could not be saved: "),
                             10000);
    QVERIFY(kept.seek(0));
    QCOMPARE(QFile(ini).size(), settingsBefore.size());
    QFile again(ini);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), settingsBefore);

    // Room again: both are written with what the window holds, with no further change.
    QVERIFY(QFile::remove(place.filePath("filler")));
    QTRY_COMPARE_WITH_TIMEOUT(RowsOnDisk(journals).size(), 4, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QFile f(ini);
            return f.open(QIODevice::ReadOnly) &&
                   f.readAll().contains(QFile::encodeName(second.path()));
        }(),
        5000);
    w.close();
}

void PressureTest::twoWindowsOnOneEndedSessionAskOnce() {
    QVERIFY(
        WriteEndedJournal(folder_.JournalFolder(), kEdition + ".999999999.1.journal", Clips(3)));
    auto first = StartWindow(folder_, kEdition);
    QVERIFY(first->started);
    // A second window starts while the first one's question is open, and is given the time
    // to look for ended sessions itself.
    std::unique_ptr<WindowSession> second;
    first->prompts.whileConfirming = [&] {
        second = StartWindow(folder_, kEdition);
        QTest::qWait(1000);
    };
    QTRY_COMPARE(first->prompts.shown, QStringList{kQuestion.arg(3)});
    QVERIFY(second && second->started);
    QTRY_VERIFY(!first->window->IsAdding());
    QCOMPARE(second->prompts.shown, QStringList());
    QCOMPARE(second->window->Jobs().RowCount(), 0);
    QCOMPARE(first->window->Jobs().RowCount(), 3);

    // Each row is kept once, and the session is not offered again.
    QTRY_COMPARE(RowsOnDisk(folder_.JournalFolder()),
                 (QStringList{"c01.mp4", "c02.mp4", "c03.mp4"}));
    first->window->close();
    second->window->close();
    auto last = StartWindow(folder_, kEdition);
    QTest::qWait(500);
    QCOMPARE(last->prompts.shown, QStringList());
}

void PressureTest::aKillDuringARestoreLeavesTheOfferedRowsOnce() {
    // Two ended sessions, 12 rows in all; the restoring window dies with 11 of them back.
    QVERIFY(
        WriteEndedJournal(folder_.JournalFolder(), kEdition + ".999999999.1.journal", Clips(7)));
    QVERIFY(WriteEndedJournal(folder_.JournalFolder(), kEdition + ".999999999.2.journal",
                              Clips(12).mid(7)));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VC_PRESSURE_CHILD", "restore");
    env.insert("VC_CHILD_PROGRAM", folder_.Path());
    env.insert("VC_CHILD_KILL_AT", "11");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    auto s = StartWindow(folder_, kEdition);
    QTRY_COMPARE(s->prompts.shown, QStringList{kQuestion.arg(12)});
    QTRY_VERIFY(!s->window->IsAdding());
    QStringList expected;
    for (const QString& clip : Clips(12))
        expected << QFileInfo(clip).completeBaseName();
    QCOMPARE(Captions(s->window->Jobs()), expected);
    QStringList files;
    for (const QString& clip : Clips(12))
        files << QFileInfo(clip).fileName();
    QTRY_COMPARE(RowsOnDisk(folder_.JournalFolder()), files);
    s->window->close();

    // A window killed after its journal took the rows in but before the old journal went:
    // the old one is not offered again.
    QDir(folder_.JournalFolder()).removeRecursively();
    QVERIFY(WriteEndedJournal(folder_.JournalFolder(), kEdition + ".999999999.3.journal", Clips(2),
                              {kEdition + ".999999999.4.journal"}));
    QVERIFY(WriteEndedJournal(folder_.JournalFolder(),
                              kEdition + ".999999999.4.journal.claim." + kEdition + ".999999999.3",
                              Clips(2)));
    auto next = StartWindow(folder_, kEdition);
    QTRY_COMPARE(next->prompts.shown, QStringList{kQuestion.arg(2)});
    QTRY_VERIFY(!next->window->IsAdding());
    QCOMPARE(next->window->Jobs().RowCount(), 2);
    QTRY_COMPARE(RowsOnDisk(folder_.JournalFolder()), (QStringList{"c01.mp4", "c02.mp4"}));
}

void PressureTest::filesForAStoppedWindowEndUpInOneWindow() {
    const ProgramStarts starts;
    const QString socket = starts.Socket();
    const auto start = [&](const QStringList& args) { return starts.Start(args); };
    const auto stop = [](QProcess& p, int signal) {
        ::kill(static_cast<pid_t>(p.processId()), signal);
    };

    auto busy = start({});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    // The open window is held, as a long disc read or a lock would hold it, past the wait
    // of the next start: that one opens a window of its own with the files.
    stop(*busy, SIGSTOP);
    auto next = start(Clips(2));
    QVERIFY(!next->waitForFinished(5000));
    QTRY_COMPARE_WITH_TIMEOUT(RowsOnDisk(folder_.JournalFolder()),
                              (QStringList{"c01.mp4", "c02.mp4"}), 10000);
    // Woken, the first window finds a withdrawn message: the files stay in one window.
    stop(*busy, SIGCONT);
    QTest::qWait(3000);
    QCOMPARE(busy->state(), QProcess::Running);
    QCOMPARE(RowsOnDisk(folder_.JournalFolder()), (QStringList{"c01.mp4", "c02.mp4"}));
    // ... and it still takes what a later start gives it, once.
    auto third = start(Clips(3).mid(2));
    QVERIFY(third->waitForFinished(5000));
    QCOMPARE(third->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(RowsOnDisk(folder_.JournalFolder()),
                              (QStringList{"c01.mp4", "c02.mp4", "c03.mp4"}), 10000);
    for (QProcess* p : {busy.get(), next.get()}) {
        stop(*p, SIGKILL);
        p->waitForFinished(5000);
    }
}

void PressureTest::aStateFolderThatCannotBeMadeIsSaid() {
    // A plain file where the state folder should be: no write can succeed there, root's
    // included.
    QTemporaryDir place;
    QFile inTheWay(place.filePath("state"));
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    EnvironmentGuard state("XDG_STATE_HOME", QFile::encodeName(place.filePath("state")));
    auto s = StartWindow(folder_, kEdition, true);
    QVERIFY(s->started);
    QTRY_VERIFY(SkinText(*s->window, "hint").startsWith("The job list cannot be kept on disk: "));
    s->prompts.filesToChoose = Clips(1);
    s->window->Adder().AddFiles();
    WaitForAdding(*s->window);
    QCOMPARE(s->window->Jobs().RowCount(), 1);
    s->window->close();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!qEnvironmentVariable("VC_PRESSURE_CHILD").isEmpty())
        return RunChild();
    PressureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pressure_test.moc"
