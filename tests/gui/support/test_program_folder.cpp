/*
 * Builds the private program folder a GUI test runs against, plus helpers that make and measure
 * its media. The constructor copies the built distribution folder into a temporary directory, then
 * uses two environment guards to point XDG_CONFIG_HOME and XDG_STATE_HOME at their own temporary
 * folders until the object goes away. Remove and WriteText act on files inside that copy, while
 * MakeMediaFixtures and MediaDuration run bash and ffprobe as child processes.
 */
#include "tests/gui/support/test_program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Walks every file below from, subdirectories included; the first failed link or copy ends the
// walk with false and leaves whatever was already made in place.
bool CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info(source);
        const QString target = to + '/' + QDir(from).relativeFilePath(source);
        // Edition links and the program stay where they are; the encoder and
        // libraries are linked so that the copy can probe and convert.
        if (info.isSymLink() || info.fileName() == QLatin1String("video-converter"))
            continue;
        if (info.isExecutable()) {
            if (!QFile::link(source, target))
                return false;
            continue;
        }
        // The parent folder is made first because QFile::copy creates no folders and will not
        // overwrite an existing file.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

}  // namespace

TestProgramFolder::TestProgramFolder() {
    const QString dist = qEnvironmentVariable("VC_DIST_DIR");
    // ok_ needs all three temporary folders, a set VC_DIST_DIR and a complete copy; the guards
    // below are set even when it is false.
    ok_ = dir_.isValid() && config_.isValid() && state_.isValid() && !dist.isEmpty() &&
          CopyTree(dist, dir_.path());
    configHome_.emplace("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    // The job-list journals of one test's windows are never offered to another test's.
    stateHome_.emplace("XDG_STATE_HOME", state_.path().toLocal8Bit());
}

bool TestProgramFolder::Remove(const QString& name) const {
    return QFile::remove(File(name));
}

// Any existing file is truncated; true only when every byte of text was written.
bool TestProgramFolder::WriteText(const QString& name, const QByteArray& text) const {
    QFile f(File(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text) == text.size();
}

// Runs the script as bash script folder seconds name...; its output goes to the test's own
// streams, and a timeout after two minutes, a crash or a non-zero exit gives false.
bool MakeMediaFixtures(const QString& folder, const QStringList& names, int seconds) {
    const QString script = qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + "/make_media.sh";
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("bash"),
                  QStringList{script, folder, QString::number(seconds)} + names);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

double MediaDuration(const QString& mediaFile) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                        "default=noprint_wrappers=1:nokey=1", mediaFile});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}
