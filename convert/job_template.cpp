#include "job_template.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "profiles/estimates.h"
#include "profiles/profile_table.h"
#include "sources/clock.h"
#include "sources/dvd/dvd_texts.h"

namespace {

bool IsAmrOutput(const QString& extension) {
    return extension == QLatin1String(".3gp") || extension == QLatin1String(".amr");
}

int ProfileOf(const JobInputs& in) {
    return in.profile->selectedProfile;
}

// A caption is a name, never a path: separators would write outside the
// output folder.
QString SafeName(QString name) {
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("output");
    return name;
}

// The longest file name the folder takes, in bytes (255 on most Linux file systems). A folder
// not made yet will be made on the file system of the nearest folder that is there.
int NameMax(const QString& folder) {
    QString there = QDir::cleanPath(folder);
    while (!QFileInfo(there).isDir() && QFileInfo(there).path() != there)
        there = QFileInfo(there).path();
    const long limit = ::pathconf(QFile::encodeName(there).constData(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<int>(limit) : 255;
}

// text shortened at its end, by whole characters, to at most maxBytes in the file system's
// encoding.
QString CutToBytes(QString text, int maxBytes) {
    while (!text.isEmpty() && QFile::encodeName(text).size() > maxBytes)
        text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
    return text;
}

JobTemplate CommonJob(const JobInputs& in, const QString& encoderPath,
                      const QString& programFolder) {
    JobTemplate job;
    job.EncoderPath = encoderPath;
    job.ProgramFolder = programFolder;
    job.VideoRateOption = VideoRateOption(in);
    job.AudioRateOption = AudioRateOption(in);
    job.FormatOption = FormatOption(in);
    job.SizeOption = SizeOption(in);
    job.SampleRateOption = SampleRateOption(job.AudioRateOption, in.profile->OutputExtension());
    job.ChannelOption = ChannelOption(in);
    job.AspectOption = AspectOption(job.SizeOption);
    if (IsDiscProfile(ProfileOf(in)))
        job.AspectOption.clear();
    return job;
}

// The output's name, what it is named after, and its estimated size (DurationSeconds set).
void NameOutput(JobTemplate& job, const QString& folder, const QString& caption,
                const JobInputs& in) {
    job.OutputFolder = folder;
    job.OutputCaption = caption;
    job.OutputExtension = in.profile->OutputExtension();
    job.TargetFile = FreeOutputName(folder, caption, job.OutputExtension);
    const qint64 kbit = EstimateTotalBitrate(*in.profile, ValuesOfSource(in.source), in.dvdEdition);
    job.EstimatedBytes =
        std::max<qint64>(0, kbit) * 1000 / 8 * std::max<qint64>(0, job.DurationSeconds);
}

}  // namespace

SourceValues ValuesOfSource(const SourceInfo& info) {
    SourceValues v;
    v.frameSize = info.FrameSize;
    v.videoBitrate = info.VideoBitrate;
    v.audioBitrate = info.AudioBitrate;
    return v;
}

QString SizeOption(const JobInputs& in) {
    const ChoiceList& size = in.profile->choices.size;
    if (!size.enabled || IsDiscProfile(ProfileOf(in)))
        return QString();
    if (size.ShownText() == kOriginalSize)
        return QStringLiteral(" -s ") + in.source.FrameSize;
    const QString text = size.ShownText();
    const int bracket = text.indexOf(QLatin1Char('('));
    return QStringLiteral(" -s ") + (bracket >= 0 ? text.left(bracket) : text);
}

QString AspectOption(const QString& sizeOption) {
    if (sizeOption.size() <= 4)
        return QString();
    const QString size = sizeOption.mid(4);
    const int x = size.indexOf(QLatin1Char('x'));
    if (x < 0)
        return QString();
    bool okW = false, okH = false;
    const double width = size.left(x).trimmed().toDouble(&okW);
    const double height = size.mid(x + 1).trimmed().toDouble(&okH);
    // No ratio without a real size: the option is left out.
    if (!okW || !okH || width <= 0 || height <= 0)
        return QString();
    const double ratio = QString::number(width / height, 'g', 5).toDouble();
    return QStringLiteral(" -aspect ") + QString::number(ratio, 'f', 4);
}

QString VideoRateOption(const JobInputs& in) {
    const int n = ProfileOf(in);
    if (IsDiscProfile(n))
        return QString();
    if (!IsGeneralVideoProfile(n) && in.profile->videoBitrateSlots[0] == QLatin1String("*"))
        return QString();
    // The video part of the estimate: for 3GP outputs it is not lowered by
    // the plain audio rate, which could leave nothing (or less) for video.
    const qint64 kbit = VideoPartKbit(*in.profile, ValuesOfSource(in.source), in.dvdEdition);
    if (kbit <= 0)
        return QString();
    return QStringLiteral(" -r 25 -b ") + QString::number(kbit * 1000);
}

QString AudioRateOption(const JobInputs& in) {
    // Lossless sound has no bit rate to ask for, and keeps its sample rate.
    if (IsDiscProfile(ProfileOf(in)) || IsLosslessAudioProfile(ProfileOf(in)))
        return QString();
    if (IsAmrOutput(in.profile->OutputExtension())) {
        const double kbit = AmrTableKbit(in.profile->choices.audio.selected);
        return QStringLiteral(" -ab ") + QString::number(qRound64(kbit * 1000));
    }
    const qint64 kbit = AudioPartKbit(*in.profile, ValuesOfSource(in.source), in.dvdEdition);
    return QStringLiteral(" -ab ") + QString::number(qMax<qint64>(kbit, 0) * 1000);
}

QString SampleRateOption(const QString& audioRateOption, const QString& extension) {
    if (audioRateOption.isEmpty())
        return QString();
    if (IsAmrOutput(extension))
        return QStringLiteral(" -ar 8000 ");
    const qint64 n = audioRateOption.mid(5).trimmed().toLongLong();
    if (n > 192000)
        return QStringLiteral(" -ar 48000 ");
    if (n > 64000)
        return QStringLiteral(" -ar 44100 ");
    return QStringLiteral(" -ar 22050 ");
}

QString ChannelOption(const JobInputs& in) {
    if (IsAmrOutput(in.profile->OutputExtension()))
        return QStringLiteral(" -ac 1 ");
    const int position = in.profile->choices.channel.selected;
    return QStringLiteral(" -ac ") + QString::number(position < 0 ? 2 : position + 1);
}

QString FormatOption(const JobInputs& in) {
    const int n = ProfileOf(in);
    if (!IsDiscProfile(n))
        return in.profile->encoderOptions;
    const QString standard = in.profile->choices.size.ShownText().toLower();
    const char* kind = n == 112 ? "-vcd " : n == 113 ? "-svcd " : "-dvd ";
    return QStringLiteral(" -target ") + standard + QLatin1String(kind);
}

QString OutputFolderOf(const QString& folderText) {
    QString folder = QDir::fromNativeSeparators(folderText.trimmed());
    // "~" stands for the home folder, as in a shell; any other relative
    // folder is taken from there too. Never from the working folder: the
    // encoder runs in the program folder, and the free-name check has to look
    // where the encoder will write.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    folder = QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(folder));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool OutputNameExists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QString FreeOutputName(const QString& folder, const QString& caption, const QString& extension) {
    return FreeOutputName(folder, caption, extension, OutputNameExists);
}

QString FreeOutputName(const QString& folder, const QString& caption, const QString& extension,
                       const std::function<bool(const QString&)>& taken) {
    const QString base = SafeName(caption);
    // A long title (78 CJK characters are 234 bytes) is cut to fit the folder's limit, never
    // the extension or the number that keeps the name free.
    const int nameMax = NameMax(folder);
    const auto fitted = [&](const QString& title, const QString& tail) {
        return folder + CutToBytes(title, nameMax - QFile::encodeName(tail).size()) + tail;
    };
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    QString candidate = fitted(dot > 0 ? base.left(dot) : base, extension);
    for (int n = 1; taken(candidate); ++n)
        candidate = fitted(base, QLatin1Char('_') + QString::number(n) + extension);
    return candidate;
}

QString PlainOutputName(const QString& folder, const QString& caption, const QString& extension) {
    return FreeOutputName(folder, caption, extension, [](const QString&) { return false; });
}

QString EncoderPartFile(const QString& target, qint64 processId) {
    const QFileInfo info(target);
    // ".NAME.PID.RANDOM.part": the random part keeps others from planting the name. NAME is
    // cut short, by whole characters, where the whole would be too long for the folder.
    const QRegularExpression name(
        QStringLiteral("^\\.(.+)\\.%1\\.[A-Za-z0-9]{8}\\.part$").arg(QString::number(processId)));
    const QDir folder = info.dir();
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QFileInfo part(folder.filePath(entry));
        const QRegularExpressionMatch match = name.match(entry);
        // Only a file of the user's own, never a link or another user's file of that name.
        if (match.hasMatch() && info.fileName().startsWith(match.captured(1)) &&
            !part.isSymLink() && part.isFile() && part.ownerId() == ::geteuid())
            return part.filePath();
    }
    return {};
}

JobTemplate BuildFileJob(const JobInputs& in, const QString& encoderPath,
                         const QString& programFolder) {
    JobTemplate job = CommonJob(in, encoderPath, programFolder);
    job.SourceArg = in.source.SourcePath;
    job.DurationSeconds = ParseClock(in.source.DurationText);
    job.SourceHasVideo = !in.source.VideoFormat.isEmpty();
    job.SourceHasAudio = !in.source.AudioFormat.isEmpty();
    NameOutput(job, OutputFolderOf(in.outputFolderText), in.caption, in);
    return job;
}

JobTemplate BuildDvdJob(const JobInputs& in, const QString& encoderPath,
                        const QString& programFolder) {
    JobTemplate job = CommonJob(in, encoderPath, programFolder);
    job.SourceArg = VtsAddress(in.convertInfo, in.titleRef.BeginSector, in.titleRef.EndSector);
    job.SourceHasAudio = in.convertInfo.AudioCode != QLatin1String("0");
    job.DiscRange = true;
    const qint64 length = qMax<qint64>(0, in.convertInfo.EndSecond - in.convertInfo.BeginSecond);
    job.LengthOption = QStringLiteral(" -t ") + FormatClock(length);
    // The progress runs over what is converted: a cut range, not the whole title.
    job.DurationSeconds = length > 0 ? length : ParseClock(in.source.DurationText);

    QString base = in.caption;
    while (base.startsWith(QLatin1Char(' ')))
        base.remove(0, 1);
    const int cut = qMax(base.lastIndexOf(QLatin1Char('\\')), base.lastIndexOf(QLatin1Char(':')));
    if (cut >= 0)
        base = base.mid(cut + 1);
    NameOutput(job, OutputFolderOf(in.outputFolderText), base, in);
    return job;
}

QString CommandLine(const JobTemplate& job) {
    return QuoteArg(job.EncoderPath) + QStringLiteral(" -y ") + QStringLiteral(" -i ") +
           QuoteArg(job.SourceArg) + job.VideoRateOption + job.AudioRateOption + job.ChannelOption +
           job.AspectOption + job.LengthOption + job.SizeOption + QLatin1Char(' ') +
           job.SampleRateOption + job.FormatOption + QStringLiteral(" -sn ") +
           QuoteArg(job.TargetFile);
}

QStringList ArgumentList(const JobTemplate& job) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList args{QStringLiteral("-y"), QStringLiteral("-i"), job.SourceArg};
    for (const QString* option :
         {&job.VideoRateOption, &job.AudioRateOption, &job.ChannelOption, &job.AspectOption,
          &job.LengthOption, &job.SizeOption, &job.SampleRateOption, &job.FormatOption})
        args += option->split(blanks, Qt::SkipEmptyParts);
    args << QStringLiteral("-sn") << job.TargetFile;
    return args;
}
