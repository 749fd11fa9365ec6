// Small hand-drawn walk rasters for the path and movement tests: '#' blocked, '.' walkable,
// 'S' the start and 'G' the goal, 'B' both (all walkable); everything outside the drawing
// is blocked.
#pragma once
#include "engine/pathfinding.h"
#include "engine/qgame2.h"
#include "engine/rm.h"

#include <string>
#include <vector>

namespace pathtest {

struct Cell {
    int X = 0, Y = 0;
    bool operator==(const Cell&) const = default;
};

// Draws rows at cell (ox, oy) and sets the start, the goal and the walk target (the goal
// cell's pixel) of the search.
inline void Draw(const std::vector<std::string>& rows, int ox = 10, int oy = 10) {
    rm::WalkRaster.Allocate();
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x) {
            const char c = rows[y][x];
            rm::WalkRaster(ox + x, oy + y) = c == '#' ? 0 : 1;
            if (c == 'S' || c == 'B') {
                pathfinding::PathStartX = std::uint16_t(ox + x);
                pathfinding::PathStartY = std::uint16_t(oy + y);
            }
            if (c == 'G' || c == 'B') {
                pathfinding::PathGoalX = std::uint16_t(ox + x);
                pathfinding::PathGoalY = std::uint16_t(oy + y);
                pathfinding::PathTargetX = std::uint16_t(5 * (ox + x));
                pathfinding::PathTargetY = std::uint16_t(5 * (oy + y) / 2);
            }
        }
}

// The drawing again with the marked path cells as '*'.
inline std::vector<std::string> Render(const std::vector<std::string>& rows, int ox = 10, int oy = 10) {
    std::vector<std::string> out = rows;
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x)
            if (pathfinding::PathGrid.State[ox + x][oy + y] == pathfinding::CellOnPath) out[y][x] = '*';
    return out;
}

inline int CountInState(std::uint8_t state) {
    int n = 0;
    for (const std::uint8_t s : pathfinding::PathGrid.State.Cells)
        n += s == state;
    return n;
}

// The marked path from the start to the goal, in order, read from the parents.
inline std::vector<Cell> PathCells() {
    std::vector<Cell> reversed;
    if (pathfinding::PathGrid.State[pathfinding::PathGoalX][pathfinding::PathGoalY] !=
        pathfinding::CellOnPath)
        return reversed;
    Cell c{pathfinding::PathGoalX, pathfinding::PathGoalY};
    while (!(c.X == pathfinding::PathStartX && c.Y == pathfinding::PathStartY) && reversed.size() < 40000) {
        reversed.push_back(c);
        const pathfinding::TPathCell cell = pathfinding::PathGrid.Cell(c.X, c.Y);
        c = {cell.ParentX, cell.ParentY};
    }
    reversed.push_back(c);
    return {reversed.rbegin(), reversed.rend()};
}

} // namespace pathtest
