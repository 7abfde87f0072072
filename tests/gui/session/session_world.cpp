/*
 * Builds, once per test program, the files that sessions work on, all inside a temporary root.
 * Make creates media with MakeMediaFixtures and fills a clip folder with two copies. It also makes
 * a folder holding only a text file, a copy cut to its first third, a copy with its track turned,
 * and a copy under a name with quotes. It then builds a DVD folder with make_dvd.sh and finally
 * clears the outputs. ClearOutputs recreates the output root with a plain file in it, and
 * SourceState records the size and time of every file outside that root.
 */
#include "tests/gui/session/session_world.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "tests/fixtures/track_matrix.h"
#include "tests/gui/support/test_program_folder.h"

namespace {

// Runs the script from the folder named by VC_FIXTURE_SCRIPTS under bash and waits up to 300 s.
// Success requires a normal exit with code 0; anything else stores the script name and the last
// 400 characters of its merged output in problem.
bool RunScript(const QString& script, const QStringList& arguments, QString* problem) {
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("bash"),
               QStringList{qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + '/' + script} + arguments);
    if (make.waitForFinished(300000) && make.exitStatus() == QProcess::NormalExit &&
        make.exitCode() == 0)
        return true;
    *problem = script + ": " + QString::fromLocal8Bit(make.readAll()).right(400);
    return false;
}

}  // namespace

SessionWorld::SessionWorld() = default;

QString SessionWorld::ClipFolder() const {
    return root_.filePath(QStringLiteral("clips"));
}
QString SessionWorld::DiscFolder() const {
    return root_.filePath(QStringLiteral("disc/disc"));
}
QString SessionWorld::EmptyFolder() const {
    return root_.filePath(QStringLiteral("nothing here"));
}
QString SessionWorld::OutputRoot() const {
    return root_.filePath(QStringLiteral("out"));
}
// This file lies inside the output root, so every ClearOutputs creates it again.
QString SessionWorld::PlainFileInOutput() const {
    return OutputRoot() + QStringLiteral("/not a folder");
}

bool SessionWorld::Make() {
    if (!root_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QString media = root_.filePath(QStringLiteral("media"));
    if (!MakeMediaFixtures(media, {"clip.mp4", "clip.avi", "audio.mp3"}, 2)) {
        problem_ = QStringLiteral("make_media.sh failed");
        return false;
    }
    QDir().mkpath(ClipFolder());
    QDir().mkpath(EmptyFolder());
    QFile::copy(media + "/clip.avi", ClipFolder() + "/first clip.avi");
    QFile::copy(media + "/clip.mp4", ClipFolder() + "/second clip.mp4");
    QFile(EmptyFolder() + "/notes.txt").open(QIODevice::WriteOnly);

    // A file that starts as a video and breaks off, as an interrupted download does.
    const QString damaged = media + "/damaged.mp4";
    QFile whole(media + "/clip.mp4");
    QFile part(damaged);
    if (whole.open(QIODevice::ReadOnly) && part.open(QIODevice::WriteOnly))
        part.write(whole.read(whole.size() / 3));
    part.close();
    const QString turned = media + "/phone turned.mp4";
    QFile::copy(media + "/clip.mp4", turned);
    // A failed turn fails Make, so no session runs without the turned clip.
    if (!fixtures::TurnTrack(turned.toStdString(), 90)) {
        problem_ = QStringLiteral("could not turn the phone clip");
        return false;
    }
    const QString quoted = media + "/it's a \"quoted\" name.avi";
    QFile::copy(media + "/clip.avi", quoted);
    // The good clip comes first, because hand-overs send Sources().first(). damaged_ is the one
    // path that MayFail accepts.
    sources_ = {media + "/clip.mp4", damaged, media + "/audio.mp3", turned, quoted};
    damaged_ = damaged;

    QDir().mkpath(root_.filePath("disc"));
    if (!RunScript(QStringLiteral("make_dvd.sh"), {root_.filePath("disc")}, &problem_))
        return false;
    // The output root and its plain file exist before the first session.
    ClearOutputs();
    return true;
}

void SessionWorld::ClearOutputs() const {
    // Everything a session wrote is removed, and then the root and the plain file are created
    // again.
    QDir(OutputRoot()).removeRecursively();
    QDir().mkpath(OutputRoot());
    QFile plain(PlainFileInOutput());
    if (plain.open(QIODevice::WriteOnly))
        plain.write("a user's notes, not a folder\n");
}

QHash<QString, QPair<qint64, QDateTime>> SessionWorld::SourceState() const {
    QHash<QString, QPair<qint64, QDateTime>> state;
    // Hidden files and subfolders are walked too, so any file a session leaves or changes outside
    // the output root shows up.
    QDirIterator it(Root(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The trailing slash skips only paths inside the output folder: root/out/a.mp4 is skipped,
    // while a sibling such as root/outline.txt is kept.
    const QString output = OutputRoot() + '/';
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(output))
            continue;
        const QFileInfo info(path);
        state.insert(path, {info.size(), info.lastModified()});
    }
    return state;
}
