/*
 * GUI tests for how the DVD edition lists, switches and converts disc titles. `initTestCase`
 * builds one disc fixture with a shell script and two media clips, and every test reuses them.
 * Each test starts its own window session and adds the disc through the folder chooser, the IFO
 * file prompt or a drop. It then checks the job list through the `Column` and `Checks` snapshots,
 * the stream combos and `BuildJob` sources, and for real runs the files written. `ToneHz` checks
 * which audio stream went into an output by measuring the pitch of its decoded samples.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/message_catalogue.h"
#include "desktop/folder_dialog.h"
#include "preview/cutter_window.h"
#include "skin/image_button.h"
#include "sources/job_list.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// Gives nullptr when the session did not start, so callers can stop on `QVERIFY(s)` before
// dereferencing the window.
std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder,
                                     const QString& edition = "dvd-video-converter") {
    auto s = StartWindow(folder, edition);
    return s->started ? std::move(s) : nullptr;
}

// Reads one column from every row, top to bottom; an empty list means there are no rows.
QStringList Column(const JobList& jobs, JobList::Column column) {
    QStringList out;
    for (int i = 0; i < jobs.RowCount(); ++i)
        out << jobs.Text(i, column);
    return out;
}

QList<bool> Checks(const JobList& jobs) {
    QList<bool> out;
    for (int i = 0; i < jobs.RowCount(); ++i)
        out << jobs.IsChecked(i);
    return out;
}

// The tone of a file's audio, from the zero crossings of its first channel.
double ToneHz(const QString& path) {
    QProcess p;
    // Decodes the first audio stream to mono, 48000 Hz, raw signed 16-bit little-endian samples on
    // stdout, with no header to skip.
    p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                       "48000", "-f", "s16le", "-"});
    p.waitForFinished(60000);
    const QByteArray pcm = p.readAllStandardOutput();
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    // Two bytes per sample; an odd trailing byte is dropped by the integer division.
    const int count = pcm.size() / 2;
    int crossings = 0;
    for (int i = 1; i < count; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    // A full cycle crosses zero twice, so half the crossings over the seconds decoded gives Hz.
    // For example, one second of a 2000 Hz tone is 48000 samples with about 4000 crossings, which
    // gives 4000 / 2 / 1.0 = 2000. No output at all gives 0 rather than dividing by zero.
    return count ? crossings / 2.0 / (count / 48000.0) : 0;
}

}  // namespace

class DvdWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void addDvdListsTitlesAndConvertsTheCheckedOnes();
    void chapterViewAndBackKeepsTheCheckMarks();
    void foldersWithoutTitleSetsAndUnreadableIfoFiles();
    void droppedDiscFoldersAndIfoFilesAreListed();
    void clearedAndRemovedDiscRowsLeaveFileRowsTheirOwnSources();
    void theViewChosenBeforeAnyDiscIsTheOneListed();
    void fileRowsStayAcrossTheTitleChapterSwitch();

  private:
    void AddDisc(MainWindow& w, const QString& folder);

    // Program folder shared by every session; its `language.info` supplies the expected prompt
    // texts.
    TestProgramFolder folder_;
    // The disc fixture, built once and only read by the tests.
    QTemporaryDir disc_;
    QTemporaryDir media_;
};

void DvdWindowTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QProcess make;
    // Forwards the script's output into the test log, so a failed build shows its cause.
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start("bash",
               {qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + "/make_dvd_titles.sh", disc_.path()});
    // A script that times out or exits nonzero fails the whole test case before any test runs.
    QVERIFY(make.waitForFinished(300000) && make.exitCode() == 0);
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.avi", "clip.mp4"}));
}

void DvdWindowTest::AddDisc(MainWindow& w, const QString& folder) {
    // Queued with zero delay, so the selection runs only once the click below has handed control
    // back to the event loop with the chooser open. The window is captured by reference and the
    // folder by copy.
    QTimer::singleShot(0, this, [&w, folder] {
        w.FolderChooser()->SelectFolder(folder);
        w.FolderChooser()->ConfirmSelection();
    });
    w.OnSkinClick("dvdopen");
    // Blocks until the listing started by the click has finished, so the rows can be read right
    // away.
    WaitForAdding(w);
}

void DvdWindowTest::addDvdListsTitlesAndConvertsTheCheckedOnes() {
    QTemporaryDir out;
    auto s = Start(folder_);
    QVERIFY(s);
    MainWindow& w = *s->window;
    w.OutputEdit()->setText(out.path());
    AddDisc(w, disc_.path());
    JobList& jobs = w.Jobs();
    // The one-second title is too short to list.
    QCOMPARE(Column(jobs, JobList::kTitle),
             (QStringList{"Title_01", "Title_02", "Title_03", "Title_04"}));
    QCOMPARE(Column(jobs, JobList::kStatus), (QStringList{"Ready", "Ready", "Ready", "Ready"}));
    QCOMPARE(Checks(jobs), (QList<bool>{true, true, true, true}));
    // The longest title is the one selected after adding.
    QCOMPARE(jobs.FirstSelectedRow(), 0);  // the longest title
    QCOMPARE(jobs.Text(1, JobList::kTime), QString("00:00:04"));
    QCOMPARE(jobs.Text(1, JobList::kFrameSize), QString("720x576"));

    // Title_02 with its second audio stream, Title_01 left out.
    jobs.SetChecked(0, false);
    // Selecting only Title_02 makes the stream combos show its streams. Choosing index 1 then
    // stores that stream's code in row 1's record.
    jobs.SelectOnly(1);
    QComboBox* audio = w.Combo("cb_audio");
    QCOMPARE(audio->count(), 2);
    audio->setCurrentIndex(1);
    QCOMPARE(jobs.Record(1)->dvd.AudioCode, QString("0x81"));
    QCOMPARE(w.Combo("cb_subtitle")->itemText(0), QString("No Subtitle"));

    w.Runner().Start();
    // The flag is set as soon as `Start` returns. The next line polls for up to 300 s until the
    // run clears it.
    QVERIFY(w.state.Converting);
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 300000);
    // The unchecked Title_01 is skipped and keeps Ready.
    QCOMPARE(Column(jobs, JobList::kStatus), (QStringList{"Ready", "Finish", "Finish", "Finish"}));
    const QString ext = w.Profile().OutputExtension();
    const QDir dir(out.path());
    // A title starts 300 sectors into its first long cell (about 0.6 s of this
    // disc) and at the first picture that decodes there (GOPs of 0.48 s).
    const double kSkipped = 1.2;
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name),
             (QStringList{"Title_02" + ext, "Title_03" + ext, "Title_04" + ext}));
    {
        const double d = MediaDuration(dir.filePath("Title_02" + ext));
        QVERIFY2(d > 4.0 - kSkipped && d < 4.0 + 0.5,
                 qPrintable("Title_02 lasts " + QString::number(d)));
    }
    {
        const double d = MediaDuration(dir.filePath("Title_03" + ext));
        QVERIFY2(d > 3.0 - kSkipped && d < 3.0 + 0.5,
                 qPrintable("Title_03 lasts " + QString::number(d)));
    }
    {
        const double d = MediaDuration(dir.filePath("Title_04" + ext));
        QVERIFY2(d > 5.0 - kSkipped && d < 5.0 + 0.5,
                 qPrintable("Title_04 lasts " + QString::number(d)));
    }
    // The second stream of Title_02 is the 2000 Hz tone, the first 660 Hz.
    const double tone = ToneHz(dir.filePath("Title_02" + ext));
    // A 150 Hz margin cannot confuse the 2000 Hz stream with the 660 Hz one.
    QVERIFY2(qAbs(tone - 2000) < 150, qPrintable(QString::number(tone)));
}

void DvdWindowTest::chapterViewAndBackKeepsTheCheckMarks() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    JobList& jobs = w.Jobs();
    jobs.SetChecked(2, false);
    w.OnSkinClick("chapter");
    // `DiscView.titles` false means the list now shows chapters, which are indented with two
    // spaces under their title row.
    QVERIFY(!w.Jobs().DiscView.titles);
    const QStringList captions = Column(jobs, JobList::kTitle);
    QCOMPARE(captions.first(), QString("Title_01"));
    QVERIFY(captions.contains("  Chapter_02"));
    QVERIFY(captions.size() > 4);
    // Cutting works on titles only.
    w.OnSkinClick("cutter");
    const MessageCatalogue catalogue(folder_.File("language.info"));
    // In chapter view the cutter is refused, and the last prompt is the catalogue's warning.
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(28));

    w.OnSkinClick("chapter");
    QVERIFY(w.Jobs().DiscView.titles);
    QCOMPARE(Column(jobs, JobList::kTitle),
             (QStringList{"Title_01", "Title_02", "Title_03", "Title_04"}));
    // The title check cleared before the switch comes back, so marks survive the round trip.
    QCOMPARE(Checks(jobs), (QList<bool>{true, true, false, true}));
}

void DvdWindowTest::foldersWithoutTitleSetsAndUnreadableIfoFiles() {
    QTemporaryDir empty;
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, empty.path());
    const MessageCatalogue catalogue(folder_.File("language.info"));
    // A folder with no title sets lists nothing and gives exactly one info prompt.
    QCOMPARE(s->prompts.shown, QStringList{"info: " + catalogue.Line(33)});
    QCOMPARE(w.Jobs().RowCount(), 0);

    QFile bogus(empty.filePath("VTS_01_0.IFO"));
    QVERIFY(bogus.open(QIODevice::WriteOnly));
    // An IFO that holds only a header string is rejected with the other info message.
    bogus.write("DVDVIDEO-VTS but nothing else");
    bogus.close();
    s->prompts.filesToChoose = {bogus.fileName()};
    w.OnSkinClick("ifoopen");
    WaitForAdding(w);
    QCOMPARE(s->prompts.shown.last(), "info: " + catalogue.Line(34));
    QCOMPARE(w.Jobs().RowCount(), 0);

    // Real IFO files list as titles numbered across the files.
    s->prompts.filesToChoose = {disc_.filePath("VIDEO_TS/VTS_01_0.IFO"),
                                disc_.filePath("VIDEO_TS/VTS_02_0.IFO")};
    w.OnSkinClick("ifoopen");
    WaitForAdding(w);
    QCOMPARE(Column(w.Jobs(), JobList::kTitle),
             (QStringList{"Title_01", "Title_02", "Title_03", "Title_04"}));
}

void DvdWindowTest::droppedDiscFoldersAndIfoFilesAreListed() {
    auto s = StartWindow(folder_, "dvd-video-converter", true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    const QStringList titles = {"Title_01", "Title_02", "Title_03", "Title_04"};
    // The disc's VIDEO_TS folder lists as Add DVD lists it.
    QVERIFY(DropPaths(w, {disc_.filePath("VIDEO_TS")}));
    // Dropped paths list asynchronously, so the captions are polled.
    QTRY_COMPARE(Column(w.Jobs(), JobList::kTitle), titles);
    QTRY_VERIFY(!w.IsAdding());
    // Its IFO files list as Add IFO lists them.
    w.OnSkinClick("clear");
    QCOMPARE(w.Jobs().RowCount(), 0);
    QVERIFY(DropPaths(
        w, {disc_.filePath("VIDEO_TS/VTS_01_0.IFO"), disc_.filePath("VIDEO_TS/VTS_02_0.IFO")}));
    QTRY_COMPARE(Column(w.Jobs(), JobList::kTitle), titles);
    QVERIFY(w.Jobs().Record(0)->dvd.IfoPath.endsWith("VTS_01_0.IFO"));
    // Neither drop raised an info prompt.
    QVERIFY(s->prompts.shown.filter("info").isEmpty());
}

QTEST_MAIN(DvdWindowTest)
#include "dvd_window_test.moc"

void DvdWindowTest::clearedAndRemovedDiscRowsLeaveFileRowsTheirOwnSources() {
    // The plain video edition, where disc and file rows share one list.
    auto s = Start(folder_, "video-converter");
    QVERIFY(s);
    MainWindow& w = *s->window;
    JobList& jobs = w.Jobs();
    const QString clip = media_.filePath("clip.avi");
    const QString other = media_.filePath("clip.mp4");

    // A disc, cleared, then a file: the file's job reads the file.
    AddDisc(w, disc_.path());
    QCOMPARE(jobs.RowCount(), 4);
    w.OnSkinClick("clear");
    s->prompts.filesToChoose = {clip};
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    QVERIFY2(jobs.RowCount() == 1, qPrintable(s->prompts.shown.join("|")));
    // A file row's job reads the file path itself.
    QCOMPARE(w.BuildJob(0).SourceArg, clip);
    // The file row offers no stream of the cleared disc.
    QCOMPARE(w.Combo("cb_audio")->count(), 1);

    // File, disc titles, file; removing a title between them moves every
    // later row's record with it.
    s->prompts.filesToChoose = {disc_.filePath("VIDEO_TS/VTS_01_0.IFO")};
    w.OnSkinClick("ifoopen");
    WaitForAdding(w);
    // Every row but the first file row is a disc title.
    const int titles = jobs.RowCount() - 1;
    QVERIFY(titles >= 2);
    s->prompts.filesToChoose = {other};
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    const QString secondTitle = w.BuildJob(2).SourceArg;
    QVERIFY(secondTitle.startsWith("vts://"));
    jobs.SelectOnly(1);
    // Removing the first title shifts later rows up one place. With 4 titles, rows 0..5 become
    // 0..4, the second file lands at row `titles` and nothing is left past it.
    w.OnSkinClick("remove");
    QCOMPARE(jobs.RowCount(), titles + 1);
    QCOMPARE(w.BuildJob(0).SourceArg, clip);
    QCOMPARE(w.BuildJob(1).SourceArg, secondTitle);
    QCOMPARE(w.BuildJob(titles).SourceArg, other);
    QCOMPARE(jobs.Record(titles + 1), nullptr);
}

void DvdWindowTest::theViewChosenBeforeAnyDiscIsTheOneListed() {
    auto s = Start(folder_);
    QVERIFY(s);
    MainWindow& w = *s->window;
    JobList& jobs = w.Jobs();
    // The chapter view is chosen while the list is still empty. The IFO added next must list in
    // that view.
    w.OnSkinClick("chapter");
    s->prompts.filesToChoose = {disc_.filePath("VIDEO_TS/VTS_01_0.IFO")};
    w.OnSkinClick("ifoopen");
    WaitForAdding(w);
    QVERIFY2(Column(jobs, JobList::kTitle).contains("  Chapter_02"),
             qPrintable(Column(jobs, JobList::kTitle).join('|')));
    // A mark set on a chapter row is kept as a chapter mark.
    jobs.SetChecked(1, false);
    jobs.SelectOnly(0);
    // The mark is stored among chapter checks, and no title marks exist yet.
    QCOMPARE(jobs.DiscView.chapterChecks.at(1), uint8_t(0));
    QVERIFY(jobs.DiscView.titleChecks.empty());

    w.OnSkinClick("chapter");
    QVERIFY(!Column(jobs, JobList::kTitle).join('|').contains("Chapter"));
    // Back in titles, every row is checked: the chapter mark did not carry over to a title.
    QCOMPARE(Checks(jobs), QList<bool>(jobs.RowCount(), true));
    // In title view the cut button opens the cutter without any prompt.
    emit w.Button("bt_cut")->Clicked();  // titles now: the cutter opens
    QVERIFY(s->prompts.shown.isEmpty());
    QVERIFY(w.Cutter()->isVisible());
    w.Cutter()->close();
    w.OnSkinClick("chapter");
    // Returning to chapters restores the cleared chapter mark.
    QVERIFY(!jobs.IsChecked(1));
}

void DvdWindowTest::fileRowsStayAcrossTheTitleChapterSwitch() {
    auto s = Start(folder_, "video-converter");
    QVERIFY(s);
    MainWindow& w = *s->window;
    JobList& jobs = w.Jobs();
    const QString clip = media_.filePath("clip.avi");
    const QString other = media_.filePath("clip.mp4");
    s->prompts.filesToChoose = {clip};
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    s->prompts.filesToChoose = {disc_.filePath("VIDEO_TS/VTS_01_0.IFO")};
    w.OnSkinClick("ifoopen");
    WaitForAdding(w);
    s->prompts.filesToChoose = {other};
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    // The file row's renamed caption and cleared check must survive both switches.
    jobs.SetText(0, JobList::kTitle, "renamed");
    jobs.SetChecked(0, false);
    const QStringList titles = Column(jobs, JobList::kTitle);
    const QList<bool> checks = Checks(jobs);
    const int last = jobs.RowCount() - 1;
    // Kept so that the title row's source after the round trip can be compared with its source
    // before.
    const QString firstTitle = w.BuildJob(1).SourceArg;

    w.OnSkinClick("chapter");
    QVERIFY(Column(jobs, JobList::kTitle).contains("  Chapter_02"));
    QCOMPARE(jobs.Text(0, JobList::kTitle), QString("renamed"));
    QCOMPARE(w.BuildJob(0).SourceArg, clip);
    QCOMPARE(w.BuildJob(jobs.RowCount() - 1).SourceArg, other);
    QVERIFY(w.BuildJob(1).SourceArg.startsWith("vts://01*"));

    w.OnSkinClick("chapter");
    QCOMPARE(Column(jobs, JobList::kTitle), titles);
    QCOMPARE(Checks(jobs), checks);
    QCOMPARE(w.BuildJob(0).SourceArg, clip);
    QCOMPARE(w.BuildJob(1).SourceArg, firstTitle);
    QCOMPARE(w.BuildJob(last).SourceArg, other);
}
