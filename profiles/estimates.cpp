#include "profiles/estimates.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "profiles/profile_table.h"

namespace {

constexpr int kAudioKbit[5] = {320, 192, 128, 64, 32};
constexpr int kLosslessKbitPerChannel = 350;
constexpr double kAmrKbit[5] = {12.2, 10.2, 7.4, 5.9, 4.75};
// Height factors in hundredths, so that products stay exact and halves are
// real halves.
constexpr int kFactorDefault[5] = {625, 416, 333, 213, 151};
constexpr int kFactorMini[5] = {333, 213, 151, 106, 80};
constexpr int kFactorExcellent[5] = {1041, 833, 625, 416, 333};

bool InQualityRange(int index) {
    return index >= 0 && index < 5;
}

const int* FactorRow(int n) {
    switch (Mp4QualityRowOf(n)) {
        case Mp4QualityRow::Mini:
            return kFactorMini;
        case Mp4QualityRow::Excellent:
            return kFactorExcellent;
        default:
            return kFactorDefault;
    }
}

int ClampToInt(long long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// A whole decimal number, or nothing.
std::optional<long long> ParseWhole(const QString& text) {
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

// height * factor/100 rounded half to even, in exact integer arithmetic.
long long ScaleHeight(long long height, int factorHundredths) {
    const long long product = height * factorHundredths;
    long long quotient = product / 100;
    const long long remainder = product % 100;
    if (remainder > 50 || (remainder == 50 && (quotient % 2) != 0)) {
        ++quotient;
    }
    return quotient;
}

// The digits that follow the first "x" of a frame size ("640x480" gives 480).
std::optional<long long> SourceHeight(const QString& frameSize) {
    static const QRegularExpression digits(QStringLiteral("^\\d+"));
    const qsizetype x = frameSize.indexOf(QLatin1Char('x'));
    if (x < 0) {
        return std::nullopt;
    }
    const QRegularExpressionMatch m = digits.match(frameSize.mid(x + 1));
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return ParseWhole(m.captured());
}

bool IsAmrOutput(const QString& extension) {
    return extension == QLatin1String(".3gp") || extension == QLatin1String(".amr");
}

// For a general video profile: V, or nothing when the size text holds no "x"
// (the whole estimate is then 0).
std::optional<long long> GeneralVideoPart(const ProfileState& state, const SourceValues& row,
                                          bool dvdEdition) {
    const QualityChoices& c = state.choices;
    const int n = state.selectedProfile;
    if (c.video.ShownText() == kOriginalVideo && !dvdEdition) {
        return ParseWhole(row.videoBitrate).value_or(0);
    }
    const int q = c.video.selected;
    const int factor = InQualityRange(q) ? FactorRow(n)[q] : 0;
    if (c.size.ShownText() == kOriginalSize) {
        const auto h = SourceHeight(row.frameSize);
        return h ? ScaleHeight(*h, factor) : 0;
    }
    const QString sizeText = c.size.ShownText();
    const qsizetype x = sizeText.indexOf(QLatin1Char('x'));
    if (x < 0) {
        return std::nullopt;
    }
    QString heightText = sizeText.mid(x + 1);
    const qsizetype bracket = heightText.indexOf(QLatin1Char('('));
    if (bracket >= 0) {
        heightText.truncate(bracket);
    }
    const auto h = ParseWhole(heightText);
    if (!h || *h < 0) {
        return 0;
    }
    return ScaleHeight(*h, factor);
}

// The frame height a size entry names ("1280x720" gives 720), or nothing.
std::optional<long long> EntryHeight(const QString& entry) {
    QString text = entry;
    const qsizetype bracket = text.indexOf(QLatin1Char('('));
    if (bracket >= 0) {
        text.truncate(bracket);
    }
    const auto h = SourceHeight(text);
    return h && *h > 0 ? h : std::nullopt;
}

// A modern profile's rates are written for the largest size of its list; a smaller
// picture gets them in proportion to its height, as the general profiles' rates follow
// the height, so that every size of the list has the same quality.
long long ScaleToSize(long long rate, const QualityChoices& c) {
    long long largest = 0;
    for (const QString& entry : c.size.items) {
        largest = std::max(largest, EntryHeight(entry).value_or(0));
    }
    const auto chosen = EntryHeight(c.size.ShownText());
    if (largest <= 0 || !chosen || *chosen >= largest) {
        return rate;
    }
    return RoundHalfEven(static_cast<double>(rate) * static_cast<double>(*chosen) /
                         static_cast<double>(largest));
}

// What a video encoder really writes for the rate it is asked, in hundredths of that rate
// at each quality step, where that is not the rate itself (measured with
// bench/estimates/estimates_vs_written.sh). SVT-AV1's rate control spends more than it is
// given; VP9 stops short of it, the further the higher the rate.
struct VideoSpend {
    QLatin1StringView encoder;  // -vcodec of the profile's option fragment
    int hundredths[5];
};
constexpr VideoSpend kVideoSpend[] = {
    {QLatin1StringView("libsvtav1"), {116, 114, 113, 112, 108}},
    {QLatin1StringView("libvpx-vp9"), {72, 77, 81, 88, 93}},
};

QString VideoEncoderOf(const QString& options) {
    const QStringList words = options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype at = words.lastIndexOf(QStringLiteral("-vcodec"));
    return at >= 0 ? words.value(at + 1) : QString();
}

// The video part as the file will hold it: the rate asked of the encoder, times what
// that encoder spends for it.
long long WrittenVideoKbit(const ProfileState& state, long long asked) {
    const int q = state.choices.video.selected;
    if (!InQualityRange(q))
        return asked;
    const QString encoder = VideoEncoderOf(state.encoderOptions);
    for (const VideoSpend& spend : kVideoSpend) {
        if (encoder == spend.encoder)
            return RoundHalfEven(static_cast<double>(asked) * spend.hundredths[q] / 100.0);
    }
    return asked;
}

long long DeviceVideoPart(const ProfileState& state, const SourceValues& row) {
    const auto& rates = state.videoBitrateSlots;
    if (rates[0] == QLatin1String("*")) {
        return 0;
    }
    const int q = state.choices.video.selected;
    if (InQualityRange(q)) {
        // A slot that is not a number counts as no video bit rate.
        const long long rate = ParseWhole(rates[q]).value_or(0);
        return IsModernProfile(state.selectedProfile) ? ScaleToSize(rate, state.choices) : rate;
    }
    // A source-value entry left over from a general profile: the source's
    // rate, but never above the best rate the device profile offers.
    const auto best = ParseWhole(rates[0]);
    const auto source = ParseWhole(row.videoBitrate);
    if (best && source) {
        return qMin(*best, *source);
    }
    return best.value_or(0);
}

}  // namespace

int AudioTableKbit(int index) {
    return InQualityRange(index) ? kAudioKbit[index] : -1;
}

double AmrTableKbit(int index) {
    return InQualityRange(index) ? kAmrKbit[index] : kAmrKbit[0];
}

double HeightFactor(int n, int index) {
    return InQualityRange(index) ? FactorRow(n)[index] / 100.0 : 0.0;
}

namespace {

constexpr int kNormalQuality = 2;

// The step 0..3 whose rate is nearest target; the better one of two as near.
int NearestStep(long long target, const std::function<long long(int)>& rateOf) {
    int best = 0;
    for (int q = 1; q < 4; ++q)
        if (std::llabs(rateOf(q) - target) < std::llabs(rateOf(best) - target))
            best = q;
    return best;
}

}  // namespace

int NearestVideoQuality(int n, const QString& sizeText, const SourceValues& source) {
    const auto rate = ParseWhole(source.videoBitrate);
    const auto height = SourceHeight(sizeText);
    if (!rate || !height)
        return kNormalQuality;
    const int* factors = FactorRow(n);
    return NearestStep(*rate, [&](int q) { return ScaleHeight(*height, factors[q]); });
}

int NearestAudioQuality(const SourceValues& source) {
    const auto rate = ParseWhole(source.audioBitrate);
    if (!rate)
        return kNormalQuality;
    return NearestStep(*rate, [](int q) { return static_cast<long long>(kAudioKbit[q]); });
}

long long RoundHalfEven(double value) {
    return std::llrint(std::nearbyint(value));
}

int VideoPartKbit(const ProfileState& state, const SourceValues& row, bool dvdEdition) {
    const int n = state.selectedProfile;
    if (IsDiscProfile(n)) {
        return 0;
    }
    if (IsGeneralVideoProfile(n)) {
        return ClampToInt(GeneralVideoPart(state, row, dvdEdition).value_or(0));
    }
    return ClampToInt(DeviceVideoPart(state, row));
}

int AudioPartKbit(const ProfileState& state, const SourceValues& row, bool dvdEdition) {
    const QualityChoices& c = state.choices;
    const int n = state.selectedProfile;
    const QString extension = state.OutputExtension();
    const int qa = c.audio.selected;
    if (IsLosslessAudioProfile(n)) {
        // FLAC keeps the sound whole; film and music sound at 44.1 or 48 kHz comes to
        // about half the rate of the plain samples.
        return kLosslessKbitPerChannel * (c.channel.selected == 0 ? 1 : 2);
    }
    if (IsAmrOutput(extension)) {
        return ClampToInt(RoundHalfEven(AmrTableKbit(qa)));
    }
    if (extension != QLatin1String(".mp4") && c.audio.ShownText() == kOriginalAudio &&
        (n < 27 || n > 101) && !dvdEdition) {
        return ClampToInt(ParseWhole(row.audioBitrate).value_or(0));
    }
    if (InQualityRange(qa)) {
        return kAudioKbit[qa];
    }
    // A source-value entry the table has no step for (left over on a device
    // profile): the source's rate within the table's range.
    const auto source = ParseWhole(row.audioBitrate);
    if (!source) {
        return kAudioKbit[2];
    }
    return ClampToInt(std::clamp<long long>(*source, kAudioKbit[4], kAudioKbit[0]));
}

int EstimateTotalBitrate(const ProfileState& state, const SourceValues& row, bool dvdEdition) {
    switch (state.selectedProfile) {
        case 112:
            return 1393;
        case 113:
            return 1948;
        case 114:
            return 3222;
        default:
            break;
    }
    long long video = 0;
    if (IsGeneralVideoProfile(state.selectedProfile)) {
        const auto v = GeneralVideoPart(state, row, dvdEdition);
        if (!v) {
            return 0;
        }
        video = *v;
    } else {
        video = WrittenVideoKbit(state, DeviceVideoPart(state, row));
    }
    if (state.OutputExtension() == QLatin1String(".wav")) {
        return ClampToInt(video + 1500);
    }
    return ClampToInt(video + AudioPartKbit(state, row, dvdEdition));
}

QString EstimateOutputSize(long long kbitPerSecond, long long seconds) {
    const long long product = kbitPerSecond * seconds;
    const double megabytes = product / 8.0 / 1024.0 * 1000.0 / 1024.0;
    // At most five significant digits, then always two decimals.
    const double rounded = QString::number(megabytes, 'g', 5).toDouble();
    return QString::number(rounded, 'f', 2) + QStringLiteral("MB");
}

QString RowSizeEstimate(const ProfileState& state, const SourceValues& row, long long seconds,
                        bool dvdEdition) {
    return EstimateOutputSize(EstimateTotalBitrate(state, row, dvdEdition), seconds);
}
