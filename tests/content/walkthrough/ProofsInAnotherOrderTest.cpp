// The walkthrough's steps for the diskette and the salt analysis, played through the real game
// from a state set up as the chapters before leave it (the money and the switched-off device in
// the bar, the museum and the salt works on the map), in the walkthrough's order and with the
// salt works first.
#include "Player.h"

#include "engine/qgame2.h"

#include <gtest/gtest.h>

namespace walkthrough {
namespace {

// Lines run through the game's own queue, as the earlier chapters' scripts would have run them.
TStep Prepared(const std::string& name, std::initializer_list<const char*> lines, std::vector<TCheck> checks) {
    for (const char* line : lines)
        QGame2Form.LBActionScripts.Add(line);
    return {name, {Wait()}, std::move(checks)};
}

TStep OnTheMap() {
    return Prepared("(the map)", {"LOADSCENE_10", "POSITION_400_-1000"}, {InScene(10)});
}

std::vector<TStep> TheDiskette() {
    return {
        {"33 (the lure)",
         {Click(86), Item(2, 170)},
         {InScene(33), HeroAt(577, 393, "NW"), HasItems({36}), LacksItems({2}), HotSpotActive(172, false)}},
        {"34 (the diskette)",
         {Click(72), Use(174)},
         {InScene(35), HasItems({22}), SceneObjectAt(35, 1, -999, -999)}},
        {"35 (back to the map)", {Click(77), Click(73)}, {InScene(10)}},
    };
}

std::vector<TStep> TheSaltWorksUpToTheFirstSample() {
    return {
        {"36 (the gate)",
         {Click(90), Use(213)},
         {InScene(38), HeroAt(658, 389, "W"), HotSpotLine(217, "CLICK", "LOADSCENE_38")}},
        {"37 (the iron bar)", {Use(80)}, {HasItems({28}), HotSpotActive(80, false), ObjectVisible(15, false)}},
        {"38 (a sample, the device stays dark)", {Item(23, 223)}, {HasItems({29, 23}), RowAvailable(198, true)}},
        {"39 (back to the gate)",
         {Click(81)},
         {InScene(37), ObjectVisible(4, false), ObjectVisible(5, false), ObjectVisible(7, true)}},
    };
}

std::vector<TStep> TheDeviceSwitchedOn() {
    return {
        {"39 (to the terrace)", {Click(78), Click(84), Click(13)}, {InScene(4)}},
        {"39 (Tjark switches the device on)",
         {Item(23, 100), Choose(198)},
         {HasItems({25}), LacksItems({23})}},
    };
}

std::vector<TStep> TheAnalysis() {
    return {
        {"40 (to the wet sand)", {Click(90), Click(217), Click(93)}, {InScene(40)}},
        {"41 (the iron bar tests the sand)",
         {Item(28, 225)},
         {InScene(41), HeroAt(680, 352, "W"), HotSpotLine(225, "CLICK", "LOADSCENE_41")}},
        {"42 (the yellow salt, then the analysis)",
         {Item(25, 233)},
         {HasItems({26}), LacksItems({25, 34}), RowAvailable(198, false)}},
        {"43 (back to the map)", {Click(96), Click(94), Click(81), Click(78)}, {InScene(10)}},
    };
}

void Play(TPlayer& player, const std::vector<TStep>& steps) {
    for (const TStep& step : steps) {
        const std::string failure = player.Play(step);
        ASSERT_EQ(failure, "") << "after " << player.Frames() << " frames";
    }
}

TStep Start() {
    return Prepared("(the money and the device, the museum and the salt works on the map)",
                    {"ITEMBRIGHTNESS_2_255", "ITEMBRIGHTNESS_23_255", "SCRIPTHOTSPOTACTIVE_86_TRUE",
                     "SCRIPTHOTSPOTACTIVE_90_TRUE", "LOADSCENE_10", "POSITION_400_-1000"},
                    {InScene(10), HasItems({2, 23})});
}

TEST(WalkthroughMuseumAndSaltWorks, InTheWalkthroughsOrder) {
    TPlayer player("SIMPLE");
    ASSERT_EQ(player.StartError(), "");
    Play(player, {Start()});
    Play(player, TheDiskette());
    Play(player, TheSaltWorksUpToTheFirstSample());
    Play(player, TheDeviceSwitchedOn());
    Play(player, {OnTheMap()});
    Play(player, TheAnalysis());
}

TEST(WalkthroughMuseumAndSaltWorks, SaltWorksFirst) {
    TPlayer player("SIMPLE");
    ASSERT_EQ(player.StartError(), "");
    Play(player, {Start()});
    Play(player, TheSaltWorksUpToTheFirstSample());
    Play(player, TheDeviceSwitchedOn());
    Play(player, {OnTheMap()});
    Play(player, TheAnalysis());
    Play(player, TheDiskette());
}

} // namespace
} // namespace walkthrough
