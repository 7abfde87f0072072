// The selected profile in the main window: its name and icon, the four
// choice lists and the output-size estimates of the rows.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "app/main_window.h"
#include "convert/row_job.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "profiles/estimates.h"
#include "profiles/profile_table.h"
#include "settings/ini_choice_store.h"
#include "settings/settings_keeper.h"
#include "skin/skin_surface.h"
#include "sources/clock.h"
#include "sources/job_list.h"

namespace {

// The open list as wide as its widest entry needs, with the margins an entry has and room
// for a scroll bar: no entry is cut there.
void FitListToItems(QComboBox* combo) {
    const QFontMetrics metrics(combo->view()->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    combo->view()->setMinimumWidth(
        widest + 24 + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo));
}

// The closed box keeps the layout's width (the boxes and labels beside it leave it no more):
// an entry too long for it is set narrower, down to three fifths, rather than cut.
void FitChosenText(QComboBox* combo) {
    // From the window's font each time; the open list keeps it as it is.
    QFont font = combo->parentWidget() ? combo->parentWidget()->font() : combo->font();
    combo->view()->setFont(font);
    const int needs = QFontMetrics(font).horizontalAdvance(combo->currentText());
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const int field =
        combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    // A pixel spare: the text's own side bearings. Narrowed fonts do not shrink in proportion:
    // measured at each step.
    if (needs > field - 1 && needs > 0) {
        for (int stretch = std::min(99, (field - 1) * 100 / needs); stretch >= 60; --stretch) {
            font.setStretch(stretch);
            if (QFontMetrics(font).horizontalAdvance(combo->currentText()) <= field - 1)
                break;
        }
    }
    combo->setFont(font);
}

void Mirror(QComboBox* combo, const ChoiceList& list) {
    const QSignalBlocker block(combo);
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current << combo->itemText(i);
    if (current != list.items) {
        combo->clear();
        combo->addItems(list.items);
    }
    combo->setCurrentIndex(list.selected);
    combo->setEnabled(list.enabled);
    FitListToItems(combo);
    FitChosenText(combo);
}

}  // namespace

void MainWindow::SelectProfile(int n) {
    state.CurrentProfile = n;
    ShowProfileName(n);
    // Another window of the edition may have changed this profile's choices.
    ChoiceStore* remembered = settings_->FreshChoices();
    IniChoiceStore unsaved(nullptr);
    SelectionContext context;
    context.optionFilePath = state.ProgramFolder + QLatin1Char('/') + keys::kProfileOptionFile;
    context.dvdEdition = Editions::IsDvdEdition(state.EditionName);
    context.store = remembered ? remembered : &unsaved;
    if (jobs_->RowCount() > 0)
        context.source = SourceValuesOf(qMax(jobs_->FirstSelectedRow(), 0));
    QString error;
    if (!::SelectProfile(profile_, n, context, &error)) {
        ShowInstallationFault(error);
        return;
    }
    MirrorChoices();
    UpdateSizeEstimates();
    ScheduleSettingsSave();
}

void MainWindow::ShowProfileName(int n) {
    if (state.CurrentCategory >= 1 && state.CurrentCategory <= 14) {
        QPixmap icon(state.ProgramFolder + '/' + CategoryIconPath(state.CurrentCategory));
        if (!icon.isNull())
            ui_.profileIcon->setPixmap(icon);
    }
    if (!ProfileNameOf(n).isEmpty())
        profile_.displayName = ProfileNameOf(n);
    if (ui_.profilesText) {
        ui_.profilesText->SetText(profile_.displayName);
        ui_.profilesText->Redraw();
    }
}

void MainWindow::MirrorChoices() {
    Mirror(ui_.combos[keys::kSizeCombo], profile_.choices.size);
    Mirror(ui_.combos[keys::kVideoQualityCombo], profile_.choices.video);
    Mirror(ui_.combos[keys::kAudioQualityCombo], profile_.choices.audio);
    Mirror(ui_.combos[keys::kChannelCombo], profile_.choices.channel);
}

void MainWindow::ConnectChoiceLists() {
    auto follow = [this](QLatin1StringView combo, ChoiceList QualityChoices::*list, bool estimate) {
        connect(ui_.combos[combo], &QComboBox::currentIndexChanged, this,
                [this, list, estimate, box = ui_.combos[combo]](int index) {
                    FitChosenText(box);
                    (profile_.choices.*list).selected = index;
                    ScheduleSettingsSave();
                    if (estimate)
                        UpdateSizeEstimates();
                });
    };
    follow(keys::kSizeCombo, &QualityChoices::size, true);
    follow(keys::kVideoQualityCombo, &QualityChoices::video, true);
    follow(keys::kAudioQualityCombo, &QualityChoices::audio, true);
    follow(keys::kChannelCombo, &QualityChoices::channel, false);
    connect(this, &MainWindow::SizeEstimatesNeeded, this, &MainWindow::UpdateSizeEstimates);
}

SourceValues MainWindow::SourceValuesOf(int row) const {
    const JobRow* record = jobs_->Record(row);
    return record ? ValuesOfSource(record->source) : SourceValues{};
}

QString MainWindow::RowEstimate(int row) const {
    const JobRow* record = jobs_->Record(row);
    const QString duration = record ? record->source.DurationText : QString();
    return RowSizeEstimate(profile_, SourceValuesOf(row), ParseClock(duration),
                           Editions::IsDvdEdition(state.EditionName));
}

void MainWindow::UpdateSizeEstimates() {
    for (int row = 0; row < jobs_->RowCount(); ++row)
        jobs_->SetText(row, JobList::kOutputSize, RowEstimate(row));
}

JobTemplate MainWindow::BuildJob(int row) {
    RowJobContext context;
    context.profile = &profile_;
    context.dvdEdition = Editions::IsDvdEdition(state.EditionName);
    // The folder settled when the run started: every job of the run, its
    // free-name check and its encoder write to that one absolute folder.
    context.outputFolderText = state.OutputFolder;
    context.encoderPath = state.EncoderPath;
    context.programFolder = state.ProgramFolder;
    context.keepHdr = state.KeepHdr;
    const JobRow* record = jobs_->Record(row);
    return BuildRowJob(context, jobs_->Text(row, JobList::kTitle), record ? *record : JobRow());
}
