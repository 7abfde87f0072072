#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/dvd_rows_host.h"
#include "app/main_state.h"
#include "app/main_window_context.h"
#include "app/message_catalogue.h"
#include "app/message_ids.h"
#include "app/source_adder_host.h"
#include "app/window_controls.h"
#include "app/window_journal_host.h"
#include "app/window_preview_host.h"
#include "app/window_run_host.h"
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
// Each part knows the window only through its own host interface, which the window
// implements here (main_window_parts.cpp).
class MainWindow : public QWidget,
                   private SourceAdderHost,
                   private DvdRowsHost,
                   private WindowRunHost,
                   private WindowPreviewHost,
                   private JournalHost {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence, once; false when the installation is broken (and said so).
    bool StartUp();
    MainState state;
    EditionAddresses editionInfo;
    QString EditionTitle() const;
    // A catalogue text; empty during a run, except the refusal of a command.
    QString MessageText(Message message) override;
    void UpdateCommandStates() override;
    // Keeps the settings now, and shortly after the last of several quick changes.
    void SaveSettings() override;
    // The session ends without a close: a run stops as Stop does, settings and list are kept.
    void EndSession();

    // Job list (main_window_sources.cpp) and its adding
    void RemoveSelected();
    void ClearList();
    void StartRename();
    void CheckAllRows(bool checked, bool alsoViewChecks);
    void ShowProperties();
    JobList& Jobs() const { return *jobs_; }
    SourceAdder& Adder() const { return *adder_; }
    // True while sources are being added (the window keeps answering).
    bool IsAdding() const override;
    PropertiesWindow* Properties() const { return infoDialog_; }
    QLineEdit* RenameEdit() const { return renameEdit_; }

    // Conversion run and preview
    WindowRun& Runner() const { return *run_; }
    WindowJournal& Journal() const { return *journal_; }
    RunControl* Run() const;
    PreviewPlayer* Preview() const;
    CutterWindow* Cutter() const;

    // Profiles and the chooser (main_window_profiles.cpp, main_window_chooser.cpp)
    ProfileChooser* Chooser() const { return chooser_; }
    void SelectProfile(int n);
    const ProfileState& Profile() const { return profile_; }
    QString RowEstimate(int row) const override;
    // The encoder invocation of a row, as the run starts it.
    JobTemplate BuildJob(int row) override;

    // Controls by name, for keyboard access and tests; the skin and the preview panel are
    // the preview's too.
    SkinSurface* Skin() const override { return ui_.skin; }
    SkinSurface* CutterSkin() const;
    ImageButton* Button(const QString& name) const { return ui_.buttons.value(name); }
    QComboBox* Combo(const QString& name) const { return ui_.combos.value(name); }
    QMenu* Menu(const QString& name) const { return ui_.menus.value(name); }
    QAction* MenuAction(const QString& menu, const QString& caption) const;
    QTreeWidget* JobView() const { return ui_.jobView; }
    QLineEdit* OutputEdit() const { return ui_.outputEdit; }
    QWidget* PreviewPanel() const override;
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
    class MainChooserHost;  // main_window_chooser.cpp

    UserPrompts& Prompts() const { return *context_.prompts; }
    DesktopActions& Desktop() const { return *context_.desktop; }
    // Shows a hover text, or the resting text, in the hint line.
    void ShowHint(Message message);
    void ScheduleSettingsSave();
    void SetPlayProgress(int value);
    void SetCutProgress(int value);
    void ShowProfileChooser(int p);
    void UpdateSizeEstimates();
    SourceValues SourceValuesOf(int row) const;

    // What the owned parts ask of the window through their hosts (main_window_parts.cpp,
    // or beside the window's commands that do the same)
    bool RefusedDuringRun() override;
    bool RefusedDuringPreviewOrRun() override;
    QString ChooseFolder(const QString& caption, const QString& start) override;
    void ListDiscFolder(const QString& folder) override;
    void ListIfoFiles(const QStringList& files) override;
    void ShowSelectedRow() override;
    void ShowHintText(const QString& text) override;
    void ShowRestingHint() override;
    void ShowInstallationFault(const QString& text) override;
    void SetConvertBar(int value) override;
    void ShowPaused(bool paused) override;
    void ShowPlayProgress(bool cutter, int position) override;
    bool CutCommandRefused() override;
    // Takes the output folder box's text as the output folder, made absolute;
    // false (and says so) when the box is empty.
    bool SettleOutputFolder() override;
    void CutsChanged() override;
    QList<QComboBox*> StreamChoiceBoxes() const override;
    void AdoptRestoredDiscRows() override;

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
