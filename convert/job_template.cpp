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
    job.VideoBitrate = VideoBitrateOf(in);
    // The rate is asked for at 25 pictures a second, as the bit rate is reckoned.
    job.FrameRate = job.VideoBitrate > 0 ? 25 : 0;
    job.AudioBitrate = AudioBitrateOf(in);
    job.DiscTarget = DiscTargetOf(in);
    if (job.DiscTarget.isEmpty())
        job.ProfileOptions = in.profile->encoderOptions;
    job.Size = PictureSizeOf(in);
    job.SampleRate = SampleRateOf(job.AudioBitrate, in.profile->OutputExtension());
    job.Channels = ChannelsOf(in);
    job.Aspect = AspectOf(job.Size);
    return job;
}

// A size written as the encoder's "WIDTHxHEIGHT". Any other text (only a misread probe
// report gives one, and the encoder would refuse it) asks for no size.
std::optional<PictureSize> ReadPictureSize(const QString& text) {
    const int x = text.indexOf(QLatin1Char('x'));
    bool okW = false, okH = false;
    const PictureSize size{text.left(x).toInt(&okW), text.mid(x + 1).toInt(&okH)};
    if (x < 0 || !okW || !okH ||
        QString::number(size.width) + QLatin1Char('x') + QString::number(size.height) != text)
        return std::nullopt;
    return size;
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

// One word of the encoder's command, with the blanks the shown command line has before it.
struct CommandWord {
    QString text;
    QString gap;
    bool path = false;  // shown quoted when it holds blanks
};

// The words of a command in order. The shown line keeps the spacing it has always had
// (a blank more here and there, the profile's own options as their block writes them);
// the arguments know nothing of it.
class CommandWords {
  public:
    void Path(const QString& path) {
        words_.append({path, Gap(words_.isEmpty() ? QString() : QStringLiteral(" ")), true});
    }
    void Add(std::initializer_list<QString> words) {
        for (const QString& word : words)
            words_.append({word, Gap(QStringLiteral(" "))});
    }
    // A blank more before the next word.
    void Blank() { pending_ += QLatin1Char(' '); }
    // Text of the profile's: each run of non-blanks one word, its blanks kept for the line.
    void Written(const QString& text) {
        static const QRegularExpression word(QStringLiteral("\\S+"));
        qsizetype end = 0;
        for (const QRegularExpressionMatch& m : word.globalMatch(text)) {
            words_.append({m.captured(), Gap(text.mid(end, m.capturedStart() - end))});
            end = m.capturedEnd();
        }
        pending_ += text.mid(end);
    }
    const QList<CommandWord>& Words() const { return words_; }

  private:
    QString Gap(const QString& blanks) {
        QString gap = pending_ + blanks;
        pending_.clear();
        return gap;
    }
    QList<CommandWord> words_;
    QString pending_;
};

// The encoder's command, the encoder first: what every caller starts, shows or logs.
QList<CommandWord> RenderCommand(const JobTemplate& job) {
    const auto number = [](qint64 n) { return QString::number(n); };
    CommandWords c;
    c.Path(job.EncoderPath);
    c.Add({QStringLiteral("-y")});
    c.Blank();
    c.Add({QStringLiteral("-i")});
    c.Path(job.SourceArg);
    if (job.FrameRate > 0)
        c.Add({QStringLiteral("-r"), number(job.FrameRate)});
    if (job.VideoBitrate > 0)
        c.Add({QStringLiteral("-b"), number(job.VideoBitrate)});
    if (job.AudioBitrate)
        c.Add({QStringLiteral("-ab"), number(*job.AudioBitrate)});
    if (job.Channels > 0) {
        c.Add({QStringLiteral("-ac"), number(job.Channels)});
        if (IsAmrOutput(job.OutputExtension))
            c.Blank();
    }
    if (job.Aspect > 0)
        c.Add({QStringLiteral("-aspect"), QString::number(job.Aspect, 'f', 4)});
    if (job.StartSeconds)
        c.Add({QStringLiteral("-ss"), FormatClock(*job.StartSeconds)});
    if (job.LengthSeconds)
        c.Add({QStringLiteral("-t"), FormatClock(*job.LengthSeconds)});
    if (job.Size)
        c.Add({QStringLiteral("-s"),
               number(job.Size->width) + QLatin1Char('x') + number(job.Size->height)});
    c.Blank();
    if (job.SampleRate > 0) {
        c.Add({QStringLiteral("-ar"), number(job.SampleRate)});
        c.Blank();
    }
    if (!job.DiscTarget.isEmpty()) {
        c.Add({QStringLiteral("-target"), job.DiscTarget});
        c.Blank();
    }
    c.Written(job.ProfileOptions);
    if (job.KeepHdr)
        c.Add({QStringLiteral("-hdr"), QStringLiteral("keep")});
    if (job.Cores > 0)
        c.Add({QStringLiteral("-cores"), number(job.Cores)});
    c.Add({QStringLiteral("-sn")});
    c.Path(job.TargetFile);
    return c.Words();
}

}  // namespace

