// DVD sources in the main window: adding a disc or IFO files, title and
// chapter view, and the audio and subtitle choice of the selected row.
#include <QComboBox>
#include <QCoreApplication>
#include <QTreeWidget>

#include "app/main_window.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "keys/ui_keys.h"
#include "sources/clock.h"
#include "sources/dvd/drive_wait.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/dvd_texts.h"
#include "sources/dvd/ifo_reader.h"
#include "sources/job_list.h"

namespace {
// The filter is passed to ChooseFiles; the pattern after the bar limits the choice to .ifo files.
const QString kIfoFilter = QStringLiteral("IFO Files(*.ifo)|*.ifo;");
}

// The IFO library and catalogue are created on the first DVD command. If loading fails, an
// installation fault is shown, dvd_ stays empty, and the next call tries the load again.
bool MainWindow::EnsureDvdCatalogue() {
    if (dvd_)
        return true;
    QString error;
    ifoLibrary_ = IfoLibrary::Load(state.ProgramFolder, &error);
    if (!ifoLibrary_) {
        ShowInstallationFault(error);
        return false;
    }
    dvd_ = std::make_unique<DvdCatalogue>(*ifoLibrary_);
    return true;
}

// Returns false when neither preview nor conversion runs. With previewFirst a running preview
// decides the message; without it conversion wins, so with both running the message is
// RefusedDuringConversion, and with only a preview running, preview = !false gives
// RefusedDuringPreview.
bool MainWindow::DvdCommandRefused(bool previewFirst) {
    if (!state.Previewing && !state.Converting)
        return false;
    const bool preview = previewFirst ? state.Previewing : !state.Converting;
    context_.prompts->Warning(this, MessageText(preview ? Message::RefusedDuringPreview
                                                        : Message::RefusedDuringConversion));
    return true;
}

// Any other problem value, including none, shows no message.
void MainWindow::ShowListingProblem(DvdListingProblem problem) {
    if (problem == DvdListingProblem::NoTitleSet)
        context_.prompts->Information(this, MessageText(Message::NoDvdStructure));
    else if (problem == DvdListingProblem::NoRows)
        context_.prompts->Information(this, MessageText(Message::NoIfoRows));
}

// The duration is formatted once, for both the record and the visible column. The output size is
// filled only after InsertRow, because RowEstimate works on a row that already exists.
void MainWindow::InsertDvdRow(int row, const DvdRow& r) {
    const QString duration = FormatClock(r.Convert.Duration);
    JobRow record;
    record.source.FrameSize = r.FrameSize;
    record.source.DurationText = duration;
    record.source.VideoFormat = r.VideoFormat;
    record.source.AudioFormat = r.AudioFormat;
    record.dvd = r.Convert;
    record.titleRef = r.Ref;
    jobs_->InsertRow(row, r.Caption, r.FrameSize, duration, QString(), r.Status, true,
                     std::move(record));
    jobs_->SetText(row, JobList::kOutputSize, RowEstimate(row));
}

void MainWindow::AppendDvdRows(const DvdListing& listing) {
    for (const DvdRow& r : listing.rows)
        InsertDvdRow(jobs_->RowCount(), r);
    for (int row = 0; row < jobs_->RowCount() && row < static_cast<int>(listing.checks.size());
         ++row)
        jobs_->SetChecked(row, listing.checks[row] != 0);
}

// On an empty list nothing is selected. Otherwise only the longest row is selected, OnJobClicked
// refreshes the row-dependent controls as a click would, and the viewport is repainted.
void MainWindow::SelectLongestRow() {
    if (jobs_->RowCount() == 0)
        return;
    jobs_->SelectOnly(jobs_->LongestRow());
    OnJobClicked();
    jobView_->viewport()->update();
}

// adding_ blocks re-entry while a listing runs. A cancelled dialog returns an empty folder and
// only refreshes command states.
void MainWindow::AddDvd() {
    if (adding_ || DvdCommandRefused(false))
        return;
    const QString folder =
        folderDialog_->Choose(MessageText(Message::AddDvdCaption), state.OutputFolder);
    if (folder.isEmpty())
        UpdateCommandStates();
    else
        ListDvdFolder(folder);
}

void MainWindow::ListDvdFolder(const QString& folder) {
    if (!EnsureDvdCatalogue()) {
        UpdateCommandStates();
        return;
    }
    // The scope object lives until the function returns, including the early returns. A disc
    // replaces every row already in the list.
    AddingScope scope(this);
    jobs_->Clear();
    jobView_->show();
    // A disc drive may need to spin up first; the window keeps answering.
    DriveWait wait;
    // The finish callback posts an empty queued call to the application, so the WaitForMoreEvents
    // loop below wakes as soon as the wait ends instead of waiting for some unrelated event.
    wait.Start(folder, [] {
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection);
    });
    // addCancelled_ is checked on every pass, so a cancel during spin-up returns with the list
    // already cleared.
    while (wait.Waiting() && !addCancelled_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (addCancelled_)
        return;

    // The view is disabled while the catalogue scans; the callback processes pending events so the
    // window keeps repainting during the scan.
    jobView_->setEnabled(false);
    const DvdListing listing = dvd_->ScanDvdFolder(
        folder, [] { QCoreApplication::processEvents(); }, jobs_->DiscView);
    jobView_->setEnabled(true);
    if (listing.refused)
        return;
    AppendDvdRows(listing);
    ShowListingProblem(listing.problem);
    SelectLongestRow();
    UpdateCommandStates();
}

