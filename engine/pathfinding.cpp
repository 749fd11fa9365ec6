#include "engine/pathfinding.h"

#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/log.h"
#include "plat/number.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pathfinding {

// ---------------------------------------------------------------------------------------
// TPriorityQueue

TPriorityQueue::TPriorityQueue() : nodes_(Capacity + 1), positions_(GridCells, 0) {}

void TPriorityQueue::Place(int position, const Node& node) {
    nodes_[position] = node;
    positions_[Key(node.X, node.Y)] = static_cast<std::uint16_t>(position);
}

void TPriorityQueue::SiftUp(int i) {
    const Node node = nodes_[i];
    while (i > 1) {
        const int parent = i / 2;
        if (nodes_[parent].F <= node.F) break; // equal keys stay where they are
        Place(i, nodes_[parent]);
        i = parent;
    }
    Place(i, node);
}

void TPriorityQueue::SiftDown(int i) {
    const Node node = nodes_[i];
    for (;;) {
        int child = 2 * i;
        if (child > count_) break;
        // On equal keys the right child is taken.
        if (child + 1 <= count_ && !(nodes_[child].F < nodes_[child + 1].F)) ++child;
        if (!(node.F > nodes_[child].F)) break;
        Place(i, nodes_[child]);
        i = child;
    }
    Place(i, node);
}

bool TPriorityQueue::Push(std::uint16_t x, std::uint16_t y, std::uint16_t f) {
    if (!OnGrid(x, y) || positions_[Key(x, y)] != 0 || count_ >= Capacity) return false;
    ++count_;
    Place(count_, {x, y, f});
    SiftUp(count_);
    return true;
}

void TPriorityQueue::Pop(std::uint16_t& x, std::uint16_t& y, std::uint16_t& f) {
    if (count_ < 1) {
        x = y = f = 0;
        return;
    }
    const Node root = nodes_[1];
    x = root.X;
    y = root.Y;
    f = root.F;
    positions_[Key(root.X, root.Y)] = 0;
    const Node last = nodes_[count_];
    --count_;
    if (count_ >= 1) {
        Place(1, last);
        SiftDown(1);
    }
}

void TPriorityQueue::Update(std::uint16_t x, std::uint16_t y, std::uint16_t f) {
    const int position = OnGrid(x, y) ? positions_[Key(x, y)] : 0;
    if (position == 0) {
        plat::Warning("NodeUpdateError (" + std::to_string(x) + "," + std::to_string(y) + ")");
        return;
    }
    nodes_[position].F = f;
    SiftUp(position);
}

void TPriorityQueue::Clear() {
    for (int i = 1; i <= count_; ++i)
        positions_[Key(nodes_[i].X, nodes_[i].Y)] = 0;
    count_ = 0;
}

// ---------------------------------------------------------------------------------------
// The search

namespace {

struct Step {
    int Dx, Dy;
};
// N, E, S, W, NE, SE, SW, NW: the order decides which of two equal paths is found.
constexpr Step Neighbours[8] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// One queue for every search: it is empty between searches, and keeping it spares the
// allocation of a grid-sized heap per walk.
TPriorityQueue& SearchQueue() {
    static TPriorityQueue queue;
    return queue;
}

// Follows the parents from the goal to the start and marks the cells. G and F are 16-bit
// and not guarded against overflow (heavy weights can wrap them), which can close the
// parents into a ring that never reaches the start; such a chain is not a path and is
// left unmarked.
void MarkPath() {
    const int startX = PathStartX, startY = PathStartY;
    int x = PathGoalX, y = PathGoalY;
    int steps = 0;
    bool reached = true;
    while (x != startX || y != startY) {
        TPathCell& cell = PathGrid[x][y];
        if (cell.State == CellOnPath || steps >= GridCells) {
            reached = false;
            break;
        }
        cell.State = CellOnPath;
        ++steps;
        x = cell.ParentX;
        y = cell.ParentY;
    }
    if (reached) {
        PathGrid[startX][startY].State = CellOnPath;
        return;
    }
    x = PathGoalX;
    y = PathGoalY;
    for (int i = 0; i < steps; ++i) {
        TPathCell& cell = PathGrid[x][y];
        cell.State = CellClosed;
        x = cell.ParentX;
        y = cell.ParentY;
    }
}

// The search proper; every state is already 0.
void Search() {
    // A start or goal off the grid (the hero parked off screen) has no path.
    if (!OnGrid(PathStartX, PathStartY) || !OnGrid(PathGoalX, PathGoalY)) return;

    TPriorityQueue& queue = SearchQueue();
    queue.Clear();
    std::uint16_t expansions = 0;
    bool found = false;

    std::uint16_t cx = PathStartX, cy = PathStartY, popped = 0;
    TPathCell& start = PathGrid[cx][cy];
    start.ParentX = cx;
    start.ParentY = cy;
    start.G = 0;
    start.F = 0;
    start.State = CellStart;

    do {
        ++expansions;
        TPathCell& current = PathGrid[cx][cy];
        for (const Step& s : Neighbours) {
            const int nx = cx + s.Dx, ny = cy + s.Dy;
            if (!OnGrid(nx, ny)) continue;
            TPathCell& next = PathGrid[nx][ny];
            if (next.Weight == 0) continue;
            const int h = 5 * (std::abs(PathGoalX - nx) + std::abs(PathGoalY - ny));
            const int cost = (s.Dx == 0 || s.Dy == 0) ? 5 : 7;
            const auto g = static_cast<std::uint16_t>(current.G + next.Weight * cost);
            const auto f = static_cast<std::uint16_t>(g + h);
            if (next.State == CellNew) {
                if (nx == PathGoalX && ny == PathGoalY) found = true;
                queue.Push(static_cast<std::uint16_t>(nx), static_cast<std::uint16_t>(ny), f);
                next.ParentX = cx;
                next.ParentY = cy;
                next.G = g;
                next.F = f;
                next.State = CellOpen;
            } else if (next.G > g) {
                // A closed cell takes the better parent but is not opened again.
                if (next.State == CellOpen)
                    queue.Update(static_cast<std::uint16_t>(nx), static_cast<std::uint16_t>(ny), f);
                next.ParentX = cx;
                next.ParentY = cy;
                next.G = g;
                next.F = f;
            }
        }
        current.State = CellClosed;
        queue.Pop(cx, cy, popped);
    } while (!found && popped != 0 && expansions < MaxExpansions);

    queue.Clear();
    if (found) MarkPath();
}

} // namespace

