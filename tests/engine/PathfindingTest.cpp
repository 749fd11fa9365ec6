#include "engine/pathfinding.h"

#include "engine/PathTestSupport.h"
#include "engine/qgame2.h"
#include "engine/qgame2Movement.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

namespace {

using namespace pathfinding;
using pathtest::Cell;

// ---------------------------------------------------------------------------------------
// The queue

struct Popped {
    int X, Y, F;
    bool operator==(const Popped&) const = default;
};

std::vector<Popped> PopAll(TPriorityQueue& q) {
    std::vector<Popped> out;
    while (q.Count() > 0) {
        std::uint16_t x, y, f;
        q.Pop(x, y, f);
        out.push_back({x, y, f});
    }
    return out;
}

TEST(PriorityQueue, TiesFavourTheEarlierPushAndTheRightChild) {
    // A pushed node does not pass a parent of equal key.
    TPriorityQueue q;
    q.Push(1, 0, 5);
    q.Push(2, 0, 5);
    EXPECT_EQ(PopAll(q), (std::vector<Popped>{{1, 0, 5}, {2, 0, 5}}));

    // After the root is taken, the last node sinks towards the right child of two equals.
    q.Push(1, 0, 5);
    q.Push(2, 0, 7);
    q.Push(3, 0, 7);
    q.Push(4, 0, 9);
    EXPECT_EQ(PopAll(q), (std::vector<Popped>{{1, 0, 5}, {3, 0, 7}, {2, 0, 7}, {4, 0, 9}}));
}

TEST(PriorityQueue, EmptyPopGivesZerosAndRefusedPushesChangeNothing) {
    TPriorityQueue q;
    std::uint16_t x = 9, y = 9, f = 9;
    q.Pop(x, y, f);
    EXPECT_EQ(std::tie(x, y, f), std::make_tuple(0, 0, 0));

    EXPECT_TRUE(q.Push(3, 4, 10));
    EXPECT_FALSE(q.Push(3, 4, 1));   // already held
    EXPECT_FALSE(q.Push(160, 0, 1)); // off the grid
    EXPECT_FALSE(q.Push(0, 240, 1));
    EXPECT_EQ(PopAll(q), (std::vector<Popped>{{3, 4, 10}}));
}

TEST(PriorityQueue, UpdateRaisesTheNodeAndReportsACellItDoesNotHold) {
    TPriorityQueue q;
    q.Push(1, 1, 30);
    q.Push(2, 2, 20);
    q.Push(3, 3, 40);
    q.Update(3, 3, 10);
    {
        testsupport::CapturedWarnings warnings;
        q.Update(7, 9, 1);
        q.Update(65535, 3, 1);
        EXPECT_EQ(warnings.Lines(), (std::vector<std::string>{"zorvandel: NodeUpdateError (7,9)",
                                                              "zorvandel: NodeUpdateError (65535,3)"}));
    }
    EXPECT_EQ(PopAll(q), (std::vector<Popped>{{3, 3, 10}, {2, 2, 20}, {1, 1, 30}}));
    // A popped cell is no longer held.
    testsupport::CapturedWarnings warnings;
    q.Update(3, 3, 1);
    EXPECT_TRUE(warnings.Contains("NodeUpdateError (3,3)"));
}

// The queue as the search has always used it: swaps, and Update finding its node by a scan
// of the positions in order. The indexed queue must pop exactly what this one pops.
class ScanQueue {
public:
    void Push(int x, int y, int f) {
        nodes_.push_back({x, y, f});
        Up(int(nodes_.size()) - 1);
    }
    Popped Pop() {
        if (nodes_.size() < 2) return {0, 0, 0};
        const Popped root = nodes_[1];
        nodes_[1] = nodes_.back();
        nodes_.pop_back();
        const int count = int(nodes_.size()) - 1;
        for (int i = 1;;) {
            int child;
            if (2 * i + 1 <= count)
                child = nodes_[2 * i].F < nodes_[2 * i + 1].F ? 2 * i : 2 * i + 1;
            else if (2 * i <= count)
                child = 2 * i;
            else
                break;
            if (!(nodes_[i].F > nodes_[child].F)) break;
            std::swap(nodes_[i], nodes_[child]);
            i = child;
        }
        return root;
    }
    void Update(int x, int y, int f) {
        for (size_t i = 1; i < nodes_.size(); ++i)
            if (nodes_[i].X == x && nodes_[i].Y == y) {
                nodes_[i].F = f;
                Up(int(i));
                return;
            }
    }
    int Count() const { return int(nodes_.size()) - 1; }

private:
    void Up(int i) {
        while (i > 1 && nodes_[i / 2].F > nodes_[i].F) {
            std::swap(nodes_[i / 2], nodes_[i]);
            i /= 2;
        }
    }
    std::vector<Popped> nodes_{{0, 0, 0}};
};

TEST(PriorityQueue, PopsExactlyWhatTheScanningQueuePops) {
    plat::SetRandomSeed(17);
    for (int round = 0; round < 20; ++round) {
        TPriorityQueue indexed;
        ScanQueue scan;
        std::vector<Cell> held;
        std::vector<bool> used(GridCells, false);
        for (int op = 0; op < 3000; ++op) {
            const int kind = plat::Random(10);
            // Few distinct keys, so that ties are the rule rather than the exception.
            const int f = 1 + plat::Random(12);
            if (kind < 5) {
                Cell c{plat::Random(GridColumns), plat::Random(GridRows)};
                if (used[c.X * GridRows + c.Y]) continue;
                used[c.X * GridRows + c.Y] = true;
                indexed.Push(std::uint16_t(c.X), std::uint16_t(c.Y), std::uint16_t(f));
                scan.Push(c.X, c.Y, f);
                held.push_back(c);
            } else if (kind < 8) {
                std::uint16_t x, y, pf;
                indexed.Pop(x, y, pf);
                ASSERT_EQ((Popped{x, y, pf}), scan.Pop()) << "round " << round << " op " << op;
                std::erase(held, Cell{x, y});
            } else if (!held.empty()) {
                const Cell c = held[size_t(plat::Random(int(held.size())))];
                indexed.Update(std::uint16_t(c.X), std::uint16_t(c.Y), std::uint16_t(f));
                scan.Update(c.X, c.Y, f);
            }
            ASSERT_EQ(indexed.Count(), scan.Count());
        }
    }
}

// ---------------------------------------------------------------------------------------
// The search on hand-drawn rasters

class PathSearch : public ::testing::Test {
protected:
    void SetUp() override {
        rm::CurrentScene = 0;
        StorageForm.SGQScene.SetRowCount(1);
        StorageForm.SGQScene.SetCell(17, 0, "200");
        rm::DepthRaster.Allocate();
        rm::HeroScale = 100;
        QGame2Form.LBWaypoints.Clear();
        qgame2Movement::ProcessMessages = nullptr;
    }

