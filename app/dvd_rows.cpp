// The DVD side of the job list: a disc or IFO files listed, the title and chapter views,
// and the audio and subtitle choice of the selected row.
#include <QComboBox>
#include <QFileInfo>
#include <QTreeWidget>

#include "app/dvd_rows.h"
#include "app/dvd_rows_host.h"
#include "app/main_state.h"
#include "app/row_status.h"
#include "app/source_adder.h"
#include "desktop/user_prompts.h"
#include "sources/dvd/drive_wait.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/dvd_texts.h"
#include "sources/dvd/ifo_reader.h"
#include "sources/job_list.h"

namespace {
const QString kIfoFilter = QStringLiteral("IFO Files(*.ifo)|*.ifo;");
// How often the window looks whether the drive has answered.
constexpr int kDriveLookMs = 20;
}  // namespace

DvdRows::DvdRows(const PartContext& context, DvdRowsHost& host, SourceAdder& adder)
    : QObject(&context.window),
      window_(context.window),
      host_(host),
      state_(context.state),
      jobs_(context.jobs),
      prompts_(context.prompts),
      adder_(adder) {
    driveLook_.setInterval(kDriveLookMs);
    connect(&driveLook_, &QTimer::timeout, this, &DvdRows::LookAtDrive);
    // An adding cancelled (the window closing) stops waiting for the drive.
    connect(&adder_, &SourceAdder::Cancelled, this, [this] {
        driveLook_.stop();
        driveWait_.reset();
        // A scan under way ends by itself; its rows are not wanted any more.
        scanWanted_ = false;
    });
}

DvdRows::~DvdRows() {
    // The scan works on the catalogue, which goes with this.
    FinishScan();
}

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
    for (int row = 0; row <= jobs_.RowCount(); ++row) {
        const JobRow* start = jobs_.Record(first);
        const JobRow* record = jobs_.Record(row);
        if (record && start && record->dvd.IfoPath == start->dvd.IfoPath)
            continue;
        if (start && start->IsDvd() && QFileInfo::exists(start->dvd.IfoPath)) {
            if (!EnsureCatalogue())
                return;
            catalogue_->AdoptRows(start->dvd.IfoPath, first, row, jobs_.DiscView.titles);
        }
        first = row;
    }
}

bool DvdRows::EnsureCatalogue() {
    if (catalogue_)
        return true;
    QString error;
    ifoLibrary_ = IfoLibrary::Load(state_.ProgramFolder, &error);
    if (!ifoLibrary_) {
        host_.ShowInstallationFault(error);
        return false;
    }
    catalogue_ = std::make_unique<DvdCatalogue>(*ifoLibrary_);
    return true;
}

bool DvdRows::CommandRefused(bool previewFirst) {
    if (!state_.Previewing && !state_.Converting)
        return false;
    const bool preview = previewFirst ? state_.Previewing : !state_.Converting;
    prompts_.Warning(&window_, host_.MessageText(preview ? Message::RefusedDuringPreview
                                                         : Message::RefusedDuringConversion));
    return true;
}

void DvdRows::ShowListingProblem(DvdListingProblem problem) {
    if (problem == DvdListingProblem::NoTitleSet)
        prompts_.Information(&window_, host_.MessageText(Message::NoDvdStructure));
    else if (problem == DvdListingProblem::NoRows)
        prompts_.Information(&window_, host_.MessageText(Message::NoIfoRows));
}

void DvdRows::InsertRow(int row, const DvdRow& r) {
    JobRow record = JobRowOf(r);
    const QString duration = record.source.DurationText;
    jobs_.InsertRow(row, r.Caption, r.FrameSize, duration, QString(),
                    RowStatusText(RowState(), true), true, std::move(record));
    jobs_.SetText(row, JobList::kOutputSize, host_.RowEstimate(row));
}

void DvdRows::AppendRows(const DvdListing& listing) {
    for (const DvdRow& r : listing.rows)
        InsertRow(jobs_.RowCount(), r);
    for (int row = 0; row < jobs_.RowCount() && row < static_cast<int>(listing.checks.size());
         ++row)
        jobs_.SetChecked(row, listing.checks[row] != 0);
}

void DvdRows::SelectLongestRow() {
    if (jobs_.RowCount() == 0)
        return;
    jobs_.SelectOnly(jobs_.LongestRow());
    host_.ShowSelectedRow();
    jobs_.View()->viewport()->update();
}

void DvdRows::AddDvd() {
    if (adder_.Adding() || CommandRefused(false))
        return;
    const QString folder =
        host_.ChooseFolder(host_.MessageText(Message::AddDvdCaption), state_.OutputFolder);
    if (folder.isEmpty())
        host_.UpdateCommandStates();
    else
        ListDvdFolder(folder);
}

void DvdRows::ListDvdFolder(const QString& folder) {
    if (!EnsureCatalogue()) {
        host_.UpdateCommandStates();
        return;
    }
    // A cancelled scan still holds the catalogue until it ends (a few small files).
    FinishScan();
    // Busy adding until the rows are there: what was asked after the disc waits for them.
    adder_.BeginAdding();
    jobs_.Clear();
    jobs_.View()->show();
    // The window answers while the drive spins up: its commands must already see the
    // empty list.
    host_.UpdateCommandStates();
    // A disc drive may need to spin up first: asked on a worker thread, looked at from here.
    listedFolder_ = folder;
    driveWait_ = std::make_unique<DriveWait>();
    driveWait_->Start(folder);
    LookAtDrive();
    if (driveWait_)
        driveLook_.start();
}

