#include "engine/QHeroCommands.h"

#include "engine/QScene.h"
#include "engine/QSoundManagement.h"
#include "engine/pathfinding.h"
#include "engine/qgame2.h"
#include "engine/rm.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace QHeroCommands {

namespace {

// Walk-raster cells are 5 pixels wide and 2.5 high.
int CellColumn(int x) {
    return x / 5;
}
int CellRow(int y) {
    return static_cast<int>(std::trunc(y / 2.5));
}

bool Walkable(int x, int y) {
    return rm::WalkRaster.Get(CellColumn(x), CellRow(y), 0) == 1;
}

// Compass words in the order of the turning ring (counter-clockwise from east), with the
// direction number each one stands for.
constexpr std::string_view RingWords[] = {"E", "NE", "N", "NW", "W", "SW", "S", "SE"};
constexpr int RingDirections[] = {5, 8, 7, 6, 4, 1, 2, 3};

int RingOfWord(std::string_view word) {
    for (int i = 0; i < 8; ++i)
        if (RingWords[i] == word) return i + 1;
    return 0;
}
int RingOfDirection(int direction) {
    for (int i = 0; i < 8; ++i)
        if (RingDirections[i] == direction) return i + 1;
    return 0;
}

} // namespace

void CmdWalkTo(const TScriptLine& line) {
    const int x = line.Int(1), y = line.Int(2);
    // A target off the walkable ground (or off the scene) makes no walk.
    if (!Walkable(x, y)) return;
    int hx = rm::HeroX, hy = rm::HeroY;
    if (!Walkable(hx, hy) && pathfinding::FindNearestWalkableCell(hx, hy)) {
        rm::HeroPosX = hx;
        rm::HeroPosY = hy;
    }
    // A start off the grid wraps to a cell outside it, where the search finds nothing.
    pathfinding::PathStartX = static_cast<std::uint16_t>(CellColumn(hx));
    pathfinding::PathStartY = static_cast<std::uint16_t>(CellRow(hy));
    pathfinding::PathGoalX = static_cast<std::uint16_t>(CellColumn(x));
    pathfinding::PathGoalY = static_cast<std::uint16_t>(CellRow(y));
    pathfinding::PathTargetX = static_cast<std::uint16_t>(x);
    pathfinding::PathTargetY = static_cast<std::uint16_t>(y);
    pathfinding::SearchPath();
    QGame2Form.CreateWayPointList();
    QGame2Form.CorrectDirectionInPointList();
}

void CmdPosition(const TScriptLine& line) {
    rm::HeroX = line.Int(1);
    rm::HeroY = line.Int(2);
    rm::HeroPosX = rm::HeroX;
    rm::HeroPosY = rm::HeroY;
}

void CmdLookDirection(const TScriptLine& line) {
    const int ring = RingOfWord(line.A1);
    if (ring != 0) rm::HeroDirection = RingDirections[ring - 1];
}

void CmdTurnDirection(const TScriptLine& line) {
    const int target = RingOfWord(line.A1);
    const int current = RingOfDirection(rm::HeroDirection);
    // An unknown word or facing gives no turn.
    if (target == 0 || current == 0 || target == current) return;
    const int d = target - current;
    const bool upwards = (d >= 1 && d <= 4) || (d >= -7 && d <= -4);
    const int steps = upwards ? (d + 8) % 8 : (8 - d) % 8;
    std::vector<std::string> lines;
    int ring = current;
    for (int i = 0; i < steps; ++i) {
        ring = upwards ? ring % 8 + 1 : (ring + 6) % 8 + 1;
        const std::string_view word = RingWords[ring - 1];
        // East and west have no picture of their own in a turn.
        if (word == "E" || word == "W") continue;
        lines.push_back("LOOKDIRECTION_" + std::string(word));
        lines.push_back("SLEEP_80");
    }
    if (!lines.empty()) QActionScripts::InsertBehindHead(lines);
}

void CmdLoadScene(const TScriptLine& line) {
    rm::SceneChangeHalt = 2;
    rm::UpdateHaltState();
    // Inside a block these four run in the same frame, so the scene changes without a fade.
    QActionScripts::InsertBehindHead(
        {"SCENEFADE_OUT", "SLEEP_200", "LOADSCENENOFADING_" + line.A1, "SCENEFADE_IN"});
}

void CmdLoadSceneNoFading(const TScriptLine& line) {
    rm::SceneLoading = true;
    rm::SceneChangeHalt = 2;
    rm::UpdateHaltState();
    // The loading view is on screen while the load runs.
    QGame2Form.DrawScene2();
    // The load always runs to its end, so the halt never outlives it.
    QSceneForm.LoadScene(line.Int(1) - 1);
    rm::SceneChangeHalt = 0;
    rm::UpdateHaltState();
    QSoundManagementForm.CBScenes.Select(line.Int(1) - 1);
}

// The hero, speech and scene-change behaviour is filled in below; until then these lines
// complete without effect and a speech ends at once.

void CmdSpeak(const TScriptLine& /*line*/) {}
void CmdPersonSpeak(const TScriptLine& /*line*/) {}
void CmdTurnSpeak(const TScriptLine& /*line*/) {}
void CmdSetActualPersonNr(const TScriptLine& /*line*/) {}
void CmdSetCommonDialogColor(const TScriptLine& /*line*/) {}
void CmdHidePlayer(const TScriptLine& /*line*/) {}
void CmdShowPlayer(const TScriptLine& /*line*/) {}
void CmdHidePlayerProbengeraet(const TScriptLine& /*line*/) {}
void CmdShowPlayerProbengeraet(const TScriptLine& /*line*/) {}
void CmdSceneFade(const TScriptLine& /*line*/) {}
void CmdSceneBrightness(const TScriptLine& /*line*/) {}
void CmdSceneBrightnessSpeed(const TScriptLine& /*line*/) {}
void CmdRestartTextScroll(const TScriptLine& /*line*/) {}

bool SpeakCompleted() {
    return true;
}
bool PersonSpeakCompleted() {
    return true;
}

} // namespace QHeroCommands
