/*
 * Turns a path marked on the search grid into hero way points, then moves the hero and the scene
 * objects by elapsed time. CreateWayPointList must run first; CorrectDirectionInPointList then
 * adds a direction digit to its entries and drops the start. HeroMover takes its target from the
 * head of LBWaypoints through GetActualDest, which also sets the facing, and removes the head on
 * arrival. Scene objects carry their own lists, refilled from WaypointsGiven. Positions, frames
 * and brightness are shared state in rm.
 */
#include "engine/qgame2Movement.h"

#include "engine/QScene.h"
#include "engine/QSound.h"
#include "engine/global.h"
#include "engine/pathfinding.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/number.h"
#include "plat/random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qgame2Movement {

// The pan maps x from 0-850 to 0-255 and drops the fraction, so 425 gives 127. Without a
// StepVolume hook the volume passed on is 0.
void PlayFootstep(int depth, int x) {
    if (!PlayStepSound) return;
    const int volume = StepVolume ? StepVolume() : 0;
    PlayStepSound(QSound::StepSoundLevel(depth, volume), static_cast<int>(x / 850.0 * 255));
}

} // namespace qgame2Movement

namespace {

using pathfinding::PathGrid;

// A hero way point "x,y;d" (d may be missing while the list is built).
struct HeroWayPoint {
    int X = 0, Y = 0;
    // A view into the list entry that was read: copy it before that entry is changed or removed.
    std::string_view Digit;
};

bool ReadHeroWayPoint(std::string_view item, HeroWayPoint& point) {
    const size_t comma = item.find(',');
    if (comma == std::string_view::npos) return false;
    const size_t semicolon = item.find(';', comma + 1);
    if (semicolon == std::string_view::npos) return false;
    const auto x = plat::ParseInt(item.substr(0, comma));
    const auto y = plat::ParseInt(item.substr(comma + 1, semicolon - comma - 1));
    if (!x || !y) return false;
    point.X = *x;
    point.Y = *y;
    point.Digit = item.substr(semicolon + 1);
    return true;
}

std::string PointText(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y) + ";";
}

// The comma-separated numbers of an object way point "x,y,vx,vy"; false when fewer than
// count of them can be read.
bool ReadNumbers(std::string_view item, int* values, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t comma = item.find(',');
        const auto value = plat::ParseInt(item.substr(0, comma));
        if (!value) return false;
        values[i] = *value;
        if (comma == std::string_view::npos) return i + 1 == count;
        item.remove_prefix(comma + 1);
    }
    return true;
}

// Neither axis passes its target: a coordinate that reaches or crosses it stops on it.
double NoOvershoot(double old, double moved, double target) {
    // Both tests include equality, so an axis already on its target stays there whatever the move.
    if ((old <= target && moved >= target) || (old >= target && moved <= target)) return target;
    return moved;
}

double Distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// Screen y grows downwards, so dy > 0 is south. East or west is the base case and a later rule
// that holds replaces it, so the order matters. Southern diagonals reach flatter slopes than
// ordinary northern ones: (40, 10) gives 3, but (40, -10) gives 5, as 40 is not below 2.5 * 10.
// Two equal points give 5.
int Direction(int x1, int y1, int x2, int y2, bool initial) {
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double ax = std::abs(dx), ay = std::abs(dy);
    int d = dx >= 0 ? 5 : 4;
    if (dy > 0 && ay >= 2 * ax) d = 2;
    if (dy < 0 && ay >= 2 * ax) d = 7;
    if (dx > 0 && dy > 0 && dx < 5.5 * dy && dy < 2 * dx) d = 3;
    // Later rules override earlier ones: the initial north-east overlaps north and wins.
    if (initial) {
        // The steep limit is 10 instead of 2, so (10, -50) becomes 8 here, while an ordinary leg
        // keeps 7.
        if (dx > 0 && dy < 0 && dx < 5.5 * ay && ay < 10 * dx) d = 8;
    } else if (dx > 0 && dy < 0 && dx < 2.5 * ay && ay < 2 * dx) {
        d = 8;
    }
    if (dx < 0 && dy > 0 && ax < 5.5 * dy && dy < 2 * ax) d = 1;
    if (dx < 0 && dy < 0 && ax < 2.5 * ay && ay < 2 * ax) d = 6;
    return d;
}

