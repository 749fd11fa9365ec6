/*
 * Sets up, resets and derives parts of the shared game state: texture slots, object way points,
 * flags, the halt state and the script log, and tests points against the verb coin. EffectiveHalt
 * is computed from two other values, so UpdateHaltState has to run after either changes.
 */
#include "engine/rm.h"

#include "engine/global.h"
#include "engine/qgame2.h"

#include <algorithm>

namespace rm {

void CreateLMPs() {
    TextureSlots.assign(TextureSlotCount, TQBMPs{});
    ScratchPng = plat::Image{};
    ScratchBitmap = plat::Image{};
}

void FreeLMPs() {
    TextureSlots.clear();
    TextureSlots.shrink_to_fit();
    ScratchPng = plat::Image{};
    ScratchBitmap = plat::Image{};
}

void CreateObjectWaypointLists() {
    // Both lists must go: with WaypointsGiven left, the object mover would refill Waypoints from
    // it.
    for (auto& o : SceneObjects) {
        o.Waypoints.clear();
        o.WaypointsGiven.clear();
    }
}

void FreeObjectWaypointLists() { CreateObjectWaypointLists(); }

void CreateScriptStateList() { ScriptStateList.clear(); }
void FreeScriptStateList() { ScriptStateList.clear(); }

void ResetGameFlags() {
    GameFlags.fill(false);
    // Flag 54 starts set, so this has to follow the fill.
    GameFlags[54] = true;
}

void UpdateHaltState() {
    if (SceneChangeHalt == 2 || ScriptHalt == 2)
        EffectiveHalt = 2;
    else if (SceneChangeHalt == 1 || ScriptHalt == 1)
        EffectiveHalt = 1;
    else
        EffectiveHalt = 0;
    // The cursor and the mouse-over text follow the new state at once.
    QGame2Form.RefreshPointer();
}

double BrightnessStep(double brightness, double target, unsigned elapsedMs) {
    const double step = elapsedMs / 4.0;
    return brightness < target ? std::min(brightness + step, 255.0) : std::max(brightness - step, 0.0);
}

void LogScriptLine(const std::string& line) {
    if (line.size() <= 5 || line.compare(0, 6, "SCRIPT") != 0) return;
    // Just the last entry is compared: A, A, B, A is logged as A, B, A.
    if (!ScriptStateList.empty() && ScriptStateList.back() == line) return;
    ScriptStateList.push_back(line);
}

// Each corner supplies the limit for one edge, which works because the edges run at about 45
// degrees, where x + y or y - x stays nearly constant.
bool InRhombus(int px, int py, int leftX, int leftY, int topX, int topY, int rightX, int rightY, int bottomX,
               int bottomY) {
    return px + py > leftX + leftY && py - px > topY - topX && px + py < rightX + rightY && py - px < bottomY - bottomX;
}

bool InMouthVerb(int x, int y) {
    // The three verb areas do not overlap, and the centre belongs to none.
    const int X = VerbCoin.X, Y = VerbCoin.Y;
    return InRhombus(x, y, X - 27, Y - 29, X, Y - 58, X + 27, Y - 29, X, Y - 1);
}

bool InEyeVerb(int x, int y) {
    const int X = VerbCoin.X, Y = VerbCoin.Y;
    if (global::GameConfig.OrientationRight) return InRhombus(x, y, X - 55, Y, X - 27, Y - 29, X - 1, Y, X - 27, Y + 29);
    return InRhombus(x, y, X + 1, Y, X + 27, Y - 29, X + 55, Y, X + 27, Y + 29);
}

bool InHandVerb(int x, int y) {
    const int X = VerbCoin.X, Y = VerbCoin.Y;
    return InRhombus(x, y, X - 27, Y + 29, X, Y + 1, X + 27, Y + 29, X, Y + 58);
}

} // namespace rm
