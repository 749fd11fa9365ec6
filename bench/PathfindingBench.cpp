// The path search on the full 160 × 240 walk grid, as a walk order runs it (weights copied
// from the raster, then the search): the worst case, a goal the search gives up on after
// 5,001 expansions, walks through a furnished room, and the cost of a search of one step.
#include "engine/pathfinding.h"
#include "engine/rm.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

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
