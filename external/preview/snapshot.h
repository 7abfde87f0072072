// Writes the picture on screen to a file for the user.
#pragma once

#include <QString>
#include <cstdint>

#include "external/preview/picture.h"

namespace preview {

// Results of WriteSnapshot besides 0 (written).
constexpr int32_t kSnapshotNoPicture = -1;
constexpr int32_t kSnapshotWriteFailed = -2;

// The picture, subpicture included, as a 24-bit BMP at its display size. The file appears
// complete or not at all, and only where nothing stands at the path (a link there is not
// followed).
int32_t WriteSnapshot(const Picture& picture, const QString& path);

}  // namespace preview
