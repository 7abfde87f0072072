// The CPU time per pipeline stage that a conversion writes when VC_STAGE_TIMES names a file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <map>

#include "test_support.h"

namespace enctest {
namespace {

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(StageTimes, ChunkedConversionAccountsForAllItsCpuTime) {
    const std::string source = MediaFixture("clip_wide.mp4");
    TempDir out;
    const std::string times = out / "stages.txt";
    const double before = ChildrenCpuSeconds();
    const ProcessResult run =
        RunCommand({"env", "VC_STAGE_TIMES=" + times, EncoderPath(), "-y", "-i", source, "-vcodec",
                    "wmv2", "-acodec", "wmav2", "-chunks", "2", out / "out.wmv"},
                   120);
    const double used = ChildrenCpuSeconds() - before;
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::map<std::string, double> stages;
    int instances = -1;
    std::ifstream in(times);
    for (std::string kind; in >> kind;) {
        if (kind == "stage") {
            std::string name;
            in >> name >> stages[name];
        } else if (kind == "instances") {
            in >> instances;
        }
    }
    double sum = 0;
    for (const char* name : {"decode", "filter", "encode", "audio", "mux"}) {
        ASSERT_EQ(stages.count(name), 1u) << name;
        EXPECT_GE(stages[name], 0.0) << name;
        sum += stages[name];
    }
    EXPECT_EQ(stages.size(), 5u);
    // The instances' threads have ended by the time the times are summed.
    EXPECT_GT(stages["encode"], 0.1 * used);
    EXPECT_EQ(instances, 2);
    // Only closing down comes after the sum.
    EXPECT_LE(sum, used + 0.01);
    EXPECT_GE(sum, 0.9 * used - 0.01);
}

}  // namespace
}  // namespace enctest
