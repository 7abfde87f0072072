#include "settings/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

bool Fail(QSaveFile& file, QString* error, const QString& reason) {
    file.cancelWriting();
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    return false;
}

}  // namespace

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error,
                    bool privateFile) {
    QSaveFile file(path);
    // A file that cannot be replaced is not written in place either: half a file is worse
    // than the old one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(file, error, file.errorString());
#ifdef Q_OS_UNIX
    if (privateFile && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        return Fail(file, error, QString::fromLocal8Bit(std::strerror(errno)));
#else
    (void)privateFile;
#endif
    if (file.write(bytes) != bytes.size())
        return Fail(file, error, file.errorString());
    // QSaveFile::commit() neither checks the flush of its buffer nor syncs: a full disk
    // would put an empty file in place of the old one. Both are done and checked here.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return Fail(file, error, file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return Fail(file, error, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
