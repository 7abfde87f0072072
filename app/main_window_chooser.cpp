// The profile chooser in the main window: the window's side of it.
#include <QLabel>

#include "app/main_window.h"
#include "desktop/user_prompts.h"
#include "profiles/profile_chooser.h"
#include "skin/skin_surface.h"

// The window's state and controls as the chooser sees them.
class MainWindow::MainChooserHost : public ChooserHost {
  public:
    // The host keeps the window, backdrop and prompts as pointers and copies the two points, so
    // the panel and selector positions stay as they were at construction even if the layout later
    // moves the controls.
    MainChooserHost(MainWindow* window, SkinObject* backdrop, UserPrompts* prompts, QPoint panel,
                    QPoint column)
        : w_(window), backdrop_(backdrop), prompts_(prompts), panel_(panel), column_(column) {}

    int CurrentProfile() const override { return w_->state.CurrentProfile; }
    void SetCurrentProfile(int n) override { w_->state.CurrentProfile = n; }
    int CurrentCategory() const override { return w_->state.CurrentCategory; }
    // Changing the category or either plane schedules a settings save, while changing the current
    // profile only updates the window state and saves nothing.
    void SetCurrentCategory(int category) override {
        w_->state.CurrentCategory = category;
        w_->ScheduleSettingsSave();
    }
    int SelectedProfile() const override { return w_->Profile().selectedProfile; }
    bool PlaneVideo() const override { return w_->state.PlaneVideo; }
    // The flag arrives as firstPage and is stored unchanged as PlaneVideo; the audio setter below
    // follows the same rule for PlaneAudio.
    void SetPlaneVideo(bool firstPage) override {
        w_->state.PlaneVideo = firstPage;
        w_->ScheduleSettingsSave();
    }
    bool PlaneAudio() const override { return w_->state.PlaneAudio; }
    void SetPlaneAudio(bool firstPage) override {
        w_->state.PlaneAudio = firstPage;
        w_->ScheduleSettingsSave();
    }
    bool Converting() const override { return w_->state.Converting; }
    bool Previewing() const override { return w_->state.Previewing; }
    QString EditionName() const override { return w_->state.EditionName; }
    QString ProgramFolder() const override { return w_->state.ProgramFolder; }
    int FlyoutOffset() const override { return w_->FlyoutOffset(); }
    QPoint PanelPosition() const override { return panel_; }
    QPoint SelectorPosition() const override { return column_; }

    // A skin without a chooser backdrop gives a null pointer here, and the chooser's backdrop
    // requests then do nothing.
    void SetBackdrop(bool visible, const QRect& rect) override {
        if (!backdrop_)
            return;
        backdrop_->SetVisible(visible);
        backdrop_->SetRect(rect);
        backdrop_->Redraw();
    }
    void ShowPreviewPanel(bool visible) override { w_->PreviewPanel()->setVisible(visible); }
    void RefuseDuringConversion() override {
        prompts_->Warning(w_, w_->MessageText(Message::RefusedDuringConversion));
    }
    void ProfileClicked(int n) override { w_->SelectProfile(n); }

  private:
    MainWindow* w_;
    SkinObject* backdrop_;
    UserPrompts* prompts_;
    QPoint panel_;
    QPoint column_;
};

// A second call returns early, so at most one ProfileChooser exists per window; ownership of the
// host moves into it.
void MainWindow::CreateChooser() {
    // Built once the layout file has placed the selector column and the panels.
    if (chooser_)
        return;
    // The panel point comes from panelLeft_ and panelTop_, and the selector point is the profile
    // area's position at this moment.
    auto host =
        std::make_unique<MainChooserHost>(this, ui_.chooserBackdrop, context_.prompts,
                                          QPoint(panelLeft_, panelTop_), ui_.profileArea->pos());
    chooser_ = new ProfileChooser(this, std::move(host), ui_.profileArea);
    // The profile field's icon stays reachable above the chooser.
    ui_.profileIcon->raise();
}

// Until CreateChooser has run, requests to show the chooser are dropped without notice.
void MainWindow::ShowProfileChooser(int p) {
    if (chooser_)
        chooser_->ShowProfileChooser(p);
}

// With a chooser, closing is left entirely to it and the backdrop is not touched here.
void MainWindow::CloseChooser() {
    if (chooser_) {
        chooser_->CloseChooser();
        return;
    }
    // Before the chooser exists only the skin's backdrop can be showing.
    if (ui_.chooserBackdrop) {
        ui_.chooserBackdrop->SetVisible(false);
        ui_.chooserBackdrop->Redraw();
    }
}
