#include <gtest/gtest.h>

#include "convert/at_once.h"
#include "convert/job_template.h"
#include "profiles/profile_selection.h"

namespace {

// The job of profile n for a clip of the given length, at the size entry sizeText.
JobTemplate ProfileJob(int n, const QString& sizeText, const QString& duration = "00:01:00") {
    ProfileState state;
    SelectionContext context{QStringLiteral(VC_PROFILE_OPTION_FILE), false, nullptr, {}};
    QString error;
    EXPECT_TRUE(SelectProfile(state, n, context, &error)) << error.toStdString();
    state.choices.size.selected = static_cast<int>(state.choices.size.items.indexOf(sizeText));
    JobInputs in;
    in.profile = &state;
    in.outputFolderText = "/nonexistent/out";
    in.caption = "clip";
    in.source.SourcePath = "/videos/clip.mp4";
    in.source.FrameSize = "1280x720";
    in.source.DurationText = duration;
    in.source.VideoFormat = "h264";
    in.source.AudioFormat = "aac";
    return BuildFileJob(in, "/opt/vc/register.dat", "/opt/vc");
}

}  // namespace

TEST(AtOnce, WhatAJobLeavesToOthers) {
    // MP4 H.264 at 1280x720 for a minute keeps every core busy.
    EXPECT_EQ(LoadOfJob(ProfileJob(5, "1280x720")), JobLoad::Whole);
    EXPECT_EQ(LoadOfJob(ProfileJob(5, "320x240")), JobLoad::Light);
    EXPECT_EQ(LoadOfJob(ProfileJob(5, "1280x720", "00:00:20")), JobLoad::Light);
    // ASF's MS-MPEG-4 encoder has one thread.
    EXPECT_EQ(LoadOfJob(ProfileJob(1, "1280x720")), JobLoad::Light);
    // MP3 sound alone, and a film profile for a sound file.
    EXPECT_EQ(LoadOfJob(ProfileJob(17, "No Video")), JobLoad::Light);
    JobTemplate song = ProfileJob(5, "1280x720");
    song.SourceHasVideo = false;
    EXPECT_EQ(LoadOfJob(song), JobLoad::Light);
    JobTemplate disc = ProfileJob(5, "320x240");
    disc.DiscRange = true;
    EXPECT_EQ(LoadOfJob(disc), JobLoad::Whole);
}

TEST(AtOnce, AJobBesideOthersKeepsToItsShareOfTheCores) {
    JobTemplate job = ProfileJob(5, "1280x720");
    const QStringList all = ArgumentList(job);
    LimitCores(job, 1, 8);
    EXPECT_EQ(ArgumentList(job), all);
    LimitCores(job, 3, 8);
    const QStringList shared = ArgumentList(job);
    ASSERT_EQ(shared.size(), all.size() + 2);
    EXPECT_EQ(shared.mid(shared.size() - 4, 2), (QStringList{"-cores", "2"}));
}
