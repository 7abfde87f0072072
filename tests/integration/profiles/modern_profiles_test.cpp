// Today's formats: each profile's job, built as the program builds it, run
// through the encoder tool on a clip of ten pictures and judged by ffprobe and a
// full decode with ffmpeg.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>

#include "convert/job_template.h"
#include "output_probe.h"
#include "profiles/profile_selection.h"
#include "profiles/profile_table.h"

namespace {

// 0.4 s at 25 fps is ten pictures; CheckOutput also expects this length within 0.1 s.
constexpr double kModernClipSeconds = 0.4;

// One row per profile: what ffprobe should report for its output and the video rate its job should
// request.
struct ModernCase {
    int profile;
    const char* container;  // ffprobe's format name
    const char* video;      // codec, nullptr for sound only
    const char* tag;        // codec tag the players look for, nullptr when any
    // The picture a 320x240 source gets from the default size choice: a box it fits in,
    // never enlarged to (the box's own size is checked on a larger source by the command's
    // picture-shape test).
    const char* size;
    const char* audio;       // codec
    const char* sampleRate;  // Opus always runs at 48 kHz; FLAC keeps the source's
    int videoKbit;           // asked of the encoder at "Normal"; smaller sizes in proportion
};

// ffprobe reports the MP4 family as this single comma-joined name, so it is compared as a whole.
constexpr const char* kMp4 = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* kMkv = "matroska,webm";

// clang-format off
constexpr ModernCase kCases[] = {
    {133, kMp4, "hevc", "hvc1", "320x240", "aac", "44100", 1440},
    {134, kMkv, "hevc", nullptr, "320x240", "opus", "48000", 1440},
    {135, kMkv, "av1", nullptr, "320x240", "opus", "48000", 1200},
    {136, kMkv, "av1", nullptr, "320x240", "opus", "48000", 1200},
    {137, kMp4, "av1", nullptr, "320x240", "aac", "44100", 1200},
    {138, kMkv, "vp9", nullptr, "320x240", "opus", "48000", 1560},
    {139, kMkv, "h264", nullptr, "320x240", "flac", "44100", 2400},
    {140, "ogg", nullptr, nullptr, nullptr, "opus", "48000", 0},
    {141, "flac", nullptr, nullptr, nullptr, "flac", "44100", 0},
    {142, kMp4, "h264", nullptr, "320x240", "aac", "44100", 3600},
    {143, kMp4, "hevc", "hvc1", "320x240", "aac", "44100", 2160},
    {144, kMp4, "hevc", "hvc1", "320x240", "aac", "44100", 4320},
};
// clang-format on

QString Text(const char* value) {
    // nullptr gives a null QString, which compares equal to the empty codec name read from a
    // missing stream, so a sound-only row passes when no video stream exists.
    return value ? QString::fromLatin1(value) : QString();
}

// Collects every mismatch rather than stopping at the first; an empty list means the job passed.
// The output file is taken as the last argument.
QStringList CheckOutput(const ModernCase& c, const QStringList& args) {
    QStringList faults;
    const qsizetype rate = args.indexOf(QStringLiteral("-b"));
    // "-b 1440000" reads as 1440; no -b reads as 0, which matches the sound-only rows.
    const qint64 kbit = rate >= 0 ? args.value(rate + 1).toLongLong() / 1000 : 0;
    if (kbit != c.videoKbit)
        faults << QStringLiteral("video rate %1 kbit/s, want %2").arg(kbit).arg(c.videoKbit);
    const QString file = args.last();
    const QJsonObject probe = Probe(file);
    const QString container = probe["format"].toObject()["format_name"].toString();
    if (container != Text(c.container))
        faults << QStringLiteral("container %1, want %2").arg(container, c.container);
    const double duration = probe["format"].toObject()["duration"].toString().toDouble();
    if (qAbs(duration - kModernClipSeconds) > 0.1)
        faults << QStringLiteral("length %1 s").arg(duration);

    const QJsonObject video = FirstStream(probe, QStringLiteral("video"));
    const QString size =
        QStringLiteral("%1x%2").arg(video["width"].toInt()).arg(video["height"].toInt());
    // The picture size is compared only when the codec already matches and the row expects video.
    if (video["codec_name"].toString() != Text(c.video))
        faults << QStringLiteral("video %1, want %2")
                      .arg(video["codec_name"].toString(), Text(c.video));
    else if (c.video && size != Text(c.size))
        faults << QStringLiteral("picture %1, want %2").arg(size, c.size);
    if (c.tag && video["codec_tag_string"].toString() != Text(c.tag))
        faults
            << QStringLiteral("tag %1, want %2").arg(video["codec_tag_string"].toString(), c.tag);

    const QJsonObject audio = FirstStream(probe, QStringLiteral("audio"));
    // Every row expects two channels, since the source clip is stereo.
    if (audio["codec_name"].toString() != Text(c.audio) ||
        audio["sample_rate"].toString() != Text(c.sampleRate) || audio["channels"].toInt() != 2)
        faults << QStringLiteral("sound %1 %2 Hz %3 channels, want %4 %5 Hz stereo")
                      .arg(audio["codec_name"].toString(), audio["sample_rate"].toString())
                      .arg(audio["channels"].toInt())
                      .arg(c.audio, c.sampleRate);

    // A full decode to the null muxer catches damaged streams; any error text fails the job even
    // when ffmpeg exits with 0.
    const RunResult decoded =
        RunTool(QStringLiteral("ffmpeg"),
                {"-v", "error", "-nostdin", "-i", file, "-f", "null", "-"}, 60000);
    if (decoded.exitCode != 0 || !decoded.output.trimmed().isEmpty())
        faults << QStringLiteral("decoding: %1").arg(QString::fromUtf8(decoded.output.left(300)));
    return faults;
}

TEST(ProfilesConversion, TodaysFormatsMakeWhatTheirNamesPromise) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    QString error;
    // This is the two-second-argument MakeClip of output_probe, which takes seconds as a double.
    ASSERT_TRUE(MakeClip(clip, kModernClipSeconds, &error)) << error.toStdString();