std::string_view DirectionWord(int d) {
    static constexpr std::string_view Words[] = {"", "SW", "S", "SE", "W", "E", "NW", "N", "NE"};
    return d >= 1 && d <= 8 ? Words[d] : "";
}

} // namespace

// ---------------------------------------------------------------------------------------
// Way points

void TQGame2Form::CreateWayPointList() {
    LBWaypoints.Clear();
    const int goalX = pathfinding::PathGoalX, goalY = pathfinding::PathGoalY;
    int cx = pathfinding::PathStartX, cy = pathfinding::PathStartY;
    int px = cx, py = cy;
    int lastDirection = 0;

    // The walk below is fully decided by (current, previous). Marked cells that touch out of
    // path order (possible with weights above 1) can lead it in a circle; seeing a pair
    // again means it would never end, so it stops there as if the path broke off.
    static std::vector<std::uint16_t> seen(pathfinding::GridCells);
    // The buffer is static and still holds the marks of the last walk.
    std::fill(seen.begin(), seen.end(), 0);

    while (cx != goalX || cy != goalY) {
        int nx = px, ny = py;
        if (!GetNextPathElement(cx, cy, nx, ny)) break;
        // One bit for the side from which the new cell is entered, 0 to 8. Coming from the west,
        // cy - ny is 0 and cx - nx is -1, which gives bit 3. A cell may so be crossed again from
        // another side without ending the walk.
        const std::uint16_t from = std::uint16_t(1u << ((cy - ny + 1) * 3 + (cx - nx + 1)));
        std::uint16_t& seenFrom = seen[nx * pathfinding::GridRows + ny];
        if (seenFrom & from) break;
        seenFrom |= from;

        const int direction = GetDirection(cx, cy, nx, ny);
        // Directions are 1 to 8, so 0 marks the first step. A cell is 5 pixels wide and 2.5 high:
        // cell (40, 101) is written as "200,252;".
        if (lastDirection == 0)
            LBWaypoints.Add(PointText(5 * cx, 5 * cy / 2));
        else if (direction != lastDirection)
            LBWaypoints.Add(PointText(5 * nx, 5 * ny / 2));
        if (qgame2Movement::ProcessMessages) qgame2Movement::ProcessMessages();
        px = cx;
        py = cy;
        cx = nx;
        cy = ny;
        lastDirection = direction;
    }
    // Added even when the walk broke off or start and goal are the same cell, so the list ends in
    // the target in every case.
    LBWaypoints.Add(PointText(pathfinding::PathTargetX, pathfinding::PathTargetY));
}

