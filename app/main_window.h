#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/command_states.h"
#include "app/main_state.h"
#include "app/message_catalogue.h"
#include "app/message_ids.h"
#include "convert/run_control.h"
#include "editions/edition_info.h"
#include "preview/cutter_host.h"
#include "preview/preview_host.h"
#include "profiles/estimates.h"
#include "profiles/profile_selection.h"
#include "settings/settings.h"
#include "skin/skin_progress_bar.h"

class DesktopActions;
class IniFile;
class IniChoiceStore;
class QTimer;
class JobList;
class DvdCatalogue;
class IfoLibrary;
struct DvdListing;
struct DvdRow;
enum class DvdListingProblem;
class ProbeSource;
class PreviewLibrary;
class PreviewPlayer;
class CutterWindow;
class PropertiesWindow;
class ImageButton;
class QAction;
class QComboBox;
#include <QFrame>
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class ProfileChooser;
class QSystemTrayIcon;
class SkinObject;
class SkinSurface;
class FolderDialog;
class SettingsDialog;
class UserPrompts;
struct LayoutPlan;

// What the window needs from outside: how it was started and the seams
// to the desktop and to message boxes.
struct MainWindowContext {
    QString argv0;          // the name the program was started under
    QString programFolder;  // where the data files live
    DesktopActions* desktop = nullptr;
    UserPrompts* prompts = nullptr;
};

// The main window: skin surface, the controls over it, the shared state and
// the dispatch of every command.
class MainWindow : public QWidget, private RunHost, private PreviewHost, private CutterHost {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence. Runs once; false when the installation is
    // broken (a message naming the file has been shown).
    bool StartUp();

    MainState state;
    EditionAddresses editionInfo;

    QString EditionTitle() const;
    // A catalogue text; empty during a run, except the refusal of a command.
    QString MessageText(Message message);
    // Shows a hover text, or the resting text, in the hint line.
    void ShowHint(Message message);
    void UpdateCommandStates();
    // Keeps the settings now: writes the keys this window changed since it
    // read or last wrote them, and the choices of the profile in use.
    void SaveSettings();
    // Saves the settings shortly after the last of several quick changes.
    void ScheduleSettingsSave();
    // The session or the program is ending without a close: a run stops as
    // Stop does (its encoder removes the unfinished output) and the settings
    // are kept.
    void EndSession();
    void SetConvertBar(int value);
    void SetPlayProgress(int value);
    void SetCutProgress(int value);
    QString LastStatusLine;  // the run's status text, echoed in the hint line

    // Job list (main_window_sources.cpp)
    void AddFiles();
    void AddFolder();
    // Files and folders named on the command line, added as if dropped on
    // the window (main_window_arguments.cpp).
    void AddCommandLineSources(const QStringList& arguments);
    // Probes one file and appends its row; false when it was skipped.
    bool AddSourceFile(const QString& path);
    void RemoveSelected();
    void ClearList();
    void StartRename();
    void CheckAllRows(bool checked, bool alsoViewChecks);
    void OnJobClicked();
    void ShowProperties();
    JobList& Jobs() const { return *jobs_; }
    // True while sources are being added (the window keeps answering).
    bool IsAdding() const { return adding_ > 0; }
    PropertiesWindow* Properties() const { return infoDialog_; }
    QLineEdit* RenameEdit() const { return renameEdit_; }

    // DVD sources (main_window_dvd.cpp)
    void AddDvd();
    void AddIfoFiles();
    void ToggleTitleChapter();

    // Conversion run (main_window_run.cpp)
    void StartConversion();
    void StopConversion();
    void PauseConversion();
    void RunInBackground();
    RunControl* Run() const { return run_; }

    // Preview (main_window_preview.cpp)
    PreviewPlayer* Preview() const { return preview_.get(); }
    CutterWindow* Cutter() const { return cutterWindow_; }
    // Opens the cutter unless a refusal applies.
    void OpenCutter();
    // Saves the picture on screen in the output folder, under a free name.
    void SaveSnapshot();
    // The encoder invocation of a row, as the run starts it.
    JobTemplate BuildJob(int row) override;

    // Profile chooser (main_window_chooser.cpp)
    void ShowProfileChooser(int p);
    ProfileChooser* Chooser() const { return chooser_; }

