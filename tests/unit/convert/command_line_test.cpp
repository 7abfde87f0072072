/*
 * Checks how a job is built from a profile state and a source, and how it is shown and passed to
 * the encoder. BuildFileJob and BuildDvdJob turn JobInputs into a JobTemplate. CommandLine renders
 * that as one display string, starting with the encoder path and quoting paths that contain
 * blanks. ArgumentList gives the encoder's words without the encoder path. Helpers such as
 * SampleRateOf, AspectOf, PictureSizeOf, OutputFolderOf, FreeOutputName and EncoderPartFile are
 * checked alone on worked values. Profiles are built by hand here, so each test fixes exactly the
 * list indexes it needs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "convert/job_template.h"
#include "profiles/profile_table.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A profile state as a selection leaves it, with the lists chosen by hand.
ProfileState Profile(int n, const QStringList& sizes, int size, int video, int audio, int channel,
                     const QString& fragment = " -vcodec mpeg4 -acodec libmp3lame") {
    ProfileState p;
    p.selectedProfile = n;
    p.displayName = ProfileNameOf(n);
    p.encoderOptions = fragment;
    p.choices.size.items = sizes;
    p.choices.size.selected = size;
    p.choices.video.selected = video;
    p.choices.audio.selected = audio;
    p.choices.channel.selected = channel;
    // Five video bitrate slots, one per quality index 0 to 4. The AMR test replaces slot 0 with
    // "*" to get no video rate.
    p.videoBitrateSlots = {"600", "500", "400", "300", "200"};
    return p;
}

JobInputs Inputs(const ProfileState& p, const QString& folder, const QString& caption = "clip") {
    // The profile is held by pointer, so the ProfileState must outlive every job built from these
    // inputs. The source is a one-minute 640x480 clip at 1000 video and 96 audio.
    JobInputs in;
    in.profile = &p;
    in.outputFolderText = folder;
    in.caption = caption;
    in.source.SourcePath = "/videos/clip.mp4";
    in.source.FrameSize = "640x480";
    in.source.DurationText = "00:01:00";
    in.source.VideoBitrate = "1000";
    in.source.AudioBitrate = "96";
    return in;
}

}  // namespace

TEST(CommandLine, FileJobWithNormalQualitiesStereoAnd640x480) {
    QTemporaryDir out;
    // Profile 2 is set to size index 1 (640x480), video 2, audio 2 and channel 1. Channel index 1
    // gives "-ac 2", and 640/480 gives aspect 1.3333.
    const ProfileState p = Profile(2, {"320x240", "640x480"}, 1, 2, 2, 1);
    const JobTemplate job = BuildFileJob(Inputs(p, out.path()), "/opt/vc/register.dat", "/opt/vc");
    // The doubled blanks after -y and around -ar belong to the display text only; the argument
    // list below has no empty words. The encoder path starts the text but is absent from the
    // arguments.
    EXPECT_EQ(CommandLine(job),
              "/opt/vc/register.dat -y  -i /videos/clip.mp4 -r 25 -b 1598000 -ab 128000 -ac 2"
              " -aspect 1.3333 -s 640x480  -ar 44100  -vcodec mpeg4 -acodec libmp3lame -sn " +
                  out.path() + "/clip.avi");
    // "00:01:00" is read as 60 seconds.
    EXPECT_EQ(job.DurationSeconds, 60);
    EXPECT_EQ(ArgumentList(job), (QStringList{"-y",
                                              "-i",
                                              "/videos/clip.mp4",
                                              "-r",
                                              "25",
                                              "-b",
                                              "1598000",
                                              "-ab",
                                              "128000",
                                              "-ac",
                                              "2",
                                              "-aspect",
                                              "1.3333",
                                              "-s",
                                              "640x480",
                                              "-ar",
                                              "44100",
                                              "-vcodec",
                                              "mpeg4",
                                              "-acodec",
                                              "libmp3lame",
                                              "-sn",
                                              out.path() + "/clip.avi"}));
}

TEST(CommandLine, PathsWithBlanksAreQuotedInTheTextAndWholeInTheArguments) {
    QTemporaryDir out;
    const QString folder = out.path() + "/my videos";
    const ProfileState p = Profile(2, {"320x240"}, 0, 2, 2, 1);
    JobInputs in = Inputs(p, folder, "summer trip");
    in.source.SourcePath = "/home/me/summer trip.mov";
    const JobTemplate job = BuildFileJob(in, "/opt/my vc/register.dat", "/opt/my vc");
    const QString line = CommandLine(job);
    // In the display text, the encoder, source and target paths are wrapped in double quotes
    // because they contain blanks.
    EXPECT_TRUE(line.startsWith("\"/opt/my vc/register.dat\" -y  -i \"/home/me/summer trip.mov\""));
    EXPECT_TRUE(line.endsWith("-sn \"" + folder + "/summer trip.avi\""));
    // Building a job makes nothing (a dry run builds them too): the run makes the folder.
    EXPECT_FALSE(QDir(folder).exists());
    const QStringList args = ArgumentList(job);
    // Here the same paths stay single words, blanks included, since the arguments are passed
    // without a shell.
    EXPECT_EQ(args[2], "/home/me/summer trip.mov");
    EXPECT_EQ(args.last(), folder + "/summer trip.avi");
}

TEST(CommandLine, TheProfilesOwnOptionsAreShownAsWrittenAndPassedWordByWord) {
    QTemporaryDir out;
    // The fragment contains a double blank, a tab and a trailing blank to show the two treatments.
    const ProfileState p = Profile(2, {"640x480"}, 0, 2, 2, 1, "-f avi  -vcodec\tmpeg4 ");
    JobTemplate job = BuildFileJob(Inputs(p, out.path()), "/e", "/f");
    // The fragment appears in the text exactly as written, tab included.
    EXPECT_TRUE(CommandLine(job).contains("-s 640x480  -ar 44100 -f avi  -vcodec\tmpeg4  -sn "))
        << CommandLine(job).toStdString();
    const QStringList args = ArgumentList(job);
    // In the arguments, the same fragment is split at any whitespace into four words with no empty
    // ones, placed before -sn and the target.
    EXPECT_EQ(args.mid(args.size() - 6),
              (QStringList{"-f", "avi", "-vcodec", "mpeg4", "-sn", out.path() + "/clip.avi"}));
    EXPECT_EQ(ProfileWords(job), (QStringList{"-f", "avi", "-vcodec", "mpeg4"}));
}

TEST(CommandLine, DiscProfilesGetOnlyChannelsAndTheTarget) {
    QTemporaryDir out;
    // Disc profiles 112, 113 and 114 take their size list as PAL/NTSC. Their bitrate, size, aspect
    // and sample rate options are dropped, as is the profile fragment ("ignored" becomes an empty
    // ProfileOptions).
    ProfileState p = Profile(112, {"PAL", "NTSC"}, 0, 2, 2, 0, "ignored");
    p.choices.video.enabled = p.choices.audio.enabled = p.choices.channel.enabled = false;
    JobTemplate job = BuildFileJob(Inputs(p, out.path()), "/e", "/f");
    EXPECT_EQ(job.VideoBitrate, 0);
    EXPECT_EQ(job.FrameRate, 0);
    EXPECT_FALSE(job.AudioBitrate);
    EXPECT_FALSE(job.Size);
    EXPECT_EQ(job.Aspect, 0);
    EXPECT_EQ(job.SampleRate, 0);
    EXPECT_EQ(job.Channels, 1);
    EXPECT_EQ(job.DiscTarget, "pal-vcd");
    EXPECT_EQ(job.ProfileOptions, "");
    // After -y, -i and the source come only "-ac 1" (channel index 0) and the -target value built
    // from the standard and the disc kind.
    EXPECT_EQ(ArgumentList(job).mid(3, 4), (QStringList{"-ac", "1", "-target", "pal-vcd"}));
    p = Profile(114, {"PAL", "NTSC"}, 1, 2, 2, 1);
    // Size index 1 selects NTSC, so profile 114 gives ntsc-dvd, while 113 at index 0 gives
    // pal-svcd.
    EXPECT_EQ(BuildFileJob(Inputs(p, out.path()), "/e", "/f").DiscTarget, "ntsc-dvd");
    p = Profile(113, {"PAL", "NTSC"}, 0, 2, 2, 1);
    EXPECT_EQ(BuildFileJob(Inputs(p, out.path()), "/e", "/f").DiscTarget, "pal-svcd");
}

TEST(CommandLine, AmrOutputsAreMonoAt8000WithAmrRates) {
    QTemporaryDir out;
    const int expected[] = {12200, 10200, 7400, 5900, 4750};
    for (int q = 0; q < 5; ++q) {
        // For profile 8, audio index q maps to the five AMR rates, from 12200 at q 0 down to 4750
        // at q 4. Mono and 8000 Hz are forced whatever the channel index is.
        const ProfileState p = Profile(8, {"176x144", "352x288"}, 0, 2, q, 1);  // .3gp
        const JobTemplate job = BuildFileJob(Inputs(p, out.path()), "/e", "/f");
        EXPECT_EQ(job.AudioBitrate, expected[q]);
        EXPECT_EQ(job.Channels, 1);
        EXPECT_EQ(job.SampleRate, 8000);
        // The video rate is the video part alone, never reduced by the plain audio rate.
        EXPECT_EQ(job.VideoBitrate, 480000);
        EXPECT_EQ(job.FrameRate, 25);
    }
    // With size disabled and slot 0 set to "*", profile 71 carries no video rate and no size,
    // takes audio index 0 as 12200 and writes a .amr file.
    ProfileState amr = Profile(71, {}, -1, 0, 0, 1);  // BlackBerry AMR audio
    amr.videoBitrateSlots[0] = "*";
    amr.choices.size.enabled = false;
    const JobTemplate job = BuildFileJob(Inputs(amr, out.path()), "/e", "/f");
    EXPECT_EQ(job.VideoBitrate, 0);
    EXPECT_FALSE(job.Size);
    EXPECT_EQ(job.AudioBitrate, 12200);
    EXPECT_TRUE(job.TargetFile.endsWith("/clip.amr"));
}

TEST(CommandLine, SampleRateFollowsTheAudioRate) {
    // Above 64000 bit/s gives 44100 Hz and 320000 gives 48000. 64000 and below gives 22050, as
    // 64000 against 64001 shows, and no audio rate gives 0.
    EXPECT_EQ(SampleRateOf(320000, ".avi"), 48000);
    EXPECT_EQ(SampleRateOf(192000, ".avi"), 44100);
    EXPECT_EQ(SampleRateOf(64000, ".avi"), 22050);
    EXPECT_EQ(SampleRateOf(64001, ".avi"), 44100);
    EXPECT_EQ(SampleRateOf(std::nullopt, ".avi"), 0);
}

TEST(CommandLine, AspectOfTheChosenSize) {
    const auto aspect = [](int width, int height) {
        JobTemplate job;
        job.Size = PictureSize{width, height};
        // The job is built by hand with only a size, so the lambda tests AspectOf and the
        // "-aspect" word alone.
        job.Aspect = AspectOf(job.Size);
        const QStringList args = ArgumentList(job);
        const qsizetype at = args.indexOf("-aspect");
        return at < 0 ? QString() : args.value(at + 1);
    };
    EXPECT_EQ(aspect(320, 240), "1.3333");
    // 720/576 = 1.25, written with four decimals as "1.2500".
    EXPECT_EQ(aspect(720, 576), "1.2500");
    EXPECT_EQ(aspect(1920, 1080), "1.7778");
    EXPECT_EQ(aspect(1920, 100), "19.2000");
    // Five significant digits first, then four decimals.
    EXPECT_EQ(aspect(12345670, 1000000), "12.3460");
    // No ratio, no option.
    EXPECT_EQ(aspect(320, 0), "");
    EXPECT_EQ(aspect(0, 240), "");
    // A zero width or height, or no size at all, gives aspect 0, and then no -aspect option is
    // sent.
    EXPECT_EQ(AspectOf(std::nullopt), 0);
}

TEST(CommandLine, SizeEntriesLoseTheirRemarkAndTheSourceSizeIsTaken) {
    QTemporaryDir out;
    // The size list holds a size with a parenthesised remark and an entry that means the source's
    // own size.
    ProfileState p = Profile(2, {"320x240(QVGA)", "The original width and height"}, 0, 2, 2, 1);
    const auto size = [&] {
        const std::optional<PictureSize> s = PictureSizeOf(Inputs(p, out.path()));
        return s ? QStringLiteral("%1x%2").arg(s->width).arg(s->height) : QString();
    };
    // "(QVGA)" is dropped, leaving 320x240.
    EXPECT_EQ(size(), "320x240");
    p.choices.size.selected = 1;
    // Index 1 takes the source's FrameSize, 640x480. Once the size list is disabled, no size is
    // chosen at all.
    EXPECT_EQ(size(), "640x480");
    p.choices.size.enabled = false;
    EXPECT_EQ(size(), "");
}

TEST(CommandLine, SourceQualitiesSendTheSourceRates) {
    QTemporaryDir out;
    // Index 5 of each quality list is set to the entries below, spelled exactly as the code
    // matches them.
    ProfileState p = Profile(3, {"640x480"}, 0, 5, 5, 0);
    p.choices.video.items = QStringList{"a", "b", "c", "d", "e", "The Original Video Quliay"};
    p.choices.audio.items = QStringList{"a", "b", "c", "d", "e", "The Original Audio Quliay"};
    const JobTemplate job = BuildFileJob(Inputs(p, out.path()), "/e", "/f");
    // Those entries send the source's rates, in kbit/s scaled to bit/s: "1000" becomes 1000000 and
    // "96" becomes 96000. 96000 then gives 44100 Hz, and channel index 0 gives one channel.
    EXPECT_EQ(job.VideoBitrate, 1000000);
    EXPECT_EQ(job.AudioBitrate, 96000);
    EXPECT_EQ(job.SampleRate, 44100);
    EXPECT_EQ(job.Channels, 1);
}

TEST(OutputNames, TakenNamesAreNumbered) {
    QTemporaryDir out;
    // OutputFolderOf ends the folder with one separator, so names are appended directly, and
    // applying it again adds nothing.
    const QString folder = OutputFolderOf(out.path());
    EXPECT_EQ(OutputFolderOf(folder), folder);  // no second separator
    EXPECT_EQ(FreeOutputName(folder, "clip", ".avi"), folder + "clip.avi");
    QFile(folder + "clip.avi").open(QIODevice::WriteOnly);
    // A taken name gets _1, then _2, counting up until a name is free.
    EXPECT_EQ(FreeOutputName(folder, "clip", ".avi"), folder + "clip_1.avi");
    QFile(folder + "clip_1.avi").open(QIODevice::WriteOnly);
    EXPECT_EQ(FreeOutputName(folder, "clip", ".avi"), folder + "clip_2.avi");
    // A caption is a name, never a path out of the folder.
    const QString escaping = FreeOutputName(folder, "../../etc/passwd", ".avi");
    // A caption full of "../" still lands directly inside the folder.
    EXPECT_EQ(QFileInfo(escaping).absolutePath() + "/", folder) << escaping.toStdString();
    EXPECT_FALSE(escaping.contains("../"));
}

TEST(OutputNames, LongTitlesAreCutToTheFolderLimitKeepingNumberAndExtension) {
    QTemporaryDir out;
    const QString folder = OutputFolderOf(out.path());
    const auto bytes = [](const QString& path) {
        return QFile::encodeName(QFileInfo(path).fileName()).size();
    };
    // The limit is 255 bytes per file name.
    const QString cjk(83, QChar(0x6F22));  // 249 bytes in UTF-8
    const QString title = cjk + "x";       // 250
    const QString first = FreeOutputName(folder, title, ".avi");
    // 250 bytes of title plus ".avi" is 254 bytes, so the first name is used unchanged.
    EXPECT_EQ(first, folder + title + ".avi");  // 254 bytes fit as they are
    ASSERT_TRUE(QFile(first).open(QIODevice::WriteOnly));

    // The numbered name would be 256 bytes: the title loses whole characters, the number and
    // the extension stay, and the free-name check looks at the cut name.
    const QString second = FreeOutputName(folder, title, ".avi");
    EXPECT_LE(bytes(second), 255);
    // The cut keeps 82 of the 83 characters and drops the trailing x, then adds "_1.avi".
    EXPECT_TRUE(second.endsWith(QString(cjk.left(82)) + "_1.avi")) << second.toStdString();
    ASSERT_TRUE(QFile(second).open(QIODevice::WriteOnly)) << "the cut name is a legal name";
    EXPECT_TRUE(FreeOutputName(folder, title, ".avi").endsWith("_2.avi"));
    const QString longer = FreeOutputName(folder, QString(100, QChar(0x6F22)), ".mp4");
    // A 100-character title is cut to 83 characters: 249 bytes plus ".mp4" is 253, while 84
    // characters would make 256.
    EXPECT_EQ(longer, folder + QString(83, QChar(0x6F22)) + ".mp4");

    // The encoder cuts its part file's name the same way; the program still finds it.
    const QString part = folder + "." + cjk.left(76) + ".4242.AbCd1234.part";
    ASSERT_TRUE(QFile(part).open(QIODevice::WriteOnly));
    EXPECT_EQ(EncoderPartFile(first, 4242), part);
    // When no part file matches, an empty string is returned.
    EXPECT_EQ(EncoderPartFile(folder + "other.avi", 4242), QString());
}

TEST(OutputNames, DvdChapterRowsLoseTheirLeadingBlanks) {
    QTemporaryDir out;
    ProfileState p = Profile(114, {"PAL", "NTSC"}, 0, 2, 2, 1);
    p.displayName = ProfileNameOf(114);  // .vob
    // The chapter caption starts with two blanks, which must not reach the file name.
    JobInputs in = Inputs(p, out.path(), "  Chapter_03");
    in.dvdEdition = true;
    in.convertInfo.IfoPath = out.path() + "/VIDEO_TS/VTS_01_0.IFO";
    in.convertInfo.AudioCode = "0x80";
    in.convertInfo.BeginSecond = 10;
    in.convertInfo.EndSecond = 75;
    in.titleRef.BeginSector = 100;
    in.titleRef.EndSector = 900;
    JobTemplate job = BuildDvdJob(in, "/e", "/f");
    EXPECT_EQ(job.TargetFile, OutputFolderOf(out.path()) + "Chapter_03.vob");
    // The length is EndSecond minus BeginSecond: 75 - 10 = 65.
    EXPECT_EQ(job.LengthSeconds, 65);
    EXPECT_EQ(job.DurationSeconds, 65);
    // The source argument packs the title set 01 from VTS_01_0.IFO, the two sectors and the audio
    // code, followed by the folder that holds VIDEO_TS.
    EXPECT_EQ(job.SourceArg, "vts://01*100*900*0x80*0*/" + out.path());
    QFile(job.TargetFile).open(QIODevice::WriteOnly);
    // A DVD target is numbered like a file target once the first name is taken.
    EXPECT_EQ(BuildDvdJob(in, "/e", "/f").TargetFile,
              OutputFolderOf(out.path()) + "Chapter_03_1.vob");
}

