// Running the tools the conversion tests need: the encoder under test, and
// ffmpeg and ffprobe to make sources and judge outputs.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct RunResult {
    int exitCode = -1;
    QByteArray output;  // standard output and error together
};

RunResult RunTool(const QString& program, const QStringList& args, int timeoutMs);
// ffprobe's streams and format of a file, as JSON.
QJsonObject Probe(const QString& file);
QJsonObject FirstStream(const QJsonObject& probe, const QString& type);
// The encoder under test: register.dat from the program folder. While the
// tool is being written the ffmpeg CLI may stand in, but only on request.
QString EncoderPath();
// A clip of testsrc2 pictures (320x240, 25 fps) and a 440 Hz stereo tone at
// 44.1 kHz, MPEG-4 + MP3 in MP4; false when ffmpeg fails.
bool MakeClip(const QString& path, double seconds, QString* error);