void DvdRows::LookAtDrive() {
    if (!driveWait_ || driveWait_->Waiting())
        return;
    driveLook_.stop();
    driveWait_.reset();
    // The title sets are read on a thread of their own, so that a slow drive or a damaged
    // disc never holds the window. Nothing else uses the catalogue meanwhile: every command
    // that would waits for the adding to end. The view goes as a copy and comes back.
    scanView_ = jobs_.DiscView;
    scanWanted_ = true;
    scan_.reset(QThread::create([this] {
        scanned_ = catalogue_->ScanDvdFolder(
            listedFolder_, [] {}, scanView_);
    }));
    connect(scan_.get(), &QThread::finished, this, &DvdRows::Scanned);
    scan_->start();
}

void DvdRows::FinishScan() {
    if (!scan_)
        return;
    scan_->wait();
    scan_.reset();
}

void DvdRows::Scanned() {
    FinishScan();
    // Cancelled meanwhile (the window closing): the adding is over already.
    if (!scanWanted_)
        return;
    jobs_.DiscView = scanView_;
    if (!scanned_.refused) {
        AppendRows(scanned_);
        ShowListingProblem(scanned_.problem);
        SelectLongestRow();
    }
    host_.UpdateCommandStates();
    adder_.EndAdding();
}

void DvdRows::AddIfoFiles() {
    if (adder_.Adding() || CommandRefused(false))
        return;
    const QStringList files = prompts_.ChooseFiles(&window_, kIfoFilter);
    if (files.isEmpty())
        host_.UpdateCommandStates();
    else
        ListIfoFiles(files);
}

void DvdRows::ListIfoFiles(const QStringList& files) {
    if (!EnsureCatalogue()) {
        host_.UpdateCommandStates();
        return;
    }
    if (jobs_.RowCount() == 0)
        jobs_.Clear();
    jobs_.View()->show();
    const DvdListing listing = catalogue_->ListIfoFiles(files, jobs_.RowCount(), jobs_.DiscView);
    if (!listing.refused) {
        AppendRows(listing);
        ShowListingProblem(listing.problem);
        SelectLongestRow();
    }
    host_.UpdateCommandStates();
}

void DvdRows::ToggleTitleChapter() {
    if (adder_.Adding() || CommandRefused(true))
        return;
    if (!catalogue_) {
        // No disc listed yet: only the view changes, and the next disc lists in it.
        jobs_.DiscView.titles = !jobs_.DiscView.titles;
        return;
    }
    std::vector<uint8_t> shown(jobs_.RowCount());
    std::vector<int> fileRows;
    for (int row = 0; row < jobs_.RowCount(); ++row) {
        shown[row] = jobs_.IsChecked(row);
        if (const JobRow* record = jobs_.Record(row); record && !record->IsDvd())
            fileRows.push_back(row);
    }
    const DvdListing listing = catalogue_->ToggleTitleChapter(shown, fileRows, jobs_.DiscView);
    if (listing.refused)
        return;
    // The file rows stay as they are; the disc rows of each IFO file take the
    // places the catalogue gives them, with the marks of the new view.
    jobs_.RemoveDiscRows();
    auto next = listing.rows.begin();
    for (const IfoEntry& entry : catalogue_->IfoList()) {
        for (int row = entry.FirstRow; row < entry.EndRow && next != listing.rows.end(); ++row) {
            InsertRow(row, *next++);
            if (row < static_cast<int>(listing.checks.size()))
                jobs_.SetChecked(row, listing.checks[row] != 0);
        }
    }
    SelectLongestRow();
    host_.UpdateCommandStates();
}

void DvdRows::FillStreamCombos(int row) {
    if (!catalogue_)
        return;
    const JobRow* record = jobs_.Record(row);
    if (!record)
        return;
    const std::optional<StreamChoices> choices =
        catalogue_->StreamChoicesForRow(row, record->audioChoice, record->subtitleChoice);
    if (!choices)
        return;
    const QSignalBlocker blockAudio(audio_);
    const QSignalBlocker blockSubtitle(subtitle_);
    audio_->clear();
    audio_->addItems(choices->audioItems);
    audio_->setCurrentIndex(choices->audioPosition);
    subtitle_->clear();
    subtitle_->addItems(choices->subtitleItems);
    subtitle_->setCurrentIndex(choices->subtitlePosition);
}

void DvdRows::ConnectStreamCombos(QComboBox* audio, QComboBox* subtitle) {
    audio_ = audio;
    subtitle_ = subtitle;
    audio->addItem(QStringLiteral("No Audio"));
    subtitle->addItem(QStringLiteral("No Subtitle"));
    connect(audio, &QComboBox::currentIndexChanged, this, [this](int position) {
        JobRow* record = jobs_.Record(jobs_.FirstSelectedRow());
        if (!catalogue_ || !record)
            return;
        record->audioChoice = position;
        record->dvd.AudioCode = catalogue_->ChooseAudio(position);
    });
    connect(subtitle, &QComboBox::currentIndexChanged, this, [this](int position) {
        JobRow* record = jobs_.Record(jobs_.FirstSelectedRow());
        if (!catalogue_ || !record)
            return;
        record->subtitleChoice = position;
        record->dvd.SubtitleCode = catalogue_->ChooseSubtitle(position);
    });
}
