/*
 * Drives SelectProfile through sequences of selections over an option file written for each test,
 * where profiles 1, 2, 4, 112, 122 and 123 share one general block, 27 to 29 have blocks of their
 * own, and every other number gets an audio-like block. The fixture's state_ and store_ carry over
 * from one Select call to the next, so each test's order of selections is part of what it checks:
 * lists left by the previous profile, choices remembered on leaving, and the shown selection. The
 * last two tests call RememberChoices and DefaultChoicesOf directly, without any option file.
 */
#include <gtest/gtest.h>

#include "keys/ui_keys.h"
#include "profiles/profile_table.h"
#include "test_support.h"

namespace {

// Each test gets a fresh temporary folder, option file, choice store and state, but within a test
// every Select shares state_ and store_.
class SelectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Six sizes at indexes 0 to 5, five bitrate tokens and the options " -g", so a default
        // size index of 4 shows "720x576" and index 5 shows "1280x720".
        const Block general{"160x120 320x240 480x360 640x480 720x576 1280x720", "1 2 3 4 5", " -g"};
        // Profile 27 has one size and five rates, 28 has three rates and 29 has seven, which lets
        // the slot test see how tokens beyond or short of five are handled.
        path_ = WriteOptionFile(dir_, {{1, general},
                                       {2, general},
                                       {4, general},
                                       {27, {"320x240", "200 300 400 500 600", " -ipod"}},
                                       {28, {"320x240", "700 800 900", " -x"}},
                                       {29, {"320x240", "1 2 3 4 5 6 7", " -y"}},
                                       {112, general},
                                       {122, general},
                                       {123, general}});
    }
    // Selects profile n in the shared state and discards the error text; the empty last context
    // member means no source values, so defaults come from the table alone.
    bool Select(int n, bool dvd = false) {
        QString error;
        return SelectProfile(state_, n, SelectionContext{path_, dvd, &store_, {}}, &error);
    }
    // dir_ must outlive path_, because the option file lives inside the temporary folder and is
    // removed with it.
    QTemporaryDir dir_;
    QString path_;
    MapStore store_;
    ProfileState state_;
};

// Both 17 and 18 get the audio-like block (empty size line, rate line "*"), and selecting a second
// audio profile checks that the no-video entry is not added again.
TEST_F(SelectionTest, AudioProfileShowsNoVideoOnceAndDisablesTheVideoLists) {
    ASSERT_TRUE(Select(17));
    ASSERT_TRUE(Select(18));
    const QualityChoices& c = state_.choices;
    EXPECT_EQ(c.size.items, QStringList{kNoVideo});
    EXPECT_EQ(c.size.ShownText(), kNoVideo);
    EXPECT_FALSE(c.size.enabled);
    // A count of exactly one shows that leaving one audio profile for another does not stack a
    // second no-video entry onto the video list.
    EXPECT_EQ(c.video.items.count(kNoVideo), 1);
    EXPECT_EQ(c.video.ShownText(), kNoVideo);
    EXPECT_FALSE(c.video.enabled);
    EXPECT_TRUE(c.audio.enabled);
    // The audio-like rate line is the single token "*", which lands in slot 0.
    EXPECT_EQ(state_.videoBitrateSlots[0], "*");
    EXPECT_EQ(state_.encoderOptions, " -o18");
}

// Going 2, then the audio profile 17, then 2 again checks that the source-value entries come back
// after an audio profile and that they are not appended twice.
TEST_F(SelectionTest, GeneralProfileAppendsSourceValueEntriesOnceOutsideDvdEditions) {
    ASSERT_TRUE(Select(2));
    ASSERT_TRUE(Select(17));
    ASSERT_TRUE(Select(2));
    const QualityChoices& c = state_.choices;
    EXPECT_EQ(c.size.items.last(), kOriginalSize);
    // Exact equality proves there is one source-value entry, placed after the quality steps and
    // nowhere else.
    EXPECT_EQ(c.video.items, QualityStepNames() + QStringList{kOriginalVideo});
    EXPECT_EQ(c.audio.items, QualityStepNames() + QStringList{kOriginalAudio});
    EXPECT_TRUE(c.size.enabled && c.video.enabled);
    // Defaults for 2: size 4, video and audio the source-value entries.
    EXPECT_EQ(c.size.ShownText(), "720x576");
    EXPECT_EQ(c.video.ShownText(), kOriginalVideo);

    // The DVD edition selects the same profile 2 with its own state and store, and its video list
    // then holds only the quality steps.
    ProfileState dvd;
    MapStore dvdStore;  // each edition has its own choice file
    QString error;
    ASSERT_TRUE(SelectProfile(dvd, 2, SelectionContext{path_, true, &dvdStore, {}}, &error));
    EXPECT_EQ(dvd.choices.video.items, QualityStepNames());
    EXPECT_EQ(dvd.choices.video.ShownText(), "Normal");
}

