// The walkthrough played through the real game: every chapter's steps in order, in one game,
// stopping at the first step whose state differs.
#include "Chapters.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace walkthrough {
namespace {

using TChapter = std::vector<TStep> (*)();

void PlayEveryChapter(const std::string& scheme, std::initializer_list<TChapter> chapters) {
    TPlayer player(scheme);
    ASSERT_EQ(player.StartError(), "");
    for (const TChapter chapter : chapters)
        for (const TStep& step : chapter()) {
            const std::string failure = player.Play(step);
            if (!failure.empty()) FAIL() << failure << "\n  (after " << player.Frames() << " frames)";
        }
}

// A later chapter adds its function to the lists; it starts where the one before ended. The
// whole story is played in one scheme; the other schemes, which differ only in how the verbs
// are given, play the first chapters.

// The primary button looks, the secondary button uses and talks.
TEST(Walkthrough, SimpleScheme) {
    PlayEveryChapter("SIMPLE", {&Chapter1, &Chapter2, &Chapter3, &Chapter4});
}

// Look, use and talk on the verb coin, held open with the primary button.
TEST(Walkthrough, VerbCoinScheme) {
    PlayEveryChapter("COIN", {&Chapter1, &Chapter2, &Chapter3});
}

// Look, use and talk chosen with the secondary button on the bar, applied with the primary.
TEST(Walkthrough, ChangingVerbScheme) {
    PlayEveryChapter("CHANGE", {&Chapter1, &Chapter2, &Chapter3});
}

} // namespace
} // namespace walkthrough
