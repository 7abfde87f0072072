// The DVD side of the job list: a disc or IFO files listed, the title and chapter views,
// and the audio and subtitle choice of the selected row.
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTreeWidget>

#include "app/dvd_rows.h"
#include "app/main_window.h"
#include "app/source_adder.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "keys/ui_keys.h"
#include "sources/dvd/drive_wait.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/dvd_texts.h"
#include "sources/dvd/ifo_reader.h"
#include "sources/job_list.h"

namespace {
const QString kIfoFilter = QStringLiteral("IFO Files(*.ifo)|*.ifo;");
}

DvdRows::DvdRows(MainWindow& window) : QObject(&window), window_(window) {}

DvdRows::~DvdRows() = default;

void DvdRows::RemoveRows(const QList<int>& rows) {
    if (catalogue_)
        catalogue_->RemoveRows(rows);
}

void DvdRows::Forget() {
    if (catalogue_)
        catalogue_->Forget();
}

void DvdRows::AdoptRestoredRows() {
    // One run of rows of the same IFO file is one entry, as a listing makes it.
    int first = 0;
    for (int row = 0; row <= Jobs().RowCount(); ++row) {
        const JobRow* start = Jobs().Record(first);
        const JobRow* record = Jobs().Record(row);
        if (record && start && record->dvd.IfoPath == start->dvd.IfoPath)
            continue;
        if (start && start->IsDvd() && QFileInfo::exists(start->dvd.IfoPath)) {
            if (!EnsureCatalogue())
                return;
            catalogue_->AdoptRows(start->dvd.IfoPath, first, row, Jobs().DiscView.titles);
        }
        first = row;
    }
}

bool DvdRows::EnsureCatalogue() {
    if (catalogue_)
        return true;
    QString error;
    ifoLibrary_ = IfoLibrary::Load(window_.state.ProgramFolder, &error);
    if (!ifoLibrary_) {
        window_.ShowInstallationFault(error);
        return false;
    }
    catalogue_ = std::make_unique<DvdCatalogue>(*ifoLibrary_);
    return true;
}

bool DvdRows::CommandRefused(bool previewFirst) {
    if (!window_.state.Previewing && !window_.state.Converting)
        return false;
    const bool preview = previewFirst ? window_.state.Previewing : !window_.state.Converting;
    window_.Prompts().Warning(&window_,
                              window_.MessageText(preview ? Message::RefusedDuringPreview
                                                          : Message::RefusedDuringConversion));
    return true;
}

void DvdRows::ShowListingProblem(DvdListingProblem problem) {
    if (problem == DvdListingProblem::NoTitleSet)
        window_.Prompts().Information(&window_, window_.MessageText(Message::NoDvdStructure));
    else if (problem == DvdListingProblem::NoRows)
        window_.Prompts().Information(&window_, window_.MessageText(Message::NoIfoRows));
}

void DvdRows::InsertRow(int row, const DvdRow& r) {
    JobRow record = JobRowOf(r);
    const QString duration = record.source.DurationText;
    Jobs().InsertRow(row, r.Caption, r.FrameSize, duration, QString(), r.Status, true,
                     std::move(record));
    Jobs().SetText(row, JobList::kOutputSize, window_.RowEstimate(row));
}

void DvdRows::AppendRows(const DvdListing& listing) {
    for (const DvdRow& r : listing.rows)
        InsertRow(Jobs().RowCount(), r);
    for (int row = 0; row < Jobs().RowCount() && row < static_cast<int>(listing.checks.size());
         ++row)
        Jobs().SetChecked(row, listing.checks[row] != 0);
}

void DvdRows::SelectLongestRow() {
    if (Jobs().RowCount() == 0)
        return;
    Jobs().SelectOnly(Jobs().LongestRow());
    window_.OnJobClicked();
    window_.JobView()->viewport()->update();
}

void DvdRows::AddDvd() {
    if (window_.Adder().Adding() || CommandRefused(false))
        return;
    const QString folder = window_.FolderChooser()->Choose(
        window_.MessageText(Message::AddDvdCaption), window_.state.OutputFolder);
    if (folder.isEmpty())
        window_.UpdateCommandStates();
    else
        ListDvdFolder(folder);
}

void DvdRows::ListDvdFolder(const QString& folder) {
    if (!EnsureCatalogue()) {
        window_.UpdateCommandStates();
        return;
    }
    SourceAdder::Scope scope(window_.Adder());
    Jobs().Clear();
    window_.JobView()->show();
    // The window answers while the drive spins up and the folder is read: its commands
    // must already see the empty list.
    window_.UpdateCommandStates();
    // A disc drive may need to spin up first; the window keeps answering.
    DriveWait wait;
    wait.Start(folder, [] {
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection);
    });
    while (wait.Waiting() && !window_.Adder().Cancelled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (window_.Adder().Cancelled())
        return;

    window_.JobView()->setEnabled(false);
    const DvdListing listing = catalogue_->ScanDvdFolder(
        folder, [] { QCoreApplication::processEvents(); }, Jobs().DiscView);
    window_.JobView()->setEnabled(true);
    if (listing.refused)
        return;
    AppendRows(listing);
    ShowListingProblem(listing.problem);
    SelectLongestRow();
    window_.UpdateCommandStates();
}

