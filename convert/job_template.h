#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "probe/probe_report.h"
#include "profiles/profile_selection.h"
#include "sources/job_row.h"
#include "sources/row_records.h"

// A picture size as the encoder is asked for it.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The invocation of the encoder for one job: what it reads and writes, and what it is asked
// for. ArgumentList renders the command from these fields; nothing else writes or reads
// the command's text. A field at its default asks for nothing. One instance is rewritten
// for every job of a run.
struct JobTemplate {
    QString SourceArg;   // input address: the source file, or the vts:// address of a DVD range
    QString TargetFile;  // full path of the output
    QString EncoderPath;
    QString ProgramFolder;               // working folder of the encoder
    std::optional<PictureSize> Size;     // none: the source's own, or the disc standard's
    double Aspect = 0;                   // picture width over height; 0: none asked
    int FrameRate = 0;                   // pictures a second; 0: the source's
    qint64 VideoBitrate = 0;             // bit/s; 0: none asked
    std::optional<qint64> AudioBitrate;  // bit/s; none for kept sound (lossless, disc)
    int SampleRate = 0;                  // Hz; 0: the encoder's choice
    int Channels = 0;                    // 0: the encoder's choice
    QString DiscTarget;                  // a disc profile's standard: "pal-vcd", "ntsc-dvd", ...
    // The profile's own options, as its block of the option file writes them: words the
    // encoder gets one by one, shown as they are written.
    QString ProfileOptions;
    std::optional<qint64> StartSeconds;   // where in a file the output begins
    std::optional<qint64> LengthSeconds;  // how much of a disc range or a file is converted
    int Cores = 0;                        // the cores the job may keep busy; 0: all
    // An HDR source stays HDR (the profile's codec and format carry it); otherwise the
    // encoder makes its pictures ordinary.
    bool KeepHdr = false;
    qint64 DurationSeconds = 0;  // divisor of the progress
    bool SourceHasVideo = true;  // a sound file has none, and no profile can add one
    bool SourceHasAudio = false;
    bool DiscRange = false;  // the source is a sector range of a disc
    // What the output is named after, so that a run can give its rows' outputs names
    // together (empty for a job made by hand: its TargetFile stands).
    QString OutputFolder;  // absolute, with a separator at its end
    QString OutputCaption;
    QString OutputExtension;
    // The output's size as the profile's bit rate over DurationSeconds makes it; 0 when the
    // length is unknown.
    qint64 EstimatedBytes = 0;
};

// What a job is made from: the chosen profile and lists, and the row.
struct JobInputs {
    const ProfileState* profile = nullptr;
    bool dvdEdition = false;
    QString outputFolderText;  // the output folder of the run
    QString caption;           // the row's title
    SourceInfo source;
    ConvertInfo convertInfo;  // DVD rows
    TitleRef titleRef;        // DVD rows
    FileCut fileCut;          // file rows: the part converted
    bool keepHdr = true;      // the user's choice for the profiles that can keep HDR
};

// Profiles of today's formats whose codec carries HDR (H.265, AV1, VP9): the ones where
// "Keep HDR" applies.
bool ProfileCanKeepHdr(int profile, const QString& encoderOptions);

// Fills every option of a file job (source = the row's file) or a DVD job
// (source = the row's range of the disc). Picks an output name that no file
// has yet; creates nothing (the run makes the folder when a job starts).
JobTemplate BuildFileJob(const JobInputs& in, const QString& encoderPath,
                         const QString& programFolder);
JobTemplate BuildDvdJob(const JobInputs& in, const QString& encoderPath,
                        const QString& programFolder);

// The command as the encoder is started with it: every path one argument, never through a
// shell.
QStringList ArgumentList(const JobTemplate& job);
// The same command as text, the way it is shown and logged: the encoder first, paths with
// blanks quoted.
QString CommandLine(const JobTemplate& job);
// The profile's own options, word by word, as the encoder gets them.
QStringList ProfileWords(const JobTemplate& job);

// The size a picture of the source's size, shown at displayAspect ("16:9"; empty: square
// pixels), takes inside bound: its shape kept, even sides, never larger than it is shown.
std::optional<PictureSize> FitPicture(const PictureSize& source, const QString& displayAspect,
                                      const PictureSize& bound);

// What the choices ask for, exposed for their own sake.
std::optional<PictureSize> PictureSizeOf(const JobInputs& in);
// Width over height to five significant digits; 0 without a real size.
double AspectOf(const std::optional<PictureSize>& size);
qint64 VideoBitrateOf(const JobInputs& in);
std::optional<qint64> AudioBitrateOf(const JobInputs& in);
int SampleRateOf(const std::optional<qint64>& audioBitrate, const QString& extension);
int ChannelsOf(const JobInputs& in);
QString DiscTargetOf(const JobInputs& in);

// The output folder a folder text names, absolute (a relative text, or one
// starting with "~", is taken from the home folder) and with a separator at
// its end. An empty text names the home folder: callers refuse it first.
QString OutputFolderOf(const QString& folderText);

// What the size and quality choices of a profile read from a row's source.
SourceValues ValuesOfSource(const SourceInfo& info);
// First candidate base + extension, then base_1, base_2, ... while taken (by a file or a link
// of that name, or as the taken function says). Names are cut to the folder's limit by whole
// characters, never the number or the extension.
QString FreeOutputName(const QString& folder, const QString& caption, const QString& extension);
QString FreeOutputName(const QString& folder, const QString& caption, const QString& extension,
                       const std::function<bool(const QString&)>& taken);
// The first candidate of FreeOutputName: the name the caption gives when nothing has it yet.
QString PlainOutputName(const QString& folder, const QString& caption, const QString& extension);
// A file or a link (even a dangling one) of that name is there.
bool OutputNameExists(const QString& path);
// The hidden file an encoder with this process id writes the target to until
// the output is complete (".NAME.PID.RANDOM.part" beside the target); empty
// when there is none.
QString EncoderPartFile(const QString& target, qint64 processId);
