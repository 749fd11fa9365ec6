// The walkthrough played through the real game: every chapter's steps in order, in one game,
// stopping at the first step whose state differs.
#include "Chapters.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace walkthrough {
namespace {

// Every chapter in order; each starts where the one before ended. A later chapter adds its
// function here.
using TChapter = std::vector<TStep> (*)();
constexpr TChapter Chapters[] = {
    &Chapter1,
    &Chapter2,
    &Chapter3,
    &Chapter4,
};
// The other schemes play the first chapters only, which take items, talk and choose in each
// scheme's own way; the whole game three times over would take too long.
constexpr size_t FirstChapters = 2;
static_assert(FirstChapters <= std::size(Chapters));

void Play(const std::string& scheme, size_t chapters) {
    TPlayer player(scheme);
    ASSERT_EQ(player.StartError(), "");
    for (size_t c = 0; c < chapters; ++c)
        for (const TStep& step : Chapters[c]()) {
            const std::string failure = player.Play(step);
            if (!failure.empty()) FAIL() << failure << "\n  (after " << player.Frames() << " frames)";
        }
}

// A later chapter adds its function to the lists; it starts where the one before ended. The
// whole story is played in one scheme; the other schemes, which differ only in how the verbs
// are given, play the first chapters.

// The primary button looks, the secondary button uses and talks.
TEST(Walkthrough, SimpleScheme) {
    Play("SIMPLE", std::size(Chapters));
}

// Look, use and talk on the verb coin, held open with the primary button.
TEST(Walkthrough, VerbCoinScheme) {
    Play("COIN", FirstChapters);
}

// Look, use and talk chosen with the secondary button on the bar, applied with the primary.
TEST(Walkthrough, ChangingVerbScheme) {
    Play("CHANGE", FirstChapters);
}

} // namespace
} // namespace walkthrough
