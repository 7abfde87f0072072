// Checks the option file that ships with the program against the rules the
// program applies to it.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "profiles/option_file.h"
#include "profiles/profile_table.h"
#include "test_support.h"

namespace {

const QString kShipped = QStringLiteral(VC_PROFILE_OPTION_FILE);

TEST(ShippedOptionFile, HoldsAllBlocksWithFragmentsOfKnownOptions) {
    QFile f(kShipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    EXPECT_GE(lines.size(), 4 * 131);
    // The encoder tool accepts exactly these besides the assembled options.
    const QSet<QString> allowed{
        "-vcodec",  "-acodec",    "-f",      "-vtag",    "-atag",   "-vn",   "-an",   "-g",
        "-bf",      "-profile:v", "-level",  "-pix_fmt", "-preset", "-qmin", "-qmax", "-maxrate",
        "-minrate", "-bufsize",   "-strict", "-threads", "-ar",     "-ac",   "-r",    "-s"};
    for (int n = 1; n <= 131; ++n) {
        ProfileBlock block;
        ASSERT_TRUE(ReadProfileBlock(kShipped, n, &block, nullptr));
        ASSERT_TRUE(block.encoderOptions.has_value()) << n;
        const QString fragment = *block.encoderOptions;
        if (IsFillerNumber(n)) {
            continue;
        }
        EXPECT_TRUE(fragment.startsWith(' ')) << n;
        const QStringList words = fragment.split(' ', Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            if (words[i].startsWith('-')) {
                EXPECT_TRUE(allowed.contains(words[i])) << n << " " << words[i].toStdString();
            }
        }
        const bool audioOnly = *block.bitrateLine == "*";
        EXPECT_EQ(audioOnly, words.contains("-vn")) << n;
        if (!audioOnly && !IsDiscProfile(n)) {
            const QStringList rates = SplitOptionLine(*block.bitrateLine);
            ASSERT_EQ(rates.size(), 5) << n;
            for (int i = 1; i < 5; ++i) {
                EXPECT_LT(rates[i - 1].toInt(), rates[i].toInt()) << n;  // lowest quality first
            }
        }
    }
}

// Every default index of the defaults table must point at an entry of the
// lists a selection builds, in both edition kinds; only the ".mp4" video and
// audio lists, which never carry the sixth entry, rely on the step nearest
// the source instead, and the disabled lists of the disc profiles are not used.
TEST(ShippedOptionFile, EveryDefaultIndexPointsAtAnEntry) {
    static const QRegularExpression sizePattern(QStringLiteral("^\\d+x\\d+$"));
    for (bool dvd : {false, true}) {
        for (int n : NamedProfileNumbers()) {
            ProfileState state;
            QString error;
            ASSERT_TRUE(
                SelectProfile(state, n, SelectionContext{kShipped, dvd, nullptr, {}}, &error))
                << error.toStdString();
            const ChoiceDefaults d = DefaultChoicesOf(n, dvd);
            const QualityChoices& c = state.choices;
            const bool mp4 = state.OutputExtension() == ".mp4";
            if (IsAudioOnlyProfile(n)) {
                EXPECT_EQ(c.size.ShownText(), kNoVideo) << n;
                EXPECT_EQ(state.videoBitrateSlots[0], "*") << n;
            } else {
                EXPECT_LT(d.size, c.size.items.size()) << n << (dvd ? " dvd" : "");
                const QString size = c.size.ShownText();
                EXPECT_TRUE(sizePattern.match(size).hasMatch() || size == kOriginalSize ||
                            size == kPal)
                    << n << " " << size.toStdString();
                if (c.video.enabled && !(mp4 && d.video == 5)) {
                    EXPECT_LT(d.video, c.video.items.size()) << n << (dvd ? " dvd" : "");
                }
                if (IsDeviceOrAudioProfile(n)) {
                    bool number = false;
                    state.videoBitrateSlots[d.video].toInt(&number);
                    EXPECT_TRUE(number) << n;
                }
            }
            if (c.audio.enabled && !(mp4 && d.audio == 5)) {
                EXPECT_LT(d.audio, c.audio.items.size()) << n << (dvd ? " dvd" : "");
            }
            EXPECT_GE(c.audio.selected, 0) << n;
            EXPECT_EQ(c.channel.ShownText(), "Stereo") << n;
        }
    }
}

}  // namespace
