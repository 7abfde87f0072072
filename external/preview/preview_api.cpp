// The C functions the program loads; each hands over to the one preview session.
#include "external/preview/preview.h"
#include "external/preview/preview_session.h"

using preview::PreviewSession;

extern "C" {

// Each function only forwards to the process-wide session, a static made on first use; that
// session decides whether a call fits the calling order set out in preview.h.
void InitPreviewWindow(uintptr_t window, int32_t width, int32_t height) {
    PreviewSession::Instance().InitWindow(window, width, height);
}

void SetEventFuntion(PreviewEventFunction callback) {
    PreviewSession::Instance().SetCallback(callback);
}

void Play(const char* address) {
    PreviewSession::Instance().Play(address);
}

void Pause(void) {
    PreviewSession::Instance().Pause();
}

void Stop(void) {
    PreviewSession::Instance().Stop();
}

int32_t Seek(int32_t seconds) {
    return PreviewSession::Instance().Seek(seconds);
}

// A null pointer is left alone; otherwise it receives the running player's sector, or -1 when no
// Play is running.
void GetBeginLBA(int32_t* sector) {
    if (sector) {
        *sector = PreviewSession::Instance().Sector();
    }
}

int32_t CatchPicture(const char* path) {
    return PreviewSession::Instance().CatchPicture(path);
}

void DestroyPreviewWindow(void) {
    PreviewSession::Instance().DestroyWindow();
}

}  // extern "C"