    // The row as the probe describes the clip.
    SourceInfo source;
    // The row holds the values a probe of the clip would report, which the job builder reads for
    // size and rates.
    source.SourcePath = clip;
    source.FrameSize = QStringLiteral("320x240");
    source.DurationText = QStringLiteral("00:00:01");
    source.VideoBitrate = QStringLiteral("600");
    source.AudioBitrate = QStringLiteral("128");
    source.VideoFormat = QStringLiteral("mpeg4");
    source.AudioFormat = QStringLiteral("mp3");

    QList<QStringList> jobs;
    for (const ModernCase& c : kCases) {
        ProfileState state;
        SelectionContext context{QStringLiteral(VC_PROFILE_OPTION_FILE), false, nullptr, {}};
        // Each profile is selected into a fresh ProfileState, so no choice carries over from the
        // previous case.
        ASSERT_TRUE(SelectProfile(state, c.profile, context, &error)) << error.toStdString();
        JobInputs in;
        in.profile = &state;
        in.outputFolderText = dir.path();
        in.caption = QStringLiteral("out%1").arg(c.profile);
        in.source = source;
        // All jobs are built before any runs, and index i of jobs matches kCases[i].
        jobs << ArgumentList(BuildFileJob(in, EncoderPath(), dir.path()));
    }

    // Two conversions at a time, one per core.
    std::atomic<int> next{0};
    std::mutex lock;
    QMap<int, QStringList> faults;
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker; a worker stops once the
        // index it draws reaches jobs.size().
        for (int i = next++; i < jobs.size(); i = next++) {
            const RunResult run = RunTool(EncoderPath(), jobs[i], 120000);
            // A failed run records its exit code and the last 300 bytes of its output, and its
            // checks are skipped.
            const QStringList found =
                run.exitCode != 0 ? QStringList{QStringLiteral("exit %1: %2")
                                                    .arg(run.exitCode)
                                                    .arg(QString::fromUtf8(run.output.right(300)))}
                                  : CheckOutput(kCases[i], jobs[i]);
            if (!found.isEmpty()) {
                // Both workers write into one QMap, so each insert is done under the mutex.
                std::lock_guard<std::mutex> guard(lock);
                faults[i] = found;
            }
        }
    };
    // Two workers run the conversions at the same time.
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    // Failures are reported only after both threads have joined, in case order since QMap keeps
    // its keys sorted, each with the full argument list for rerunning by hand.
    for (auto it = faults.begin(); it != faults.end(); ++it)
        ADD_FAILURE() << "profile " << kCases[it.key()].profile << " "
                      << ProfileNameOf(kCases[it.key()].profile).toStdString() << ": "
                      << it.value().join("; ").toStdString()
                      << "\n  arguments: " << jobs[it.key()].join(' ').toStdString();
}

}  // namespace