SourceValues ValuesOfSource(const SourceInfo& info) {
    SourceValues v;
    v.frameSize = info.FrameSize;
    v.videoBitrate = info.VideoBitrate;
    v.audioBitrate = info.AudioBitrate;
    return v;
}

std::optional<PictureSize> FitPicture(const PictureSize& source, const QString& displayAspect,
                                      const PictureSize& bound) {
    if (source.width <= 0 || source.height <= 0 || bound.width <= 0 || bound.height <= 0)
        return std::nullopt;
    // The picture as it is shown: its height, and the width its display aspect gives it.
    double width = source.width;
    const double height = source.height;
    const int colon = displayAspect.indexOf(QLatin1Char(':'));
    const double aspectWidth = displayAspect.left(colon).toDouble();
    const double aspectHeight = displayAspect.mid(colon + 1).toDouble();
    if (colon > 0 && aspectWidth > 0 && aspectHeight > 0)
        width = height * aspectWidth / aspectHeight;
    const double scale = std::min({1.0, bound.width / width, bound.height / height});
    // Even sides, as the encoders' colour formats want them, and never past the bound.
    const auto even = [](double side, int most) {
        return std::clamp(static_cast<int>(std::lround(side / 2)) * 2, 2, std::max(2, most & ~1));
    };
    return PictureSize{even(width * scale, bound.width), even(height * scale, bound.height)};
}

std::optional<PictureSize> PictureSizeOf(const JobInputs& in) {
    const ChoiceList& size = in.profile->choices.size;
    if (!size.enabled || IsDiscProfile(ProfileOf(in)))
        return std::nullopt;
    if (size.ShownText() == kOriginalSize)
        return ReadPictureSize(in.source.FrameSize);
    const QString text = size.ShownText();
    const int bracket = text.indexOf(QLatin1Char('('));
    const std::optional<PictureSize> chosen =
        ReadPictureSize(bracket >= 0 ? text.left(bracket) : text);
    // Today's profiles keep a file's picture in shape: the size chosen is a box it fits in,
    // and a smaller picture is not blown up.
    const std::optional<PictureSize> source = ReadPictureSize(in.source.FrameSize);
    if (chosen && source && in.convertInfo.IfoPath.isEmpty() &&
        CategoryOfProfile(ProfileOf(in)) == kModernCategory)
        return FitPicture(*source, in.source.DisplayAspect, *chosen);
    return chosen;
}

double AspectOf(const std::optional<PictureSize>& size) {
    // No ratio without a real size: none is asked for.
    if (!size || size->width <= 0 || size->height <= 0)
        return 0;
    const double ratio = static_cast<double>(size->width) / size->height;
    return QString::number(ratio, 'g', 5).toDouble();
}

