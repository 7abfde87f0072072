// The encoder command lines of every profile, for a file row and a disc row, under each
// size, quality and channel choice (the others at their defaults), and with the share of
// the cores a run of two jobs at once on two cores gives: compared byte for byte with
// command_lines.txt, which holds what the program sent when the table was made.
//
// A change that is meant to change command lines rewrites the table, and the table's diff
// then shows every line that changed:
//   cd build/tests/unit/convert
//   VC_WRITE_COMMAND_TABLE=1 ./convert_unit_tests --gtest_filter=CommandTable.*

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QStringList>

#include "convert/at_once.h"
#include "convert/job_template.h"
#include "profiles/profile_selection.h"
#include "profiles/profile_table.h"

namespace {

// A folder nobody has: every output gets its plain name.
const QString kOutputFolder = QStringLiteral("/absent/o t");
const QString kEncoder = QStringLiteral("/vc/register.dat");

SourceInfo FileSource() {
    SourceInfo s;
    s.SourcePath = QStringLiteral("/in/a b.mp4");
    s.FrameSize = QStringLiteral("640x480");
    s.DurationText = QStringLiteral("00:01:00");
    s.VideoBitrate = QStringLiteral("1000");
    s.AudioBitrate = QStringLiteral("96");
    s.VideoFormat = QStringLiteral("mpeg4");
    s.AudioFormat = QStringLiteral("mp3");
    return s;
}

SourceInfo DiscSource() {
    SourceInfo s;
    s.FrameSize = QStringLiteral("720x576");
    s.DurationText = QStringLiteral("00:02:00");
    s.VideoBitrate = QStringLiteral("6000");
    s.AudioBitrate = QStringLiteral("192");
    s.VideoFormat = QStringLiteral("mpeg2video");
    s.AudioFormat = QStringLiteral("ac3");
    return s;
}

struct Row {
    const char* kind;
    bool disc;
    SourceInfo source;
};

// The choices as indexes: size, video, audio, channel.
using Choice = std::array<int, 4>;

ChoiceList& ListOf(QualityChoices& c, int which) {
    ChoiceList* lists[] = {&c.size, &c.video, &c.audio, &c.channel};
    return *lists[which];
}

// The defaults, then each entry of each list the user can change, the others at their
// defaults; no combination twice.
QList<Choice> ChoicesOf(ProfileState& state) {
    const Choice defaults{state.choices.size.selected, state.choices.video.selected,
                          state.choices.audio.selected, state.choices.channel.selected};
    QList<Choice> choices{defaults};
    for (int which = 0; which < 4; ++which) {
        const ChoiceList& list = ListOf(state.choices, which);
        if (!list.enabled)
            continue;
        for (int i = 0; i < list.items.size(); ++i) {
            Choice c = defaults;
            c[which] = i;
            if (!choices.contains(c))
                choices << c;
        }
    }
    return choices;
}

JobTemplate Job(const ProfileState& state, const Row& row) {
    JobInputs in;
    in.profile = &state;
    in.dvdEdition = row.disc;
    in.outputFolderText = kOutputFolder;
    in.caption = row.disc ? QStringLiteral(" Title_02") : QStringLiteral("a b");
    in.source = row.source;
    if (!row.disc)
        return BuildFileJob(in, kEncoder, QStringLiteral("/vc"));
    in.convertInfo.IfoPath = QStringLiteral("/dvd/VIDEO_TS/VTS_02_0.IFO");
    in.convertInfo.AudioCode = QStringLiteral("0x80");
    in.convertInfo.BeginSecond = 10;
    in.convertInfo.EndSecond = 75;
    in.titleRef.BeginSector = 1200;
    in.titleRef.EndSector = 36000;
    return BuildDvdJob(in, kEncoder, QStringLiteral("/vc"));
}

// One case: what it is, the command line as shown, and the arguments the encoder gets, one
// tab before each.
QString Lines(const QString& title, const JobTemplate& job) {
    return title + QLatin1Char('\n') + CommandLine(job) + QLatin1Char('\n') +
           QStringLiteral("args\t") + ArgumentList(job).join(QLatin1Char('\t')) + QLatin1Char('\n');
}

// The size as the list shows it, the other choices by their place in their lists.
QString ChoiceTitle(int n, const Row& row, const QualityChoices& c) {
    return QStringLiteral("#%1 %2 size %3 video %4 audio %5 channel %6")
        .arg(n)
        .arg(QLatin1String(row.kind), c.size.ShownText())
        .arg(c.video.selected)
        .arg(c.audio.selected)
        .arg(c.channel.selected);
}

QString Table() {
    const Row rows[] = {{"file", false, FileSource()}, {"disc", true, DiscSource()}};
    QString table;
    for (const Row& row : rows) {
        for (int n : NamedProfileNumbers()) {
            ProfileState state;
            SelectionContext context{QStringLiteral(VC_PROFILE_OPTION_FILE), row.disc, nullptr,
                                     ValuesOfSource(row.source)};
            QString error;
            if (!SelectProfile(state, n, context, &error))
                return QStringLiteral("profile %1: %2\n").arg(n).arg(error);
            const QualityChoices defaults = state.choices;
            for (const Choice& choice : ChoicesOf(state)) {
                state.choices = defaults;
                for (int which = 0; which < 4; ++which)
                    ListOf(state.choices, which).selected = choice[which];
                table += Lines(ChoiceTitle(n, row, state.choices), Job(state, row));
            }
            // Two jobs at once on two cores: each keeps to one.
            state.choices = defaults;
            JobTemplate shared = Job(state, row);
            LimitCores(shared, 2, 2);
            table += Lines(QStringLiteral("#%1 %2 two at once on two cores").arg(n).arg(row.kind),
                           shared);
        }
    }
    return table;
}

}  // namespace

TEST(CommandTable, EveryProfileAndChoiceSendsTheRecordedCommand) {
    const QString path = QStringLiteral(VC_COMMAND_TABLE);
    const QString table = Table();
    if (qEnvironmentVariableIsSet("VC_WRITE_COMMAND_TABLE")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(table.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList recorded = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList now = table.split(QLatin1Char('\n'));
    int shown = 0;
    for (int i = 0; i < std::max(recorded.size(), now.size()) && shown < 5; ++i) {
        const QString was = recorded.value(i), is = now.value(i);
        if (was != is) {
            ++shown;
            ADD_FAILURE() << "line " << i + 1 << "\n recorded: " << was.toStdString()
                          << "\n now:      " << is.toStdString();
        }
    }
    EXPECT_EQ(recorded.size(), now.size());
}
