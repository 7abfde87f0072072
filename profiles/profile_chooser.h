#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <array>
#include <memory>

#include "profiles/chooser_host.h"
#include "profiles/profile_table.h"

class ChooserImage;
class QFrame;
class QKeyEvent;
class QWidget;

// The profile chooser laid over the main window: the selector column
// "pl_main", one panel of cells per category, the four flyouts beside the
// first video page and the backdrop "pl_back". All of them are children of
// the window; the chooser shows, hides and highlights them. While it is open
// it also takes the keys that move the highlight (profile_chooser_keys.cpp).
class ProfileChooser : public QObject {
    Q_OBJECT
  public:
    // column: an existing (empty) widget to use as "pl_main", or null to make one.
    ProfileChooser(QWidget* window, std::unique_ptr<ChooserHost> host, QWidget* column = nullptr);
    ~ProfileChooser() override;

    // Opens the chooser, or the edition's single panel, at profile p, and gives the
    // keyboard focus to the lit cell. During a run it only shows the refusal.
    void ShowProfileChooser(int p);
    // Hides everything. Closing without a click puts back the profile and
    // category the chooser was opened with; the keyboard focus goes back where it was.
    void CloseChooser();
    // Takes the highlight off cell p (and closes the flyout of an opener).
    void RestoreButtonImage(int p);
    void ShowBackdrop(bool visible, int left, int top, int width, int height);
    bool IsOpen() const { return open_; }

    // The pointer actions, as the pictures report them.
    void HoverCell(int n);
    void ClickCell(int n);
    void HoverSelector(int category);
    void HoverBackdrop();
    void SwitchPage(const QString& switcher);

    QWidget* SelectorColumn() const { return column_; }
    QWidget* Panel(const QString& name) const;
    ChooserImage* Cell(int n) const;
    // The picture cell n shows, normal or highlighted, relative to the program folder.
    QString CellPicture(int n, bool highlighted) const;
    ChooserImage* Selector(int category) const;
    ChooserImage* PageSwitch(const QString& name) const { return switches_.value(name); }
    QWidget* Backdrop() const { return back_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct PanelParts {
        QFrame* frame = nullptr;
        QWidget* client = nullptr;  // holds the cells; inset by the single panel's border
        ProfilePanel panel;
        bool single = false;     // laid out as an edition's only panel
        bool firstPage = false;  // the page of a paged pair that the keys read first
    };

    void BuildSelectorColumn(QWidget* window, QWidget* column);
    void BuildPanel(QWidget* window, const ProfilePanel& panel);
    bool PanelHolds(const QString& name, int n) const;
    void BuildPageStrip(const PanelParts& parts);
    QString PicturePath(const QString& relative) const;
    void ShowCellPicture(int n, bool highlighted);
    void ShowSelectorPicture(int category, bool highlighted);

    void HideAll();
    void ShowPanel(const QString& name, bool visible);
    // Shows a panel; a page of a paged pair takes the other page's place and is recorded
    // as the one showing.
    void ShowPage(const QString& page);
    bool PanelVisible(const QString& name) const;
    QRect PanelRect(const QString& name) const;
    void BackdropOver(const QString& panel);
    void OpenFlyout(const QString& flyout);
    void HideFlyouts();
    void ResetCategory();
    void ShowCategoryPanel(int category);
    // A flyout cell stands for its opener once the pointer leaves the flyout.
    int MapFlyoutCellToOpener(int current);
    void HoverOrdinaryCell(int n);
    void HoverFlyoutCell(int n);
    void HoverPageOneCell(int n);
    void HoverOpener(int n);
    void LayOutSinglePanel(const QString& name);
    void ShowSingleLayout(int p);
    void OpenChooser(int p);
    void Highlight(int n);

    // The keyboard (profile_chooser_keys.cpp): the keys go through the hover and click
    // operations above, so that they leave the chooser as the pointer would.
    void TakeKeyboard();
    void ReleaseKeyboard();
    static bool IsChooserKey(const QKeyEvent& key);
    void TakeKey(int key, bool repeated);
    void StepCell(int step);
    void StepCategory(int step);
    bool EnterFlyout();
    bool LeaveFlyout();
    void PickLitCell();
    // The panel Up and Down walk: the one the lit cell shows in, else the page showing.
    QString KeyPanel() const;
    // The first (or last) cell of a panel that the keys stop at; 0 if none.
    int EdgeCell(const QString& panel, bool first) const;
    bool CellShowing(int n) const;
    bool InChooser(const QWidget* widget) const;
    void FocusLitCell();
    // Focus in a part about to hide would otherwise jump to the window's next control.
    void KeepFocusOutOf(QWidget* part);

    QWidget* window_;
    std::unique_ptr<ChooserHost> host_;
    QWidget* column_ = nullptr;
    std::array<ChooserImage*, kCategoryCount + 1> selectors_{};
    std::array<ChooserImage*, kLastCell + 1> cells_{};
    std::array<QString, kLastCell + 1> cellPictures_{};  // ProfilePanel::pictures of each cell
    QHash<QString, PanelParts> panels_;
    QHash<QString, ChooserImage*> switches_;
    QWidget* back_ = nullptr;
    bool open_ = false;
    // The page of each paged pair that shows, kept while the program runs: the first one
    // built until the other is turned to or opened at. The video and audio selectors show
    // the pages the host keeps instead, which an opening at the other page leaves alone.
    QSet<QString> shownPages_;
    bool clicking_ = false;  // a cell's click is closing the chooser
    // Where the keyboard focus goes back to once the chooser closes.
    QPointer<QWidget> focusBefore_;
    // What a close without a click puts back.
    int openedProfile_ = 0;
    int openedCategory_ = 0;
};
