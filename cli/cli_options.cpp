/*
 * Reads the command line of the converter's CLI into CliOptions with QCommandLineParser. It checks
 * only the form of each value (whole numbers from 1, yes/no, auto, none, title lists) and leaves
 * profiles and choices to later checks. An unknown option is reported as typed, together with the
 * nearest known option name, which NearestOptionName finds by edit distance. The file also derives
 * the edition from the command name and checks an edition against the program folder's edition
 * info file. CliUsage returns the help text.
 */
#include "cli/cli_options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <algorithm>

#include "convert/at_once.h"
#include "editions/edition_info.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"

namespace {

// A positive whole number, or nothing.
std::optional<int> PositiveNumber(const QString& text) {
    bool ok = false;
    // The text is trimmed before toInt, so " 3 " gives 3. Zero, negatives, text that is not a
    // number and numbers too large for an int all give nothing.
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

QString EditionOfCommandName(const QString& argv0) {
    QString name = Editions::EditionNameFromArgv0(argv0);
    // A trailing "-cli" (four characters) is dropped from the name that
    // Editions::EditionNameFromArgv0 gives, so "x-cli" becomes "x".
    if (name.endsWith(QLatin1String("-cli")))
        name.chop(4);
    return name;
}

std::optional<CliOptions> ParseCliOptions(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    // A single-dash word such as -profile is read as --profile and not as a group of one-letter
    // flags; -h still works through the help option's short name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption profile(QStringLiteral("profile"), {}, QStringLiteral("N|NAME"));
    const QCommandLineOption size(QStringLiteral("size"), {}, QStringLiteral("WxH"));
    const QCommandLineOption video(QStringLiteral("video-quality"), {}, QStringLiteral("Q"));
    const QCommandLineOption audio(QStringLiteral("audio-quality"), {}, QStringLiteral("Q"));
    const QCommandLineOption channels(QStringLiteral("channels"), {}, QStringLiteral("C"));
    const QCommandLineOption audioTrack(QStringLiteral("audio-track"), {}, QStringLiteral("N"));
    const QCommandLineOption subtitle(QStringLiteral("subtitle"), {}, QStringLiteral("N"));
    const QCommandLineOption title(QStringLiteral("title"), {}, QStringLiteral("N"));
    const QCommandLineOption chapters(QStringLiteral("chapters"));
    const QCommandLineOption output(QStringLiteral("output"), {}, QStringLiteral("DIR"));
    const QCommandLineOption outputName(QStringLiteral("output-name"), {}, QStringLiteral("T"));
    const QCommandLineOption edition(QStringLiteral("edition"), {}, QStringLiteral("NAME"));
    const QCommandLineOption list(QStringLiteral("list-profiles"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), {}, QStringLiteral("N"));
    const QCommandLineOption keepHdr(QStringLiteral("keep-hdr"), {}, QStringLiteral("yes|no"));
    // help has two names, so both --help and -h set it.
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({profile, size, video, audio, channels, audioTrack, subtitle, title, chapters,
                       output, outputName, edition, list, json, dryRun, jobs, keepHdr, help,
                       version});
    // Parsing fails on an unknown option or on an option missing its value; only the first unknown
    // name is reported.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            *error = parser.errorText();
        } else {
            // As it was typed: with its dashes, and what was probably meant.
            const QString name = unknown.first();
            *error = QStringLiteral("unknown option %1%2").arg(name.size() == 1 ? "-" : "--", name);
            const QString nearest = NearestOptionName(name);
            if (!nearest.isEmpty())
                *error += QStringLiteral("; did you mean --%1?").arg(nearest);
        }
        return std::nullopt;
    }
    CliOptions o;
    o.help = parser.isSet(help);
    o.version = parser.isSet(version);
    o.editionGiven = parser.isSet(edition);
    // parse takes the first argument as the program's name, so the positional arguments are the
    // sources alone.
    o.sources = parser.positionalArguments();
    o.edition =
        parser.isSet(edition) ? parser.value(edition) : EditionOfCommandName(arguments.value(0));
    o.profile = parser.value(profile);
    o.size = parser.value(size);
    o.videoQuality = parser.value(video);
    o.audioQuality = parser.value(audio);
    o.channels = parser.value(channels);
    o.chapters = parser.isSet(chapters);
    o.outputFolder = parser.value(output);
    o.outputName = parser.value(outputName);
    o.listProfiles = parser.isSet(list);
    o.json = parser.isSet(json);
    o.dryRun = parser.isSet(dryRun);
    if (parser.isSet(keepHdr)) {
        // The answer is lowercased, so YES and No are accepted. keepHdr keeps its default, true,
        // when the option is absent.
        const QString answer = parser.value(keepHdr).toLower();
        if (answer != QLatin1String("yes") && answer != QLatin1String("no")) {
            *error =
                QStringLiteral("--keep-hdr takes yes or no, not \"%1\"").arg(parser.value(keepHdr));
            return std::nullopt;
        }
        o.keepHdr = answer == QLatin1String("yes");
    }

