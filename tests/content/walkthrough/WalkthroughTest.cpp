// The walkthrough played through the real game: every chapter's steps in order, in one game,
// stopping at the first step whose state differs.
#include "Chapters.h"

#include <gtest/gtest.h>

namespace walkthrough {
namespace {

TEST(Walkthrough, SimpleScheme) {
    TPlayer player("SIMPLE");
    ASSERT_EQ(player.StartError(), "");
    // A later chapter adds its function here; it starts where the one before ended.
    for (const auto chapter : {&Chapter1, &Chapter2})
        for (const TStep& step : chapter()) {
            const std::string failure = player.Play(step);
            if (!failure.empty()) FAIL() << failure << "\n  (after " << player.Frames() << " frames)";
        }
}

} // namespace
} // namespace walkthrough
