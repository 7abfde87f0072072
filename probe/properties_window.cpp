/*
 * Builds a fixed-width, read-only dialog from the kFields table: three group boxes, each holding a
 * form of line edits that are also kept in fields_ under their object names. ShowRecord writes a
 * record into those edits. ShowOutcome shows or hides a wrapped label under them and re-fits the
 * height. FieldText reads an edit back by name. Every key ShowRecord looks up comes from kFields,
 * so the table must keep those names.
 */
#include "properties_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "keys/ui_keys.h"

namespace {

// One row of the dialog: group picks the box (0 to 2), and name is both the edit's object name and
// its key in fields_.
struct Field {
    int group;
    const char* label;
    QLatin1StringView name;
};

// Rows appear in table order within their group: group 0 holds the duration and video bit rate, 1
// the picture and 2 the sound.
constexpr Field kFields[] = {
    {0, "Duration:", keys::kDurationField},      {0, "Bit Rate:", keys::kVideoBitrateField},
    {1, "Format:", keys::kVideoFormatField},     {1, "Resolution:", keys::kResolutionField},
    {1, "Frame Rate:", keys::kFrameRateField},   {1, "Colour:", keys::kColourField},
    {2, "Format:", keys::kAudioFormatField},     {2, "Bit Rate:", keys::kAudioBitrateField},
    {2, "Sample Rate:", keys::kSampleRateField}, {2, "Channels:", keys::kChannelsField},
};

constexpr int kWidth = 556;
// The least height; the dialog grows past it only when its contents need more.
constexpr int kHeight = 484;

}  // namespace

PropertiesWindow::PropertiesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PropertiesWindow"));
    setWindowTitle(QStringLiteral("Properties-test"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedWidth(kWidth);

    auto* layout = new QVBoxLayout(this);
    QFormLayout* forms[3] = {};
    for (int g = 0; g < 3; ++g) {
        // All three groups carry the same caption.
        auto* box = new QGroupBox(QStringLiteral("Basic Info"), this);
        box->setObjectName(QStringLiteral("GroupBox%1").arg(g + 1));
        forms[g] = new QFormLayout(box);
        layout->addWidget(box);
    }
    for (const Field& f : kFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(f.name);
        edit->setReadOnly(true);
        forms[f.group]->addRow(QLatin1String(f.label), edit);
        fields_.insert(f.name, edit);
    }
    outcome_ = new QLabel(this);
    outcome_->setObjectName(QStringLiteral("lb_outcome"));
    outcome_->setWordWrap(true);
    outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outcome_->hide();
    layout->addWidget(outcome_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    setFixedHeight(qMax(kHeight, sizeHint().height()));
}

void PropertiesWindow::ShowRecord(const SourceInfo& info) {
    fields_[keys::kDurationField]->setText(info.DurationText);
    // The unit is appended even to an empty rate, which then shows just " Kb/s".
    fields_[keys::kVideoBitrateField]->setText(info.VideoBitrate + QStringLiteral(" Kb/s"));
    fields_[keys::kVideoFormatField]->setText(info.VideoFormat);
    fields_[keys::kResolutionField]->setText(info.FrameSize);
    fields_[keys::kFrameRateField]->setText(info.FrameRate);
    // Colour shows the HDR description when there is one, "SDR" for a record with a video format,
    // and nothing for sound only.
    const bool picture = !info.VideoFormat.isEmpty();
    fields_[keys::kColourField]->setText(info.IsHdr() ? info.Colour
                                         : picture    ? QStringLiteral("SDR")
                                                      : QString());
    fields_[keys::kAudioFormatField]->setText(info.AudioFormat);
    fields_[keys::kAudioBitrateField]->setText(info.AudioBitrate + QStringLiteral(" Kb/s"));
    fields_[keys::kSampleRateField]->setText(info.SampleRate);
    fields_[keys::kChannelsField]->setText(info.Channels);
}

void PropertiesWindow::ShowOutcome(const QString& text) {
    outcome_->setText(text);
    outcome_->setVisible(!text.isEmpty());
    // As tall as the fields and the outcome need, and no taller.
    setFixedHeight(qMax(kHeight, sizeHint().height()));
}

QString PropertiesWindow::FieldText(const QString& name) const {
    QLineEdit* edit = fields_.value(name);
    // An unknown name gives an empty text rather than dereferencing a null edit.
    return edit ? edit->text() : QString();
}
