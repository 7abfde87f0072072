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

#include "app/main_window.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "probe/probe_source.h"
#include "probe/properties_window.h"
#include "skin/skin_surface.h"
#include "sources/clock.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/job_list.h"
#include "sources/source_names.h"

bool MainWindow::RefusedDuringRun() {
    if (!state.Converting)
        return false;
    context_.prompts->Warning(this, MessageText(Message::RefusedDuringConversion));
    return true;
}

bool MainWindow::RefusedDuringPreviewOrRun() {
    if (state.Previewing) {
        context_.prompts->Warning(this, MessageText(Message::RefusedDuringPreview));
        return true;
    }
    return RefusedDuringRun();
}

void MainWindow::AddFiles() {
    if (adding_ || RefusedDuringRun())
        return;
    const QStringList files = context_.prompts->ChooseFiles(this, OpenDialogFilter());
    if (!files.isEmpty()) {
        jobView_->show();
        AddingScope scope(this);
        for (const QString& file : files) {
            if (addCancelled_)
                break;
            AddSourceFile(file);
        }
    }
    FinishAdding();
}

void MainWindow::AddFolder() {
    if (adding_ || RefusedDuringRun())
        return;
    const QString folder =
        folderDialog_->Choose(QStringLiteral("File Directory"), lastAddedFolder_);
    if (folder.isEmpty())
        return;
    AddFolderEntries(folder);
    FinishAdding();
}

void MainWindow::AddFolderEntries(const QString& folder) {
    lastAddedFolder_ = folder;
    jobView_->show();
    AddingScope scope(this);
    const QDir dir(folder);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : entries) {
        if (addCancelled_)
            break;
        if (!IsFolderVideoName(name))
            continue;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (addCancelled_)
            break;
        AddSourceFile(dir.filePath(name));
    }
}

void MainWindow::FinishAdding() {
    if (jobs_->RowCount() > 0 && jobs_->FirstSelectedRow() < 0)
        jobs_->SelectOnly(0);
    OnJobClicked();
    UpdateCommandStates();
}

bool MainWindow::AddSourceFile(const QString& path) {
    probe_->Start(state.EncoderPath, state.ProgramFolder, path);
    if (probe_->Running()) {
        // The window keeps painting and answering while the encoder reads.
        QEventLoop wait;
        connect(probe_, &ProbeSource::Finished, &wait, &QEventLoop::quit);
        if (probe_->Running())
            wait.exec();
    }
    if (addCancelled_)
        return false;

    std::optional<SourceInfo> record = MakeSourceRecord(path, probe_->Report());
    if (!record)
        return false;  // not a media file: skipped without a word

    JobRow row;
    row.source = *record;
    const int index = jobs_->AppendRow(TitleOfPath(path), record->FrameSize, record->DurationText,
                                       QString(), QStringLiteral("Status"), false, std::move(row));
    jobs_->SetText(index, JobList::kOutputSize, RowEstimate(index));
    return true;
}

void MainWindow::RemoveSelected() {
    if (adding_ || RefusedDuringPreviewOrRun())
        return;
    if (jobs_->FirstSelectedRow() < 0)
        return;
    // The DVD side keeps per-row stream choices that move with the rows.
    if (dvd_)
        dvd_->RemoveRows(jobs_->SelectedRows());
    const int landing = jobs_->RemoveSelected();
    if (landing >= 0)
        jobs_->SelectOnly(landing);
    UpdateCommandStates();
}

void MainWindow::ClearList() {
    if (adding_ || RefusedDuringPreviewOrRun())
        return;
    if (jobs_->RowCount() == 0)
        return;
    if (context_.prompts->Confirm(this, MessageText(Message::ConfirmClear))) {
        jobs_->Clear();
        jobs_->ForgetViewChecks();
        // No listed IFO holds a row any more.
        if (dvd_)
            dvd_->Forget();
    }
    UpdateCommandStates();
}

void MainWindow::StartRename() {
    if (adding_ || jobs_->FirstSelectedRow() < 0)
        return;
    QTreeWidgetItem* focused = jobView_->currentItem();
    if (!focused) {
        context_.prompts->Information(this, QStringLiteral("please one file on list."));
        return;
    }
    renameRow_ = jobs_->FirstSelectedRow();
    const QRect rowRect = jobView_->visualItemRect(jobs_->Item(renameRow_));
    renameEdit_->setGeometry(0, rowRect.top() - 1, jobView_->columnWidth(0), 18);
    renameEdit_->setText(jobs_->Text(renameRow_, JobList::kTitle));
    renameEdit_->show();
    renameEdit_->setFocus();
}

void MainWindow::FinishRename() {
    if (!renameEdit_->isVisible())
        return;
    renameEdit_->hide();
    const QString text = renameEdit_->text();
    if (!text.isEmpty() && renameRow_ >= 0 && renameRow_ < jobs_->RowCount())
        jobs_->SetText(renameRow_, JobList::kTitle, text);
    renameRow_ = -1;
}

void MainWindow::CheckAllRows(bool checked, bool alsoViewChecks) {
    if (adding_)
        return;
    jobs_->SetAllChecked(checked);
    if (!alsoViewChecks)
        return;
    jobs_->DiscView.Checks().assign(jobs_->RowCount(), checked ? 1 : 0);
}

void MainWindow::OnJobClicked() {
    if (state.Previewing || state.Converting)
        return;
    const int row = jobs_->FirstSelectedRow();
    if (row < 0) {
        UpdateCommandStates();
        return;
    }
    if (SkinObject* alltime = skin_->Object(keys::kTotalTimeText)) {
        const JobRow* record = jobs_->Record(row);
        alltime->SetText(record ? record->source.DurationText : QString());
        alltime->Redraw();
    }
    state.SelectedRow = row;
    UpdateCommandStates();
    if (Editions::IsDvdEdition(state.EditionName)) {
        std::vector<uint8_t>& checks = jobs_->DiscView.Checks();
        checks.resize(jobs_->RowCount());
        for (int i = 0; i < jobs_->RowCount(); ++i)
            checks[i] = jobs_->IsChecked(i) ? 1 : 0;
        FillStreamCombos(row);
    }
}

void MainWindow::ShowProperties() {
    const JobRow* record = jobs_->Record(jobs_->FirstSelectedRow());
    if (!record) {
        context_.prompts->Information(this, MessageText(Message::NoRowSelected));
        return;
    }
    infoDialog_->ShowRecord(record->source);
    infoDialog_->exec();
}

void MainWindow::CreateJobList() {
    jobs_ = std::make_unique<JobList>(jobView_);
    probe_ = new ProbeSource(this);
    infoDialog_ = new PropertiesWindow(this);

    renameEdit_ = new QLineEdit(jobView_->viewport());
    renameEdit_->setObjectName(keys::kRenameEdit);
    renameEdit_->hide();
    // Enter or leaving the box ends the rename.
    connect(renameEdit_, &QLineEdit::editingFinished, this, &MainWindow::FinishRename);

    connect(jobView_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!adding_)
            OnJobClicked();
    });
}