    // Searches the drawing and returns it with the path marked.
    std::vector<std::string> Search(const std::vector<std::string>& rows) {
        pathtest::Draw(rows);
        SearchPath();
        return pathtest::Render(rows);
    }
    // The way points a walk over the marked path gets.
    std::vector<std::string> WayPoints() {
        QGame2Form.CreateWayPointList();
        QGame2Form.CorrectDirectionInPointList();
        return QGame2Form.LBWaypoints.Items;
    }
};

TEST_F(PathSearch, HandDrawnRasters) {
    const struct {
        const char* Name;
        std::vector<std::string> Raster, Path;
        std::vector<std::string> Raw;       // the way points before the directions
        std::vector<std::string> WayPoints; // and after
    } cases[] = {
        // clang-format off
        {"open field",
         {".........................................",
          ".S.....................................G.",
          "........................................."},
         {".........................................",
          ".***************************************.",
          "........................................."},
         {"55,27;", "245,27;"},
         {"245,27;5"}},
        {"goal next to the start", {"SG"}, {"**"}, {"50,25;", "55,25;"}, {"55,25;0"}},
        {"wall with a gap",
         {"...........#..........",
          "...........#..........",
          ".S.........#..........",
          "...........#.........G",
          "......................",
          "...........#..........",
          "...........#.........."},
         {"...........#..........",
          "...........#..........",
          ".*.........#..........",
          "..*********#**********",
          "...........*..........",
          "...........#..........",
          "...........#.........."},
         {"55,30;", "65,32;", "105,35;", "110,32;", "115,32;", "155,32;"},
         {"65,32;5", "105,35;0", "110,32;0", "115,32;0", "155,32;0"}},
        {"diagonal past a blocked corner",
         {"S.#....",
          "##.#...",
          "..#.#..",
          "...#.#.",
          "....#.G"},
         {"**#....",
          "##*#...",
          "..#*#..",
          "...#*#.",
          "....#**"},
         {"50,25;", "60,27;", "80,35;", "80,35;"},
         {"60,27;3", "80,35;0", "80,35;0"}},
        // No path: the walk is the target alone, which the direction pass drops.
        {"walled-off goal",
         {"S....###",
          ".....#G#",
          ".....###"},
         {"S....###",
          ".....#G#",
          ".....###"},
         {"80,27;"},
         {}},
        {"start on the goal",
         {"...",
          ".B.",
          "..."},
         {"...",
          ".B.",
          "..."},
         {"55,27;"},
         {}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Search(c.Raster), c.Path);
        QGame2Form.CreateWayPointList();
        EXPECT_EQ(QGame2Form.LBWaypoints.Items, c.Raw);
        QGame2Form.CorrectDirectionInPointList();
        EXPECT_EQ(QGame2Form.LBWaypoints.Items, c.WayPoints);
    }
}

int Chebyshev(const Cell& a, const Cell& b) {
    return std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y));
}