    // Profile (main_window_profiles.cpp)
    void SelectProfile(int n);
    void UpdateSizeEstimates();
    const ProfileState& Profile() const { return profile_; }
    QString RowEstimate(int row) const;
    SourceValues SourceValuesOf(int row) const;

    // Controls by name, for the parts of the program that drive them and for tests.
    SkinSurface* Skin() const { return skin_; }
    SkinSurface* CutterSkin() const { return cutterSkin_; }
    ImageButton* Button(const QString& name) const { return buttons_.value(name); }
    QComboBox* Combo(const QString& name) const { return combos_.value(name); }
    QMenu* Menu(const QString& name) const { return menus_.value(name); }
    QAction* MenuAction(const QString& menu, const QString& caption) const;
    QTreeWidget* JobView() const { return jobView_; }
    QLineEdit* OutputEdit() const { return outputEdit_; }
    QWidget* PreviewPanel() const { return previewPanel_; }
    QWidget* AppNamePanel() const { return appNamePanel_; }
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
    // Creation (main_window.cpp)
    void CreateContents();
    void CreateControls();
    void SaveOnClose();
    void LoadEditionInfo();
    void ShowInstallationFault(const QString& text);

    // Skin and layout (main_window_skin.cpp)
    bool SetupSkin();
    bool LoadLayout();
    bool ApplyLayoutPlan(const LayoutPlan& plan);
    bool LoadButtonImages(ImageButton* button, const QString& name);
    QWidget* ControlByName(const QString& name) const;

    // Commands (main_window_commands.cpp, main_window_menus.cpp)
    void CreateMenus();
    void ConnectButtons();
    void PopupAt(const QString& menu, int dx, int dy);
    void OpenHelpAddress(const QString& address);
    void CloseChooser();
    void CreateChooser();
    // Shows the refusal of the cut command, if one applies.
    bool CutCommandRefused();

    // Job list helpers
    void CreateJobList();
    // Adds the videos of one folder, as Add Folder does once a folder is chosen.
    void AddFolderEntries(const QString& folder);
    // Adds what was dropped: files, folders, and in the DVD editions disc
    // folders and IFO files, each the way its own command adds it.
    void AddDroppedSources(const QStringList& paths);
    void FinishAdding();
    void FinishRename();
    bool RefusedDuringRun();
    bool RefusedDuringPreviewOrRun();
    // Marks the window busy adding sources; a close asked for meanwhile
    // happens once the adding is over.
    class AddingScope {
      public:
        explicit AddingScope(MainWindow* w) : w_(w) { ++w_->adding_; }
        ~AddingScope();

      private:
        MainWindow* w_;
    };

    // DVD helpers
    void ListDvdFolder(const QString& folder);
    void ListIfoFiles(const QStringList& files);
    bool EnsureDvdCatalogue();
    bool DvdCommandRefused(bool previewFirst);
    void ShowListingProblem(DvdListingProblem problem);
    void AppendDvdRows(const DvdListing& listing);
    void InsertDvdRow(int row, const DvdRow& r);
    void SelectLongestRow();
    void FillStreamCombos(int row);
    void ConnectStreamCombos();

    // PreviewHost (main_window_preview.cpp)
    void CreatePreview();
    SkinObject* PreviewObject(bool cutter, bool bar) const;
    PreviewLibrary* Library() override;
    int SelectedListRow() const override;
    void SelectListRow(int row) override;
    int LongestRow() const override;
    QString PreviewAddress(int row) const override;
    int32_t RowDuration(int row) const override;
    QString RowStatus(int row) const override;
    void SetRowStatus(int row, const QString& text) override;
    bool Converting() const override;
    void RefuseDuringConversion() override;
    void PreviewingChanged() override;
    QWidget* MainPreviewPanel() override;
    void SetPlayTime(bool cutter, const QString& text) override;
    QString PlayTimeText(bool cutter) const override;
    void SetPlayBar(bool cutter, int position) override;
    void MovePlayProgress(bool cutter, int position) override;
    int PlayBarPosition(bool cutter) const override;
    void SetPlayBarsEnabled(bool enabled) override;
    bool RowHasPicture(int row) const override;
    void ShowPreviewProblem(bool cutter, const QString& text) override;

