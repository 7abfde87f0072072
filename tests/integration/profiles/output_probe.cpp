/*
 * Process helpers for the profile tests. RunTool runs a tool with stdout and stderr merged and a
 * time limit; Probe, MakeClip and the tests' own encoder and decode runs all go through it, so
 * every failure shows up as a RunResult. FirstStream picks a stream out of Probe's JSON by type,
 * and EncoderPath chooses which encoder those runs use.
 */
#include "output_probe.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

RunResult RunTool(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    RunResult result;
    // If the tool has not started within 10 s, only a "could not start" message is set and nothing
    // waits for exit.
    if (!process.waitForStarted(10000)) {
        result.output = "could not start " + program.toUtf8();
        return result;
    }
    // Closing stdin means a tool that reads input sees end of file instead of waiting for it.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // On timeout the process is killed and given up to 5 s to end.
        process.kill();
        process.waitForFinished(5000);
        result.output = "timed out";
        return result;
    }
    result.output = process.readAll();
    // A crash gives -1, so callers that treat any nonzero code as failure also catch it.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QJsonObject Probe(const QString& file) {
    const RunResult r =
        RunTool(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_format", "-show_streams", "-of", "json", file}, 60000);
    // Output that is not JSON gives an empty object, so later lookups return empty values and
    // surface as mismatches.
    return QJsonDocument::fromJson(r.output).object();
}

// Returns the first stream of that codec_type in ffprobe's order, or an empty object when there is
// none.
QJsonObject FirstStream(const QJsonObject& probe, const QString& type) {
    for (const QJsonValue& s : probe["streams"].toArray()) {
        if (s.toObject()["codec_type"].toString() == type) {
            return s.toObject();
        }
    }
    return QJsonObject();
}

QString EncoderPath() {
    // A non-empty VC_PROFILES_TEST_ENCODER wins; otherwise the encoder is register.dat in
    // VC_DIST_DIR, or in the current directory when that is unset.
    const QString standIn = qEnvironmentVariable("VC_PROFILES_TEST_ENCODER");
    if (!standIn.isEmpty()) {
        return standIn;
    }
    const QString dist = qEnvironmentVariable("VC_DIST_DIR", QStringLiteral("."));
    return QDir(dist).absoluteFilePath(QStringLiteral("register.dat"));
}

bool MakeClip(const QString& path, double seconds, QString* error) {
    const QString length = QString::number(seconds);
    // Stereo 44100 Hz MP3 at 128k and MPEG-4 at 600k, the same values the test's source row
    // states; -shortest ends the file at the shorter input.
    const RunResult made = RunTool(QStringLiteral("ffmpeg"),
                                   {"-v",
                                    "error",
                                    "-nostdin",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "testsrc2=size=320x240:rate=25:duration=" + length,
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "sine=frequency=440:sample_rate=44100:duration=" + length,
                                    "-ac",
                                    "2",
                                    "-c:v",
                                    "mpeg4",
                                    "-b:v",
                                    "600k",
                                    "-c:a",
                                    "libmp3lame",
                                    "-b:a",
                                    "128k",
                                    "-shortest",
                                    path},
                                   60000);
    // error is written only on failure and must then point to a string.
    if (made.exitCode != 0) {
        *error = QString::fromUtf8(made.output);
        return false;
    }
    return true;
}