// The search written out plainly, record by record, with the scanning queue: what the
// indexed, array-based search must reproduce state for state.
std::vector<std::uint8_t> ReferenceSearch(const TWalkRaster& raster, Cell start, Cell goal) {
    struct RefCell {
        int Weight = 0, ParentX = 0, ParentY = 0, G = 0, F = 0, State = 0;
    };
    std::vector<RefCell> grid(GridCells);
    auto at = [&](int x, int y) -> RefCell& { return grid[size_t(x * GridRows + y)]; };
    for (int x = 0; x < GridColumns; ++x)
        for (int y = 0; y < GridRows; ++y)
            at(x, y).Weight = raster(x, y);
    static constexpr int table[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    ScanQueue queue;
    int expansions = 0;
    bool found = false;
    Popped current{start.X, start.Y, 0};
    at(start.X, start.Y) = {at(start.X, start.Y).Weight, start.X, start.Y, 0, 0, 3};
    do {
        ++expansions;
        RefCell& c = at(current.X, current.Y);
        for (const auto& d : table) {
            const int nx = current.X + d[0], ny = current.Y + d[1];
            if (nx < 0 || nx > 159 || ny < 0 || ny > 239) continue;
            RefCell& n = at(nx, ny);
            const int h = 5 * (std::abs(goal.X - nx) + std::abs(goal.Y - ny)) & 0xFFFF;
            const int cost = d[0] == 0 || d[1] == 0 ? 5 : 7;
            const int g = (c.G + n.Weight * cost) & 0xFFFF, f = (g + h) & 0xFFFF;
            if (n.Weight == 0) continue;
            if (n.State == 0) {
                if (nx == goal.X && ny == goal.Y) found = true;
                queue.Push(nx, ny, f);
                n = {n.Weight, current.X, current.Y, g, f, 1};
            } else if (n.G > g) {
                if (n.State == 1) queue.Update(nx, ny, f);
                n = {n.Weight, current.X, current.Y, g, f, n.State};
            }
        }
        c.State = 2;
        current = queue.Pop();
    } while (!found && current.F != 0 && expansions <= 5000);
    if (found) {
        for (Cell p = goal; !(p == start);) {
            at(p.X, p.Y).State = 4;
            p = {at(p.X, p.Y).ParentX, at(p.X, p.Y).ParentY};
        }
        at(start.X, start.Y).State = 4;
    }
    std::vector<std::uint8_t> states;
    for (const RefCell& c : grid)
        states.push_back(std::uint8_t(c.State));
    return states;
}

// Random rooms of scattered blocks: the search leaves every cell in the state the plain
// search leaves it; a found path is a clean chain (each cell touches the next and no other),
// it is exactly the marked cells, and the builder walks all of it.
TEST_F(PathSearch, RandomRastersGiveCleanChains) {
    testsupport::CapturedWarnings warnings; // the search never updates a node it does not hold
    int found = 0, notFound = 0;
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        plat::SetRandomSeed(seed);
        const int w = 20 + plat::Random(60), h = 20 + plat::Random(100), density = 20 + plat::Random(45);
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        for (auto& row : rows)
            for (char& c : row)
                c = plat::Random(100) < density ? '#' : '.';
        const Cell s{plat::Random(w), plat::Random(h)}, g{plat::Random(w), plat::Random(h)};
        if (s == g) continue;
        rows[size_t(s.Y)][size_t(s.X)] = 'S';
        rows[size_t(g.Y)][size_t(g.X)] = 'G';
        pathtest::Draw(rows, 5, 5);
        // Every third room gets heavier floor, which makes cells change parents more often;
        // only a floor of weight 1 promises a clean chain.
        const bool unitWeights = seed % 3 != 0;
        if (!unitWeights)
            for (auto& cell : rm::WalkRaster.Cells)
                if (cell) cell = std::uint8_t(1 + plat::Random(3));
        SearchPath();
        const std::vector<std::uint8_t> states(std::begin(PathGrid.State.Cells),
                                               std::end(PathGrid.State.Cells));
        ASSERT_EQ(states, ReferenceSearch(rm::WalkRaster, {PathStartX, PathStartY}, {PathGoalX, PathGoalY}));

        const std::vector<Cell> path = pathtest::PathCells();
        EXPECT_EQ(pathtest::CountInState(CellOnPath), int(path.size()));
        int steps = 0;
        qgame2Movement::ProcessMessages = [&] { ++steps; };
        QGame2Form.CreateWayPointList();
        ASSERT_FALSE(QGame2Form.LBWaypoints.Items.empty());
        EXPECT_EQ(QGame2Form.LBWaypoints.Items.back(),
                  std::to_string(PathTargetX) + "," + std::to_string(PathTargetY) + ";");
        if (path.empty()) {
            EXPECT_EQ(QGame2Form.LBWaypoints.Count(), 1);
            ++notFound;
            continue;
        }
        ++found;
        if (!unitWeights) continue;
        EXPECT_EQ(steps, int(path.size()) - 1);
        for (size_t i = 0; i < path.size(); ++i)
            for (size_t j = i + 1; j < path.size(); ++j)
                ASSERT_EQ(Chebyshev(path[i], path[j]) == 1, j == i + 1)
                    << "cells " << i << " and " << j << " of " << path.size();
    }
    EXPECT_GT(found, 40); // the sample is neither all open nor all walled off
    EXPECT_GT(notFound, 15);
    EXPECT_TRUE(warnings.Lines().empty());
}