// An HDR source keeps its HDR only in the profiles whose codec carries it, and only while the
// user keeps it; an ordinary source's command never changes.
TEST(CommandLine, KeepHdrOnlyForHdrSourcesInProfilesThatCarryIt) {
    QTemporaryDir out;
    const ProfileState hevc = Profile(134, {"1280x720"}, 0, 2, 2, 1,
                                      " -f matroska -vcodec libx265 -preset fast -pix_fmt yuv420p");
    const ProfileState h264 =
        Profile(139, {"1280x720"}, 0, 2, 2, 1, " -f matroska -vcodec libx264 -profile:v high");
    // Reports whether the arguments contain "-hdr keep". Of the four cases, only the libx265
    // profile with an HDR source and keepHdr set gives it; an empty Colour or the libx264 profile
    // never does.
    const auto keeps = [&](const ProfileState& p, const QString& colour, bool keepHdr) {
        JobInputs in = Inputs(p, out.path());
        in.source.Colour = colour;
        in.keepHdr = keepHdr;
        const QStringList args = ArgumentList(BuildFileJob(in, "/e", "/f"));
        return args.contains("-hdr") && args[args.indexOf("-hdr") + 1] == "keep";
    };
    EXPECT_TRUE(keeps(hevc, "HDR (HLG)", true));
    EXPECT_FALSE(keeps(hevc, "HDR (HLG)", false));
    EXPECT_FALSE(keeps(hevc, "", true));
    EXPECT_FALSE(keeps(h264, "HDR (PQ, BT.2020, 10-bit, 1000 nits)", true));
}
