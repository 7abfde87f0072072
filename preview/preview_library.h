#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// The preview library (libpreview.so in the program folder), loaded at run
// time like the IFO reader. Only one preview exists at a time.
class PreviewLibrary {
  public:
    using EventFunction = void (*)();

    // Loads the library; nullptr with a reason naming the file or the
    // missing function when it cannot be used.
    static std::unique_ptr<PreviewLibrary> Load(const QString& programFolder, QString* error);
    ~PreviewLibrary();

    void InitPreviewWindow(uintptr_t window, int32_t width, int32_t height);
    void SetEventFunction(EventFunction callback);
    // Blocks until the range has played or Stop is called.
    void Play(const QString& address);
    void Pause();
    void Stop();
    // Negative when the position is beyond the range or the seek failed.
    int32_t Seek(int32_t seconds);
    // The sector of the picture on screen; negative once playback has ended.
    int32_t BeginSector();
    // False when the picture could not be written.
    bool CatchPicture(const QString& path);
    void DestroyPreviewWindow();

  private:
    PreviewLibrary();
    struct Functions;
    std::unique_ptr<Functions> functions_;
};