// Weights above 1 make G grow fast and wrap its 16 bits; neither the search nor the
// way-point builder may then run for ever, and the builder still ends at the target.
TEST_F(PathSearch, HeavyWeightsStillEnd) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        plat::SetRandomSeed(seed);
        rm::WalkRaster.Allocate();
        const int heavy = 2 + plat::Random(254);
        for (auto& cell : rm::WalkRaster.Cells)
            cell = std::uint8_t(plat::Random(5) == 0 ? 0 : 1 + plat::Random(heavy));
        PathStartX = std::uint16_t(plat::Random(GridColumns));
        PathStartY = std::uint16_t(plat::Random(GridRows));
        PathGoalX = std::uint16_t(std::clamp(PathStartX + plat::Random(41) - 20, 0, GridColumns - 1));
        PathGoalY = std::uint16_t(std::clamp(PathStartY + plat::Random(41) - 20, 0, GridRows - 1));
        PathTargetX = 1;
        PathTargetY = 2;
        SearchPath();
        int steps = 0;
        qgame2Movement::ProcessMessages = [&] {
            if (++steps > 8 * GridCells) throw std::runtime_error("the builder runs in a circle");
        };
        EXPECT_NO_THROW(QGame2Form.CreateWayPointList());
        EXPECT_EQ(QGame2Form.LBWaypoints.Items.back(), "1,2;");
    }
}

