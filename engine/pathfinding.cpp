#include "engine/pathfinding.h"

#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/log.h"
#include "plat/number.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pathfinding {

// ---------------------------------------------------------------------------------------
// TPriorityQueue

TPriorityQueue::TPriorityQueue() : nodes_(Capacity + 2, Sentinel), positions_(GridColumns << 8, 0) {}

// The sifts work on local copies of the pointers: the 16-bit stores into positions_ would
// otherwise make the compiler reload them after each move.
void TPriorityQueue::SiftUp(int i) {
    Node* const nodes = nodes_.data();
    std::uint16_t* const positions = positions_.data();
    const Node node = nodes[i];
    const std::uint16_t key = KeyOf(node);
    while (i > 1) {
        const int parent = i / 2;
        const Node above = nodes[parent];
        if (KeyOf(above) <= key) break; // equal keys stay where they are
        nodes[i] = above;
        positions[CellOf(above)] = static_cast<std::uint16_t>(i);
        i = parent;
    }
    nodes[i] = node;
    positions[CellOf(node)] = static_cast<std::uint16_t>(i);
}

void TPriorityQueue::SiftDown(int i) {
    Node* const nodes = nodes_.data();
    std::uint16_t* const positions = positions_.data();
    const int count = count_;
    const Node node = nodes[i];
    const std::uint16_t key = KeyOf(node);
    for (;;) {
        int child = 2 * i;
        if (child > count) break;
        // On equal keys the right child is taken. Which child wins is a coin toss for the
        // branch predictor, so it is computed rather than branched on.
        const Node left = nodes[child], right = nodes[child + 1]; // the sentinel if missing
        const bool takeRight = KeyOf(right) <= KeyOf(left);
        const Node below = takeRight ? right : left;
        child += takeRight;
        if (!(key > KeyOf(below))) break;
        nodes[i] = below;
        positions[CellOf(below)] = static_cast<std::uint16_t>(i);
        i = child;
    }
    nodes[i] = node;
    positions[CellOf(node)] = static_cast<std::uint16_t>(i);
}

bool TPriorityQueue::Push(std::uint16_t x, std::uint16_t y, std::uint16_t f) {
    if (!OnGrid(x, y) || positions_[x << 8 | y] != 0 || count_ >= Capacity) return false;
    PushNew(x, y, f);
    return true;
}

void TPriorityQueue::Pop(std::uint16_t& x, std::uint16_t& y, std::uint16_t& f) {
    if (count_ < 1) {
        x = y = f = 0;
        return;
    }
    const Node root = nodes_[1];
    x = CellOf(root) >> 8;
    y = CellOf(root) & 0xFF;
    f = KeyOf(root);
    positions_[CellOf(root)] = 0;
    nodes_[1] = nodes_[count_];
    nodes_[count_] = Sentinel;
    --count_;
    if (count_ >= 1) SiftDown(1);
}

void TPriorityQueue::Update(std::uint16_t x, std::uint16_t y, std::uint16_t f) {
    const int position = OnGrid(x, y) ? positions_[x << 8 | y] : 0;
    if (position == 0) {
        plat::Warning("NodeUpdateError (" + std::to_string(x) + "," + std::to_string(y) + ")");
        return;
    }
    nodes_[position] = MakeNode(x, y, f);
    SiftUp(position);
}

void TPriorityQueue::Clear() {
    for (int i = 1; i <= count_; ++i)
        positions_[CellOf(nodes_[i])] = 0;
    count_ = 0;
    nodes_[1] = Sentinel;
}

// ---------------------------------------------------------------------------------------
// The search

namespace {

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
    TPathGrid& grid = PathGrid;
    const int startX = PathStartX, startY = PathStartY;
    int x = PathGoalX, y = PathGoalY;
    int steps = 0;
    bool reached = true;
    while (x != startX || y != startY) {
        if (grid.State[x][y] == CellOnPath || steps >= GridCells) {
            reached = false;
            break;
        }
        grid.State[x][y] = CellOnPath;
        ++steps;
        const int px = grid.ParentX[x][y], py = grid.ParentY[x][y];
        x = px;
        y = py;
    }
    if (reached) {
        grid.State[startX][startY] = CellOnPath;
        return;
    }
    x = PathGoalX;
    y = PathGoalY;
    for (int i = 0; i < steps; ++i) {
        grid.State[x][y] = CellClosed;
        const int px = grid.ParentX[x][y], py = grid.ParentY[x][y];
        x = px;
        y = py;
    }
}

// One expansion: the eight neighbours of a cell, each opened, improved or left alone. The
// neighbours are visited in the order N, E, S, W, NE, SE, SW, NW, which decides which of two
// equal paths is found. Each visit is its own instance with the step as a constant, so the
// costs, offsets and edge tests fold away.
class Expansion {
public:
    explicit Expansion(TPriorityQueue& queue) : queue_(queue), goalX_(PathGoalX), goalY_(PathGoalY) {}

    bool GoalReached() const { return found_; }

    void Expand(int x, int y) {
        // Away from the edges no neighbour needs the bounds test.
        if (x > 0 && x < GridColumns - 1 && y > 0 && y < GridRows - 1)
            Neighbours<true>(x, y);
        else
            Neighbours<false>(x, y);
        PathGrid.State[x][y] = CellClosed;
    }

private:
    // The heuristic of a neighbour, 5 × (|goal x − nx| + |goal y − ny|), is the sum of a
    // column part and a row part; the three of each are worked out once per expansion.
    struct Heuristic {
        int Column[3], Row[3];
    };