// Each pass first selects 2 so that the lists carry source-value entries, then a general or an
// audio profile, then 122, whose lists must hold exactly the quality steps whatever came before.
TEST_F(SelectionTest, Mp4ProfilesKeepExactlyTheFiveQualitySteps) {
    for (int previous : {2, 17}) {
        ASSERT_TRUE(Select(2));
        ASSERT_TRUE(Select(previous));
        ASSERT_TRUE(Select(122));
        EXPECT_EQ(state_.choices.video.items, QualityStepNames()) << previous;
        EXPECT_EQ(state_.choices.audio.items, QualityStepNames()) << previous;
        // The size list of 122 must not end with the original-size entry either.
        EXPECT_NE(state_.choices.size.items.last(), kOriginalSize);
    }
    // ".MP4" is not ".mp4": profile 123 gets the source-value entries.
    ASSERT_TRUE(Select(123));
    // Profile 123 has the same block as 122 but a differently cased extension, so it keeps the
    // source-value entry at the end of its video list.
    EXPECT_TRUE(state_.choices.video.EndsWith(kOriginalVideo));
}

TEST_F(SelectionTest, Mp4DefaultsTakeTheStepNearestTheSourceAndStoredIndexesClamp) {
    // Profile 4 defaults to video and audio index 5, "keep the source's
    // quality", which ".mp4" lists lack; its default size is 1280x720.
    auto selectFresh = [&](std::optional<SourceValues> source) {
        // A new state and store on each call keep remembered choices and earlier lists out of the
        // defaults being checked.
        ProfileState state;
        MapStore store;
        QString error;
        SelectionContext context{path_, false, &store, source};
        EXPECT_TRUE(SelectProfile(state, 4, context, &error));
        return QStringList{state.choices.size.ShownText(), state.choices.video.ShownText(),
                           state.choices.audio.ShownText()};
    };
    // Without source values, the missing index 5 falls back to "Normal" in both lists, and the
    // size is still the table's index 5.
    EXPECT_EQ(selectFresh(std::nullopt), (QStringList{"1280x720", "Normal", "Normal"}));
    // 720 lines give 4500, 2995, 2398, 1534 and 1087 kbit/s.
    EXPECT_EQ(selectFresh(SourceValues{"1280x720", "3100", "200"}),
              (QStringList{"1280x720", "High Quality", "High Quality"}));
    // 90000 is above every step, so the nearest one is the top rate of 4500, "Higher Quality"; the
    // 320x240 source size still leaves the default size at 1280x720.
    EXPECT_EQ(selectFresh(SourceValues{"320x240", "90000", "900"}),
              (QStringList{"1280x720", "Higher Quality", "Higher Quality"}));
    // A poor source comes nearest the worst step, but a default never takes it.
    EXPECT_EQ(selectFresh(SourceValues{"320x240", "200", "16"}),
              (QStringList{"1280x720", "Low Quality", "Low Quality"}));

    // Stored indexes beyond a list select its last entry, negative ones its first.
    store_.WriteInteger("27", keys::kSizeChoiceKey, 9);
    // The stored channel index -3 is clamped to 0, the first channel entry, "Mono".
    store_.WriteInteger("27", keys::kChannelChoiceKey, -3);
    ASSERT_TRUE(Select(27));
    EXPECT_EQ(state_.choices.size.ShownText(), "320x240");
    EXPECT_EQ(state_.choices.channel.ShownText(), "Mono");
}