// A straight corridor of weight 255 wraps G after 52 cells: the cell behind the wrap then
// looks cheaper to reach from its own child, and the parents close into a ring that never
// leads back to the start. That is not a path; nothing is marked and the walk is empty.
TEST_F(PathSearch, WrappedCostsMarkNoPath) {
    std::string corridor(70, '.');
    corridor.front() = 'S';
    corridor.back() = 'G';
    pathtest::Draw({corridor});
    for (int x = 0; x < 70; ++x)
        rm::WalkRaster(10 + x, 10) = 255;
    SearchPath();
    EXPECT_EQ(pathtest::CountInState(CellOnPath), 0);
    EXPECT_TRUE(WayPoints().empty());

    // Below the wrap the same corridor is an ordinary path.
    pathtest::Draw({corridor.substr(0, 40) + "G"});
    for (int x = 0; x < 41; ++x)
        rm::WalkRaster(10 + x, 10) = 255;
    SearchPath();
    EXPECT_EQ(pathtest::CountInState(CellOnPath), 41);
}

TEST_F(PathSearch, StopsAfter5001Expansions) {
    // An open floor with a wall between start and goal whose only gap lies in column 0:
    // going round takes far more than the search may spend.
    rm::WalkRaster.Allocate();
    for (auto& cell : rm::WalkRaster.Cells)
        cell = 1;
    for (int x = 1; x < GridColumns; ++x)
        rm::WalkRaster(x, 125) = 0;
    PathStartX = 80, PathStartY = 120, PathGoalX = 80, PathGoalY = 130;
    SearchPath();
    EXPECT_EQ(pathtest::CountInState(CellOnPath), 0);
    EXPECT_EQ(pathtest::CountInState(CellClosed), MaxExpansions); // each expansion closes its cell

    // A gap near the straight line is found well within the limit.
    rm::WalkRaster(84, 125) = 1;
    SearchPath();
    EXPECT_EQ(PathGrid.State[84][125], CellOnPath);
    EXPECT_EQ(PathGrid.State[80][120], CellOnPath);
}

// The hero parked off screen at (400, -1000) after a scene change stands in half-row -400,
// which a 16-bit cell number holds as 65136: no search runs and an earlier path is gone.
TEST_F(PathSearch, StartOrGoalOffTheGridFindsNothing) {
    const std::vector<std::string> field = {"S....G"};
    for (const auto& [sx, sy, gx, gy] : std::vector<std::tuple<int, int, int, int>>{
             {80, -400, 12, 10}, {10, 10, 160, 10}, {10, 10, 12, 240}, {65535, 10, 12, 10}}) {
        Search(field);
        ASSERT_GT(pathtest::CountInState(CellOnPath), 0);
        PathStartX = std::uint16_t(sx), PathStartY = std::uint16_t(sy);
        PathGoalX = std::uint16_t(gx), PathGoalY = std::uint16_t(gy);
        SearchPath();
        EXPECT_EQ(pathtest::CountInState(CellOnPath), 0);
        EXPECT_TRUE(WayPoints().empty());
        FindPath();
        EXPECT_EQ(pathtest::CountInState(CellOnPath), 0);
    }
}

