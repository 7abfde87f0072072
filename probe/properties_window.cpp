#include "properties_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Field {
    int group;
    const char* label;
    const char* name;
};

constexpr Field kFields[] = {
    {0, "Duration:", "ed_duration"},  {0, "Bit Rate:", "ed_videobit"},
    {1, "Format:", "ed_videoformat"}, {1, "Resolution:", "ed_resolution"},
    {1, "Frame Rate:", "ed_frame"},   {2, "Format:", "ed_audioformat"},
    {2, "Bit Rate:", "ed_audiobit"},  {2, "Sample Rate:", "ed_sample"},
    {2, "Channels:", "ed_channels"},
};

}  // namespace

PropertiesWindow::PropertiesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PropertiesWindow"));
    setWindowTitle(QStringLiteral("Properties-test"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(556, 484);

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
        edit->setObjectName(QLatin1String(f.name));
        edit->setReadOnly(true);
        forms[f.group]->addRow(QLatin1String(f.label), edit);
        fields_.insert(QLatin1String(f.name), edit);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

void PropertiesWindow::ShowRecord(const SourceInfo& info) {
    fields_["ed_duration"]->setText(info.DurationText);
    fields_["ed_videobit"]->setText(info.VideoBitrate + QStringLiteral(" Kb/s"));
    fields_["ed_videoformat"]->setText(info.VideoFormat);
    fields_["ed_resolution"]->setText(info.FrameSize);
    fields_["ed_frame"]->setText(info.FrameRate);
    fields_["ed_audioformat"]->setText(info.AudioFormat);
    fields_["ed_audiobit"]->setText(info.AudioBitrate + QStringLiteral(" Kb/s"));
    fields_["ed_sample"]->setText(info.SampleRate);
    fields_["ed_channels"]->setText(info.Channels);
}

QString PropertiesWindow::FieldText(const QString& name) const {
    QLineEdit* edit = fields_.value(name);
    return edit ? edit->text() : QString();
}