qint64 VideoBitrateOf(const JobInputs& in) {
    const int n = ProfileOf(in);
    if (IsDiscProfile(n))
        return 0;
    if (!IsGeneralVideoProfile(n) && in.profile->videoBitrateSlots[0] == QLatin1String("*"))
        return 0;
    // The video part of the estimate: for 3GP outputs it is not lowered by
    // the plain audio rate, which could leave nothing (or less) for video.
    const qint64 kbit = VideoPartKbit(*in.profile, ValuesOfSource(in.source), in.dvdEdition);
    return kbit > 0 ? kbit * 1000 : 0;
}

std::optional<qint64> AudioBitrateOf(const JobInputs& in) {
    // Lossless sound has no bit rate to ask for, and keeps its sample rate.
    if (IsDiscProfile(ProfileOf(in)) || IsLosslessAudioProfile(ProfileOf(in)))
        return std::nullopt;
    if (IsAmrOutput(in.profile->OutputExtension()))
        return qRound64(AmrTableKbit(in.profile->choices.audio.selected) * 1000);
    const qint64 kbit = AudioPartKbit(*in.profile, ValuesOfSource(in.source), in.dvdEdition);
    return qMax<qint64>(kbit, 0) * 1000;
}

int SampleRateOf(const std::optional<qint64>& audioBitrate, const QString& extension) {
    if (!audioBitrate)
        return 0;
    if (IsAmrOutput(extension))
        return 8000;
    if (*audioBitrate > 192000)
        return 48000;
    if (*audioBitrate > 64000)
        return 44100;
    return 22050;
}

int ChannelsOf(const JobInputs& in) {
    if (IsAmrOutput(in.profile->OutputExtension()))
        return 1;
    const int position = in.profile->choices.channel.selected;
    return position < 0 ? 2 : position + 1;
}

QString DiscTargetOf(const JobInputs& in) {
    const int n = ProfileOf(in);
    if (!IsDiscProfile(n))
        return QString();
    const QString standard = in.profile->choices.size.ShownText().toLower();
    return standard + QLatin1String(n == 112 ? "-vcd" : n == 113 ? "-svcd" : "-dvd");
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
    // A cut file: from its start mark, as long as the marks are apart.
    if (in.fileCut.Active()) {
        job.StartSeconds = in.fileCut.begin;
        job.LengthSeconds = in.fileCut.end - in.fileCut.begin;
        job.DurationSeconds = *job.LengthSeconds;
    }
    job.SourceHasVideo = !in.source.VideoFormat.isEmpty();
    job.SourceHasAudio = !in.source.AudioFormat.isEmpty();
    job.KeepHdr = in.keepHdr && in.source.IsHdr() && job.DiscTarget.isEmpty() &&
                  ProfileCanKeepHdr(ProfileOf(in), job.ProfileOptions);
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
    job.LengthSeconds = length;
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

bool ProfileCanKeepHdr(int profile, const QString& encoderOptions) {
    if (!IsModernProfile(profile))
        return false;
    const QStringList words = encoderOptions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype at = words.lastIndexOf(QStringLiteral("-vcodec"));
    if (at < 0 || at + 1 >= words.size())
        return false;
    const QString codec = words[at + 1];
    return codec == QLatin1String("libx265") || codec == QLatin1String("libsvtav1") ||
           codec == QLatin1String("libvpx-vp9");
}

QStringList ArgumentList(const JobTemplate& job) {
    QStringList args;
    for (const CommandWord& word : RenderCommand(job))
        args << word.text;
    args.removeFirst();  // the encoder itself
    return args;
}

QString CommandLine(const JobTemplate& job) {
    QString line;
    for (const CommandWord& word : RenderCommand(job))
        line += word.gap + (word.path ? QuoteArg(word.text) : word.text);
    return line;
}

QStringList ProfileWords(const JobTemplate& job) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return job.ProfileOptions.split(blanks, Qt::SkipEmptyParts);
}
