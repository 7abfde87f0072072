// The job list commands of the main window: removing, clearing, renaming,
// checking, the list's selection and the properties window. Adding is
// SourceAdder's, the DVD rows are DvdRows'.
#include <QLineEdit>
#include <QTreeWidget>

#include "app/dvd_rows.h"
#include "app/main_window.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "probe/properties_window.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"

// Warns the user and returns true while a conversion runs. Callers return at once on true, so no
// command changes the rows the run works on.
bool MainWindow::RefusedDuringRun() {
    if (!state.Converting)
        return false;
    Prompts().Warning(this, MessageText(Message::RefusedDuringConversion));
    return true;
}

// The preview is checked first, so when both a preview and a run are on, the user sees only the
// preview warning.
bool MainWindow::RefusedDuringPreviewOrRun() {
    if (state.Previewing) {
        Prompts().Warning(this, MessageText(Message::RefusedDuringPreview));
        return true;
    }
    return RefusedDuringRun();
}

// Needs a selection. The row that RemoveSelected reports as landing becomes the only selected one;
// a negative landing means none is selected.
void MainWindow::RemoveSelected() {
    if (IsAdding() || RefusedDuringPreviewOrRun())
        return;
    if (jobs_->FirstSelectedRow() < 0)
        return;
    // The DVD side keeps per-row stream choices that move with the rows.
    dvd_->RemoveRows(jobs_->SelectedRows());
    // DvdRows drops its rows while SelectedRows still names the rows about to go. After this call
    // those rows are gone from the list.
    const int landing = jobs_->RemoveSelected();
    if (landing >= 0)
        jobs_->SelectOnly(landing);
    // Remove and Clear may no longer apply once rows have gone.
    UpdateCommandStates();
}

// Asks before clearing. On a no, the list stays as it is, but the command states are still brought
// up to date.
void MainWindow::ClearList() {
    if (IsAdding() || RefusedDuringPreviewOrRun())
        return;
    if (jobs_->RowCount() == 0)
        return;
    if (Prompts().Confirm(this, MessageText(Message::ConfirmClear))) {
        jobs_->Clear();
        // The view's checks are kept per row, so they go with the rows.
        jobs_->ForgetViewChecks();
        // No listed IFO holds a row any more.
        dvd_->Forget();
    }
    UpdateCommandStates();
}

// Opens the rename box over the title cell of the first selected row. It needs both a selection
// and a current item in the view.
void MainWindow::StartRename() {
    if (IsAdding() || jobs_->FirstSelectedRow() < 0)
        return;
    QTreeWidgetItem* focused = ui_.jobView->currentItem();
    if (!focused) {
        Prompts().Information(this, QStringLiteral("please one file on list."));
        return;
    }
    // The row is kept here, so FinishRename writes to the row that was chosen even if the
    // selection moves while the box is open.
    renameRow_ = jobs_->FirstSelectedRow();
    const QRect rowRect = ui_.jobView->visualItemRect(jobs_->Item(renameRow_));
    // The box spans column 0 and starts one pixel above the row's top.
    renameEdit_->setGeometry(0, rowRect.top() - 1, ui_.jobView->columnWidth(0), 18);
    renameEdit_->setText(jobs_->Text(renameRow_, JobList::kTitle));
    renameEdit_->show();
    renameEdit_->setFocus();
}

// Called through editingFinished. The box is hidden before anything else, so a second signal, such
// as Enter followed by the focus leaving, stops at the visibility check.
void MainWindow::FinishRename() {
    if (!renameEdit_->isVisible())
        return;
    renameEdit_->hide();
    const QString text = renameEdit_->text();
    // An empty text keeps the old title. The range check skips a row index that is no longer in
    // the list.
    if (!text.isEmpty() && renameRow_ >= 0 && renameRow_ < jobs_->RowCount())
        jobs_->SetText(renameRow_, JobList::kTitle, text);
    // -1 means no rename is under way.
    renameRow_ = -1;
}

