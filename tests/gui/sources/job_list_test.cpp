/*
 * Checks the job list from the user's side. Each test starts its own window from the shared
 * program folder, sets the scripted prompts (files to choose, confirm answers), and then drives
 * the window through skin clicks, menu actions, the adder or dropped paths. It waits for adding to
 * end before comparing the row captions and columns, the prompts shown, the file dialog count and
 * the buttons' state. initTestCase makes the media once in media_, and tests copy what they need
 * into their own temporary folders under chosen names.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/message_catalogue.h"
#include "desktop/folder_dialog.h"
#include "probe/properties_window.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// Returns null when the window did not start, so that QVERIFY(s) can stop the test.
std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder,
                                     const QString& edition = "video-converter") {
    auto s = StartWindow(folder, edition);
    return s->started ? std::move(s) : nullptr;
}

// Captions are the title column of every row, in list order.
QStringList Captions(const JobList& jobs) {
    QStringList out;
    for (int i = 0; i < jobs.RowCount(); ++i)
        out << jobs.Text(i, JobList::kTitle);
    return out;
}

// The parent folder is made first, so nested targets such as inner/deep.mp4 work. A failed copy,
// for example onto an existing file, returns false.
bool Copy(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to);
}

}  // namespace

class JobListTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void addingAFileGivesOneProbedRow();
    void unreadableFilesAreNamedAndTheRestAdded();
    void awkwardNamesAreProbedLikeAnyOther();
    void folderAddsItsVideosButNotSubfolders();
    void aFolderChooserLeftWithoutOkChangesNothing();
    void removeShiftsTheArraysWithTheRows();
    void clearAsksFirst();
    void renameToEmptyKeepsTheTitle();
    void propertiesShowTheFirstSelectedRow();
    void commandsWaitWhileAProbeRuns();
    void refusalsDuringARun();
    void droppedFilesAreFilteredProbedAndTheSkippedCounted();
    void aDroppedFolderGivesItsVideos();
    void aFoldersVideosComeInTheOrderAFileManagerShows();
    void dropsAreRefusedLikeTheButtons();

  private:
    QTemporaryDir media_;
    TestProgramFolder folder_;
};

void JobListTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(QFile::exists(folder_.File("register.dat")));
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.avi", "clip.mp4", "clip.mov"}));
}

void JobListTest::addingAFileGivesOneProbedRow() {
    auto s = Start(folder_);
    QVERIFY(s);
    MainWindow& w = *s->window;
    s->prompts.filesToChoose = {media_.filePath("clip.avi"), media_.filePath("clip.avi")};
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    // One click opens exactly one file dialog, even though two files come back.
    QCOMPARE(s->prompts.fileDialogs, 1);
    QVERIFY(s->prompts.lastFilter.startsWith("All Support Format|*.avi;*.mpg;"));
    const JobList& jobs = w.Jobs();
    QCOMPARE(jobs.RowCount(), 2);  // the same file twice gives two rows
    QVERIFY(w.JobView()->isVisibleTo(&w));
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(jobs.Text(row, JobList::kTitle), QString("clip"));
        QCOMPARE(jobs.Text(row, JobList::kFrameSize), QString("320x240"));
        QCOMPARE(jobs.Text(row, JobList::kTime), QString("00:00:02"));
        QVERIFY(jobs.Text(row, JobList::kOutputSize).endsWith("MB"));
        // The estimate shown in the row matches what the window computes for that row.
        QCOMPARE(jobs.Text(row, JobList::kOutputSize), w.RowEstimate(row));
        QCOMPARE(jobs.Text(row, JobList::kStatus), QString("Status"));
        QVERIFY(jobs.IsChecked(row));
    }
    QCOMPARE(jobs.Record(0)->source.SourcePath, media_.filePath("clip.avi"));
    QCOMPARE(jobs.Record(0)->source.VideoFormat, QString("mpeg4"));
    QCOMPARE(jobs.Record(0)->source.AudioFormat, QString("mp3"));
    // After an add the first row is selected, which enables Remove.
    QCOMPARE(jobs.FirstSelectedRow(), 0);
    QVERIFY(w.Button("bt_remove")->isEnabled());
    QVERIFY(s->prompts.shown.isEmpty());
}

void JobListTest::unreadableFilesAreNamedAndTheRestAdded() {
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.avi"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("this is not a video\n");
    text.close();
    // A real clip without an extension is still probed and added, while the text file named .avi
    // and the missing path are refused.
    QVERIFY(Copy(media_.filePath("clip.mp4"), dir.filePath("no extension")));
    auto s = Start(folder_);
    s->prompts.filesToChoose = {dir.filePath("notes.avi"), dir.filePath("missing.avi"),
                                dir.filePath("no extension"), media_.filePath("clip.mov")};
    s->window->Adder().AddFiles();
    WaitForAdding(*s->window);
    QCOMPARE(Captions(s->window->Jobs()), (QStringList{"no extension", "clip"}));
    // Said on the hint line, without a box to close.
    QVERIFY(s->prompts.shown.isEmpty());
    // Each refused file is named on the hint line with its reason, in the order it was chosen.
    QCOMPARE(s->window->Skin()->Object("hint")->Text(),
             QString("2 files could not be read: notes.avi (not a media file), missing.avi (no "
                     "such file)"));
}

void JobListTest::awkwardNamesAreProbedLikeAnyOther() {
    QTemporaryDir dir;
    // The names include blanks, quotes, a shell substitution, a leading dash and a non-ASCII name
    // given as UTF-8 bytes.
    const QStringList names = {
        "with blanks.avi", "double\"quote.avi",
        "it's.avi",        "$(touch INJECTED).avi",
        "-leading.avi",    QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.avi")};
    QStringList files;
    for (const QString& name : names) {
        QVERIFY(Copy(media_.filePath("clip.avi"), dir.filePath(name)));
        files << dir.filePath(name);
    }
    auto s = Start(folder_);
    s->prompts.filesToChoose = files;
    s->window->Adder().AddFiles();
    WaitForAdding(*s->window);
    QStringList titles;
    for (const QString& name : names)
        titles << name.left(name.size() - 4);
    QCOMPARE(Captions(s->window->Jobs()), titles);
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(s->window->Jobs().Text(row, JobList::kTime), QString("00:00:02"));
    // No INJECTED file beside the clips or in the program folder shows that the $(...) name was
    // not run by a shell.
    QVERIFY(!QFile::exists(dir.filePath("INJECTED")));
    QVERIFY(!QFile::exists(folder_.File("INJECTED")));
}

void JobListTest::folderAddsItsVideosButNotSubfolders() {
    QTemporaryDir dir;
    // The upper-case extension is accepted, while the .mov file and the clip in the subfolder are
    // expected not to be listed.
    QVERIFY(Copy(media_.filePath("clip.avi"), dir.filePath("Clip.AVI")));
    QVERIFY(Copy(media_.filePath("clip.mov"), dir.filePath("clip.mov")));
    QVERIFY(Copy(media_.filePath("clip.mp4"), dir.filePath("inner/deep.mp4")));
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    // OnSkinClick holds the thread in the chooser's loop, so the choice is queued on a zero timer
    // that fires inside that loop.
    QTimer::singleShot(0, this, [&] {
        QCOMPARE(w.FolderChooser()->windowTitle(), QString("File Directory"));
        w.FolderChooser()->SelectFolder(dir.path());
        w.FolderChooser()->ConfirmSelection();
    });
    w.OnSkinClick("openfolder");
    WaitForAdding(w);
    QCOMPARE(Captions(w.Jobs()), QStringList{"Clip"});
    QCOMPARE(w.Jobs().FirstSelectedRow(), 0);
}

void JobListTest::aFolderChooserLeftWithoutOkChangesNothing() {
    QTemporaryDir dir, out;
    QVERIFY(Copy(media_.filePath("clip.avi"), dir.filePath("one.avi")));
    QVERIFY(Copy(media_.filePath("clip.mp4"), dir.filePath("two.mp4")));
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    FolderDialog* chooser = w.FolderChooser();
    // Each choice is queued before the click that opens the chooser, and is then confirmed with
    // OK.
    auto choose = [&](const QString& folder, const char* command) {
        QTimer::singleShot(0, this, [chooser, folder] {
            chooser->SelectFolder(folder);
            chooser->ConfirmSelection();
        });
        w.OnSkinClick(command);
        WaitForAdding(w);
    };
    // Browse sets the output folder and Add Folder lists the two clips. Both are the state that
    // the leaving ways below must keep.
    choose(out.path(), "browse");
    choose(dir.path(), "openfolder");
    const QStringList listed = Captions(w.Jobs());
    QCOMPARE(listed.size(), 2);

    // Escape and the close box, in Add Folder, Browse and Add DVD: each of
    // them after a folder was chosen for another command.
    const std::function<void()> leaveWays[] = {
        [chooser] { QTest::keyClick(chooser, Qt::Key_Escape); }, [chooser] { chooser->close(); }};
    for (const auto& leave : leaveWays) {
        for (const char* command : {"openfolder", "browse", "dvdopen"}) {
            // The way of leaving is queued in the same manner, so it runs while the chooser is
            // open.
            QTimer::singleShot(0, this, leave);
            w.OnSkinClick(command);
            QVERIFY2(!chooser->isVisible(), command);
            QCOMPARE(Captions(w.Jobs()), listed);
            // The output folder keeps the path chosen with Browse, stored with a trailing slash.
            QCOMPARE(w.state.OutputFolder, out.path() + "/");
            QCOMPARE(w.OutputEdit()->text(), out.path() + "/");
        }
    }
    QVERIFY(s->prompts.shown.isEmpty());
}

void JobListTest::removeShiftsTheArraysWithTheRows() {
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(Copy(media_.filePath("clip.avi"), dir.filePath(QString("row%1.avi").arg(i))));
        files << dir.filePath(QString("row%1.avi").arg(i));
    }
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    s->prompts.filesToChoose = files;
    w.Adder().AddFiles();
    WaitForAdding(w);
    JobList& jobs = w.Jobs();
    QCOMPARE(jobs.RowCount(), 4);
    jobs.View()->clearSelection();
    // Rows 1 and 2 are removed together, so rows 0 and 3 must keep their own records after the
    // shift.
    jobs.Item(1)->setSelected(true);
    jobs.Item(2)->setSelected(true);
    w.OnSkinClick("remove");
    QCOMPARE(Captions(jobs), (QStringList{"row0", "row3"}));
    QCOMPARE(jobs.Record(0)->source.SourcePath, files[0]);
    QCOMPARE(jobs.Record(1)->source.SourcePath, files[3]);
    // After the removal the selection lands on the row that was row 3.
    QCOMPARE(jobs.SelectedRows(), QList<int>{1});

    // Removing the last rows leaves an empty list with nothing selected.
    jobs.Item(0)->setSelected(true);
    w.RemoveSelected();
    QCOMPARE(jobs.RowCount(), 0);
    // With an empty list, Remove and Clear are both disabled.
    QVERIFY(!w.Button("bt_remove")->isEnabled());
    QVERIFY(!w.Button("bt_clear")->isEnabled());
}

void JobListTest::clearAsksFirst() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    w.OnSkinClick("clear");  // an empty list asks nothing
    QVERIFY(s->prompts.shown.isEmpty());
    s->prompts.filesToChoose = {media_.filePath("clip.avi")};
    w.Adder().AddFiles();
    WaitForAdding(w);
    // A refused confirmation keeps the row.
    s->prompts.confirmAnswer = false;
    w.OnSkinClick("clear");
    QCOMPARE(w.Jobs().RowCount(), 1);
    s->prompts.confirmAnswer = true;
    // The menu's Clear asks the same catalogue question as the skin button.
    w.MenuAction("zm_pop_edit", "Clear")->trigger();
    QCOMPARE(w.Jobs().RowCount(), 0);
    const QString question = MessageCatalogue(folder_.File("language.info")).Line(29);
    QCOMPARE(s->prompts.shown, (QStringList{"confirm: " + question, "confirm: " + question}));
}

void JobListTest::renameToEmptyKeepsTheTitle() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    w.show();
    s->prompts.filesToChoose = {media_.filePath("clip.avi")};
    w.Adder().AddFiles();
    WaitForAdding(w);
    // Rename acts on the current item, so one is set first.
    w.JobView()->setCurrentItem(w.Jobs().Item(0));
    w.MenuAction("zm_pop_edit", "Rename")->trigger();
    QLineEdit* edit = w.RenameEdit();
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->text(), QString("clip"));
    // An empty name is not taken: the editor closes and the title stays.
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!edit->isVisible());
    QCOMPARE(w.Jobs().Text(0, JobList::kTitle), QString("clip"));

    // Enter commits just as Return does.
    w.StartRename();
    edit->setText("holiday");
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(w.Jobs().Text(0, JobList::kTitle), QString("holiday"));
}

void JobListTest::propertiesShowTheFirstSelectedRow() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    // The action is enabled directly so that ShowProperties runs on an empty list, where it
    // reports through an info prompt.
    w.MenuAction("zm_popup_file", "Properties")->setEnabled(true);
    w.ShowProperties();
    const QString none = MessageCatalogue(folder_.File("language.info")).Line(30);
    QCOMPARE(s->prompts.shown, QStringList{"info: " + none});

    s->prompts.filesToChoose = {media_.filePath("clip.mov"), media_.filePath("clip.avi")};
    w.Adder().AddFiles();
    WaitForAdding(w);
    // With both rows selected, the dialog shows row 0, the .mov clip.
    w.Jobs().Item(0)->setSelected(true);
    w.Jobs().Item(1)->setSelected(true);
    // The dialog is accepted from a zero timer inside its own loop, so ShowProperties returns and
    // its fields can then be read.
    QTimer::singleShot(0, this, [&] { w.Properties()->accept(); });
    w.ShowProperties();
    const SourceInfo& info = w.Jobs().Record(0)->source;
    PropertiesWindow* dialog = w.Properties();
    QCOMPARE(dialog->FieldText("ed_duration"), QString("00:00:02"));
    QCOMPARE(dialog->FieldText("ed_videobit"), info.VideoBitrate + " Kb/s");
    QCOMPARE(dialog->FieldText("ed_videoformat"), QString("mpeg4"));
    QCOMPARE(dialog->FieldText("ed_resolution"), QString("320x240"));
    QCOMPARE(dialog->FieldText("ed_frame"), info.FrameRate);
    // The frame rate text begins with a space and must equal the probed value as stored.
    QVERIFY(dialog->FieldText("ed_frame").startsWith(' '));
    QCOMPARE(dialog->FieldText("ed_audioformat"), QString("aac"));
    QCOMPARE(dialog->FieldText("ed_audiobit"), info.AudioBitrate + " Kb/s");
    QCOMPARE(dialog->FieldText("ed_sample"), info.SampleRate);
    QVERIFY(dialog->FieldText("ed_sample").contains("Hz"));
    QCOMPARE(dialog->FieldText("ed_channels"), info.Channels);
}

void JobListTest::commandsWaitWhileAProbeRuns() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    s->prompts.filesToChoose = {media_.filePath("clip.avi"), media_.filePath("clip.mp4")};
    // Commands arriving while the first probe is awaited must not disturb the add.
    int pokes = 0;
    QTimer poke;
    // Every 1 ms while an add runs, the poke fires Clear, Remove and Add Files, waits for adding,
    // and ticks all rows. Afterwards the list must still hold the two clips, and only one file
    // dialog may have opened.
    connect(&poke, &QTimer::timeout, this, [&] {
        if (!w.IsAdding())
            return;
        ++pokes;
        w.OnSkinClick("clear");
        w.OnSkinClick("remove");
        w.OnSkinClick("openfiles");
        WaitForAdding(w);
        w.CheckAllRows(true, false);
    });
    poke.start(1);
    w.Adder().AddFiles();
    WaitForAdding(w);
    poke.stop();
    QVERIFY(pokes > 0);
    QCOMPARE(Captions(w.Jobs()), (QStringList{"clip", "clip"}));
    QCOMPARE(s->prompts.fileDialogs, 1);

    // Closing during an add ends the probe and closes afterwards.
    s->prompts.filesToChoose = {media_.filePath("clip.avi"), media_.filePath("clip.mov")};
    w.show();
    // The close is queued so that it comes while AddFiles is waiting on its probes.
    QTimer::singleShot(0, this, [&] { w.close(); });
    w.Adder().AddFiles();
    WaitForAdding(w);
    QTRY_VERIFY(!w.isVisible());
    // The list ends with the two earlier rows plus at most one of the new files.
    QVERIFY(w.Jobs().RowCount() <= 3);
}

void JobListTest::refusalsDuringARun() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    s->prompts.filesToChoose = {media_.filePath("clip.avi")};
    w.Adder().AddFiles();
    WaitForAdding(w);
    // Flags are set directly to stand for a run and a preview without starting either.
    w.state.Converting = true;
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    w.OnSkinClick("remove");
    w.state.Converting = false;  // a run and a preview never overlap
    w.state.Previewing = true;
    w.OnSkinClick("clear");
    const MessageCatalogue catalogue(folder_.File("language.info"));
    // Add Files and Remove during a run both warn with the same catalogue line, and Clear during a
    // preview warns with another. No file dialog opens, and the row stays.
    QCOMPARE(s->prompts.shown,
             (QStringList{"warning: " + catalogue.Line(26), "warning: " + catalogue.Line(26),
                          "warning: " + catalogue.Line(27)}));
    QCOMPARE(s->prompts.fileDialogs, 1);
    QCOMPARE(w.Jobs().RowCount(), 1);
}

void JobListTest::droppedFilesAreFilteredProbedAndTheSkippedCounted() {
    QTemporaryDir dir;
    const QStringList names = {"first.avi", "say \"$(touch INJECTED)\".mp4", "Third.MOV",
                               "notes.txt", "clip.mkv.bak"};
    QStringList paths;
    // All of them real videos: the last two are left out by their names alone, and said so.
    for (const QString& name : names) {
        QVERIFY(Copy(media_.filePath("clip.avi"), dir.filePath(name)));
        paths << dir.filePath(name);
    }
    auto s = StartWindow(folder_, "video-converter", true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    QVERIFY(DropPaths(w, paths));
    // Dropped files are added asynchronously, so the comparison retries until it holds.
    QTRY_COMPARE(Captions(w.Jobs()), (QStringList{"first", "say \"$(touch INJECTED)\"", "Third"}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(w.Jobs().Text(row, JobList::kTime), QString("00:00:02"));
    QVERIFY(w.JobView()->isVisible());
    QCOMPARE(w.Jobs().FirstSelectedRow(), 0);
    QVERIFY(!QFile::exists(dir.filePath("INJECTED")));
    // The two skipped names are counted in a single info prompt.
    QCOMPARE(s->prompts.shown,
             QStringList{"info: 2 dropped files were skipped: they are not video files the "
                         "program can add."});
}

void JobListTest::aDroppedFolderGivesItsVideos() {
    QTemporaryDir dir;
    QVERIFY(Copy(media_.filePath("clip.avi"), dir.filePath("Clip.AVI")));
    QVERIFY(Copy(media_.filePath("clip.mov"), dir.filePath("clip.mov")));
    QVERIFY(Copy(media_.filePath("clip.mp4"), dir.filePath("inner/deep.mp4")));
    auto s = StartWindow(folder_, "video-converter", true);
    MainWindow& w = *s->window;
    QVERIFY(DropPaths(w, {dir.path()}));
    // As Add Folder: its own videos of the folder extensions, no subfolder.
    QTRY_COMPARE(Captions(w.Jobs()), QStringList{"Clip"});
    QTRY_VERIFY(!w.IsAdding());
    QCOMPARE(w.Jobs().Record(0)->source.SourcePath, dir.filePath("Clip.AVI"));
}

void JobListTest::aFoldersVideosComeInTheOrderAFileManagerShows() {
    QTemporaryDir dir;
    // Made in an order that neither the file system's order nor its reverse, nor a plain sort
    // by name, turns into the one shown.
    for (const char* name : {"Clip2.avi", "clip1.avi", "clip10.avi"})
        QVERIFY(Copy(media_.filePath("clip.avi"), dir.filePath(name)));
    auto s = StartWindow(folder_, "video-converter", true);
    MainWindow& w = *s->window;
    QVERIFY(DropPaths(w, {dir.path()}));
    // The expected order ignores case and compares numbers by value, so 2 comes before 10.
    QTRY_COMPARE(Captions(w.Jobs()), (QStringList{"clip1", "Clip2", "clip10"}));
}

void JobListTest::dropsAreRefusedLikeTheButtons() {
    auto s = StartWindow(folder_, "video-converter", true);
    MainWindow& w = *s->window;
    const QString clip = media_.filePath("clip.avi");
    // While a probe runs the drop itself is refused.
    int refused = 0;
    QTimer poke;
    connect(&poke, &QTimer::timeout, this, [&] {
        // While a probe runs, DropPaths reports the drop as refused, and each refusal is counted.
        if (w.IsAdding() && !DropPaths(w, {clip}))
            ++refused;
    });
    poke.start(1);
    s->prompts.filesToChoose = {clip, media_.filePath("clip.mp4")};
    w.Adder().AddFiles();
    WaitForAdding(w);
    poke.stop();
    QVERIFY(refused > 0);
    QCOMPARE(w.Jobs().RowCount(), 2);

    const MessageCatalogue catalogue(folder_.File("language.info"));
    w.state.Converting = true;
    // During a run the drop itself is accepted, but it only shows the same warning as the buttons.
    QVERIFY(DropPaths(w, {clip}));
    QTRY_COMPARE(s->prompts.shown, QStringList{"warning: " + catalogue.Line(26)});
    w.state.Converting = false;
    w.state.Previewing = true;
    QVERIFY(DropPaths(w, {clip}));
    QTRY_COMPARE(s->prompts.shown.size(), 2);
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(27));
    // The pause gives any late add time to appear before the row count is checked.
    QTest::qWait(200);
    QCOMPARE(w.Jobs().RowCount(), 2);
}

QTEST_MAIN(JobListTest)
#include "job_list_test.moc"
