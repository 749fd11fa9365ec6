// The path search on the full 160 × 240 walk grid, as a walk order runs it (weights copied
// from the raster, then the search): the worst case, a goal the search gives up on after
// 5,001 expansions, walks through a furnished room and through a maze, and the cost of a
// search of one step.
#include "engine/pathfinding.h"
#include "engine/rm.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using namespace pathfinding;

void SetSearch(int sx, int sy, int gx, int gy) {
    PathStartX = std::uint16_t(sx);
    PathStartY = std::uint16_t(sy);
    PathGoalX = std::uint16_t(gx);
    PathGoalY = std::uint16_t(gy);
}

int CellsIn(std::uint8_t wanted) {
    int n = 0;
    for (const std::uint8_t s : PathGrid.State.Cells)
        n += s == wanted;
    return n;
}

// Open floor cut by a wall whose only gap lies in column 0: the goal just behind the wall
// is out of the search's reach.
void WorstCase(benchmark::State& state) {
    rm::WalkRaster.Allocate();
    for (auto& cell : rm::WalkRaster.Cells)
        cell = 1;
    for (int x = 1; x < GridColumns; ++x)
        rm::WalkRaster(x, 125) = 0;
    SetSearch(80, 120, 80, 130);
    for (auto _ : state) {
        SearchPath();
        benchmark::ClobberMemory();
    }
    if (CellsIn(CellOnPath) != 0) state.SkipWithError("a path was found");
    state.counters["expansions"] = CellsIn(CellClosed);
}
BENCHMARK(WorstCase)->Unit(benchmark::kMicrosecond);

// A room: floor over the lower part of the screen (rows 375 to 587 px), furniture along
// the back wall and in one corner.
void Room() {
    rm::WalkRaster.Allocate();
    for (int x = 5; x < 155; ++x)
        for (int y = 150; y < 235; ++y)
            rm::WalkRaster(x, y) = 1;
    for (int x = 60; x < 80; ++x)
        for (int y = 150; y < 165; ++y)
            rm::WalkRaster(x, y) = 0; // a sideboard
    for (int x = 130; x < 145; ++x)
        for (int y = 215; y < 235; ++y)
            rm::WalkRaster(x, y) = 0; // a plant
}

void Walk(benchmark::State& state) {
    for (auto _ : state) {
        SearchPath();
        benchmark::ClobberMemory();
    }
    state.counters["path cells"] = CellsIn(CellOnPath);
    state.counters["expansions"] = CellsIn(CellClosed) + CellsIn(CellOnPath) - 1;
}

// Across the room from the left door to the right side, about 710 px.
void WalkAcrossARoom(benchmark::State& state) {
    Room();
    SetSearch(8, 200, 150, 185);
    Walk(state);
}
BENCHMARK(WalkAcrossARoom)->Unit(benchmark::kMicrosecond);

// From the front left to the back right, about 560 px.
void WalkDiagonallyThroughARoom(benchmark::State& state) {
    Room();
    SetSearch(20, 230, 120, 170);
    Walk(state);
}
BENCHMARK(WalkDiagonallyThroughARoom)->Unit(benchmark::kMicrosecond);

// The same walk across with a table in the middle of the straight line: the search fills
// the space in front of the table before it goes round.
void WalkRoundATable(benchmark::State& state) {
    Room();
    for (int x = 60; x < 80; ++x)
        for (int y = 170; y < 215; ++y)
            rm::WalkRaster(x, y) = 0;
    SetSearch(8, 190, 150, 185);
    Walk(state);
}
BENCHMARK(WalkRoundATable)->Unit(benchmark::kMicrosecond);

// A maze of one-cell corridors between one-cell walls, carved by a depth-first walk with a
// fixed seed over 30 x 40 rooms (cells 20-79 x 100-179), every room reachable by exactly
// one way: the heuristic points at the goal and the corridors keep turning away from it.
void Maze() {
    rm::WalkRaster.Allocate();
    constexpr int Left = 20, Top = 100, Rooms = 30, RoomRows = 40;
    std::vector<bool> visited(Rooms * RoomRows);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const auto open = [](int x, int y) { rm::WalkRaster(Left + x, Top + y) = 1; };
    visited[0] = true;
    open(0, 0);
    while (!stack.empty()) {
        const auto [rx, ry] = stack.back();
        std::pair<int, int> ways[4];
        int n = 0;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = rx + dx, ny = ry + dy;
            if (nx >= 0 && nx < Rooms && ny >= 0 && ny < RoomRows && !visited[ny * Rooms + nx]) ways[n++] = {nx, ny};
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const auto [nx, ny] = ways[next() % static_cast<std::uint32_t>(n)];
        visited[ny * Rooms + nx] = true;
        open(rx + nx, ry + ny); // the wall between the two rooms
        open(2 * nx, 2 * ny);
        stack.emplace_back(nx, ny);
    }
}

// From the maze's top-left room to its bottom-right one.
void WalkThroughAMaze(benchmark::State& state) {
    Maze();
    SetSearch(20, 100, 20 + 58, 100 + 78);
    Walk(state);
    if (CellsIn(CellOnPath) == 0) state.SkipWithError("no path was found");
}
BENCHMARK(WalkThroughAMaze)->Unit(benchmark::kMicrosecond);

// What every search costs besides the expansions: the weights copied and every state
// cleared; the goal lies next to the start.
void OneStep(benchmark::State& state) {
    rm::WalkRaster.Allocate();
    for (auto& cell : rm::WalkRaster.Cells)
        cell = 1;
    SetSearch(80, 120, 81, 120);
    for (auto _ : state) {
        SearchPath();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OneStep)->Unit(benchmark::kMicrosecond);

} // namespace