void SearchPath() {
    const bool haveRaster = rm::WalkRaster.Allocated();
    for (int x = 0; x < GridColumns; ++x)
        for (int y = 0; y < GridRows; ++y) {
            TPathCell& cell = PathGrid[x][y];
            cell.Weight = haveRaster ? rm::WalkRaster(x, y) : 0;
            cell.State = CellNew;
        }
    Search();
}

void FindPath() {
    for (auto& column : PathGrid)
        for (TPathCell& cell : column)
            cell.State = CellNew;
    Search();
}

// ---------------------------------------------------------------------------------------
// Nearest matching cell

namespace {

template <class Matches>
bool FindNearestCell(int& px, int& py, Matches matches) {
    if (rm::HeroX < 0 || rm::HeroX >= 800 || rm::HeroY < 0 || rm::HeroY >= 600) return false;
    // A point off the screen would grow the rings for as long as it is far; the nearest
    // cell of a point outside is looked for from the nearest point inside.
    const int x = std::clamp(px, 0, 799), y = std::clamp(py, 0, 599);
    const int c = x / 5, r = static_cast<int>(y / 2.5);

    int left = c, right = c, top = r, bottom = r;
    double bestDistance = 10000;
    int bestX = 0, bestY = 0;
    bool matched = false, done = false;
    auto examine = [&](int cx, int cy) {
        if (cx <= 0 || cx >= GridColumns || cy <= 0 || cy >= GridRows || !matches(cx, cy)) return;
        matched = true;
        const double d = std::sqrt(double(cx - c) * (cx - c) + double(cy - r) * (cy - r));
        if (d < bestDistance) {
            bestDistance = d;
            bestX = cx;
            bestY = cy;
        }
    };
    // Stopping when three edges are reached (not all four) is how the search has always
    // ended; a far corner on the fourth side is then not examined.
    while (!matched && !done) {
        right = std::min(right + 1, GridColumns);
        top = std::max(top - 1, 1);
        bottom = std::min(bottom + 1, GridRows);
        left = std::max(left - 1, 1);
        for (int yy = top; yy <= bottom; ++yy)
            examine(right, yy);
        if (right >= GridColumns && top <= 1 && bottom >= GridRows) done = true;
        for (int xx = left; xx <= right; ++xx)
            examine(xx, bottom);
        if (bottom >= GridRows && left <= 1 && right >= GridColumns) done = true;
        for (int yy = top; yy <= bottom; ++yy)
            examine(left, yy);
        if (left <= 1 && top <= 1 && bottom >= GridRows) done = true;
        for (int xx = left; xx <= right; ++xx)
            examine(xx, top);
        if (top <= 1 && left <= 1 && right >= GridColumns) done = true;
    }
    if (!matched) return false;
    px = bestX * 5;
    py = static_cast<int>(2.5 * bestY);
    return true;
}

} // namespace

bool FindNearestFloorCell(int& x, int& y) {
    return FindNearestCell(x, y, [](int cx, int cy) { return rm::ClickRaster.Get(cx, cy / 2, 0) == 1; });
}

bool FindNearestWalkableCell(int& x, int& y) {
    return FindNearestCell(x, y, [](int cx, int cy) { return rm::WalkRaster.Get(cx, cy, 0) == 1; });
}

// ---------------------------------------------------------------------------------------
// Speed factors

int HorizonHeight() {
    return plat::IntOr(StorageForm.SGQScene.Cell(17, rm::CurrentScene), 200);
}

double GetHorizontalSpeedFactor(int a) {
    return a / 12.0;
}

double GetVerticalSpeedFactor(int a) {
    return HorizonHeight() * (a / 20.0) / 400;
}

} // namespace pathfinding
