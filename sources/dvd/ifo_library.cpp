/*
 * Loads the ifoinfo shared library from the program folder at run time and forwards each IfoReader
 * call to the matching exported function. Load is the only way to get an instance, since the
 * constructor is private. It returns one only after the library has loaded and all ten functions
 * have resolved, so the wrappers call their pointers without checking them. The QLibrary and the
 * resolved pointers live together in Functions, which the instance owns.
 */
#include <QDir>
#include <QLibrary>

#include "external/library_function.h"

#include "external/ifoinfo/ifoinfo.h"
#include "sources/dvd/ifo_reader.h"

// Each pointer takes its type from the library header's own declaration, so a wrapper's arguments
// and result match the exported function exactly.
struct IfoLibrary::Functions {
    QLibrary library;
    decltype(&::ifoOpen) open = nullptr;
    decltype(&::ifoCloseHandle) close = nullptr;
    decltype(&::ifoGetNumPGCI) numPgci = nullptr;
    decltype(&::ifoGetNumAudio) numAudio = nullptr;
    decltype(&::ifoGetAudioDesc) audioDesc = nullptr;
    decltype(&::ifoGetNumSubPic) numSubPic = nullptr;
    decltype(&::ifoGetSubPicDesc) subPicDesc = nullptr;
    decltype(&::ifoGetPGCIInfo) pgciInfo = nullptr;
    decltype(&::ifoGetPGCICells) pgciCells = nullptr;
    decltype(&::ifoGetVideoDesc) videoDesc = nullptr;
};

IfoLibrary::IfoLibrary() : functions_(std::make_unique<Functions>()) {}

// Defaulted here, where Functions is complete, because unique_ptr must see the full type to delete
// it.
IfoLibrary::~IfoLibrary() = default;

std::unique_ptr<IfoLibrary> IfoLibrary::Load(const QString& programFolder, QString* error) {
    // Uses new because std::make_unique cannot reach the private constructor.
    std::unique_ptr<IfoLibrary> result(new IfoLibrary());
    Functions& f = *result->functions_;
    // QLibrary adds the platform's prefix and suffix (libifoinfo.so, ifoinfo.dll)
    // and loads without exporting the symbols to the process.
    f.library.setFileName(QDir(programFolder).filePath(QStringLiteral("ifoinfo")));
    if (!f.library.load()) {
        if (error != nullptr) {
            *error = f.library.errorString();
        }
        return nullptr;
    }
    QString missing;
    QLibrary& lib = f.library;
    // The && chain stops at the first function that fails to resolve, so the ones after it are
    // never looked up. The partly filled instance is then destroyed when nullptr is returned.
    const bool complete = ResolveFunction(lib, "ifoOpen", f.open, &missing) &&
                          ResolveFunction(lib, "ifoCloseHandle", f.close, &missing) &&
                          ResolveFunction(lib, "ifoGetNumPGCI", f.numPgci, &missing) &&
                          ResolveFunction(lib, "ifoGetNumAudio", f.numAudio, &missing) &&
                          ResolveFunction(lib, "ifoGetAudioDesc", f.audioDesc, &missing) &&
                          ResolveFunction(lib, "ifoGetNumSubPic", f.numSubPic, &missing) &&
                          ResolveFunction(lib, "ifoGetSubPicDesc", f.subPicDesc, &missing) &&
                          ResolveFunction(lib, "ifoGetPGCIInfo", f.pgciInfo, &missing) &&
                          ResolveFunction(lib, "ifoGetPGCICells", f.pgciCells, &missing) &&
                          ResolveFunction(lib, "ifoGetVideoDesc", f.videoDesc, &missing);
    if (!complete) {
        if (error != nullptr) {
            *error = QStringLiteral("%1 has no function %2").arg(lib.fileName(), missing);
        }
        return nullptr;
    }
    return result;
}

int32_t IfoLibrary::Open(const char* path, int32_t flags) {
    return functions_->open(path, flags);
}

void IfoLibrary::Close(int32_t handle) {
    functions_->close(handle);
}

int32_t IfoLibrary::NumPGCI(int32_t handle) {
    return functions_->numPgci(handle);
}

int32_t IfoLibrary::NumAudio(int32_t handle) {
    return functions_->numAudio(handle);
}

const char* IfoLibrary::AudioDesc(int32_t handle, int32_t index) {
    return functions_->audioDesc(handle, index);
}

int32_t IfoLibrary::NumSubPic(int32_t handle) {
    return functions_->numSubPic(handle);
}

const char* IfoLibrary::SubPicDesc(int32_t handle, int32_t index) {
    return functions_->subPicDesc(handle, index);
}

int32_t IfoLibrary::PGCIInfo(int32_t handle, int32_t chain, uint8_t* timeArea) {
    return functions_->pgciInfo(handle, chain, timeArea);
}

int32_t IfoLibrary::PGCICells(int32_t handle, int32_t chain, uint8_t* cells) {
    return functions_->pgciCells(handle, chain, cells);
}

const char* IfoLibrary::VideoDesc(int32_t handle) {
    return functions_->videoDesc(handle);
}