// Rate tokens are written from slot 4 downward: for 27, "200" goes to slot 4 and "600" to slot 0.
TEST_F(SelectionTest, BitRateTokensFillSlotsFromLowestQualityUp) {
    ASSERT_TRUE(Select(27));
    EXPECT_EQ(state_.videoBitrateSlots[0], "600");
    EXPECT_EQ(state_.videoBitrateSlots[4], "200");
    // The tokens 700, 800 and 900 go to slots 4, 3 and 2, which leaves 500 and 600 from profile 27
    // in slots 1 and 0.
    ASSERT_TRUE(Select(28));  // three tokens: slots 1 and 0 keep their values
    EXPECT_EQ(state_.videoBitrateSlots,
              (std::array<QString, 5>{"600", "500", "900", "800", "700"}));
    // The tokens 1 to 5 fill slots 4 to 0, and the tokens 6 and 7 are dropped.
    ASSERT_TRUE(Select(29));  // seven tokens: the extra two have no slot
    EXPECT_EQ(state_.videoBitrateSlots, (std::array<QString, 5>{"5", "4", "3", "2", "1"}));
}

// The file gives 112 the general six-size line, yet its size list is exactly PAL and NTSC, so the
// disc list does not come from the size line; it is also rebuilt after the audio profile left the
// size list disabled.
TEST_F(SelectionTest, DiscProfileOffersPalAndNtscEvenAfterAnAudioProfile) {
    ASSERT_TRUE(Select(17));
    ASSERT_TRUE(Select(112));
    const QualityChoices& c = state_.choices;
    EXPECT_EQ(c.size.items, QStringList({kPal, kNtsc}));
    EXPECT_EQ(c.size.ShownText(), kPal);
    EXPECT_TRUE(c.size.enabled);
    EXPECT_FALSE(c.video.enabled || c.audio.enabled || c.channel.enabled);
}

// Profile 26 is selected after 2: the shown name stays that of 2, while the options come from
// block 26 and the selected number becomes 26.
TEST_F(SelectionTest, FillerKeepsTheNameAndReadsItsOwnBlock) {
    ASSERT_TRUE(Select(2));
    ASSERT_TRUE(Select(26));
    EXPECT_EQ(state_.displayName, ProfileNameOf(2));
    EXPECT_EQ(state_.encoderOptions, " -o26");
    EXPECT_EQ(state_.selectedProfile, 26);
}

// The first selection of 2 gives the lists, options and number that a failed read of 27 must leave
// as they are.
TEST_F(SelectionTest, UnreadableFileLeavesListsAndSelectionAsTheyWere) {
    ASSERT_TRUE(Select(2));
    const QualityChoices before = state_.choices;
    QString error;
    const QString missing = dir_.filePath("gone.pop");
    EXPECT_FALSE(SelectProfile(state_, 27, SelectionContext{missing, false, &store_, {}}, &error));
    // The error message has to name the file that could not be read.
    EXPECT_TRUE(error.contains(missing));
    EXPECT_EQ(state_.selectedProfile, 2);
    EXPECT_EQ(state_.choices.size.items, before.size.items);
    EXPECT_EQ(state_.encoderOptions, " -g");
    EXPECT_EQ(state_.displayName, ProfileNameOf(27));  // the name is shown first
}

// Leaving 2 for 27 writes 2's size and channel indexes to the store, and selecting 2 again reads
// them back into the shown choices.
TEST_F(SelectionTest, ChoicesAreWrittenWhenAnotherProfileIsSelected) {
    ASSERT_TRUE(Select(2));
    state_.choices.size.Select(1);
    state_.choices.channel.Select(0);
    ASSERT_TRUE(Select(27));
    // MapStore lowercases its keys, so "SIZE" and "channel" match whatever case the key constants
    // use; -9 makes a missing key visible.
    EXPECT_EQ(store_.ReadInteger("2", "SIZE", -9), 1);
    EXPECT_EQ(store_.ReadInteger("2", "channel", -9), 0);
    ASSERT_TRUE(Select(2));
    // Index 1 of the general size line is "320x240", and channel index 0 is "Mono".
    EXPECT_EQ(state_.choices.size.ShownText(), "320x240");
    EXPECT_EQ(state_.choices.channel.ShownText(), "Mono");
}

