#include "external/preview/snapshot.h"

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <cerrno>
#include <exception>

#include "external/preview/picture_scaler.h"
#include "media/new_file.h"

namespace preview {

namespace {

bool WriteAll(int fd, const QByteArray& data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n =
            write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0 && errno != EINTR) {
            return false;
        }
        written += n > 0 ? n : 0;
    }
    return true;
}

}  // namespace

int32_t WriteSnapshot(const Picture& picture, const QString& path) {
    if (!picture.frame) {
        return kSnapshotNoPicture;
    }
    PictureScaler scaler;
    const QImage image = scaler.ToDisplaySize(picture.frame.get(), picture.sampleAspect);
    if (image.isNull()) {
        return kSnapshotNoPicture;
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "bmp").write(image)) {
        return kSnapshotWriteFailed;
    }
    // The output folder may be shared: the file is made under a name nobody can plant, and
    // named without replacing (or writing through) anything that stands at the path.
    try {
        media::NewFile file(QFile::encodeName(path).toStdString(), "");
        if (!WriteAll(file.Descriptor(), bmp)) {
            return kSnapshotWriteFailed;
        }
        file.Publish();
        return 0;
    } catch (const std::exception&) {
        return kSnapshotWriteFailed;
    }
}

}  // namespace preview
