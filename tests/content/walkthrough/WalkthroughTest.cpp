// The walkthrough played through the real game: every chapter's steps in order, in one game,
// stopping at the first step whose state differs.
#include "Chapters.h"

#include <gtest/gtest.h>

namespace walkthrough {
namespace {

TEST(Walkthrough, SimpleScheme) {
    TPlayer player("SIMPLE");
    ASSERT_EQ(player.StartError(), "");
    std::vector<TStep> steps = Chapter1();
    for (const TStep& step : steps) {
        const std::string failure = player.Play(step);
        ASSERT_EQ(failure, "") << "after " << player.Frames() << " frames";
    }
}

} // namespace
} // namespace walkthrough
