/*
 * Loads the preview library at run time, finds its nine entry points, and keeps them as function
 * pointers in the Functions record behind the class. Load either returns an instance with every
 * pointer set or returns nullptr and fills in the error. Each public method then just forwards to
 * its pointer. Paths and addresses are converted to the file system's 8-bit encoding on the way,
 * and sectors and picture results are turned into plain values.
 */
#include "preview/preview_library.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include "external/library_function.h"

#include "external/preview/preview.h"

struct PreviewLibrary::Functions {
    QLibrary library;
    decltype(&::InitPreviewWindow) init = nullptr;
    decltype(&::SetEventFuntion) setEvent = nullptr;
    decltype(&::Play) play = nullptr;
    decltype(&::Pause) pause = nullptr;
    decltype(&::Stop) stop = nullptr;
    decltype(&::Seek) seek = nullptr;
    decltype(&::GetBeginLBA) beginLba = nullptr;
    decltype(&::CatchPicture) catchPicture = nullptr;
    decltype(&::DestroyPreviewWindow) destroy = nullptr;
};

PreviewLibrary::PreviewLibrary() : functions_(std::make_unique<Functions>()) {}

PreviewLibrary::~PreviewLibrary() = default;

std::unique_ptr<PreviewLibrary> PreviewLibrary::Load(const QString& programFolder, QString* error) {
    // Plain new rather than make_unique, because the constructor is private and make_unique could
    // not call it.
    std::unique_ptr<PreviewLibrary> result(new PreviewLibrary());
    Functions& f = *result->functions_;
    // QLibrary adds the platform's prefix and suffix to the bare name, so "preview" finds
    // libpreview.so in the program folder.
    f.library.setFileName(QDir(programFolder).filePath(QStringLiteral("preview")));
    if (!f.library.load()) {
        if (error)
            *error = f.library.errorString();
        return nullptr;
    }
    QString missing;
    QLibrary& lib = f.library;
    // The && chain stops at the first function that cannot be resolved, so the ones after it are
    // not tried and the message reports that one through missing.
    const bool complete = ResolveFunction(lib, "InitPreviewWindow", f.init, &missing) &&
                          ResolveFunction(lib, "SetEventFuntion", f.setEvent, &missing) &&
                          ResolveFunction(lib, "Play", f.play, &missing) &&
                          ResolveFunction(lib, "Pause", f.pause, &missing) &&
                          ResolveFunction(lib, "Stop", f.stop, &missing) &&
                          ResolveFunction(lib, "Seek", f.seek, &missing) &&
                          ResolveFunction(lib, "GetBeginLBA", f.beginLba, &missing) &&
                          ResolveFunction(lib, "CatchPicture", f.catchPicture, &missing) &&
                          ResolveFunction(lib, "DestroyPreviewWindow", f.destroy, &missing);
    if (!complete) {
        if (error)
            *error = QStringLiteral("%1 has no function %2").arg(lib.fileName(), missing);
        return nullptr;
    }
    return result;
}

void PreviewLibrary::InitPreviewWindow(uintptr_t window, int32_t width, int32_t height) {
    functions_->init(window, width, height);
}

void PreviewLibrary::SetEventFunction(EventFunction callback) {
    functions_->setEvent(callback);
}

void PreviewLibrary::Play(const QString& address) {
    // Paths are handed over in the file system's encoding.
    functions_->play(QFile::encodeName(address).constData());
}

void PreviewLibrary::Pause() {
    functions_->pause();
}

void PreviewLibrary::Stop() {
    functions_->stop();
}

int32_t PreviewLibrary::Seek(int32_t seconds) {
    return functions_->seek(seconds);
}

int32_t PreviewLibrary::BeginSector() {
    // Starts at -1, so the result stays negative unless the library writes a sector through the
    // pointer.
    int32_t sector = -1;
    functions_->beginLba(&sector);
    return sector;
}

bool PreviewLibrary::CatchPicture(const QString& path) {
    // Only a non-negative result from the library counts as a written picture.
    return functions_->catchPicture(QFile::encodeName(path).constData()) >= 0;
}

void PreviewLibrary::DestroyPreviewWindow() {
    functions_->destroy();
}
