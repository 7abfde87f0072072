/* Preview library: plays part of a DVD title set, named by a vts:// address, or a media file
 * into a panel of the program, with sound, and reports where it is on the disc.
 *
 * The program loads this library at run time from its own folder (QLibrary "preview").
 * Every function uses the C calling convention; texts are 8-bit and zero-terminated.
 * Only one preview exists at a time. The library draws with the program's QApplication.
 *
 * Calling order: InitPreviewWindow, SetEventFuntion, Play (blocks), meanwhile Pause, Seek,
 * GetBeginLBA, CatchPicture and Stop from the window thread, DestroyPreviewWindow after Play
 * has returned. Pause, Seek and Stop made after InitPreviewWindow but before Play has begun
 * (Play is usually called from a worker thread, which may not have got there yet) are held
 * for that Play: it starts paused, at the second asked, or returns at once. Other calls out
 * of this order do nothing.
 */
#ifndef VC_PREVIEW_H
#define VC_PREVIEW_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(PREVIEW_BUILD)
#define PREVIEW_API __declspec(dllexport)
#else
#define PREVIEW_API __declspec(dllimport)
#endif
#else
#define PREVIEW_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Runs on the window thread each time playback has started: after Play has shown its first
 * picture and after every successful Seek has shown the picture it went to. */
typedef void (*PreviewEventFunction)(void);

/* window is the panel's QWidget::winId(); the pictures fill a child widget of that panel.
 * Call it on the window thread. */
PREVIEW_API void InitPreviewWindow(uintptr_t window, int32_t width, int32_t height);

PREVIEW_API void SetEventFuntion(PreviewEventFunction callback);

/* address: a vts:// address (title set, sector range, audio and subpicture codes, disc
 * folder) or the path of a media file.
 * Returns when the range has played out, when Stop is called, or at once when the source
 * cannot be played. On the window thread it keeps window events flowing meanwhile. */
PREVIEW_API void Play(const char* address);

/* Each call toggles between paused and playing. */
PREVIEW_API void Pause(void);

/* Makes a running Play return (within 200 ms). */
PREVIEW_API void Stop(void);

/* Continues at a whole second from the start of the range. Returns 0, or a negative value
 * when nothing plays, the second lies beyond the range or the source cannot seek. */
PREVIEW_API int32_t Seek(int32_t seconds);

/* Writes the sector of the picture on screen, in the numbering of the vts:// address (for a
 * file: its byte position / 2048); a negative value once playback has ended. */
PREVIEW_API void GetBeginLBA(int32_t* sector);

/* Writes the picture on screen, subpicture included, as a 24-bit BMP at display size.
 * Returns 0, or a negative value when nothing is shown or the file cannot be written. */
PREVIEW_API int32_t CatchPicture(const char* path);

/* Removes the child widget. */
PREVIEW_API void DestroyPreviewWindow(void);

#ifdef __cplusplus
}
#endif

#endif /* VC_PREVIEW_H */
