// The walkthrough played through the real game: every chapter's steps in order, in one game,
// stopping at the first step whose state differs.
#include "Chapters.h"

#include <gtest/gtest.h>

#include <string>

namespace walkthrough {
namespace {

void PlayEveryChapter(const std::string& scheme) {
    TPlayer player(scheme);
    ASSERT_EQ(player.StartError(), "");
    // A later chapter adds its function here; it starts where the one before ended.
    for (const auto chapter : {&Chapter1, &Chapter2})
        for (const TStep& step : chapter()) {
            const std::string failure = player.Play(step);
            if (!failure.empty()) FAIL() << failure << "\n  (after " << player.Frames() << " frames)";
        }
}

// The primary button looks, the secondary button uses and talks.
TEST(Walkthrough, SimpleScheme) {
    PlayEveryChapter("SIMPLE");
}

// Look, use and talk on the verb coin, held open with the primary button.
TEST(Walkthrough, VerbCoinScheme) {
    PlayEveryChapter("COIN");
}

// Look, use and talk chosen with the secondary button on the bar, applied with the primary.
TEST(Walkthrough, ChangingVerbScheme) {
    PlayEveryChapter("CHANGE");
}

} // namespace
} // namespace walkthrough
