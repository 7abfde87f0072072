// One job list per edition: files from a later start join the open window, and the list
// outlives a killed program. Windows that must die by SIGKILL are real processes: the built
// program, or this test program started again in a child role (see RunChild).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/window_journal.h"
#include "preview/cutter_window.h"
#include "preview/preview_player.h"
#include "skin/image_button.h"
#include "sources/job_list.h"
#include "sources/list_journal.h"
#include "tests/gui/preview/preview_fixture.h"
#include "tests/gui/support/program_starts.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

const QString kEdition = QStringLiteral("dvd-video-converter");
const QString kQuestion = QStringLiteral(
    "confirm: The last session ended before its list was converted. Restore its %1 rows?");

// Every journal in folder, read; the ones that do not parse are left out.
QList<ListJournal> Journals(const QString& folder) {
    QList<ListJournal> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.journal"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            if (std::optional<ListJournal> j = ParseJournal(f.readAll()))
                out << *j;
    }
    return out;
}

QStringList Captions(const JobList& jobs) {
    QStringList out;
    for (int i = 0; i < jobs.RowCount(); ++i)
        out << jobs.Text(i, JobList::kTitle);
    return out;
}

QStringList Statuses(const JobList& jobs) {
    QStringList out;
    for (int i = 0; i < jobs.RowCount(); ++i)
        out << jobs.Text(i, JobList::kStatus);
    return out;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

void Say(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
}

// The child role: a DVD-edition window in the test's program folder. "hold" adds two files
// and waits to be killed; "convert" builds four rows (two files, a title cut to 8..15 s,
// a file), starts the run and holds it during the third row, once the journal shows the
// first two done: then it says PAUSED and waits to be killed.
int RunChild(const QString& role) {
    const QString program = qEnvironmentVariable("VC_CHILD_PROGRAM");
    const QString media = qEnvironmentVariable("VC_CHILD_MEDIA");
    RecordingPrompts prompts;
    RecordingDesktop desktop;
    MainWindow w(MainWindowContext{program + '/' + kEdition, program, &desktop, &prompts});
    if (!w.StartUp())
        return 2;
    w.show();
    w.OutputEdit()->setText(qEnvironmentVariable("VC_CHILD_OUT"));
    prompts.filesToChoose = {media + "/first.avi", media + "/second.mp4"};
    w.Adder().AddFiles();
    WaitForAdding(w);
    const auto journalShows = [&w](const std::function<bool(const ListJournal&)>& test) {
        QFile f(w.Journal().Path());
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const std::optional<ListJournal> j = ParseJournal(f.readAll());
        return j && test(*j);
    };
    if (role == "hold") {
        if (!WaitFor([&] { return journalShows([](auto& j) { return j.rows.size() == 2; }); },
                     5000))
            return 3;
        Say("READY");
        return QCoreApplication::exec();
    }

    DropPaths(w, {qEnvironmentVariable("VC_CHILD_DISC") + "/VIDEO_TS/VTS_01_0.IFO"});
    if (!WaitFor([&] { return !w.IsAdding() && w.Jobs().RowCount() == 3; }, 10000))
        return 4;
    prompts.filesToChoose = {media + "/fourth.mkv"};
    w.Adder().AddFiles();
    WaitForAdding(w);
    for (int row : {0, 1, 3})
        w.Jobs().SetChecked(row, true);

    const int length = w.Jobs().Record(2)->dvd.Duration;
    emit w.Button("bt_cut")->Clicked();
    Script marks(CutMarkSteps(w, length));
    w.OnSkinClick("play");
    if (!WaitFor([&] { return marks.Done() && !w.state.Previewing; }, 30000))
        return 5;

    w.Runner().Start();
    QTimer watch;
    bool said = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        RunControl* run = w.Run();
        if (run->CurrentRow() != 2 || run->EncoderProcessId() == 0)
            return;
        // The title's job is quicker than any hand on the Pause button: its encoder is
        // held where it is, as a machine that hangs would hold it. Only once it is the
        // encoder: between fork and exec the process is still a copy of this program, and
        // stopped there it would never become the encoder nor hear that its parent died.
        const auto encoder = static_cast<pid_t>(run->EncoderProcessId());
        const QString image =
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(encoder)).symLinkTarget();
        if (!said && image.endsWith(QLatin1String("/register.dat")))
            ::kill(encoder, SIGSTOP);
        if (!said && journalShows([](const ListJournal& j) {
                return j.rows.size() == 4 &&
                       j.rows[0].record.state.phase == RowState::Phase::Finished &&
                       j.rows[1].record.state.phase == RowState::Phase::Finished &&
                       j.rows[2].record.dvd.BeginSecond == 8;
            })) {
            said = true;
            Say("PAUSED");
        }
    });
    watch.start(5);
    return QCoreApplication::exec();
}

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void filesFromALaterStartJoinTheOpenWindow();
    void aKilledRunComesBackAndConvertsOnlyWhatWasLeft();
    void aRunningWindowsListIsNotOfferedAndNoDropsIt();
    void damagedJournalsAreSetAside();
    void restoredRowsKeepWhyTheyFailedAndTheirCut();

  private:
    // Starts this program in a child role and waits for its line; nullptr when it failed.
    std::unique_ptr<QProcess> StartChild(const QString& role, const QString& out,
                                         const QByteArray& line, int ms);
    static void Kill(QProcess& process);

    TestProgramFolder folder_;
    QTemporaryDir media_;
    QTemporaryDir disc_;
};

void JournalTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.avi", "clip.mp4", "clip.mkv"}, 1));
    QVERIFY(QFile::rename(media_.filePath("clip.avi"), media_.filePath("first.avi")));
    QVERIFY(QFile::rename(media_.filePath("clip.mp4"), media_.filePath("second.mp4")));
    QVERIFY(QFile::rename(media_.filePath("clip.mkv"), media_.filePath("fourth.mkv")));
    QVERIFY(MakeMediaFixtures(media_.filePath("more"), {"clip.mpg"}, 1));
    QVERIFY(MakeClockDisc(disc_.path()));
}

void JournalTest::init() {
    // What an earlier test left is no part of this one.
    QDir(folder_.JournalFolder()).removeRecursively();
}

std::unique_ptr<QProcess> JournalTest::StartChild(const QString& role, const QString& out,
                                                  const QByteArray& line, int ms) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VC_JOURNAL_CHILD", role);
    env.insert("VC_CHILD_PROGRAM", folder_.Path());
    env.insert("VC_CHILD_MEDIA", media_.path());
    env.insert("VC_CHILD_DISC", disc_.path());
    env.insert("VC_CHILD_OUT", out);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {});
    child->waitForStarted();
    QElapsedTimer clock;
    clock.start();
    QByteArray said;
    while (clock.elapsed() < ms && child->state() == QProcess::Running) {
        child->waitForReadyRead(200);
        said += child->readAll();
        if (said.contains(line))
            return child;
    }
    qWarning("child %s said: %s (exit %d)", qPrintable(role), said.constData(), child->exitCode());
    Kill(*child);
    return nullptr;
}

