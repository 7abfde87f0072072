// The job list commands of the main window: adding files and folders,
// removing, clearing, renaming, checking, the list's selection and the
// properties window.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "app/editions.h"
#include "app/skin_surface.h"
#include "app/tfm_dir.h"
#include "app/tfm_main.h"
#include "app/user_prompts.h"
#include "probe/probe_source.h"
#include "probe/tfm_info.h"
#include "sources/clock.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/job_list.h"

namespace {

// '|' separates alternating captions and patterns, and ';' separates patterns; the string goes to
// ChooseFiles unchanged.
const QString kOpenFilter = QStringLiteral(
    "All Support "
    "Format|*.avi;*.mpg;*.mpeg;*.wmv;*.asf;*.asx;*.mov;*.dat;*.qt;*.vob;*.3gp;*.3g2;*.mp4;*.m4v;"
    "*.rm;*.rmvb;*.ram;*.mkv;*.flv;*.mjpg;*.mjpeg;*.ts;*.m2ts;*.h264;*.xwmv;*.yuv;|WMV "
    "Format(*.wmv;*.asf;*.asx;)|*.wmv;*.asf;*.asx;|MPEG Format(*.mpg;*.mpeg;)|*.mpg;*.mpeg;|AVI "
    "Format(*.avi;)|*.avi;|Quick Time Format(*.qt;*.mov;)|*.qt;*.mov;|VCD "
    "Format(*.dat;)|*.dat;|MP4 Format(*.mp4;*.m4v;*.m4a)|*.mp4;*.m4v;*m4a;|DVD "
    "Format(*.vob)|*.vob;|3GP Format(*.3gp)|*.3gp;|RM Format(*.rm;*.rmvb;*.ram;)|*.rm;*.rmvb;"
    "*.ram;|FLV Format(*.flv;)|*,flv;|All File(*.*)|*.*;");

// Matches the text from the last dot, ignoring case, so "clip.MP4" matches ".mp4" and a name with
// no dot never matches; this list is shorter than the open filter.
bool IsFolderVideo(const QString& name) {
    static const QStringList kExtensions = {".avi", ".mpg", ".vob", ".mpeg", ".3gp",
                                            ".mp4", ".flv", ".rm",  ".m4v",  ".rmvb",
                                            ".wmv", ".asf", ".qt",  ".asx"};
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && kExtensions.contains(name.mid(dot).toLower());
}

}  // namespace

bool Tfm_main::RefusedDuringRun() {
    if (!state.Converting)
        return false;
    // Uses message 26, the only text GetMessageText returns during a run.
    context_.prompts->Warning(this, GetMessageText(26));
    return true;
}

bool Tfm_main::RefusedDuringPreviewOrRun() {
    // Preview is checked first, with message 27; otherwise the run check decides.
    if (state.Previewing) {
        context_.prompts->Warning(this, GetMessageText(27));
        return true;
    }
    return RefusedDuringRun();
}

void Tfm_main::AddFiles() {
    // A nonzero adding_ means an add is already waiting in a probe loop; starting another from
    // inside that loop would nest the adds.
    if (adding_ || RefusedDuringRun())
        return;
    const QStringList files = context_.prompts->ChooseFiles(this, kOpenFilter);
    if (!files.isEmpty()) {
        lv_->show();
        // The scope ends before FinishAdding, so a requested close is posted only then and runs
        // after FinishAdding has returned.
        AddingScope scope(this);
        for (const QString& file : files) {
            // closeEvent sets this flag while a probe is waited for.
            if (addCancelled_)
                break;
            AddSourceFile(file);
        }
    }
    FinishAdding();
}

void Tfm_main::AddFolder() {
    if (adding_ || RefusedDuringRun())
        return;
    const QString folder =
        folderDialog_->Choose(QStringLiteral("File Directory"), state.OutputFolder);
    if (folder.isEmpty())
        return;
    lv_->show();
    {
        AddingScope scope(this);
        const QDir dir(folder);
        const QStringList entries = dir.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : entries) {
            if (addCancelled_)
                break;
            if (!IsFolderVideo(name))
                continue;
            // Lets pending events, a close among them, run between files, so the cancel flag is
            // checked again right after.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (addCancelled_)
                break;
            AddSourceFile(dir.filePath(name));
        }
    }
    FinishAdding();
}

void Tfm_main::FinishAdding() {
    // When the list has rows but none is selected, the first row is selected, then lvClick shows
    // its details.
    if (jobs_->RowCount() > 0 && jobs_->FirstSelectedRow() < 0)
        jobs_->SelectOnly(0);
    lvClick();
    UpdateCommandStates();
}

bool Tfm_main::AddSourceFile(const QString& path) {
    probe_->Start(state.EncoderPath, state.ProgramFolder, path);
    if (probe_->Running()) {
        // The window keeps painting and answering while the encoder reads.
        QEventLoop wait;
        connect(probe_, &ProbeSource::Finished, &wait, &QEventLoop::quit);
        // The loop runs only if the probe is still running once the connection is made, so a probe
        // that has already finished cannot leave exec waiting.
        if (probe_->Running())
            wait.exec();
    }
    if (addCancelled_)
        return false;

    std::optional<Toriginalinfo> record = MakeSourceRecord(path, probe_->Report());
    if (!record)
        return false;  // not a media file: skipped without a word

    const int row = jobs_->AppendRow(TitleOfPath(path), record->FrameSize, record->DurationText,
                                     QString(), QStringLiteral("Status"), false);
    // The record vector is kept as long as the row count, so that index row is valid; RowEstimate
    // needs the record in place.
    jobs_->SourceInfoList.resize(jobs_->RowCount());
    jobs_->SourceInfoList[row] = *record;
    jobs_->SetText(row, JobList::kOutputSize, RowEstimate(row));
    return true;
}

