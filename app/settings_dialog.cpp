/*
 * Builds the fixed-size settings dialog: three radio buttons for the action after a run, a combo
 * for how many rows convert at once, and an HDR checkbox. Callers fill it with the Show methods
 * before exec and read the Selected methods after OK. The dialog keeps no settings of its own,
 * only the states of its widgets.
 */
#include "settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto* group = new QGroupBox(QStringLiteral("Output Settings"), this);
    group->setObjectName(QStringLiteral("rg_finish"));
    auto* groupLayout = new QVBoxLayout(group);
    finishActions_ = new QButtonGroup(this);
    const QStringList captions = {
        QStringLiteral("Do nothing after conversion finished"),
        QStringLiteral("Open the target folder after conversion finished"),
        QStringLiteral("Automatically shutdown after conversion finished"),
    };
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], group);
        radio->setObjectName(QStringLiteral("finish%1").arg(i));
        // Each button's id is its index and stands for the RunEndAction of the same value, because
        // ShowAction and SelectedAction convert by cast. The captions' order must follow the
        // enum's values.
        finishActions_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }

    // Auto picks from the cores and the jobs; 1 is one row after another.
    auto* runGroup = new QGroupBox(QStringLiteral("Conversion"), this);
    auto* runLayout = new QFormLayout(runGroup);
    atOnce_ = new QComboBox(runGroup);
    atOnce_->setObjectName(QStringLiteral("atOnce"));
    // The value lives in the item data, not the index. Items run 1, Auto, 2, 3, 4, and Auto's data
    // is 0.
    atOnce_->addItem(QStringLiteral("1"), 1);
    atOnce_->addItem(QStringLiteral("Auto"), 0);
    for (int n = 2; n <= 4; ++n)
        atOnce_->addItem(QString::number(n), n);
    runLayout->addRow(QStringLiteral("Convert at once"), atOnce_);
    // Off, HDR films come out as ordinary pictures in every profile.
    keepHdr_ = new QCheckBox(QStringLiteral("Keep HDR (H.265, AV1 and VP9 profiles)"), runGroup);
    keepHdr_->setObjectName(QStringLiteral("keepHdr"));
    keepHdr_->setToolTip(QStringLiteral(
        "HDR films from phones and cameras stay HDR (10-bit) where the profile can hold it. "
        "Without it, and in every other profile, they are converted to ordinary pictures."));
    runLayout->addRow(keepHdr_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(runGroup);
    layout->addStretch();
    layout->addWidget(buttons);
    // As large as its texts need in the user's font and scale, and never smaller than the
    // dialog has always been.
    setFixedSize(sizeHint().expandedTo(QSize(360, 270)));
}

void SettingsDialog::ShowAction(RunEndAction finishAction) {
    // An action with no button of that id leaves the current check as it is.
    if (QAbstractButton* b = finishActions_->button(static_cast<int>(finishAction)))
        b->setChecked(true);
}

RunEndAction SettingsDialog::SelectedAction() const {
    // checkedId is -1 when no radio is checked, and qMax turns that into action 0.
    return static_cast<RunEndAction>(qMax(0, finishActions_->checkedId()));
}

void SettingsDialog::ShowAtOnce(int atOnce) {
    // A value not among the items, where findData gives -1, selects index 0, the "1" item.
    atOnce_->setCurrentIndex(qMax(0, atOnce_->findData(atOnce)));
}

int SettingsDialog::SelectedAtOnce() const {
    // Returns the item data, so Auto reads as 0.
    return atOnce_->currentData().toInt();
}

void SettingsDialog::ShowKeepHdr(bool keep) {
    keepHdr_->setChecked(keep);
}

bool SettingsDialog::SelectedKeepHdr() const {
    return keepHdr_->isChecked();
}
