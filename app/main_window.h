#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/main_state.h"
#include "app/main_window_context.h"
#include "app/message_catalogue.h"
#include "app/message_ids.h"
#include "app/window_controls.h"
#include "convert/job_template.h"
#include "editions/edition_info.h"
#include "profiles/estimates.h"
#include "profiles/profile_selection.h"

class CutterWindow;
class DvdRows;
class FolderDialog;
class JobList;
class PreviewPlayer;
class ProfileChooser;
class PropertiesWindow;
class QAction;
class RunControl;
class SettingsDialog;
class SettingsKeeper;
class SourceAdder;
class WindowJournal;
class WindowPreview;
class WindowRun;
struct LayoutPlan;

// The main window: skin surface, the controls over it, the shared state and the dispatch
// of every command. The parts with a life of their own are owned objects: adding sources
// (SourceAdder), DVD rows (DvdRows), the run (WindowRun), the preview and cutter
// (WindowPreview), the settings files (SettingsKeeper) and the list's journal (WindowJournal).
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence, once; false when the installation is broken (and said so).
    bool StartUp();
    MainState state;
    EditionAddresses editionInfo;
    QString EditionTitle() const;
    UserPrompts& Prompts() const { return *context_.prompts; }
    DesktopActions& Desktop() const { return *context_.desktop; }
    // A catalogue text; empty during a run, except the refusal of a command.
    QString MessageText(Message message);
    // Shows a hover text, or the resting text, in the hint line.
    void ShowHint(Message message);
    void ShowHintText(const QString& text);
    void ShowInstallationFault(const QString& text);
    void UpdateCommandStates();
    // Keeps the settings now, and shortly after the last of several quick changes.
    void SaveSettings();
    void ScheduleSettingsSave();
    // The session ends without a close: a run stops as Stop does, settings and list are kept.
    void EndSession();
    void SetConvertBar(int value);
    void SetPlayProgress(int value);
    void SetCutProgress(int value);

    // Job list (main_window_sources.cpp), its adding and its DVD rows
    void RemoveSelected();
    void ClearList();
    void StartRename();
    void CheckAllRows(bool checked, bool alsoViewChecks);
    void OnJobClicked();
    void ShowProperties();
    bool RefusedDuringRun();
    bool RefusedDuringPreviewOrRun();
    // Shows the refusal of the cut command, if one applies.
    bool CutCommandRefused();
    JobList& Jobs() const { return *jobs_; }
    SourceAdder& Adder() const { return *adder_; }
    DvdRows& Dvd() const { return *dvd_; }
    // True while sources are being added (the window keeps answering).
    bool IsAdding() const;
    PropertiesWindow* Properties() const { return infoDialog_; }
    QLineEdit* RenameEdit() const { return renameEdit_; }

    // Conversion run and preview
    WindowRun& Runner() const { return *run_; }
    WindowJournal& Journal() const { return *journal_; }
    RunControl* Run() const;
    PreviewPlayer* Preview() const;
    CutterWindow* Cutter() const;

    // Profiles and the chooser (main_window_profiles.cpp, main_window_chooser.cpp)
    void ShowProfileChooser(int p);
    ProfileChooser* Chooser() const { return chooser_; }
    void SelectProfile(int n);
    void UpdateSizeEstimates();
    const ProfileState& Profile() const { return profile_; }
    QString RowEstimate(int row) const;
    SourceValues SourceValuesOf(int row) const;
    // The encoder invocation of a row, as the run starts it.
    JobTemplate BuildJob(int row);
    // Takes the output folder box's text as the output folder, made absolute;
    // false (and says so) when the box is empty.
    bool SettleOutputFolder();

    // Controls by name, for the parts of the program that drive them and for tests.
    SkinSurface* Skin() const { return ui_.skin; }
    SkinSurface* CutterSkin() const;
    ImageButton* Button(const QString& name) const { return ui_.buttons.value(name); }
    QComboBox* Combo(const QString& name) const { return ui_.combos.value(name); }
    QMenu* Menu(const QString& name) const { return ui_.menus.value(name); }
    QAction* MenuAction(const QString& menu, const QString& caption) const;
    QTreeWidget* JobView() const { return ui_.jobView; }
    QLineEdit* OutputEdit() const { return ui_.outputEdit; }
    QWidget* PreviewPanel() const;
    QWidget* AppNamePanel() const { return ui_.appNamePanel; }
    SettingsDialog* SettingsWindow() const { return settingsDialog_; }
    FolderDialog* FolderChooser() const { return folderDialog_; }
    int FlyoutOffset() const { return flyoutOffset_; }
    // Where the last popup menu was opened (screen coordinates).
    QPoint LastPopupPosition() const { return lastPopupPosition_; }
  signals:
    // The choices behind the output-size estimates changed.
    void SizeEstimatesNeeded();

  public slots:
    void OnSkinClick(const QString& name);
    void OnSkinMouseDown(const QString& name, Qt::MouseButton button, QPoint position);
    void OnSkinMouseUp(const QString& name, Qt::MouseButton button, QPoint position);
    void OnSkinMouseMove(const QString& name, QPoint position);
    void OnSkinScrollTrack(const QString& name, int position);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Sources dropped onto the window or its job list (main_window_drops.cpp)
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateControls();  // main_window.cpp
    void CreateJobList();   // main_window_sources.cpp
    void FinishRename();
    bool SetupSkin();  // main_window_skin.cpp
    bool LoadLayout();
    bool ApplyLayoutPlan(const LayoutPlan& plan);
    bool LoadButtonImages(ImageButton* button, const QString& name);
    QWidget* ControlByName(const QString& name) const;
    void CreateMenus();     // main_window_menus.cpp
    void ConnectButtons();  // main_window_commands.cpp
    void PopupAt(const QString& menu, int dx, int dy);
    void OpenHelpAddress(const QString& address);
    void CreateChooser();  // main_window_chooser.cpp
    void CloseChooser();
    void ShowProfileName(int n);  // main_window_profiles.cpp
    void MirrorChoices();
    void ConnectChoiceLists();
    void LoadSettings();  // main_window_settings.cpp
    void LoadEditionInfo();
    void ChooseOutputFolder();
    void OpenOutputFolder();
    void ShowSettingsDialog();

    MainWindowContext context_;
    MessageCatalogue catalogue_;
    bool catalogueFaultShown_ = false;

    WindowControls ui_;
    QHash<QString, std::function<void()>> clickCommands_;
    SettingsDialog* settingsDialog_ = nullptr;
    FolderDialog* folderDialog_ = nullptr;
    PropertiesWindow* infoDialog_ = nullptr;
    QLineEdit* renameEdit_ = nullptr;
    int renameRow_ = -1;

    std::unique_ptr<JobList> jobs_;
    ProfileState profile_;
    ProfileChooser* chooser_ = nullptr;
    SourceAdder* adder_ = nullptr;
    DvdRows* dvd_ = nullptr;
    WindowRun* run_ = nullptr;
    WindowPreview* preview_ = nullptr;
    WindowJournal* journal_ = nullptr;
    SettingsKeeper* settings_ = nullptr;

    int flyoutOffset_ = 6;
    int panelLeft_ = 6;
    int panelTop_ = 6;
    bool startedUp_ = false;
    bool dragging_ = false;
    QPoint dragStart_;
    QPoint lastPopupPosition_;
};