    // CutterHost (main_window_preview.cpp)
    QRect CutterObjectRect(const QString& object) const override;
    void SetCutterText(const QString& object, const QString& text) override;
    QString CutterText(const QString& object) const override;
    void SetCutterBar(int position) override;
    void SetCutterBarEnabled(bool enabled) override;
    void CutsChanged() override;

    // RunHost
    int RowCount() const override;
    bool RowChecked(int row) const override;
    uint64_t RowKey(int row) const override;
    void SetStatusOfRow(uint64_t rowKey, const QString& text) override;
    void ShowProgress(int value, const QString& statusLine) override;
    void ConvertingChanged(bool converting) override;
    void PausedChanged(bool paused) override;
    void RunCompleted() override;
    void ShowInformation(const QString& text) override;
    void CreateRunControl();
    QSystemTrayIcon* TrayIcon();
    // A desktop notification of how many rows finished and how many failed.
    void TellRunEnd();

    // Profile helpers
    void ShowProfileName(int n);
    void MirrorChoices();
    void ConnectChoiceLists();

    // Settings (main_window_settings.cpp)
    void LoadSettings();
    void ChooseOutputFolder();
    void OpenOutputFolder();
    // Takes the output folder box's text as the output folder, made absolute;
    // false (and says so) when the box is empty.
    bool SettleOutputFolder();
    void ShowSettingsDialog();

    MainWindowContext context_;
    MessageCatalogue catalogue_;
    bool catalogueFaultShown_ = false;

    SkinSurface* skin_ = nullptr;
    CutterWindow* cutterWindow_ = nullptr;
    SkinSurface* cutterSkin_ = nullptr;
    SkinObject* hint_ = nullptr;
    SkinObject* profilesText_ = nullptr;
    SkinObject* playBar_ = nullptr;
    SkinObject* chooserBackdrop_ = nullptr;
    SkinProgressBar convertBar_;
    SkinProgressBar playBarProgress_;
    SkinProgressBar cutBarProgress_;

    QHash<QString, ImageButton*> buttons_;
    QHash<QString, QComboBox*> combos_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, std::function<void()>> clickCommands_;
    QTreeWidget* jobView_ = nullptr;
    QLineEdit* outputEdit_ = nullptr;
    QFrame* previewPanel_ = nullptr;
    QWidget* spareLayoutPanel_ = nullptr;
    QWidget* profileArea_ = nullptr;
    QWidget* appNamePanel_ = nullptr;
    QLabel* appNameImage_ = nullptr;
    QLabel* profileIcon_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    FolderDialog* folderDialog_ = nullptr;

    std::unique_ptr<JobList> jobs_;
    ProbeSource* probe_ = nullptr;
    PropertiesWindow* infoDialog_ = nullptr;
    QLineEdit* renameEdit_ = nullptr;
    int adding_ = 0;
    bool addCancelled_ = false;
    bool closeRequested_ = false;
    int renameRow_ = -1;
    QString lastAddedFolder_;  // where the folder chooser of Add Folder opens
    ProfileState profile_;
    ProfileChooser* chooser_ = nullptr;
    RunControl* run_ = nullptr;
    std::unique_ptr<IfoLibrary> ifoLibrary_;
    std::unique_ptr<DvdCatalogue> dvd_;
    QSystemTrayIcon* tray_ = nullptr;
    // The player goes first when the window is destroyed: it stops the
    // library it plays through.
    std::unique_ptr<PreviewLibrary> previewLibrary_;
    std::unique_ptr<PreviewPlayer> preview_;

    std::unique_ptr<IniFile> settingsIni_;
    std::unique_ptr<IniFile> choicesIni_;
    std::unique_ptr<IniChoiceStore> choiceStore_;
    AppSettings savedSettings_;  // as this window read or last wrote them
    QTimer* settingsSaveTimer_ = nullptr;
    int flyoutOffset_ = 6;
    int panelLeft_ = 6;
    int panelTop_ = 6;
    bool startedUp_ = false;
    bool dragging_ = false;
    QPoint dragStart_;
    QPoint lastPopupPosition_;
};