    template <bool Inner>
    void Neighbours(int x, int y) {
        const int c = x * GridRows + y;
        const int g = PathGrid.G.Cells[c];
        const Heuristic h = {
            {5 * std::abs(goalX_ - (x - 1)), 5 * std::abs(goalX_ - x), 5 * std::abs(goalX_ - (x + 1))},
            {5 * std::abs(goalY_ - (y - 1)), 5 * std::abs(goalY_ - y), 5 * std::abs(goalY_ - (y + 1))}};
        Visit<0, -1, Inner>(x, y, c, g, h);
        Visit<1, 0, Inner>(x, y, c, g, h);
        Visit<0, 1, Inner>(x, y, c, g, h);
        Visit<-1, 0, Inner>(x, y, c, g, h);
        Visit<1, -1, Inner>(x, y, c, g, h);
        Visit<1, 1, Inner>(x, y, c, g, h);
        Visit<-1, 1, Inner>(x, y, c, g, h);
        Visit<-1, -1, Inner>(x, y, c, g, h);
    }

    template <int Dx, int Dy, bool Inner>
    void Visit(int x, int y, int c, int currentG, const Heuristic& h) {
        const int nx = x + Dx, ny = y + Dy;
        if constexpr (!Inner)
            if (!OnGrid(nx, ny)) return;
        // Flat cell numbers into the one global grid: a single base register reaches every
        // field, and the step is a constant offset.
        TPathGrid& grid = PathGrid;
        const int n = c + Dx * GridRows + Dy;
        const int weight = grid.Weight.Cells[n];
        if (weight == 0) return;
        constexpr int cost = (Dx == 0 || Dy == 0) ? 5 : 7;
        // 16-bit arithmetic, wrapping like the fields it is stored in.
        const auto g = static_cast<std::uint16_t>(currentG + weight * cost);
        const auto f = static_cast<std::uint16_t>(g + h.Column[Dx + 1] + h.Row[Dy + 1]);
        const std::uint8_t state = grid.State.Cells[n];
        if (state == CellNew) {
            if (nx == goalX_ && ny == goalY_) found_ = true;
            queue_.PushNew(static_cast<std::uint16_t>(nx), static_cast<std::uint16_t>(ny), f);
            grid.State.Cells[n] = CellOpen;
        } else if (grid.G.Cells[n] > g) {
            // A closed cell takes the better parent but is not opened again.
            if (state == CellOpen)
                queue_.Update(static_cast<std::uint16_t>(nx), static_cast<std::uint16_t>(ny), f);
        } else {
            return;
        }
        grid.ParentX.Cells[n] = static_cast<std::uint16_t>(x);
        grid.ParentY.Cells[n] = static_cast<std::uint16_t>(y);
        grid.G.Cells[n] = g;
        grid.F.Cells[n] = f;
    }

    TPriorityQueue& queue_;
    // The goal copied: stores into the grid could otherwise alias the 16-bit globals.
    const int goalX_, goalY_;
    bool found_ = false;
};

// The search proper; every state is already 0.
void Search() {
    // A start or goal off the grid (the hero parked off screen) has no path.
    if (!OnGrid(PathStartX, PathStartY) || !OnGrid(PathGoalX, PathGoalY)) return;

    TPathGrid& grid = PathGrid;
    TPriorityQueue& queue = SearchQueue();
    queue.Clear();
    std::uint16_t cx = PathStartX, cy = PathStartY, popped = 0;
    grid.ParentX[cx][cy] = cx;
    grid.ParentY[cx][cy] = cy;
    grid.G[cx][cy] = 0;
    grid.F[cx][cy] = 0;
    grid.State[cx][cy] = CellStart;

    // The search ends with the expansion that first reaches the goal as a neighbour (not
    // when the goal leaves the queue), when the queue is empty (a popped F of 0), or after
    // 5,001 expansions.
    Expansion expansion(queue);
    std::uint16_t expansions = 0;
    do {
        ++expansions;
        expansion.Expand(cx, cy);
        queue.Pop(cx, cy, popped);
    } while (!expansion.GoalReached() && popped != 0 && expansions < MaxExpansions);

    queue.Clear();
    if (expansion.GoalReached()) MarkPath();
}

} // namespace

void SearchPath() {
    // The raster keeps a column contiguous like the grid: cell i of one is cell i of the other.
    if (rm::WalkRaster.Allocated())
        std::memcpy(PathGrid.Weight.Cells, rm::WalkRaster.Cells.data(), sizeof PathGrid.Weight.Cells);
    else
        std::memset(PathGrid.Weight.Cells, 0, sizeof PathGrid.Weight.Cells);
    FindPath();
}

void FindPath() {
    std::memset(PathGrid.State.Cells, CellNew, sizeof PathGrid.State.Cells);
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

// Whether any cell holds value. A raster without one would have its rings searched out to its
// edges for nothing, cell by cell; one pass over the bytes says so at once.
template <class Raster>
bool AnyCellHolds(const Raster& raster, std::uint8_t value) {
    return !raster.Cells.empty() && std::memchr(raster.Cells.data(), value, raster.Cells.size()) != nullptr;
}

// The searches look only at cells inside the grid (1..GridColumns-1, 1..GridRows-1), so once the
// raster is known to be allocated its bytes are read directly.
bool FindNearestFloorCell(int& x, int& y) {
    if (!AnyCellHolds(rm::ClickRaster, 1)) return false;
    const std::uint8_t* const cells = rm::ClickRaster.Cells.data();
    return FindNearestCell(x, y, [cells](int cx, int cy) { return cells[TClickRaster::Index(cx, cy / 2)] == 1; });
}

bool FindNearestWalkableCell(int& x, int& y) {
    if (!AnyCellHolds(rm::WalkRaster, 1)) return false;
    const std::uint8_t* const cells = rm::WalkRaster.Cells.data();
    return FindNearestCell(x, y, [cells](int cx, int cy) { return cells[TWalkRaster::Index(cx, cy)] == 1; });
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