    // An option that is not set passes and leaves its default in place. A set option must be a
    // positive number, or *error gets a message chosen by the option's first name and the lambda
    // returns false.
    const auto number = [&](const QCommandLineOption& option, int* into) {
        if (!parser.isSet(option))
            return true;
        const std::optional<int> n = PositiveNumber(parser.value(option));
        if (!n && option.names().first() == QLatin1String("jobs"))
            *error = QStringLiteral("--jobs takes a whole number from 1 on or auto, not \"%1\"")
                         .arg(parser.value(option));
        else if (!n && option.names().first() == QLatin1String("subtitle"))
            *error = QStringLiteral("--subtitle takes a whole number from 1 on or none, not \"%1\"")
                         .arg(parser.value(option));
        else if (!n)
            *error = QStringLiteral("--%1 takes a whole number from 1 on, not \"%2\"")
                         .arg(option.names().first(), parser.value(option));
        else
            *into = *n;
        return n.has_value();
    };
    // "auto" in any case is tested first. An unset --jobs gives an empty value, which is not
    // "auto", and number then passes without a change, so jobs stays 1.
    if (parser.value(jobs).compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        o.jobs = kAtOnceAuto;
    else if (!number(jobs, &o.jobs))
        return std::nullopt;
    if (!number(audioTrack, &o.audioTrack))
        return std::nullopt;
    // "none" in any case leaves subtitle at 0; any other value must be a positive number.
    if (parser.isSet(subtitle) &&
        parser.value(subtitle).compare(QLatin1String("none"), Qt::CaseInsensitive) != 0 &&
        !number(subtitle, &o.subtitle))
        return std::nullopt;
    // --title may be given more than once, each time with a comma list: "--title 1,3 --title 5"
    // gives 1, 3, 5. Empty parts are skipped, so "1,,3" passes, while "1,x" fails and the message
    // quotes the whole value.
    for (const QString& value : parser.values(title)) {
        for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const std::optional<int> n = PositiveNumber(part);
            if (!n) {
                *error =
                    QStringLiteral("--title takes title numbers from 1 on, not \"%1\"").arg(value);
                return std::nullopt;
            }
            o.titles << *n;
        }
    }
    // Giving --output with a blank value is an error, not a fall back to the default folder.
    if (parser.isSet(output) && o.outputFolder.trimmed().isEmpty()) {
        *error = QStringLiteral("--output names no folder");
        return std::nullopt;
    }
    // Sources may be left out only for --help, --version and --list-profiles.
    if (!o.help && !o.version && !o.listProfiles && o.sources.isEmpty()) {
        *error = QStringLiteral("no source given: name video files, folders or DVD folders");
        return std::nullopt;
    }
    return o;
}