void DvdRows::AddIfoFiles() {
    if (window_.Adder().Adding() || CommandRefused(false))
        return;
    const QStringList files = window_.Prompts().ChooseFiles(&window_, kIfoFilter);
    if (files.isEmpty())
        window_.UpdateCommandStates();
    else
        ListIfoFiles(files);
}

void DvdRows::ListIfoFiles(const QStringList& files) {
    if (!EnsureCatalogue()) {
        window_.UpdateCommandStates();
        return;
    }
    SourceAdder::Scope scope(window_.Adder());
    if (Jobs().RowCount() == 0)
        Jobs().Clear();
    window_.JobView()->show();
    const DvdListing listing = catalogue_->ListIfoFiles(files, Jobs().RowCount(), Jobs().DiscView);
    if (!listing.refused) {
        AppendRows(listing);
        ShowListingProblem(listing.problem);
        SelectLongestRow();
    }
    window_.UpdateCommandStates();
}

void DvdRows::ToggleTitleChapter() {
    if (window_.Adder().Adding() || CommandRefused(true))
        return;
    if (!catalogue_) {
        // No disc listed yet: only the view changes, and the next disc lists in it.
        Jobs().DiscView.titles = !Jobs().DiscView.titles;
        return;
    }
    std::vector<uint8_t> shown(Jobs().RowCount());
    std::vector<int> fileRows;
    for (int row = 0; row < Jobs().RowCount(); ++row) {
        shown[row] = Jobs().IsChecked(row);
        if (const JobRow* record = Jobs().Record(row); record && !record->IsDvd())
            fileRows.push_back(row);
    }
    const DvdListing listing = catalogue_->ToggleTitleChapter(shown, fileRows, Jobs().DiscView);
    if (listing.refused)
        return;
    // The file rows stay as they are; the disc rows of each IFO file take the
    // places the catalogue gives them, with the marks of the new view.
    Jobs().RemoveDiscRows();
    auto next = listing.rows.begin();
    for (const IfoEntry& entry : catalogue_->IfoList()) {
        for (int row = entry.FirstRow; row < entry.EndRow && next != listing.rows.end(); ++row) {
            InsertRow(row, *next++);
            if (row < static_cast<int>(listing.checks.size()))
                Jobs().SetChecked(row, listing.checks[row] != 0);
        }
    }
    SelectLongestRow();
    window_.UpdateCommandStates();
}

void DvdRows::FillStreamCombos(int row) {
    if (!catalogue_)
        return;
    const JobRow* record = Jobs().Record(row);
    if (!record)
        return;
    const std::optional<StreamChoices> choices =
        catalogue_->StreamChoicesForRow(row, record->audioChoice, record->subtitleChoice);
    if (!choices)
        return;
    QComboBox* audio = window_.Combo(keys::kAudioStreamCombo);
    QComboBox* subtitle = window_.Combo(keys::kSubtitleCombo);
    const QSignalBlocker blockAudio(audio);
    const QSignalBlocker blockSubtitle(subtitle);
    audio->clear();
    audio->addItems(choices->audioItems);
    audio->setCurrentIndex(choices->audioPosition);
    subtitle->clear();
    subtitle->addItems(choices->subtitleItems);
    subtitle->setCurrentIndex(choices->subtitlePosition);
}

void DvdRows::ConnectStreamCombos() {
    QComboBox* audio = window_.Combo(keys::kAudioStreamCombo);
    QComboBox* subtitle = window_.Combo(keys::kSubtitleCombo);
    audio->addItem(QStringLiteral("No Audio"));
    subtitle->addItem(QStringLiteral("No Subtitle"));
    connect(audio, &QComboBox::currentIndexChanged, this, [this](int position) {
        JobRow* record = Jobs().Record(Jobs().FirstSelectedRow());
        if (!catalogue_ || !record)
            return;
        record->audioChoice = position;
        record->dvd.AudioCode = catalogue_->ChooseAudio(position);
    });
    connect(subtitle, &QComboBox::currentIndexChanged, this, [this](int position) {
        JobRow* record = Jobs().Record(Jobs().FirstSelectedRow());
        if (!catalogue_ || !record)
            return;
        record->subtitleChoice = position;
        record->dvd.SubtitleCode = catalogue_->ChooseSubtitle(position);
    });
}

JobList& DvdRows::Jobs() {
    return window_.Jobs();
}
