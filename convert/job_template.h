#pragma once

#include <QString>
#include <QStringList>

#include "probe/probe_report.h"
#include "profiles/profile_selection.h"
#include "sources/row_records.h"

// The invocation of the encoder for one job. One instance is rewritten for
// every job of a run.
struct JobTemplate {
    QString SourceArg;   // source file, or the vts:// address of a DVD range
    QString TargetFile;  // full path of the output
    QString EncoderPath;
    QString ProgramFolder;  // working folder of the encoder
    QString VideoRateOption;
    QString AudioRateOption;
    qint64 DurationSeconds = 0;  // divisor of the progress
    bool SourceHasVideo = true;  // a sound file has none, and no profile can add one
    bool SourceHasAudio = false;
    bool DiscRange = false;  // the source is a sector range of a disc
    QString FormatOption;
    QString SizeOption;
    QString SampleRateOption;
    QString ChannelOption;
    QString AspectOption;
    QString LengthOption;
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
};

// Fills every option of a file job (source = the row's file) or a DVD job
// (source = the row's range of the disc). Creates the output folder and
// picks an output name that no file has yet.
JobTemplate BuildFileJob(const JobInputs& in, const QString& encoderPath,
                         const QString& programFolder);
JobTemplate BuildDvdJob(const JobInputs& in, const QString& encoderPath,
                        const QString& programFolder);

// The command line as text, the way it is shown and logged.
QString CommandLine(const JobTemplate& job);
// The same command as the argument list the encoder is started with: every
// path one argument, never through a shell.
QStringList ArgumentList(const JobTemplate& job);

// The pieces, exposed for their own sake.
QString SizeOption(const JobInputs& in);
QString AspectOption(const QString& sizeOption);
QString VideoRateOption(const JobInputs& in);
QString AudioRateOption(const JobInputs& in);
QString SampleRateOption(const QString& audioRateOption, const QString& extension);
QString ChannelOption(const JobInputs& in);
QString FormatOption(const JobInputs& in);
// The output folder a folder text names, absolute (a relative text, or one
// starting with "~", is taken from the home folder) and with a separator at
// its end. An empty text names the home folder: callers refuse it first.
QString OutputFolderOf(const QString& folderText);

// What the size and quality choices of a profile read from a row's source.
SourceValues ValuesOfSource(const SourceInfo& info);
// First candidate base + extension, then base_1, base_2, ... while taken.
QString FreeOutputName(const QString& folder, const QString& caption, const QString& extension);
// The hidden file an encoder with this process id writes the target to until
// the output is complete (".NAME.PID.RANDOM.part" beside the target); empty
// when there is none.
QString EncoderPartFile(const QString& target, qint64 processId);