void Tfm_main::RemoveSelected() {
    if (adding_ || RefusedDuringPreviewOrRun())
        return;
    if (jobs_->FirstSelectedRow() < 0)
        return;
    // The DVD side keeps per-row stream choices that move with the rows.
    if (dvd_)
        dvd_->RemoveRows(jobs_->SelectedRows());
    // The returned row is the one to select next, or negative when none remains.
    const int landing = jobs_->RemoveSelected();
    if (landing >= 0)
        jobs_->SelectOnly(landing);
    UpdateCommandStates();
}

void Tfm_main::ClearList() {
    if (adding_ || RefusedDuringPreviewOrRun())
        return;
    if (jobs_->RowCount() == 0)
        return;
    if (context_.prompts->Confirm(this, GetMessageText(29)))
        jobs_->Clear();
    UpdateCommandStates();
}

void Tfm_main::StartRename() {
    if (adding_ || jobs_->FirstSelectedRow() < 0)
        return;
    QTreeWidgetItem* focused = lv_->currentItem();
    if (!focused) {
        context_.prompts->Information(this, QStringLiteral("please one file on list."));
        return;
    }
    renameRow_ = jobs_->FirstSelectedRow();
    // edt_tit_ lives in the viewport, so the item rectangle from visualItemRect is already in its
    // coordinates.
    const QRect rowRect = lv_->visualItemRect(jobs_->Item(renameRow_));
    edt_tit_->setGeometry(0, rowRect.top() - 1, lv_->columnWidth(0), 18);
    edt_tit_->setText(jobs_->Text(renameRow_, JobList::kTitle));
    edt_tit_->show();
    edt_tit_->setFocus();
}

void Tfm_main::FinishRename() {
    // editingFinished can arrive twice, on Enter and again on focus loss; the hidden editor makes
    // the second call return here.
    if (!edt_tit_->isVisible())
        return;
    edt_tit_->hide();
    const QString text = edt_tit_->text();
    // Empty text keeps the old title, and the row is rechecked because rows may have been removed
    // during the edit.
    if (!text.isEmpty() && renameRow_ >= 0 && renameRow_ < jobs_->RowCount())
        jobs_->SetText(renameRow_, JobList::kTitle, text);
    renameRow_ = -1;
}

void Tfm_main::CheckAllRows(bool checked, bool alsoViewChecks) {
    if (adding_)
        return;
    jobs_->SetAllChecked(checked);
    if (!alsoViewChecks)
        return;
    // TitleView chooses which vector is reset, one byte per row, 1 when checked.
    std::vector<uint8_t>& checks = state.TitleView ? jobs_->TitleChecks : jobs_->ChapterChecks;
    checks.assign(jobs_->RowCount(), checked ? 1 : 0);
}

void Tfm_main::lvClick() {
    // Selection changes during a preview or a run leave the shown details unchanged.
    if (state.Previewing || state.Converting)
        return;
    const int row = jobs_->FirstSelectedRow();
    if (row < 0) {
        UpdateCommandStates();
        return;
    }
    if (SkinObject* alltime = skin_->Object(QStringLiteral("alltime"))) {
        // A row with no record yet shows an empty time.
        alltime->SetText(row < static_cast<int>(jobs_->SourceInfoList.size())
                             ? jobs_->SourceInfoList[row].DurationText
                             : QString());
        alltime->Redraw();
    }
    state.SelectedRow = row;
    UpdateCommandStates();
    if (Editions::IsDvdEdition(state.EditionName)) {
        // The DVD edition copies the list's check marks into the current view's vector before
        // filling the stream lists for the row.
        std::vector<uint8_t>& checks = state.TitleView ? jobs_->TitleChecks : jobs_->ChapterChecks;
        checks.resize(jobs_->RowCount());
        for (int i = 0; i < jobs_->RowCount(); ++i)
            checks[i] = jobs_->IsChecked(i) ? 1 : 0;
        FillStreamCombos(row);
    }
}

void Tfm_main::ShowProperties() {
    const int row = jobs_->FirstSelectedRow();
    // Message 30 is shown when nothing is selected or the row has no record.
    if (row < 0 || row >= static_cast<int>(jobs_->SourceInfoList.size())) {
        context_.prompts->Information(this, GetMessageText(30));
        return;
    }
    infoDialog_->ShowRecord(jobs_->SourceInfoList[row]);
    infoDialog_->exec();
}

void Tfm_main::CreateJobList() {
    jobs_ = std::make_unique<JobList>(lv_);
    probe_ = new ProbeSource(this);
    infoDialog_ = new Tfm_info(this);

    edt_tit_ = new QLineEdit(lv_->viewport());
    edt_tit_->setObjectName(QStringLiteral("edt_tit"));
    edt_tit_->hide();
    // Enter or leaving the box ends the rename.
    connect(edt_tit_, &QLineEdit::editingFinished, this, &Tfm_main::FinishRename);

    connect(lv_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // While adding, selection changes are ignored; FinishAdding calls lvClick once at the end.
        if (!adding_)
            lvClick();
    });
}
