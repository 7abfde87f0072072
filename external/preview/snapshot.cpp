#include "external/preview/snapshot.h"

#include <QImageWriter>
#include <QSaveFile>

#include "external/preview/picture_scaler.h"

namespace preview {

int32_t WriteSnapshot(const Picture& picture, const QString& path) {
    if (!picture.frame) {
        return kSnapshotNoPicture;
    }
    PictureScaler scaler;
    const QImage image = scaler.ToDisplaySize(picture.frame.get(), picture.sampleAspect);
    if (image.isNull()) {
        return kSnapshotNoPicture;
    }
    // A temporary beside the target, renamed over it once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return kSnapshotWriteFailed;
    }
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image)) {
        file.cancelWriting();
        return kSnapshotWriteFailed;
    }
    return file.commit() ? 0 : kSnapshotWriteFailed;
}

}  // namespace preview