void JournalTest::Kill(QProcess& process) {
    if (process.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(5000);
}

void JournalTest::filesFromALaterStartJoinTheOpenWindow() {
    const ProgramStarts starts;
    const QString socket = starts.Socket();
    // The paths given are relative to the media folder.
    const auto start = [&](const QStringList& args) { return starts.Start(args, media_.path()); };
    const auto rowsWritten = [&] {
        QStringList paths;
        for (const ListJournal& j : Journals(folder_.JournalFolder()))
            for (const JournalRow& row : j.rows)
                paths << QFileInfo(row.record.source.SourcePath).fileName();
        return paths;
    };

    auto first = start({});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    QElapsedTimer clock;
    clock.start();
    auto second = start({"second.mp4", "more/"});
    QVERIFY(second->waitForFinished(2000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // Within 2 s of the second start (three times that in the sanitizer builds, which run
    // beside another build).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr qint64 kHandOverMs = 6000;
#else
    constexpr qint64 kHandOverMs = 2000;
#endif
    QTRY_VERIFY_WITH_TIMEOUT(rowsWritten() == (QStringList{"second.mp4", "clip.mpg"}),
                             qMax<qint64>(0, kHandOverMs - clock.elapsed()));
    QCOMPARE(first->state(), QProcess::Running);

    // Killed, the first window leaves its socket behind. Its list would be offered to the
    // next window, a question a process cannot be answered in: it is not wanted here.
    Kill(*first);
    QVERIFY(QFile::exists(socket));
    for (const QString& name : QDir(folder_.JournalFolder()).entryList({"*.journal"}))
        QFile::remove(QDir(folder_.JournalFolder()).filePath(name));
    auto again = start({"second.mp4", "more/"});
    QVERIFY(!again->waitForFinished(2000));  // a window of its own
    QTRY_VERIFY_WITH_TIMEOUT(rowsWritten() == (QStringList{"second.mp4", "clip.mpg"}), 5000);
    // ... which took the socket over: a third start hands its file to it.
    auto third = start({"first.avi"});
    QVERIFY(third->waitForFinished(2000));
    QCOMPARE(third->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(rowsWritten() == (QStringList{"second.mp4", "clip.mpg", "first.avi"}),
                             10000);
    Kill(*again);
}

void JournalTest::aKilledRunComesBackAndConvertsOnlyWhatWasLeft() {
    QTemporaryDir out;
    std::unique_ptr<QProcess> child = StartChild("convert", out.path(), "PAUSED", 240000);
    QVERIFY(child);
    Kill(*child);
    // Its paused encoder goes with it, and takes its part file along.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size() == 2,
                             10000);

    auto s = StartWindow(folder_, kEdition, true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    JobList& jobs = w.Jobs();
    QTRY_COMPARE(s->prompts.shown, QStringList{kQuestion.arg(4)});
    QTRY_VERIFY(!w.IsAdding());
    QCOMPARE(Captions(jobs), (QStringList{"first", "second", "Title_03", "fourth"}));
    // The title was caught during its job: it is converted again from the start.
    QCOMPARE(Statuses(jobs), (QStringList{"Finish", "Finish", "Ready", "Status"}));
    for (int row = 0; row < 4; ++row)
        QVERIFY(jobs.IsChecked(row));
    QCOMPARE(jobs.Record(2)->dvd.BeginSecond, 8);
    QCOMPARE(jobs.Record(2)->dvd.EndSecond, 15);
    QCOMPARE(jobs.Text(2, JobList::kTime), QString("00:00:07"));
    QCOMPARE(jobs.Text(3, JobList::kTime), QString("00:00:01"));  // probed again
    QCOMPARE(jobs.Text(3, JobList::kFrameSize), QString("320x240"));

    w.OutputEdit()->setText(out.path());
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 300000);
    QCOMPARE(Statuses(jobs), (QStringList{"Finish", "Finish", "Finish", "Finish"}));
    // Two outputs from before, two of this run: the finished rows were not converted again.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
    const QString title = out.filePath("Title_03" + w.Profile().OutputExtension());
    QVERIFY2(qAbs(MediaDuration(title) - 7) <= 1.0,
             qPrintable(QString::number(MediaDuration(title))));
    QVERIFY(qAbs(FirstSecondOf(title) - 8) <= 1);
}

void JournalTest::aRunningWindowsListIsNotOfferedAndNoDropsIt() {
    QTemporaryDir out;
    std::unique_ptr<QProcess> child = StartChild("hold", out.path(), "READY", 60000);
    QVERIFY(child);
    const QStringList written = QDir(folder_.JournalFolder()).entryList({"*.journal"});
    QCOMPARE(written.size(), 1);
    {
        auto s = StartWindow(folder_, kEdition, true);
        QVERIFY(s->started);
        QTest::qWait(500);
        QCOMPARE(s->prompts.shown, QStringList());
        QCOMPARE(s->window->Jobs().RowCount(), 0);
        QVERIFY(QFile::exists(QDir(folder_.JournalFolder()).filePath(written.first())));
    }
    Kill(*child);
    {
        auto s = StartWindow(folder_, kEdition);
        s->prompts.confirmAnswer = false;
        QTRY_COMPARE(s->prompts.shown, QStringList{kQuestion.arg(2)});
        QCOMPARE(s->window->Jobs().RowCount(), 0);
        QVERIFY(QDir(folder_.JournalFolder()).entryList({"*.journal"}).isEmpty());
    }
    auto s = StartWindow(folder_, kEdition, true);
    QTest::qWait(500);
    QCOMPARE(s->prompts.shown, QStringList());
}

void JournalTest::damagedJournalsAreSetAside() {
    ListJournal journal;
    journal.edition = kEdition;
    journal.rows.resize(3);
    const QByteArray whole = FormatJournal(journal);
    QByteArray noise(4096, '\0');
    QRandomGenerator(36).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QDir dir(folder_.JournalFolder());
    QVERIFY(dir.mkpath("."));
    // Numbers no process has: their writers are gone.
    const QString cutShort = kEdition + ".999999999.1.journal";
    const QString random = kEdition + ".999999999.2.journal";
    for (const auto& [name, bytes] :
         {std::pair{cutShort, whole.left(whole.size() / 2)}, std::pair{random, noise}}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    auto s = StartWindow(folder_, kEdition, true);
    QVERIFY(s->started);
    QTRY_VERIFY(SkinText(*s->window, "hint").startsWith("2 saved job lists could not be read"));
    QCOMPARE(s->prompts.shown, QStringList());
    QCOMPARE(s->window->Jobs().RowCount(), 0);
    for (const QString& name : {cutShort, random}) {
        QVERIFY(!dir.exists(name));
        QVERIFY(dir.exists(name + ".bad"));
    }
}

void JournalTest::restoredRowsKeepWhyTheyFailedAndTheirCut() {
    QTemporaryDir longer;
    QVERIFY(MakeMediaFixtures(longer.path(), {"clip.avi"}, 4));
    ListJournal journal;
    journal.edition = kEdition;
    journal.writerPid = 999999999;  // no process has it
    journal.writerStart = 1;
    journal.rows.resize(2);
    for (JournalRow& row : journal.rows) {
        row.caption = "clip";
        row.checked = true;
        row.record.source.SourcePath = longer.filePath("clip.avi");
    }
    journal.rows[0].record.state = RowState::Failed("the source ends at 00:00:00 of its 00:00:04");
    journal.rows[1].record.fileCut = {1, 3};
    const QDir dir(folder_.JournalFolder());
    QVERIFY(dir.mkpath("."));
    QFile f(dir.filePath(kEdition + ".999999999.1.journal"));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(FormatJournal(journal)) > 0);
    f.close();

    auto s = StartWindow(folder_, kEdition, true);
    QVERIFY(s->started);
    QTRY_COMPARE(s->prompts.shown, QStringList{kQuestion.arg(2)});
    JobList& jobs = s->window->Jobs();
    QTRY_VERIFY(!s->window->IsAdding() && jobs.RowCount() == 2);
    QCOMPARE(jobs.Text(0, JobList::kStatus), QString("Failed"));
    QCOMPARE(jobs.Item(0)->toolTip(JobList::kStatus),
             QString("the source ends at 00:00:00 of its 00:00:04"));
    // The file is read again (its own length), and the Time column shows its part.
    QCOMPARE(jobs.Record(1)->source.DurationText, QString("00:00:04"));
    QCOMPARE(jobs.Text(1, JobList::kTime), QString("00:00:02"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString role = qEnvironmentVariable("VC_JOURNAL_CHILD");
    if (!role.isEmpty())
        return RunChild(role);
    JournalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "journal_test.moc"
