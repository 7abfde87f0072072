// Converts a short clip with every named profile, the way the program builds
// the job, and checks the output with ffprobe (a tool we did not write).

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>

#include "job_command_line.h"
#include "output_probe.h"
#include "profiles/profile_selection.h"
#include "profiles/profile_table.h"

namespace {

// Length of the generated clip, and the duration every output must match to within half a second
// in CheckOutput, so outputs from 2.5 s to 3.5 s pass.
constexpr double kClipSeconds = 3.0;

// What a profile's output must contain, compared as text with ffprobe's codec_name and
// codec_tag_string; each entry in Promises names an audio codec.
struct Promise {
    const char* video;  // ffprobe codec name, nullptr for audio-only outputs
    const char* tag;    // codec tag the players look for, nullptr when any
    const char* audio;
};

// What each profile's name promises, as ffprobe names it.
QMap<int, Promise> Promises() {
    // Promises shared by families of profiles; divx and xvid both expect mpeg4 video with mp3
    // audio and differ only in the codec tag that is checked.
    const Promise divx{"mpeg4", "DX50", "mp3"}, xvid{"mpeg4", "XVID", "mp3"};
    const Promise m4v{"mpeg4", nullptr, "aac"}, avc{"h264", nullptr, "aac"};
    const Promise wmv{"wmv2", nullptr, "wmav2"}, mp3{nullptr, nullptr, "mp3"};
    const Promise rm{"rv20", nullptr, "ac3"}, flv{"flv1", nullptr, "mp3"};
    // Keyed by profile number; a number absent from the map reads as a value-initialized Promise
    // whose three pointers are all nullptr.
    QMap<int, Promise> p{
        {1, {"msmpeg4v3", nullptr, "wmav2"}},
        {2, divx},
        {3, xvid},
        {4, m4v},
        {5, avc},
        {6, rm},
        {7, wmv},
        {8, {"mpeg4", nullptr, "amr_nb"}},
        {9, {"mpeg4", nullptr, "amr_nb"}},
        {10, avc},
        {11, flv},
        {12, flv},
        {13, rm},
        {14, wmv},
        {15, {nullptr, nullptr, "aac"}},
        {16, {nullptr, nullptr, "ac3"}},
        {17, mp3},
        {18, {nullptr, nullptr, "vorbis"}},
        {19, {nullptr, nullptr, "ac3"}},
        {20, {nullptr, nullptr, "pcm_s16le"}},
        {21, {nullptr, nullptr, "wmav2"}},
        {22, {nullptr, nullptr, "pcm_s16be"}},
        {23, {nullptr, nullptr, "aac"}},
        {24, {nullptr, nullptr, "mp2"}},
        {25, {nullptr, nullptr, "pcm_s16be"}},
        {33, mp3},
        {40, mp3},
        {45, mp3},
        {59, mp3},
        {60, wmv},
        {61, wmv},
        {62, avc},
        {63, avc},
        {64, m4v},
        {65, m4v},
        {66, {"mpeg2video", nullptr, "ac3"}},
        {68, {"h263", nullptr, "amr_nb"}},
        {69, {"h263", nullptr, "amr_nb"}},
        {70, {"mpeg4", nullptr, "amr_nb"}},
        {71, {nullptr, nullptr, "amr_nb"}},
        {72, xvid},
        {73, m4v},
        {80, {nullptr, nullptr, "wmav2"}},
        {83, xvid},
        {84, xvid},
        {85, divx},
        {86, avc},
        {87, m4v},
        {88, wmv},
        {89, xvid},
        {91, divx},
        {92, m4v},
        {93, avc},
        {94, avc},
        {95, {"mpeg2video", nullptr, "ac3"}},
        {96, {"mpeg2video", nullptr, "mp2"}},
        {97, wmv},
        {99, flv},
        {100, flv},
        {102, {"h264", nullptr, "mp3"}},
        {103, divx},
        {104, xvid},
        {105, {"mpeg4", nullptr, "mp3"}},
        {106, {"msmpeg4v3", nullptr, "mp3"}},
        {107, {"mpeg1video", nullptr, "mp3"}},
        {108, wmv},
        {110, {"mpeg1video", nullptr, "mp2"}},
        {111, {"mpeg2video", nullptr, "mp2"}},
        {112, {"mpeg1video", nullptr, "mp2"}},
        {113, {"mpeg2video", nullptr, "mp2"}},
        {114, {"mpeg2video", nullptr, "ac3"}},
        {115, {"mpeg2video", nullptr, "mp2"}},
        {116, {"mpeg2video", nullptr, "ac3"}},
        {125, avc},
        {126, {"mpeg4", nullptr, "mp3"}},
        {127, {"mpeg4", nullptr, "mp3"}},
        {128, {"mpeg4", nullptr, "mp3"}},
        {129, {"msmpeg4v3", nullptr, "mp3"}},
        {130, {"mpeg1video", nullptr, "mp2"}},
        {131, wmv},
    };
    // These numbers are not in the list above, so p[n] inserts them rather than replacing a listed
    // entry.
    for (int n : {27, 29, 31, 34, 36, 38, 41, 43, 46, 47, 48, 53, 54, 55, 56, 58, 118, 119, 120}) {
        p[n] = m4v;
    }
    for (int n : {28, 30, 32, 35, 37, 39, 42, 44, 49, 50, 51, 57, 121, 122, 123}) {
        p[n] = avc;
    }
    for (int n : {75, 76, 77, 78, 79, 81}) {
        p[n] = wmv;
    }
    return p;
}

// ffprobe's format name for each output extension.
QString ContainerOf(const QString& extension) {
    // Keys are lower-case extensions with the dot; several extensions share one format name, e.g.
    // .wmv and .wma both expect "asf".
    static const QMap<QString, QString> names{{".asf", "asf"},   {".wmv", "asf"},
                                              {".wma", "asf"},   {".avi", "avi"},
                                              {".rm", "rm"},     {".ra", "rm"},
                                              {".flv", "flv"},   {".swf", "swf"},
                                              {".aac", "aac"},   {".ac3", "ac3"},
                                              {".mp3", "mp3"},   {".mp2", "mp3"},
                                              {".ogg", "ogg"},   {".wav", "wav"},
                                              {".aiff", "aiff"}, {".au", "au"},
                                              {".amr", "amr"},   {".mpg", "mpeg"},
                                              {".mpeg", "mpeg"}, {".vob", "mpeg"},
                                              {".ts", "mpegts"}, {".mkv", "matroska,webm"}};
    // Lowering makes the lookup case-insensitive: ".AVI" finds "avi".
    const QString lower = extension.toLower();
    if (names.contains(lower)) {
        return names[lower];
    }
    // Any extension not in the table, an empty one included, is expected to be this ISO/QuickTime
    // family name.
    return QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");  // .mp4 .m4a .mov .3gp .3g2
}

// Returns the argument after the last occurrence of option, so a later value wins as it does for
// ffmpeg: {"-s","320x240","-s","640x480"} gives "640x480". Empty when the option is absent or is
// the final argument; lastIndexOf matches whole arguments, so "-s" does not find "-ss".
QString LastValueOf(const QStringList& args, const QString& option) {
    const qsizetype at = args.lastIndexOf(option);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

// Some containers (SWF) store no duration; then the end of the last packet counts.
double DurationOf(const QString& file, const QJsonObject& format) {
    bool ok = false;
    // ffprobe writes duration as a string; a missing field converts from empty text and leaves ok
    // false, which selects the packet scan.
    const double stated = format["duration"].toString().toDouble(&ok);
    if (ok) {
        return stated;
    }
    // A second probe that lists every packet's start time and duration, with a minute to finish.
    const RunResult r = RunTool(
        QStringLiteral("ffprobe"),
        {"-v", "error", "-show_entries", "packet=pts_time,duration_time", "-of", "json", file},
        60000);
    // The end is the latest start plus duration: a last packet at 2.96 s lasting 0.04 s gives 3.0.
    // If the probe fails its output is not JSON, the packet list is empty and 0 comes back, which
    // fails the duration check.
    double end = 0;
    for (const QJsonValue& p : QJsonDocument::fromJson(r.output).object()["packets"].toArray()) {
        const QJsonObject packet = p.toObject();
        end = qMax(end, packet["pts_time"].toString().toDouble() +
                            packet["duration_time"].toString().toDouble());
    }
    return end;
}

// One conversion: the profile number, the full encoder argument list and the output path in the
// temporary folder.
struct Job {
    int profile = 0;
    QStringList args;
    QString output;
};

// Checks one finished job; returns the faults found, empty when all is well.
QStringList CheckOutput(const Job& job, const ProfileState& state, const Promise& promise) {
    // Faults are collected rather than returned at the first one, so a single run reports every
    // mismatch of a profile.
    QStringList faults;
    const QJsonObject probe = Probe(job.output);
    const QJsonObject format = probe["format"].toObject();
    // The expected container comes from the profile's output extension, the same one used to name
    // the output file.
    const QString container = ContainerOf(state.OutputExtension());
    if (format["format_name"].toString() != container) {
        faults << QStringLiteral("container %1, want %2")
                      .arg(format["format_name"].toString(), container);
    }
    const double duration = DurationOf(job.output, format);
    if (qAbs(duration - kClipSeconds) > 0.5) {
        faults << QStringLiteral("duration %1 s").arg(duration);
    }

    const QJsonObject video = FirstStream(probe, QStringLiteral("video"));
    // Audio-only promise: an empty stream object means no video stream, anything else is a fault.
    if (promise.video == nullptr) {
        if (!video.isEmpty()) {
            faults << QStringLiteral("unexpected video stream");
        }
    } else if (video["codec_name"].toString() != QLatin1String(promise.video)) {
        faults << QStringLiteral("video codec %1, want %2")
                      .arg(video["codec_name"].toString(), promise.video);
    } else {
        // The tag is checked only when the promise names one.
        if (promise.tag && video["codec_tag_string"].toString() != QLatin1String(promise.tag)) {
            faults << QStringLiteral("video tag %1, want %2")
                          .arg(video["codec_tag_string"].toString(), promise.tag);
        }
        // The expected picture is the last -s argument; with no -s it is empty and never equals
        // the probed size, so that counts as a fault.
        QString size = LastValueOf(job.args, QStringLiteral("-s"));
        // Disc profiles carry a fixed PAL picture; indexing by profile minus 112 maps 112, 113 and
        // 114 to the three sizes in order.
        if (IsDiscProfile(job.profile)) {
            static const char* kPalSizes[] = {"352x288", "480x576", "720x576"};
            size = QLatin1String(kPalSizes[job.profile - 112]);
        }
        const QString got =
            QStringLiteral("%1x%2").arg(video["width"].toInt()).arg(video["height"].toInt());
        if (got != size) {
            faults << QStringLiteral("picture %1, want %2").arg(got, size);
        }
    }

    const QJsonObject audio = FirstStream(probe, QStringLiteral("audio"));
    // Every profile is checked for audio; an empty object from FirstStream reads as an empty codec
    // name and fails here.
    if (audio["codec_name"].toString() != QLatin1String(promise.audio)) {
        faults << QStringLiteral("audio codec %1, want %2")
                      .arg(audio["codec_name"].toString(), promise.audio);
    }
    // ffprobe reports sample_rate as text, so it is compared directly with the -ar argument text,
    // e.g. "44100".
    QString rate = LastValueOf(job.args, QStringLiteral("-ar"));
    if (IsDiscProfile(job.profile)) {
        // Disc profiles expect 48000 Hz for 114 and 44100 Hz for the others.
        rate = job.profile == 114 ? QStringLiteral("48000") : QStringLiteral("44100");
    }
    if (audio["sample_rate"].toString() != rate) {
        faults
            << QStringLiteral("sample rate %1, want %2").arg(audio["sample_rate"].toString(), rate);
    }
    const QString channels = LastValueOf(job.args, QStringLiteral("-ac"));
    // The probed channel count is turned into text before comparing; with no -ac argument the
    // expected text is empty and never matches.
    if (QString::number(audio["channels"].toInt()) != channels) {
        faults
            << QStringLiteral("channels %1, want %2").arg(audio["channels"].toInt()).arg(channels);
    }
    return faults;
}

TEST(ProfilesConversion, EveryNamedProfileMakesWhatItsNamePromises) {
    const QString encoder = EncoderPath();
    // A bare name (a stand-in such as "ffmpeg") is looked up on PATH.
    if (encoder.contains('/')) {
        ASSERT_TRUE(QFileInfo(encoder).isExecutable())
            << "encoder tool not found: " << encoder.toStdString();
    }

    // The clip and every output live in this folder, which is removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    QString error;
    ASSERT_TRUE(MakeClip(clip, kClipSeconds, &error)) << error.toStdString();

    // The row's source values, as the probe would report them.
    const QJsonObject source = Probe(clip);
    // bit_rate is text in bits per second; dividing by 1000 and rounding gives kb/s, so "441000"
    // becomes "441".
    SourceValues row;
    const QJsonObject sv = FirstStream(source, QStringLiteral("video"));
    const QJsonObject sa = FirstStream(source, QStringLiteral("audio"));
    row.frameSize = QStringLiteral("%1x%2").arg(sv["width"].toInt()).arg(sv["height"].toInt());
    row.videoBitrate = QString::number(qRound(sv["bit_rate"].toString().toDouble() / 1000));
    row.audioBitrate = QString::number(qRound(sa["bit_rate"].toString().toDouble() / 1000));

    const QMap<int, Promise> promises = Promises();
    QList<Job> jobs;
    QMap<int, ProfileState> states;
    // Each profile's state is kept by number so the workers can check its output after the
    // conversion.
    for (int n : NamedProfileNumbers()) {
        if (IsModernProfile(n)) {
            continue;  // converted by their own case list, on a shorter clip
        }
        ProfileState state;
        QString error;
        // VC_PROFILE_OPTION_FILE is a build definition that must expand to a string literal for
        // QStringLiteral.
        SelectionContext context{QStringLiteral(VC_PROFILE_OPTION_FILE), false, nullptr, {}};
        ASSERT_TRUE(SelectProfile(state, n, context, &error)) << error.toStdString();
        Job job;
        job.profile = n;
        // Names are "out", the number and the extension, e.g. profile 17 with ".mp3" would give
        // out17.mp3, so parallel jobs never share a file.
        job.output = dir.filePath(QStringLiteral("out%1%2").arg(n).arg(state.OutputExtension()));
        job.args = JobArguments(state, row, clip, job.output);
        jobs << job;
        states[n] = state;
    }
    // The count of non-modern named profiles; adding or removing one fails here until the count,
    // and Promises, are updated.
    ASSERT_EQ(jobs.size(), 120);

    // Two conversions at a time, one per core.
    std::atomic<int> next{0};
    // Only faults is written by both threads, so only it needs the lock.
    std::mutex lock;
    QMap<int, QStringList> faults;
    auto worker = [&] {
        for (int i = next++; i < jobs.size(); i = next++) {
            const Job& job = jobs[i];
            // Each conversion gets two minutes before RunTool gives up on it.
            const RunResult r = RunTool(encoder, job.args, 120000);
            QStringList found;
            // A failed run is reported by its exit code and the last 400 bytes of its combined
            // output; no probe is attempted.
            if (r.exitCode != 0) {
                found << QStringLiteral("exit %1: %2")
                             .arg(r.exitCode)
                             .arg(QString::fromUtf8(r.output.right(400)));
            } else {
                found = CheckOutput(job, states[job.profile], promises[job.profile]);
            }
            // Removing each output after its check keeps at most one output per worker on disk.
            QFile::remove(job.output);
            if (!found.isEmpty()) {
                std::lock_guard<std::mutex> guard(lock);
                faults[job.profile] = found;
            }
        }
    };
    // Both threads run the same loop until the shared index runs out; joining both before
    // reporting keeps faults single-threaded afterwards.
    std::thread a(worker), b(worker);
    a.join();
    b.join();

    for (auto it = faults.begin(); it != faults.end(); ++it) {
        const Job& job = jobs[NamedProfileNumbers().indexOf(it.key())];
        // One failure per faulty profile, with its faults joined by "; " and the argument list, so
        // the conversion can be repeated by hand.
        ADD_FAILURE() << "profile " << it.key() << " " << ProfileNameOf(it.key()).toStdString()
                      << ": " << it.value().join("; ").toStdString()
                      << "\n  arguments: " << job.args.join(' ').toStdString();
    }
}

}  // namespace