// Checks or unchecks every row. With alsoViewChecks, DiscView's checks are rebuilt with one byte
// per row, 1 for checked and 0 for not, so they match the row count again.
void MainWindow::CheckAllRows(bool checked, bool alsoViewChecks) {
    if (IsAdding())
        return;
    jobs_->SetAllChecked(checked);
    if (!alsoViewChecks)
        return;
    jobs_->DiscView.Checks().assign(jobs_->RowCount(), checked ? 1 : 0);
}

// Does nothing during a preview or a run. With no selection, only the command states are
// refreshed.
void MainWindow::ShowSelectedRow() {
    if (state.Previewing || state.Converting)
        return;
    const int row = jobs_->FirstSelectedRow();
    if (row < 0) {
        UpdateCommandStates();
        return;
    }
    // The total time text shows the selected source's duration, or stays blank when the row has no
    // record.
    if (SkinObject* alltime = ui_.skin->Object(keys::kTotalTimeText)) {
        const JobRow* record = jobs_->Record(row);
        alltime->SetText(record ? record->source.DurationText : QString());
        alltime->Redraw();
    }
    state.SelectedRow = row;
    UpdateCommandStates();
    // Why the row's last job failed, where the user looks first.
    if (const JobRow* record = jobs_->Record(row);
        record && record->state.phase == RowState::Phase::Failed && !record->state.reason.isEmpty())
        ShowHintText(QStringLiteral("%1 failed: %2")
                         .arg(jobs_->Text(row, JobList::kTitle).trimmed(), record->state.reason));
    // In DVD editions the view's checks are resized to the row count first, so rows added since
    // the last sync get an entry. They are then copied from the rows' check marks before the
    // stream combos are filled for the row.
    if (Editions::IsDvdEdition(state.EditionName)) {
        std::vector<uint8_t>& checks = jobs_->DiscView.Checks();
        checks.resize(jobs_->RowCount());
        for (int i = 0; i < jobs_->RowCount(); ++i)
            checks[i] = jobs_->IsChecked(i) ? 1 : 0;
        dvd_->FillStreamCombos(row);
    }
}

// Without a record for the first selected row, the user is told that no row is selected.
void MainWindow::ShowProperties() {
    const JobRow* record = jobs_->Record(jobs_->FirstSelectedRow());
    if (!record) {
        Prompts().Information(this, MessageText(Message::NoRowSelected));
        return;
    }
    infoDialog_->ShowRecord(record->source);
    // Only a failed row gets an outcome line, with a fixed sentence when no reason was kept. Every
    // other state passes an empty text.
    infoDialog_->ShowOutcome(record->state.phase == RowState::Phase::Failed
                                 ? QStringLiteral("The last conversion failed: %1")
                                       .arg(record->state.reason.isEmpty()
                                                ? QStringLiteral("no reason was given")
                                                : record->state.reason)
                                 : QString());
    infoDialog_->exec();
}

// Must run before any command above, because they all use jobs_, and the rename and properties
// commands also use renameEdit_ and infoDialog_.
void MainWindow::CreateJobList() {
    jobs_ = std::make_unique<JobList>(ui_.jobView);
    infoDialog_ = new PropertiesWindow(this);

    // As a child of the viewport, the box is placed in the viewport's coordinates, the same ones
    // visualItemRect gives.
    renameEdit_ = new QLineEdit(ui_.jobView->viewport());
    renameEdit_->setObjectName(keys::kRenameEdit);
    renameEdit_->hide();
    // Enter or leaving the box ends the rename.
    connect(renameEdit_, &QLineEdit::editingFinished, this, &MainWindow::FinishRename);

    // Selection changes are ignored while adding. FinishAdding in the adder calls ShowSelectedRow
    // itself once the adding ends.
    connect(ui_.jobView, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!IsAdding())
            ShowSelectedRow();
    });
}
