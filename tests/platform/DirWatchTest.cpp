// Folder watching: a burst of file-name changes is reported once after it has gone quiet,
// folders and unwatched places do not count, a vanished folder stops being watched, and no
// descriptor outlives its watch.
#include "plat/dirwatch.h"

#include "plat/files.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Runs the watcher on real temporary folders but with a fake clock: the file events come from the
// system, while the quiet time passes only when a test advances it. The tests change files, then
// let Reports poll for a while and compare the number of reports with what the changes should
// give. The clock is installed before any watch is made and withdrawn after the test.
class DirWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(&clock_);
        fs::create_directories(dir_.Path() / "sounds");
        fs::create_directories(dir_.Path() / "other");
    }
    void TearDown() override { plat::SetClock(nullptr); }

    // Polls once a frame for ms milliseconds and counts the reports.
    int Reports(plat::DirWatch& watch, unsigned ms) {
        int reports = 0;
        // The time is rounded up to whole frames: 50 gives polls at 0, 16, 32 and 48 and leaves
        // the clock 64 further on.
        for (unsigned t = 0; t < ms; t += 16) {
            reports += watch.Poll();
            clock_.Advance(16);
        }
        return reports;
    }

    testsupport::TempDir dir_;
    plat::FakeClock clock_;
};

TEST_F(DirWatchTest, ABurstOfChangesIsReportedOnceWhenItHasGoneQuiet) {
    plat::DirWatch watch(100);
    ASSERT_TRUE(watch.Add(dir_.Str() + "SOUNDS\\")); // any case, either separator
    EXPECT_EQ(Reports(watch, 300), 0);

    dir_.Write("sounds/a.ogg", "a");
    EXPECT_FALSE(watch.Poll()) << "not before the burst has gone quiet";
    // The changes lie 50 ms apart, less than the quiet time of 100, so creating, renaming and
    // deleting belong to one burst.
    clock_.Advance(50);
    fs::rename(dir_.Path() / "sounds/a.ogg", dir_.Path() / "sounds/b.ogg");
    clock_.Advance(50);
    fs::remove(dir_.Path() / "sounds/b.ogg");
    dir_.Write("sounds/c.ogg", "c");
    EXPECT_EQ(Reports(watch, 500), 1);

    dir_.Write("sounds/c.ogg", "changed"); // new content, no new name
    EXPECT_EQ(Reports(watch, 500), 0);
    // The temporary file and the rename make several name events, but still a single report.
    ASSERT_TRUE(plat::WriteFileAtomic(dir_.Str() + "sounds/c.ogg", "again")); // a rename over it
    EXPECT_EQ(Reports(watch, 500), 1);
}

TEST_F(DirWatchTest, FoldersAndUnwatchedPlacesDoNotCount) {
    // With no quiet time, a change that counted would soon be reported, so zero reports means
    // ignored and not merely still waiting.
    plat::DirWatch watch(0);
    ASSERT_TRUE(watch.Add(dir_.Str() + "sounds"));
    fs::create_directories(dir_.Path() / "sounds/sub");
    dir_.Write("sounds/sub/deep.ogg", "x");
    dir_.Write("other/x.ogg", "x");
    EXPECT_EQ(Reports(watch, 100), 0);
}

TEST_F(DirWatchTest, AMissingFolderIsReportedAndAVanishedOneIsNoLongerWatched) {
    plat::DirWatch watch(0);
    {
        testsupport::CapturedWarnings warnings;
        EXPECT_FALSE(watch.Add(dir_.Str() + "music"));
        EXPECT_TRUE(warnings.Contains("music"));
    }
    EXPECT_FALSE(watch.Watching(dir_.Str() + "music"));

    ASSERT_TRUE(watch.Add(dir_.Str() + "sounds"));
    EXPECT_TRUE(watch.Add(dir_.Str() + "sounds/")) << "watching twice is no error";
    fs::remove_all(dir_.Path() / "sounds");
    // The folder was empty, so this report comes from its own disappearance and not from files
    // lost with it.
    EXPECT_EQ(Reports(watch, 50), 1);
    EXPECT_FALSE(watch.Watching(dir_.Str() + "sounds"));

    fs::create_directories(dir_.Path() / "sounds");
    // A new folder under the old name has to be added again, as the earlier watch ended with the
    // old folder.
    ASSERT_TRUE(watch.Add(dir_.Str() + "sounds"));
    dir_.Write("sounds/new.ogg", "n");
    EXPECT_EQ(Reports(watch, 50), 1);
}

TEST_F(DirWatchTest, NoDescriptorOutlivesItsWatch) {
    auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    // Listing the folder takes a descriptor itself, but it does so in both counts and cancels out.
    const auto before = openDescriptors();
    for (int i = 0; i < 50; ++i) {
        plat::DirWatch watch;
        watch.Add(dir_.Str() + "sounds");
        watch.Add(dir_.Str() + "other");
        watch.Poll();
    }
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
