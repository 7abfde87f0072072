/*
 * Starts a wait on a temporary folder, polls until it stops waiting, then expects a file-system
 * name and exactly one callback call.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "sources/dvd/drive_wait.h"

namespace {

TEST(DriveWait, EndsWithTheVolumeOfTheFolder) {
    QTemporaryDir dir;
    DriveWait wait;
    EXPECT_FALSE(wait.Waiting());
    // The counter is atomic because it is read by polling while the callback may run on another
    // thread.
    std::atomic<int> calls{0};
    wait.Start(dir.path(), [&] { ++calls; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (wait.Waiting() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(wait.Waiting());
    EXPECT_FALSE(wait.FileSystem().isEmpty());
    // The callback can land after Waiting turns false, so it is waited for separately under the
    // same deadline.
    while (calls == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls, 1);
}

}  // namespace