void MainWindow::AddIfoFiles() {
    if (adding_ || DvdCommandRefused(false))
        return;
    const QStringList files = context_.prompts->ChooseFiles(this, kIfoFilter);
    if (files.isEmpty())
        UpdateCommandStates();
    else
        ListIfoFiles(files);
}

void MainWindow::ListIfoFiles(const QStringList& files) {
    if (!EnsureDvdCatalogue()) {
        UpdateCommandStates();
        return;
    }
    AddingScope scope(this);
    // Existing rows are kept, and Clear runs only when the list is already empty. The row count
    // tells the catalogue where the new rows will start.
    if (jobs_->RowCount() == 0)
        jobs_->Clear();
    jobView_->show();
    const DvdListing listing = dvd_->ListIfoFiles(files, jobs_->RowCount(), jobs_->DiscView);
    if (!listing.refused) {
        AppendDvdRows(listing);
        ShowListingProblem(listing.problem);
        SelectLongestRow();
    }
    UpdateCommandStates();
}

void MainWindow::ToggleTitleChapter() {
    // The toggle refuses with preview taking priority, unlike the add commands.
    if (adding_ || DvdCommandRefused(true))
        return;
    // Before any catalogue exists, only the view flag flips, so the next disc is listed in the
    // chosen view.
    if (!dvd_) {
        // No disc listed yet: only the view changes, and the next disc lists in it.
        jobs_->DiscView.titles = !jobs_->DiscView.titles;
        return;
    }
    // shown holds each row's check mark as 0 or 1, and fileRows holds the rows that are not disc
    // rows, so the catalogue can lay out the disc rows around them.
    std::vector<uint8_t> shown(jobs_->RowCount());
    std::vector<int> fileRows;
    for (int row = 0; row < jobs_->RowCount(); ++row) {
        shown[row] = jobs_->IsChecked(row);
        if (const JobRow* record = jobs_->Record(row); record && !record->IsDvd())
            fileRows.push_back(row);
    }
    const DvdListing listing = dvd_->ToggleTitleChapter(shown, fileRows, jobs_->DiscView);
    if (listing.refused)
        return;
    // The file rows stay as they are; the disc rows of each IFO file take the
    // places the catalogue gives them, with the marks of the new view.
    jobs_->RemoveDiscRows();
    // The listing's rows are used in order across the IFO entries: each entry fills its range from
    // FirstRow up to EndRow, and filling stops early if the rows run out. Checks are again indexed
    // by absolute row.
    auto next = listing.rows.begin();
    for (const IfoEntry& entry : dvd_->IfoList()) {
        for (int row = entry.FirstRow; row < entry.EndRow && next != listing.rows.end(); ++row) {
            InsertDvdRow(row, *next++);
            if (row < static_cast<int>(listing.checks.size()))
                jobs_->SetChecked(row, listing.checks[row] != 0);
        }
    }
    SelectLongestRow();
    UpdateCommandStates();
}

// The combos are refilled with their signals blocked, so the currentIndexChanged handlers do not
// write the refill back into the record.
void MainWindow::FillStreamCombos(int row) {
    if (!dvd_)
        return;
    const JobRow* record = jobs_->Record(row);
    if (!record)
        return;
    const std::optional<StreamChoices> choices =
        dvd_->StreamChoicesForRow(row, record->audioChoice, record->subtitleChoice);
    if (!choices)
        return;
    QComboBox* audio = combos_[keys::kAudioStreamCombo];
    QComboBox* subtitle = combos_[keys::kSubtitleCombo];
    const QSignalBlocker blockAudio(audio);
    const QSignalBlocker blockSubtitle(subtitle);
    audio->clear();
    audio->addItems(choices->audioItems);
    audio->setCurrentIndex(choices->audioPosition);
    subtitle->clear();
    subtitle->addItems(choices->subtitleItems);
    subtitle->setCurrentIndex(choices->subtitlePosition);
}

// Each combo gets a placeholder item before any row is listed. The handlers apply to the first
// selected row and do nothing without a catalogue or a selection.
void MainWindow::ConnectStreamCombos() {
    QComboBox* audio = combos_[keys::kAudioStreamCombo];
    QComboBox* subtitle = combos_[keys::kSubtitleCombo];
    audio->addItem(QStringLiteral("No Audio"));
    subtitle->addItem(QStringLiteral("No Subtitle"));
    connect(audio, &QComboBox::currentIndexChanged, this, [this](int position) {
        JobRow* record = jobs_->Record(jobs_->FirstSelectedRow());
        if (!dvd_ || !record)
            return;
        record->audioChoice = position;
        // The combo index is kept to restore the combo when the row is shown again, and the code
        // from the catalogue goes into the row's conversion data.
        record->dvd.AudioCode = dvd_->ChooseAudio(position);
    });
    connect(subtitle, &QComboBox::currentIndexChanged, this, [this](int position) {
        JobRow* record = jobs_->Record(jobs_->FirstSelectedRow());
        if (!dvd_ || !record)
            return;
        record->subtitleChoice = position;
        record->dvd.SubtitleCode = dvd_->ChooseSubtitle(position);
    });
}