QString NearestOptionName(const QString& unknown) {
    static const QStringList names = {
        QStringLiteral("profile"),       QStringLiteral("size"),
        QStringLiteral("video-quality"), QStringLiteral("audio-quality"),
        QStringLiteral("channels"),      QStringLiteral("audio-track"),
        QStringLiteral("subtitle"),      QStringLiteral("title"),
        QStringLiteral("chapters"),      QStringLiteral("output"),
        QStringLiteral("output-name"),   QStringLiteral("edition"),
        QStringLiteral("list-profiles"), QStringLiteral("json"),
        QStringLiteral("dry-run"),       QStringLiteral("jobs"),
        QStringLiteral("keep-hdr"),      QStringLiteral("help"),
        QStringLiteral("version")};
    // Edits (insert, delete, change a letter) from one name to the other.
    const auto distance = [](const QString& a, const QString& b) {
        // This is a one-row edit distance: after step i, row[j] is the distance between the first
        // i letters of a and the first j of b, and diagonal holds the previous row's row[j-1]. The
        // letters of a are lowercased before they are compared with the lowercase names, so
        // "ouput" against "output" gives 1.
        QList<int> row(b.size() + 1);
        for (int j = 0; j <= b.size(); ++j)
            row[j] = j;
        for (int i = 1; i <= a.size(); ++i) {
            int diagonal = row[0];
            row[0] = i;
            for (int j = 1; j <= b.size(); ++j) {
                const int above = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                                   diagonal + (a[i - 1].toLower() == b[j - 1] ? 0 : 1)});
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    QString best;
    // Starting at 3 means only names within two edits are suggested, and the strict < keeps the
    // earliest name in the list on a tie: "job" gives "jobs", and "zzzz" gives nothing.
    int bestDistance = 3;
    for (const QString& name : names) {
        const int d = distance(unknown, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

QString UnknownEditionProblem(const QString& programFolder, const QString& edition) {
    QFile file(QDir(programFolder).filePath(keys::kEditionInfoFile));
    // A file that cannot be opened yields no problem here.
    if (!file.open(QIODevice::ReadOnly))
        return {};  // nothing to tell by: the edition's own checks speak later
    QStringList known;
    // The edition is known when any record's key matches it exactly; otherwise the message lists
    // every key in the file's order.
    for (const EditionInfoRecord& record : DecodeEditionRecords(file.readAll())) {
        if (record.editionKey == edition)
            return {};
        known << record.editionKey;
    }
    return QStringLiteral("there is no edition \"%1\"; the editions: %2")
        .arg(edition, known.join(QStringLiteral(", ")));
}

QString CliUsage() {
    // The exit statuses follow BatchRun's 128 + signal: SIGINT (2) gives 130, SIGTERM (15) gives
    // 143 and SIGHUP (1) gives 129.
    return QStringLiteral(
        "Usage: video-converter-cli [OPTIONS] SOURCE...\n"
        "Converts video files, the videos of folders and DVD titles with the program's\n"
        "profiles, without a window.\n"
        "\n"
        "Sources: video files, folders (their video files), DVD folders or VIDEO_TS\n"
        "folders (every title), IFO files.\n"
        "  --title N            only title N of a disc (again, or N,M, for more)\n"
        "  --chapters           one output per chapter instead of per title\n"
        "  --audio-track N      a disc's Nth audio stream (default: the first)\n"
        "  --subtitle N|none    burn in a disc's Nth subtitle stream (default: none)\n"
        "Choices:\n"
        "  --profile N|NAME     profile number or name as --list-profiles shows it\n"
        "                       (default: the edition's own)\n"
        "  --size WxH|original  picture size, one of the profile's (pal, ntsc for discs)\n"
        "  --video-quality Q    higher, high, normal, low, lower or original\n"
        "  --audio-quality Q    the same steps for the sound\n"
        "  --channels C         mono or stereo\n"
        "  --keep-hdr yes|no    HDR sources stay HDR (10-bit) in the H.265, AV1 and VP9\n"
        "                       profiles (default yes); no, and in every other profile,\n"
        "                       they become ordinary pictures\n"
        "  --edition NAME       the edition whose defaults apply (default: the name the\n"
        "                       command is started under, less \"-cli\")\n"
        "Output:\n"
        "  --output DIR         the folder the outputs go to (default: the edition's\n"
        "                       default folder); nothing is written anywhere else\n"
        "  --output-name T      output names from T: {name} the row's name (a file's\n"
        "                       name without extension, Title_01, Chapter_02), {source}\n"
        "                       the source file's or disc folder's name, {profile} the\n"
        "                       profile number. An existing file is never replaced: the\n"
        "                       output then takes NAME_1, NAME_2, ...\n"
        "Run:\n"
        "  --jobs N             N conversions at once (default 1); auto: as the window's\n"
        "                       Auto, long large videos alone, the others side by side\n"
        "  --dry-run            print the encoder command lines and output names only\n"
        "  --json               one JSON object per line for every event\n"
        "  --list-profiles      the profiles: number, category, name, extension, sizes\n"
        "                       and quality steps (with --json as JSON)\n"
        "  --version            the program's version\n"
        "\n"
        "Progress and results go to standard output (only JSON lines with --json),\n"
        "errors and failed jobs to standard error.\n"
        "Exit status: 0 every job finished, 1 a job failed, 2 usage error,\n"
        "130/143/129 stopped by SIGINT/SIGTERM/SIGHUP.\n");
}
