#include "preview/preview_library.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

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

namespace {

template <typename F>
bool Resolve(QLibrary& library, const char* name, F& function, QString* missing) {
    function = reinterpret_cast<F>(library.resolve(name));
    if (function == nullptr)
        *missing = QString::fromLatin1(name);
    return function != nullptr;
}

}  // namespace

PreviewLibrary::PreviewLibrary() : functions_(std::make_unique<Functions>()) {}

PreviewLibrary::~PreviewLibrary() = default;

std::unique_ptr<PreviewLibrary> PreviewLibrary::Load(const QString& programFolder, QString* error) {
    std::unique_ptr<PreviewLibrary> result(new PreviewLibrary());
    Functions& f = *result->functions_;
    f.library.setFileName(QDir(programFolder).filePath(QStringLiteral("preview")));
    if (!f.library.load()) {
        if (error)
            *error = f.library.errorString();
        return nullptr;
    }
    QString missing;
    QLibrary& lib = f.library;
    const bool complete =
        Resolve(lib, "InitPreviewWindow", f.init, &missing) &&
        Resolve(lib, "SetEventFuntion", f.setEvent, &missing) &&
        Resolve(lib, "Play", f.play, &missing) && Resolve(lib, "Pause", f.pause, &missing) &&
        Resolve(lib, "Stop", f.stop, &missing) && Resolve(lib, "Seek", f.seek, &missing) &&
        Resolve(lib, "GetBeginLBA", f.beginLba, &missing) &&
        Resolve(lib, "CatchPicture", f.catchPicture, &missing) &&
        Resolve(lib, "DestroyPreviewWindow", f.destroy, &missing);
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
    int32_t sector = -1;
    functions_->beginLba(&sector);
    return sector;
}

bool PreviewLibrary::CatchPicture(const QString& path) {
    return functions_->catchPicture(QFile::encodeName(path).constData()) >= 0;
}

void PreviewLibrary::DestroyPreviewWindow() {
    functions_->destroy();
}
