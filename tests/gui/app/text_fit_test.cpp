// No text of the window or of its dialogs is cut off: every label, button and open drop-down
// list is as wide as its own text needs, at the scale the test runs at (ctest runs it at 100 %
// and, with QT_SCALE_FACTOR, at 150 %), and every closed box shows its entry whole.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <algorithm>

#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "desktop/folder_dialog.h"
#include "probe/properties_window.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

QString Name(const QWidget* widget) {
    return widget->objectName().isEmpty() ? widget->metaObject()->className()
                                          : widget->objectName();
}

// Every visible text of window's widgets that its widget cannot show whole, with why.
QStringList CutTexts(QWidget* window) {
    QStringList cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : label->sizeHint().width() <= label->width();
        if (!fits)
            cut << QStringLiteral("%1 \"%2\" (%3 wide, needs %4)")
                       .arg(Name(label), label->text())
                       .arg(label->width())
                       .arg(label->sizeHint().width());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        if (button->sizeHint().width() > button->width())
            cut << QStringLiteral("%1 \"%2\" (%3 wide, needs %4)")
                       .arg(Name(button), button->text())
                       .arg(button->width())
                       .arg(button->sizeHint().width());
    }
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(window))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const int field =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                .width();
        // Its open list (as wide as the box, or as the list asks) shows every entry whole,
        // with the margins an entry has; the closed box the one chosen.
        const int list = std::max(combo->width(), combo->view()->minimumWidth()) - 12;
        for (int i = 0; i < combo->count(); ++i) {
            const int needs = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
            if (i == combo->currentIndex() && needs > field)
                cut << QStringLiteral("%1 shows \"%2\" in %3 pixels, needs %4")
                           .arg(Name(combo), combo->itemText(i))
                           .arg(field)
                           .arg(needs);
            if (needs > list)
                cut << QStringLiteral("%1 lists \"%2\" cut").arg(Name(combo), combo->itemText(i));
        }
    }
    return cut;
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT
  private slots:
    void everyTextFitsItsControl();

  private:
    TestProgramFolder folder_;
};

void TextFitTest::everyTextFitsItsControl() {
    QVERIFY(folder_.IsValid());
    for (const char* edition : {"video-converter", "dvd-video-converter"}) {
        auto s = StartWindow(folder_, edition, true);
        QVERIFY(s->started);
        MainWindow& w = *s->window;
        QWidget* dialogs[] = {w.SettingsWindow(), w.Properties(), w.FolderChooser()};
        QStringList cut = CutTexts(&w);
        // Every entry of the size list chosen in its turn shows whole in the closed box.
        QComboBox* size = w.findChild<QComboBox*>("cb_size");
        QVERIFY(size);
        for (int i = 0; i < size->count(); ++i) {
            size->setCurrentIndex(i);
            cut << CutTexts(&w).filter("cb_size shows");
        }
        for (QWidget* dialog : dialogs) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            cut << CutTexts(dialog);
            dialog->hide();
        }
        QVERIFY2(cut.isEmpty(), qPrintable(QString(edition) + ": " + cut.join("; ")));
    }
}

QTEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
