/*
 * Rebuilds the encoder argument list of a file job from the selected profile state and the source
 * row. Each option is first written as a space-padded text fragment, then split by Words into
 * separate arguments, so padding and empty fragments leave no empty arguments. Disc profiles
 * replace size, rates and sample rate with a -target option.
 */
#include "job_command_line.h"

#include "profiles/profile_table.h"

namespace {

QStringList Words(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// "320x240" gives "1.3333"; text with no 'x', or a side that is zero, negative or not a number,
// gives an empty string.
QString AspectOf(const QString& size) {
    const qsizetype x = size.indexOf(QLatin1Char('x'));
    if (x < 0) {
        return QString();
    }
    const double w = size.left(x).toDouble();
    const double h = size.mid(x + 1).toDouble();
    if (w <= 0 || h <= 0) {
        return QString();
    }
    return QString::number(w / h, 'f', 4);
}

}  // namespace

QStringList JobArguments(const ProfileState& state, const SourceValues& row, const QString& input,
                         const QString& output) {
    const int n = state.selectedProfile;
    const QualityChoices& c = state.choices;
    const bool disc = IsDiscProfile(n);
    const QString ext = state.OutputExtension();
    // .3gp and .amr outputs take their audio rate from the AMR table and are forced to mono at
    // 8000 Hz.
    const bool amr = ext == QLatin1String(".3gp") || ext == QLatin1String(".amr");

    QString size;
    if (c.size.enabled && !disc) {
        // A listed size such as "640x480(...)" is cut at its first '('; the original-size choice
        // uses the source's frame size.
        size = c.size.ShownText() == kOriginalSize ? row.frameSize
                                                   : c.size.ShownText().section('(', 0, 0);
    }
    QString videoRate;
    // A "*" in the first video bitrate slot leaves out -r and -b entirely; otherwise the kbit
    // value is multiplied by 1000.
    if (!disc && state.videoBitrateSlots[0] != QLatin1String("*")) {
        videoRate = QStringLiteral(" -r 25 -b %1").arg(VideoPartKbit(state, row, false) * 1000LL);
    }
    // -1 stands for no audio rate, which disc profiles always have; it also leaves out -ab and
    // -ar.
    long long audioBps = -1;
    if (!disc) {
        audioBps = amr ? static_cast<long long>(AmrTableKbit(c.audio.selected) * 1000 + 0.5)
                       : AudioPartKbit(state, row, false) * 1000LL;
    }
    QString sampleRate;
    if (audioBps >= 0) {
        // For example, 128000 bps is above 64000, so 44100; 256000 gives 48000; 64000 gives 22050.
        const int rate = amr ? 8000 : audioBps > 192000 ? 48000 : audioBps > 64000 ? 44100 : 22050;
        sampleRate = QStringLiteral(" -ar %1 ").arg(rate);
    }
    const QString channels =
        amr ? QStringLiteral(" -ac 1 ") : QStringLiteral(" -ac %1").arg(c.channel.selected + 1);
    QString format = state.encoderOptions;
    if (disc) {
        static const char* kTargets[] = {"-vcd ", "-svcd ", "-dvd "};
        // Profiles 112, 113 and 114 select the vcd, svcd and dvd targets, each prefixed with the
        // lowercased shown size text.
        format = QStringLiteral(" -target ") + c.size.ShownText().toLower() + kTargets[n - 112];
    }

    QStringList args{QStringLiteral("-y"), QStringLiteral("-i"), input};
    args << Words(videoRate);
    if (audioBps >= 0) {
        args << QStringLiteral("-ab") << QString::number(audioBps);
    }
    args << Words(channels);
    const QString aspect = AspectOf(size);
    // -aspect is written only when the size text parses into a ratio, and always before -s.
    if (!size.isEmpty() && !aspect.isEmpty()) {
        args << QStringLiteral("-aspect") << aspect;
    }
    if (!size.isEmpty()) {
        args << QStringLiteral("-s") << size;
    }
    args << Words(sampleRate) << Words(format) << QStringLiteral("-sn") << output;
    return args;
}
