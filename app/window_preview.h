#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/part_context.h"
#include "preview/cutter_host.h"
#include "preview/preview_host.h"

class CutterWindow;
class PreviewLibrary;
class PreviewPlayer;
class SkinObject;
class SkinSurface;
class WindowPreviewHost;

// The preview as the window shows it: the library loaded on the first play, the player of
// the main panel, the cutter window with its skin, the time displays and play bars of
// both, and the snapshot command.
class WindowPreview : public QObject, private PreviewHost, private CutterHost {
    Q_OBJECT
  public:
    WindowPreview(const PartContext& context, WindowPreviewHost& host);
    ~WindowPreview() override;

    PreviewPlayer* Player() const { return player_.get(); }
    CutterWindow* Cutter() const { return cutter_; }
    SkinSurface* CutterSkin() const { return cutterSkin_; }
    // Opens the cutter unless a refusal applies.
    void OpenCutter();
    // Saves the picture on screen in the output folder, under a free name.
    void SaveSnapshot();

  private:
    SkinObject* PreviewObject(bool cutter, bool bar) const;

    // PreviewHost
    PreviewLibrary* Library() override;
    int RowCount() const override;
    int SelectedListRow() const override;
    void SelectListRow(int row) override;
    int LongestRow() const override;
    QString PreviewAddress(int row) const override;
    int32_t RowDuration(int row) const override;
    bool RowHasPicture(int row) const override;
    void ShowPlayMark(int row, PlayMark mark) override;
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
    void ShowPreviewProblem(bool cutter, const QString& text) override;

    // CutterHost
    QRect CutterObjectRect(const QString& object) const override;
    void SetCutterText(const QString& object, const QString& text) override;
    QString CutterText(const QString& object) const override;
    void SetCutterBar(int position) override;
    void SetCutterBarEnabled(bool enabled) override;
    void CutsChanged() override;

    QWidget& window_;
    WindowPreviewHost& host_;
    MainState& state_;
    JobList& jobs_;
    UserPrompts& prompts_;
    // The player goes before the library it plays through.
    std::unique_ptr<PreviewLibrary> library_;
    std::unique_ptr<PreviewPlayer> player_;
    CutterWindow* cutter_ = nullptr;
    SkinSurface* cutterSkin_ = nullptr;
};