TEST_F(PathSearch, SpeedFactorsFollowTheScaleAndTheHorizon) {
    EXPECT_DOUBLE_EQ(GetHorizontalSpeedFactor(100), 100 / 12.0);
    const struct {
        const char* Horizon;
        double Factor;
    } cases[] = {{"200", 2.5}, {"400", 5.0}, {"260", 3.25}, {"", 2.5}, {"abc", 2.5}};
    for (const auto& c : cases) {
        StorageForm.SGQScene.SetCell(17, 0, c.Horizon);
        EXPECT_DOUBLE_EQ(GetVerticalSpeedFactor(100), c.Factor) << c.Horizon;
    }
}

// ---------------------------------------------------------------------------------------
// Nearest matching cell

class NearestCell : public ::testing::Test {
protected:
    void SetUp() override {
        rm::WalkRaster.Allocate();
        rm::ClickRaster.Allocate();
        rm::HeroX = 400;
        rm::HeroY = 300;
    }
};

TEST_F(NearestCell, WalkableCells) {
    const struct {
        const char* Name;
        std::vector<Cell> Walkable;
        int X, Y; // the point asked about
        bool Found;
        int ResultX, ResultY;
    } cases[] = {
        // Centre (250, 250) is column 50, half-row 100.
        {"right side before bottom", {{50, 101}, {51, 100}}, 250, 250, true, 255, 250},
        {"bottom side before left", {{49, 100}, {50, 101}}, 250, 250, true, 250, 252},
        {"left side before top", {{50, 99}, {49, 100}}, 250, 250, true, 245, 250},
        {"nearer cell later in the ring", {{52, 101}, {50, 102}}, 250, 250, true, 250, 255},
        {"the centre itself is not examined", {{50, 100}}, 250, 250, false, 250, 250},
        {"column 0 and half-row 0 never", {{0, 100}, {50, 0}, {0, 0}}, 2, 1, false, 2, 1},
        {"a far cell is found", {{100, 100}}, 10, 10, true, 500, 250},
        // The search ends once the rings have reached three edges, before they get to the
        // far side of the fourth.
        {"ends at three edges, right", {{5, 120}}, 750, 300, false, 750, 300},
        {"ends at three edges, top left", {{150, 230}}, 10, 10, false, 10, 10},
        // A point off the screen is looked for from the nearest point on it.
        {"point off the screen", {{158, 120}}, 5000, 300, true, 790, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        rm::WalkRaster.Allocate();
        for (const Cell& w : c.Walkable)
            rm::WalkRaster(w.X, w.Y) = 1;
        int x = c.X, y = c.Y;
        EXPECT_EQ(FindNearestWalkableCell(x, y), c.Found);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.ResultX, c.ResultY));
    }
}

TEST_F(NearestCell, FloorCellsReadTheClickRasterAtHalfTheRow) {
    rm::ClickRaster(60, 50) = 1; // covers half-rows 100 and 101
    rm::ClickRaster(40, 50) = 2; // a hot spot is not floor
    rm::WalkRaster(55, 100) = 1; // the walk raster plays no part
    int x = 250, y = 250;
    EXPECT_TRUE(FindNearestFloorCell(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(300, 250));
}

TEST_F(NearestCell, NothingWhileTheHeroIsOffScreen) {
    rm::WalkRaster(51, 100) = 1;
    rm::ClickRaster(51, 50) = 1;
    for (const auto& [hx, hy] :
         std::vector<std::pair<int, int>>{{400, -1000}, {-1, 300}, {800, 300}, {400, 600}}) {
        rm::HeroX = hx;
        rm::HeroY = hy;
        int x = 250, y = 250;
        EXPECT_FALSE(FindNearestWalkableCell(x, y));
        EXPECT_FALSE(FindNearestFloorCell(x, y));
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(250, 250));
    }
}
} // namespace
