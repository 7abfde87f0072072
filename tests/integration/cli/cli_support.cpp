/*
 * Helpers for the command-line integration tests: running the built command with no display,
 * making the DVD title fixtures, building jobs for given files and choices, and running a job's
 * encoder directly. WindowJobs probes each file in turn through ProbeSource and waits on a local
 * event loop for the report. It then passes every row through SelectProfile and BuildRowJob, file
 * rows first and disc rows after, so tests can compare the command's work and outputs with those
 * jobs.
 */
#include "cli_support.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "convert/row_job.h"
#include "probe/probe_source.h"
#include "profiles/profile_selection.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/ifo_reader.h"
#include "sources/job_list.h"

namespace clitest {

QString DistFolder() {
    return qEnvironmentVariable("VC_DIST_DIR");
}

QString CliPath() {
    return DistFolder() + QStringLiteral("/video-converter-cli");
}

CliResult RunCli(const QStringList& arguments, const QStringList& extraEnvironment, int timeoutMs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display at all: the command must not need one.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), QString());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    // Each entry is NAME=value split at the first '=', so "A=b=c" sets A to "b=c" and an entry
    // without '=' sets NAME to an empty value; they go in last and so override the settings above.
    for (const QString& pair : extraEnvironment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(CliPath(), arguments);
    CliResult result;
    result.finished = process.waitForFinished(timeoutMs);
    // A command that outlives timeoutMs is killed and reaped, which leaves finished false and,
    // since the exit is not normal, exitCode -1.
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString DiscTitlesFolder() {
    // The folder is fixed at build time by VC_DISC_TITLES_DIR; the script gets up to five minutes,
    // its merged output is never read, and an empty string means it failed or timed out.
    const QString folder = QStringLiteral(VC_DISC_TITLES_DIR);
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("bash"),
               {qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + QStringLiteral("/make_dvd_titles.sh"),
                folder});
    if (!make.waitForFinished(300000) || make.exitCode() != 0)
        return {};
    return folder;
}

namespace {

// The window selecting the profile with the row selected, then the user picking the size.
JobTemplate JobOfRow(const WindowChoices& choices, const QString& caption, const JobRow& row,
                     const QString& outputFolder) {
    ProfileState state;
    SelectionContext context;
    context.optionFilePath = DistFolder() + QStringLiteral("/profiles.pop");
    context.source = ValuesOfSource(row.source);
    QString error;
    // A profile that cannot be selected yields a default JobTemplate, so the list still holds one
    // entry per row.
    if (!SelectProfile(state, choices.profile, context, &error))
        return {};
    // The size is matched by its text; indexOf gives -1 when the profile lists no such size.
    if (!choices.size.isEmpty())
        state.choices.size.selected =
            static_cast<int>(state.choices.size.items.indexOf(choices.size));
    RowJobContext job;
    job.profile = &state;
    job.outputFolderText = outputFolder;
    job.encoderPath = DistFolder() + QStringLiteral("/register.dat");
    job.programFolder = DistFolder();
    return BuildRowJob(job, caption, row);
}

}  // namespace

std::vector<JobTemplate> WindowJobs(const QStringList& files, const QString& discFolder,
                                    const WindowChoices& choices, const QString& outputFolder) {
    std::vector<JobTemplate> jobs;
    ProbeSource probe;
    for (const QString& file : files) {
        probe.Start(DistFolder() + QStringLiteral("/register.dat"), DistFolder(), file);
        QEventLoop wait;
        QObject::connect(&probe, &ProbeSource::Finished, &wait, &QEventLoop::quit);
        // Finished is connected only after Start, so the loop runs only while the probe is still
        // running; waiting on a signal already sent would never return.
        if (probe.Running())
            wait.exec();
        JobRow row;
        // A file whose report yields no source record still gets a row, with a default SourceInfo.
        row.source = MakeSourceRecord(file, probe.Report()).value_or(SourceInfo());
        jobs.push_back(JobOfRow(choices, TitleOfPath(file), row, outputFolder));
    }
    if (!discFolder.isEmpty()) {
        QString error;
        const std::unique_ptr<IfoLibrary> library = IfoLibrary::Load(DistFolder(), &error);
        // Without the IFO library nothing is returned, not even the file jobs made above.
        if (!library)
            return {};
        DvdCatalogue catalogue(*library);
        DvdView view;
        // The scan gets an empty callback and a local view; only its rows are used, each becoming
        // a job under its own caption.
        for (const DvdRow& listed : catalogue
                                        .ScanDvdFolder(
                                            discFolder, [] {}, view)
                                        .rows)
            jobs.push_back(JobOfRow(choices, listed.Caption, JobRowOf(listed), outputFolder));
    }
    return jobs;
}

// Returns ffmpeg's per-frame MD5 lines as text, so two outputs can be compared frame by frame;
// empty when ffmpeg does not start or prints nothing.
QString FrameChecksums(const QString& file) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                  QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
    ffmpeg.waitForFinished(120000);
    return QString::fromUtf8(ffmpeg.readAllStandardOutput());
}

int RunJob(const JobTemplate& job) {
    QProcess encoder;
    encoder.setWorkingDirectory(job.ProgramFolder);
    encoder.start(job.EncoderPath, ArgumentList(job));
    // -1 covers both a timeout after five minutes and a crash; otherwise the encoder's own exit
    // code is returned.
    if (!encoder.waitForFinished(300000))
        return -1;
    return encoder.exitStatus() == QProcess::NormalExit ? encoder.exitCode() : -1;
}

}  // namespace clitest
