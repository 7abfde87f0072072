#include "tests/gui/support/test_program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info(source);
        // Programs and links stay where they are: only data is copied.
        if (info.isSymLink() || info.isExecutable())
            continue;
        const QString target = to + '/' + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

}  // namespace

TestProgramFolder::TestProgramFolder() {
    const QString dist = qEnvironmentVariable("VC_DIST_DIR");
    ok_ = dir_.isValid() && config_.isValid() && !dist.isEmpty() && CopyTree(dist, dir_.path());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
}

bool TestProgramFolder::Remove(const QString& name) const {
    return QFile::remove(File(name));
}

bool TestProgramFolder::WriteText(const QString& name, const QByteArray& text) const {
    QFile f(File(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text) == text.size();
}