// Which keys each kind of profile writes.
TEST(ChoiceMemory, AudioOnlyProfilesWriteTwoKeysAndSomeWriteNothing) {
    // Size 1, video 3 and audio 4 are set; the channel is never set, yet the audio profiles below
    // are expected to write 1 for it.
    QualityChoices c;
    c.size.items = {"a", "b"};
    c.size.selected = 1;
    c.video.selected = 3;
    c.audio.selected = 4;
    // These profiles write exactly two keys, audio quality and channel, under their own number as
    // section.
    for (int n : {15, 20, 25, 71, 80}) {
        MapStore store;
        RememberChoices(store, n, c);
        const QString s = QString::number(n);
        EXPECT_EQ(store.values.size(), 2) << n;
        EXPECT_EQ(store.ReadInteger(s, keys::kAudioQualityChoiceKey, -1), 4) << n;
        EXPECT_EQ(store.ReadInteger(s, keys::kChannelChoiceKey, -1), 1) << n;
    }
    // These profiles leave the store empty.
    for (int n : {0, 26, 33, 40, 45, 59, 131, 132}) {
        MapStore store;
        RememberChoices(store, n, c);
        EXPECT_TRUE(store.values.isEmpty()) << n;
    }
    // Profile 130 writes at least the size and video indexes.
    MapStore store;
    RememberChoices(store, 130, c);
    EXPECT_EQ(store.ReadInteger("130", keys::kSizeChoiceKey, -1), 1);
    EXPECT_EQ(store.ReadInteger("130", keys::kVideoQualityChoiceKey, -1), 3);
}

// Each row lists the non-DVD size, video and audio defaults, then the DVD ones; -1 marks a value
// that has no list, as for profile 71. Profile 4, for example, defaults to size 5 outside DVD
// editions but to size 2 in them.
TEST(ChoiceMemory, DefaultsDifferBetweenEditionKinds) {
    struct Row {
        int n, size, video, audio;
        int dvdSize, dvdVideo, dvdAudio;
    };
    // Rows cover profiles whose size default differs and those whose video and audio default to 5
    // or to 2 outside DVD editions; in DVD editions every row has video and audio at 2, or video
    // at -1.
    const Row rows[] = {{1, 0, 5, 5, 0, 2, 2},   {113, 0, 5, 5, 0, 2, 2},   {103, 4, 5, 5, 4, 2, 2},
                        {4, 5, 5, 5, 2, 2, 2},   {110, 5, 5, 5, 2, 2, 2},   {14, 1, 5, 5, 1, 2, 2},
                        {111, 2, 5, 5, 2, 2, 2}, {116, 0, 2, 2, 0, 2, 2},   {97, 2, 2, 2, 2, 2, 2},
                        {89, 1, 2, 2, 1, 2, 2},  {100, 4, 2, 2, 4, 2, 2},   {121, 5, 2, 2, 2, 2, 2},
                        {131, 4, 5, 5, 4, 2, 2}, {71, -1, -1, 2, -1, -1, 2}};
    // The channel default is checked only outside DVD editions, where it is 1 for every row.
    for (const Row& r : rows) {
        const ChoiceDefaults other = DefaultChoicesOf(r.n, false);
        const ChoiceDefaults dvd = DefaultChoicesOf(r.n, true);
        EXPECT_EQ(other.size, r.size) << r.n;
        EXPECT_EQ(other.video, r.video) << r.n;
        EXPECT_EQ(other.audio, r.audio) << r.n;
        EXPECT_EQ(dvd.size, r.dvdSize) << r.n;
        EXPECT_EQ(dvd.video, r.dvdVideo) << r.n;
        EXPECT_EQ(dvd.audio, r.dvdAudio) << r.n;
        EXPECT_EQ(other.channel, 1);
    }
}

}  // namespace