// nx, ny go in as the cell just left, which CheckPathElement refuses, and come out as the next
// one. The first marked neighbour in table order wins.
bool TQGame2Form::GetNextPathElement(int cx, int cy, int& nx, int& ny) {
    // W, NW, N, NE, E, SE, S, SW.
    static constexpr int Steps[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    for (const auto& s : Steps)
        if (CheckPathElement(cx + s[0], cy + s[1], nx, ny)) return true;
    return false;
}

bool TQGame2Form::CheckPathElement(int cx, int cy, int& nx, int& ny) {
    if (!pathfinding::OnGrid(cx, cy) || PathGrid.State[cx][cy] != pathfinding::CellOnPath) return false;
    if (cx == nx && cy == ny) return false;
    nx = cx;
    ny = cy;
    return true;
}

int TQGame2Form::GetDirection(int x1, int y1, int x2, int y2) {
    return Direction(x1, y1, x2, y2, false);
}

int TQGame2Form::GetInitialDirection(int x1, int y1, int x2, int y2) {
    return Direction(x1, y1, x2, y2, true);
}

void TQGame2Form::CorrectDirectionInPointList() {
    auto& items = LBWaypoints.Items;
    for (size_t i = 1; i < items.size(); ++i) {
        HeroWayPoint from, to;
        if (!ReadHeroWayPoint(items[i - 1], from) || !ReadHeroWayPoint(items[i], to)) {
            items[i] += "0";
            continue;
        }
        // The scale is taken where the leg starts, as it can differ from the hero's present one;
        // off the screen the present scale is used.
        const bool onScreen = from.X > 0 && from.X < 800 && from.Y > 0 && from.Y < 600;
        const int scale = onScreen ? rm::DepthRaster.Get(from.X, from.Y, rm::HeroScale) : rm::HeroScale;
        // A leg shorter than 0.0075 scale² (75 px at full scale) keeps the facing.
        if (scale * 0.0075 * scale > Distance(from.X, from.Y, to.X, to.Y))
            items[i] += "0";
        else
            items[i] += std::to_string(GetDirection(from.X, from.Y, to.X, to.Y));
    }
    // The start entry served as origin of the first leg; the new head is the first place to walk
    // to.
    LBWaypoints.Delete(0);
    HeroWayPoint head;
    if (items.empty() || !ReadHeroWayPoint(items[0], head) || head.Digit != "0") return;
    // A head without a facing borrows the first later one: digits 0, 0, 5 make the head 5. If all
    // are 0, the direction to the second entry is used however short the leg, and a lone entry
    // keeps 0.
    std::string digit;
    for (size_t i = 1; i < items.size() && digit.empty(); ++i) {
        HeroWayPoint later;
        if (ReadHeroWayPoint(items[i], later) && later.Digit != "0") digit = std::string(later.Digit);
    }
    if (digit.empty()) {
        HeroWayPoint second;
        digit = items.size() >= 2 && ReadHeroWayPoint(items[1], second)
                    ? std::to_string(GetDirection(head.X, head.Y, second.X, second.Y))
                    : "0";
    }
    items[0] = PointText(head.X, head.Y) + digit;
}

// Reads the head without removing it and turns the hero as a side effect: digit 5 sets
// HeroDirection to 5, digit 0 leaves it. On false, x and y are unchanged.
bool TQGame2Form::GetActualDest(double& x, double& y) {
    if (LBWaypoints.Count() == 0) return false;
    HeroWayPoint head;
    if (!ReadHeroWayPoint(LBWaypoints.Item(0), head)) return false;
    // The digit must name a direction (or 0): the hero is drawn with the set of its facing.
    const auto digit = plat::ParseInt(head.Digit);
    if (!digit || *digit < 0 || *digit > 8) return false;
    x = head.X;
    y = head.Y;
    if (*digit != 0) rm::HeroDirection = *digit;
    return true;
}

bool TQGame2Form::GetLastDest(double& x, double& y) {
    HeroWayPoint last;
    if (LBWaypoints.Count() == 0 || !ReadHeroWayPoint(LBWaypoints.Items.back(), last)) return false;
    x = last.X;
    y = last.Y;
    return true;
}

// ---------------------------------------------------------------------------------------
// Movement

void TQGame2Form::HeroMover(unsigned elapsed) {
    const double oldX = rm::HeroPosX, oldY = rm::HeroPosY;
    double tx = 0, ty = 0;
    bool have = GetActualDest(tx, ty);
    // The step grows with the scale only from 4500 % on; the axis factors below do the
    // perspective.
    const double factor = std::max(1.0, std::nearbyint(rm::HeroScale / 3000.0));
    const double step = factor * elapsed / 40.0;
    if (have) {
        const double dist = Distance(oldX, oldY, tx, ty);
        // Arrival has its own radius: at 40 ms and scale 100 the step is 1, yet a target nearer
        // than 4 pixels counts as reached. The next way point and its facing are then taken in the
        // same call; after the last one the hero stays where it is.
        if (step > dist || elapsed / 10.0 > dist) {
            LBWaypoints.Delete(0);
            have = GetActualDest(tx, ty);
        }
    }
    if (!have) return;

    const double dist = Distance(oldX, oldY, tx, ty);
    double vx =
        global::SafeDivide((tx - oldX) * step, dist) * pathfinding::GetHorizontalSpeedFactor(rm::HeroScale);
    double vy =
        global::SafeDivide((ty - oldY) * step, dist) * pathfinding::GetVerticalSpeedFactor(rm::HeroScale);
    // Comparisons with NaN are false, so NoOvershoot would pass a NaN on and it would stay in the
    // hero's position.
    if (std::isnan(vx)) vx = 0.0001;
    if (std::isnan(vy)) vy = 0.0001;
    rm::HeroPosX = NoOvershoot(oldX, rm::HeroPosX + vx, tx);
    rm::HeroPosY = NoOvershoot(oldY, rm::HeroPosY + vy, ty);
    rm::HeroX = static_cast<int>(std::trunc(rm::HeroPosX));
    rm::HeroY = static_cast<int>(std::trunc(rm::HeroPosY));
    // HeroX and HeroY may lie off the screen; the sample point is held within the cells of
    // rm::DepthRaster.
    rm::HeroSampleX = std::clamp(rm::HeroX, 0, 799);
    rm::HeroSampleY = std::clamp(rm::HeroY, 0, 599);
}

void TQGame2Form::ObjectMover(int object, unsigned elapsed) {
    if (!rm::SceneObjects.InRange(object)) return;
    TObjectAnimation& o = rm::SceneObjects[object];
    if (o.WaypointsGiven.empty()) return;

    const double oldX = o.PosX, oldY = o.PosY;
    double tx = 0, ty = 0;
    bool have = GetActualObjectDest(object, tx, ty);
    // 40 ms at Speed 1000 give 0.1 * 10, one pixel.
    const double step = (elapsed / 400.0) * (o.Speed / 100.0);
    if (have && Distance(oldX, oldY, tx, ty) < 1.0) {
        // A target was found, so the list has a front entry to erase.
        o.Waypoints.erase(o.Waypoints.begin());
        have = GetActualObjectDest(object, tx, ty);
    }
    if (!have) return;

    const double dist = Distance(oldX, oldY, tx, ty);
    o.PosX = NoOvershoot(oldX, o.PosX + global::SafeDivide((tx - oldX) * step, dist), tx);
    o.PosY = NoOvershoot(oldY, o.PosY + global::SafeDivide((ty - oldY) * step, dist), ty);
    o.X = static_cast<int>(std::trunc(o.PosX));
    o.Y = static_cast<int>(std::trunc(o.PosY));
}

// An empty list is refilled but still answers false, so the object starts its new round with the
// following call.
bool TQGame2Form::GetActualObjectDest(int object, double& x, double& y) {
    if (!rm::SceneObjects.InRange(object)) return false;
    TObjectAnimation& o = rm::SceneObjects[object];
    if (!o.Waypoints.empty()) {
        int head[2];
        if (!ReadNumbers(o.Waypoints.front(), head, 2)) return false;
        x = head[0];
        y = head[1];
        return true;
    }

    const TStringList& given = o.WaypointsGiven;
    if (given.empty()) return false;
    int last[2];
    if (o.OneWay && ReadNumbers(given.back(), last, 2) && Distance(o.PosX, o.PosY, last[0], last[1]) < 1.0)
        return false; // a one-way object stays at its end for good

    for (const std::string& item : given)
        if (const auto p = QScene::ParseWaypoint(item))
            o.Waypoints.push_back(QScene::WaypointText(QScene::Varied(*p)));
    // These styles do not travel back to the start: the object is placed on the first point of the
    // new round. This must precede the erase below, which can remove that point.
    if (!o.Waypoints.empty() &&
        (o.Style == "WAYPOINTLIST_NOLOOP" || o.Style == "WAYPOINTLIST_NOLOOP_RANDOMSTART")) {
        int first[2];
        ReadNumbers(o.Waypoints.front(), first, 2);
        o.X = first[0];
        o.Y = first[1];
        o.PosX = first[0];
        o.PosY = first[1];
    }
    // A closed loop does not visit its starting point twice.
    if (given.back() == given.front() && !o.Waypoints.empty()) o.Waypoints.erase(o.Waypoints.begin());
    return false;
}

bool TQGame2Form::WalkDistanceLongEnough(int x, int y) {
    // Guards the division. 30 pixels at scale 50 count as 60 and pass; at scale 100 they count as
    // 30 and do not.
    if (rm::HeroScale == 0) return false;
    // The distance the click would be at full scale.
    return Distance(rm::HeroPosX, rm::HeroPosY, x, y) / rm::HeroScale * 100 > 50;
}

// ---------------------------------------------------------------------------------------
// Hero frames and the scene fade

void TQGame2Form::HeroFlipper(plat::Tick now) {
    if (now - rm::HeroFrameTick > 85) {
        const bool walking = LBWaypoints.Count() > 0;
        // Tested before the frame advances, so the step sounds once as frame 3 or 9 ends. Adding
        // 50 moves 0-799 to 50-849 on the pan scale of 0-850.
        if (walking && (rm::HeroFrame == 3 || rm::HeroFrame == 9))
            qgame2Movement::PlayFootstep(rm::HeroScale, rm::HeroX + 50);
        if (walking && ++rm::HeroFrame >= rm::HeroFrameCount) rm::HeroFrame = 0;
        rm::HeroFrameTick = now;
    }
    // A rate of 0 would stop the cycle rather than divide by it.
    if (rm::HeroIdleInterval > 0 && now - rm::HeroIdleTick > plat::Tick(1000000 / rm::HeroIdleInterval)) {
        // The value works as a rate: 500 waits 2000 ms, 5000 waits 200 ms. A new one for each
        // frame makes the pace irregular.
        rm::HeroIdleInterval = 500 + plat::Random(5000);
        if (++rm::HeroIdleFrame >= rm::HeroIdleFrameCount) rm::HeroIdleFrame = 0;
        rm::HeroIdleTick = now;
    }
}

void TQGame2Form::SceneFader(unsigned elapsed) {
    double& b = rm::SceneBrightness;
    const double target = rm::SceneBrightnessTarget;
    const double current = std::trunc(b), wanted = std::trunc(target);
    if (current == wanted) return;
    // A speed of 0 (or less) has no step to take; it goes to the target at once rather than
    // dividing by it.
    if (rm::SceneFadeSpeed <= 0) {
        b = std::clamp(target, 0.0, 255.0);
        return;
    }
    // SceneFadeSpeed is the time per level: 20 ms at speed 4 move 5 levels. Just 0 and 255 clamp,
    // so 126 towards 128 gives 131, and an equal next step leads back to 126.
    const double step = elapsed / rm::SceneFadeSpeed;
    if (current < wanted) {
        b += step;
        if (b >= 255) b = 255;
    } else {
        b -= step;
        if (b <= 0) b = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Direction names for script lines

namespace rm {

// A point 10 right of and 50 above the hero is "N" here but "NE" in InitialDirectionName.
std::string DirectionName(int x, int y) {
    return std::string(DirectionWord(TQGame2Form::GetDirection(HeroX, HeroY, x, y)));
}

std::string InitialDirectionName(int x, int y) {
    return std::string(DirectionWord(TQGame2Form::GetInitialDirection(HeroX, HeroY, x, y)));
}

} // namespace rm
