#include "preview/cutter_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QTreeWidget>

#include "keys/ui_keys.h"
#include "preview/cutter_host.h"
#include "preview/preview_player.h"
#include "sources/clock.h"
#include "sources/job_list.h"

namespace {

enum CutterColumn { kTitleColumn = 0, kBeginColumn = 1, kEndColumn = 2 };

const QString kBeginTime = keys::kCutBeginTimeText;
const QString kEndTime = keys::kCutEndTimeText;
const QString kPlayTime = keys::kCutPlayTimeText;
const QString kHint = keys::kCutHintText;

}  // namespace

CutterWindow::CutterWindow(CutterHost* host, PreviewPlayer* player, JobList* jobs,
                           PreviewState& state, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      host_(host),
      player_(player),
      jobs_(jobs),
      state_(state),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("CutterWindow"));
    setWindowTitle(QStringLiteral("Cut"));
    setWindowModality(Qt::ApplicationModal);

    panel_ = new QFrame(this);
    panel_->setObjectName(keys::kPreviewPanel);
    panel_->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #000000; }").arg(keys::kPreviewPanel));

    list_ = new QTreeWidget(this);
    list_->setObjectName(keys::kJobListControl);
    list_->setColumnCount(3);
    list_->setHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("Begin Time"), QStringLiteral("End Time")});
    list_->setColumnWidth(kTitleColumn, 120);
    list_->setColumnWidth(kBeginColumn, 90);
    list_->setColumnWidth(kEndColumn, 90);
    list_->setRootIsDecorated(false);
    list_->header()->setSectionsClickable(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CutterWindow::OnRowClicked);
}

void CutterWindow::Open() {
    // The skin is applied by now: the panel and the list take its places.
    panel_->setGeometry(host_->CutterObjectRect(keys::kCutPreviewPlace));
    list_->setGeometry(host_->CutterObjectRect(keys::kCutListPlace));
    panel_->raise();
    list_->raise();

    state_.CutterOpen = true;
    // Where the window system places windows itself (Wayland), this is not
    // heeded: the cutter is a modal dialog of the main window, and the
    // compositor puts it over its parent.
    move(mainWindow_->pos() + QPoint(10, 80));
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (int row = 0; row < jobs_->RowCount(); ++row) {
        const JobRow* record = jobs_->Record(row);
        auto* item = new QTreeWidgetItem(QStringList{jobs_->Text(row, JobList::kTitle),
                                                     FormatClock(record ? record->CutBegin() : 0),
                                                     FormatClock(record ? record->CutEnd() : 0)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kTitleColumn, Qt::Checked);
        list_->addTopLevelItem(item);
    }
    show();
    raise();
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(jobs_->LongestRow()));
        OnRowClicked();
        host_->SetCutterBarEnabled(false);
    }
}

void CutterWindow::OnRowClicked() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0 || state_.Previewing)
        return;
    state_.SelectedRow = row;
    host_->SetCutterBar(0);
    host_->SetCutterText(kBeginTime, list_->topLevelItem(row)->text(kBeginColumn));
    host_->SetCutterText(kEndTime, list_->topLevelItem(row)->text(kEndColumn));
    host_->SetCutterText(kPlayTime, FormatClock(0));
}

void CutterWindow::Play() {
    if (!isVisible())
        return;
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0)
        return;
    player_->PlayInCutter(row, panel_);
}

void CutterWindow::ShowHint(const QString& text) {
    host_->SetCutterText(kHint, text);
}

void CutterWindow::ShowCutLength(const JobRow& record) {
    ShowHint(QStringLiteral("%1 to %2 will be converted: %3.")
                 .arg(FormatClock(record.CutBegin()), FormatClock(record.CutEnd()),
                      FormatClock(record.CutEnd() - record.CutBegin())));
}

int CutterWindow::MarkableRow() {
    if (!isVisible())
        return -1;
    // A mark is the picture on screen: without a preview there is none, and
    // a sector made up would send the conversion elsewhere on the disc.
    if (!state_.Previewing) {
        ShowHint(QStringLiteral("Play the title first: a mark is set at the picture on screen."));
        return -1;
    }
    if (!player_->PictureOnScreen()) {
        ShowHint(QStringLiteral("Wait for the picture: a mark is set at the picture on screen."));
        return -1;
    }
    return jobs_->Record(state_.SelectedRow) ? state_.SelectedRow : -1;
}

void CutterWindow::SetCutBegin() {
    SetMark(true);
}

void CutterWindow::SetCutEnd() {
    SetMark(false);
}

void CutterWindow::SetMark(bool begin) {
    const int row = MarkableRow();
    if (row < 0)
        return;
    JobRow* record = jobs_->Record(row);
    const bool disc = record->IsDvd();
    // The second and the sector both come from the picture on screen, so
    // that the length the conversion is given and the part it reads agree.
    const int32_t second = player_->PreviewSeconds();
    const int32_t sector = disc ? player_->CurrentSector() : 0;
    if (disc && (sector < record->dvd.BeginSector || sector > record->dvd.EndSector)) {
        ShowHint(QStringLiteral("The picture on screen lies outside this title."));
        return;
    }
    // A cut never runs backwards or has no length, in time or on the disc.
    const bool inOrder =
        begin ? second < record->CutEnd() && (!disc || sector < record->titleRef.EndSector)
              : second > record->CutBegin() && (!disc || sector > record->titleRef.BeginSector);
    if (!inOrder) {
        ShowHint(begin ? QStringLiteral("The start must come before the end (%1).")
                             .arg(FormatClock(record->CutEnd()))
                       : QStringLiteral("The end must come after the start (%1).")
                             .arg(FormatClock(record->CutBegin())));
        return;
    }
    const QString shown = FormatClock(second);
    if (disc) {
        (begin ? record->dvd.BeginSecond : record->dvd.EndSecond) = second;
        (begin ? record->titleRef.BeginSector : record->titleRef.EndSector) = sector;
    } else {
        // The file's marks: the other one stays where it is (the file's end at first).
        record->fileCut =
            begin ? FileCut{second, record->CutEnd()} : FileCut{record->CutBegin(), second};
    }
    host_->SetCutterText(begin ? kBeginTime : kEndTime, shown);
    list_->topLevelItem(row)->setText(begin ? kBeginColumn : kEndColumn, shown);
    ShowCutLength(*record);
}

void CutterWindow::Back() {
    player_->StepBack();
}

void CutterWindow::Forward() {
    player_->StepForward();
}

void CutterWindow::CloseCutter() {
    player_->StopPreview();
    close();
}

void CutterWindow::closeEvent(QCloseEvent* event) {
    if (state_.Previewing)
        player_->StopPreview();
    // The Time column tells what the conversion will produce: the cut length. A file's
    // record keeps the file's own length, which its preview plays.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        JobRow* record = jobs_->Record(row);
        if (!record || (!record->IsDvd() && !record->fileCut.Active()))
            continue;
        const QString length = FormatClock(record->CutEnd() - record->CutBegin());
        if (record->IsDvd())
            record->source.DurationText = length;
        jobs_->SetText(row, JobList::kTime, length);
    }
    host_->CutsChanged();
    state_.CutterOpen = false;
    event->accept();
}
