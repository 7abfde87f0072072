// What the preview library's tests share: the library loaded from the program folder as the
// program loads it, the DVD fixture made with dvdauthor, and the sector ranges of its cells.
#pragma once

#include <QLibrary>
#include <QString>
#include <vector>

#include "external/preview/preview.h"

namespace previewtest {

struct PreviewApi {
    decltype(&::InitPreviewWindow) initWindow = nullptr;
    decltype(&::SetEventFuntion) setEventFunction = nullptr;
    decltype(&::Play) play = nullptr;
    decltype(&::Pause) pause = nullptr;
    decltype(&::Stop) stop = nullptr;
    decltype(&::Seek) seek = nullptr;
    decltype(&::GetBeginLBA) getBeginLba = nullptr;
    decltype(&::CatchPicture) catchPicture = nullptr;
    decltype(&::DestroyPreviewWindow) destroyWindow = nullptr;

    int32_t Sector() const {
        int32_t sector = 0;
        getBeginLba(&sector);
        return sector;
    }
};

// Loads "preview" from VC_DIST_DIR; on failure returns false and says why.
bool LoadPreview(QLibrary& library, PreviewApi& api, QString& error);

struct Cell {
    int firstSector;
    int lastSector;
};

// Makes tests/fixtures/make_dvd.sh's disc in folder (once) and returns the folder holding
// VIDEO_TS; empty with error set on failure.
QString MakeDisc(const QString& folder, QString& error);
std::vector<Cell> TitleCells(const QString& disc, int titleSet, int programChain);
QString VtsAddress(const QString& disc, int titleSet, int32_t begin, int32_t end,
                   const QString& audio, const QString& subtitle);

// A short clip made with the ffmpeg command; false when ffmpeg fails.
bool MakeClip(const QString& path, int seconds);

}  // namespace previewtest
