#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line of video-converter-cli asks for, as given; the
// profile and the choices are checked against the profile table later.
struct CliOptions {
    QStringList sources;
    QString edition;  // the name the command was started under unless --edition
    QString profile;  // number or name as the chooser shows it; empty: the edition's
    QString size;
    QString videoQuality;
    QString audioQuality;
    QString channels;
    int audioTrack = 0;  // 1..: a disc's audio stream; 0: the first, as listed
    int subtitle = 0;    // 1..: a disc's subtitle stream; 0: none
    QList<int> titles;   // empty: every title
    bool chapters = false;
    QString outputFolder;  // empty: the default folder
    QString outputName;    // template of the output names; empty: the row's name
    bool listProfiles = false;
    bool json = false;
    bool dryRun = false;
    int jobs = 1;         // conversions at once; 0: auto
    bool keepHdr = true;  // --keep-hdr: HDR stays HDR in the H.265, AV1 and VP9 profiles
    bool help = false;
    bool version = false;
    bool editionGiven = false;  // --edition was on the command line
};

// The options of arguments (argv[0] first), or nothing with the reason in
// *error: a usage error.
std::optional<CliOptions> ParseCliOptions(const QStringList& arguments, QString* error);

// The nearest option name to an unknown one (a slip of two letters at most), or nothing.
QString NearestOptionName(const QString& unknown);

// Why edition is none of the editions the program folder knows, listing them; empty
// when it is one.
QString UnknownEditionProblem(const QString& programFolder, const QString& edition);

// What --help prints.
QString CliUsage();

// The edition a command name stands for: "video-converter-cli" is the
// general edition, "dvd-video-converter-cli" the DVD edition's command.
QString EditionOfCommandName(const QString& argv0);
