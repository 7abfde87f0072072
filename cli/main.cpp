// video-converter-cli: the program's profiles, job template and run from a
// terminal, a script or a server, without a window or a display.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/batch_run.h"
#include "cli/batch_sources.h"
#include "cli/cli_options.h"
#include "cli/profile_listing.h"
#include "cli/progress_printer.h"
#include "convert/job_template.h"
#include "desktop/quit_signals.h"
#include "editions/editions.h"
#include "profiles/profile_table.h"
#include "settings/settings.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Complain(const QString& text, int status) {
    std::fprintf(stderr, "video-converter-cli: %s\n", qUtf8Printable(text));
    if (status == kUsage)
        std::fputs("Try 'video-converter-cli --help'.\n", stderr);
    return status;
}

void Print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("video-converter"));
    QCoreApplication::setOrganizationName(QStringLiteral("Lumeno"));

    QString error;
    const std::optional<CliOptions> options =
        ParseCliOptions(QCoreApplication::arguments(), &error);
    if (!options)
        return Complain(error, kUsage);
    if (options->help) {
        Print(CliUsage());
        return 0;
    }
    if (options->version) {
        Print(QStringLiteral("video-converter-cli %1\n").arg(QLatin1String(VC_VERSION)));
        return 0;
    }

    const QString programFolder = QCoreApplication::applicationDirPath();
    // An edition named by hand must be one of the program's: a slip would otherwise give
    // another edition's defaults without a word.
    if (options->editionGiven) {
        const QString known = UnknownEditionProblem(programFolder, options->edition);
        if (!known.isEmpty())
            return Complain(known, kUsage);
    }
    const QString encoderPath = programFolder + QStringLiteral("/register.dat");
    const bool dvdEdition = Editions::IsDvdEdition(options->edition);

    if (options->listProfiles) {
        QList<ListedProfile> profiles;
        if (!ListProfiles(programFolder, dvdEdition, &profiles, &error))
            return Complain(error, kFailed);
        Print(options->json ? ProfileJson(profiles) : ProfileTable(profiles));
        return 0;
    }

    // The profile and the choices are checked once, before any source is read.
    const QString profileText = options->profile.isEmpty()
                                    ? QString::number(EditionDefaultProfile(options->edition))
                                    : options->profile;
    const std::optional<int> profile = ResolveProfile(profileText, &error);
    if (!profile)
        return Complain(error, kUsage);
    BatchSettings settings;
    settings.profile = *profile;
    settings.choices = {options->size, options->videoQuality, options->audioQuality,
                        options->channels};
    {
        ProfileState state;
        if (!SelectProfileForRow(state, *profile, programFolder, dvdEdition, std::nullopt, &error))
            return Complain(error, kFailed);
        if (!ApplyChoiceArguments(settings.choices, state, &error))
            return Complain(error, kUsage);
    }
    settings.outputName = options->outputName;
    const QString nameProblem = OutputNameProblem(settings.outputName);
    if (!nameProblem.isEmpty())
        return Complain(nameProblem, kUsage);
    // A folder named on the command line is taken from the working folder, as
    // by any command.
    settings.outputFolder = OutputFolderOf(
        options->outputFolder.isEmpty() ? DefaultOutputFolder()
                                        : QDir::current().absoluteFilePath(options->outputFolder));
    if (!options->dryRun) {
        std::error_code why;
        std::filesystem::create_directories(QFile::encodeName(settings.outputFolder).constData(),
                                            why);
        if (why || !QFileInfo(settings.outputFolder).isDir())
            return Complain(QStringLiteral("cannot make the output folder %1: %2")
                                .arg(settings.outputFolder,
                                     why ? QString::fromLocal8Bit(why.message().c_str())
                                         : QStringLiteral("a file of that name is in the way")),
                            kFailed);
    }
    settings.dvdEdition = dvdEdition;
    settings.encoderPath = encoderPath;
    settings.programFolder = programFolder;
    settings.jobs = options->jobs;
    settings.keepHdr = options->keepHdr;

    DiscChoices disc;
    disc.titles = options->titles;
    disc.chapters = options->chapters;
    disc.audioTrack = options->audioTrack;
    disc.subtitle = options->subtitle;
    BatchSources sources(encoderPath, programFolder, disc);

    // SIGINT, SIGTERM and SIGHUP stop the run (an ignored one stays ignored:
    // nohup, SSH sessions); the probe or the encoders are stopped first.
    QuitSignals quitSignals;
    int signal = 0;
    std::unique_ptr<ProgressPrinter> printer;
    std::unique_ptr<BatchRun> batch;
    QObject::connect(&quitSignals, &QuitSignals::Received, &app, [&](int received) {
        if (signal == 0)
            signal = received;
        sources.Stop();
        if (batch)
            batch->Stop(received);
    });

    // Once every source is read: the check of the disc options, then the dry run or the run.
    // The one event loop below ends with the exit status.
    QObject::connect(&sources, &BatchSources::Done, &app, [&] {
        std::vector<BatchRow>& rows = sources.Rows();
        // Titles and chapters are a disc's: asked of plain files, they would be ignored.
        if (signal == 0 && (!options->titles.isEmpty() || options->chapters)) {
            const QString notDisc = sources.FirstNonDiscSource();
            if (!notDisc.isEmpty()) {
                QCoreApplication::exit(Complain(
                    QStringLiteral("%1 applies to DVD folders and IFO files, and %2 is neither")
                        .arg(options->chapters ? QStringLiteral("--chapters")
                                               : QStringLiteral("--title"),
                             notDisc),
                    kUsage));
                return;
            }
        }
        printer = std::make_unique<ProgressPrinter>(ChoosePrintMode(options->json),
                                                    static_cast<int>(rows.size()));
        if (signal != 0) {
            printer->Summary(0, 0, 0, static_cast<int>(rows.size()), signal);
            QCoreApplication::exit(128 + signal);
            return;
        }
        batch = std::make_unique<BatchRun>(rows, settings, *printer);
        if (options->dryRun) {
            QCoreApplication::exit(batch->DryRun());
            return;
        }
        QObject::connect(batch.get(), &BatchRun::Ended, &app, &QCoreApplication::exit);
        batch->Start();
    });

    QStringList paths;
    for (const QString& path : options->sources)
        paths << QDir::cleanPath(QDir::current().absoluteFilePath(path));
    sources.Start(paths);
    const int status = QCoreApplication::exec();
    // The run goes before the sources whose rows it holds.
    batch.reset();
    return status;
}
