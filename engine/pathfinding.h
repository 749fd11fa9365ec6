// The hero's way over the walk raster: an A* search on a grid the size of the raster that
// marks the cells of the path it found, the nearest-cell searches that move a point onto
// floor or walkable ground, and the two speed factors of the hero mover.
#pragma once
#include <cstdint>
#include <vector>

namespace pathfinding {

constexpr int GridColumns = 160; // walk-raster columns of 5 pixels
constexpr int GridRows = 240;    // walk-raster half-rows of 2.5 pixels
constexpr int GridCells = GridColumns * GridRows;
constexpr int MaxExpansions = 5001;

// Cell states of a search.
enum : std::uint8_t { CellNew = 0, CellOpen = 1, CellClosed = 2, CellStart = 3, CellOnPath = 4 };

// One cell of the grid as a record: what the search keeps per cell.
struct TPathCell {
    std::uint8_t Weight = 0; // 0 blocked, else the cost factor of entering the cell
    std::uint16_t ParentX = 0, ParentY = 0;
    std::uint16_t G = 0; // cost from the start
    std::uint16_t F = 0; // G + heuristic
    std::uint8_t State = CellNew;
};

// One field of every cell of the grid, column after column like the rasters (cell
// x * GridRows + y), read and written as [x][y].
template <class T>
struct TGridField {
    T Cells[GridCells];
    T* operator[](int x) { return Cells + x * GridRows; }
    const T* operator[](int x) const { return Cells + x * GridRows; }
};

// The grid, reused by every search. Each field is an array of its own: a search begins by
// copying every weight and clearing every state, and as two compact arrays that takes a
// few microseconds instead of a sweep over all the records.
struct TPathGrid {
    TGridField<std::uint8_t> Weight;
    TGridField<std::uint8_t> State;
    TGridField<std::uint16_t> ParentX;
    TGridField<std::uint16_t> ParentY;
    TGridField<std::uint16_t> G;
    TGridField<std::uint16_t> F;

    TPathCell Cell(int x, int y) const {
        return {Weight[x][y], ParentX[x][y], ParentY[x][y], G[x][y], F[x][y], State[x][y]};
    }
};

inline TPathGrid PathGrid{};

// Set by the caller before SearchPath: start and goal cells, and the exact target in pixels,
// which only the way-point builder uses. Cells outside the grid make the search find nothing.
inline std::uint16_t PathStartX = 0, PathStartY = 0;
inline std::uint16_t PathGoalX = 0, PathGoalY = 0;
inline std::uint16_t PathTargetX = 0, PathTargetY = 0;

inline bool OnGrid(int x, int y) {
    return x >= 0 && x < GridColumns && y >= 0 && y < GridRows;
}

// The open list: a binary min-heap on F over 1-based positions, with equal keys never
// swapped on the way up and the right child taken on a tie on the way down, so the same
// pushes always pop in the same order. A cell-to-position index finds a node for Update
// without a scan.
class TPriorityQueue {
public:
    static constexpr int Capacity = GridCells;

    TPriorityQueue();

    int Count() const { return count_; }
    // False (and nothing changes) for a cell outside the grid, a cell already held or a
    // full queue; the search never does either.
    bool Push(std::uint16_t x, std::uint16_t y, std::uint16_t f);
    // Push for a cell known to be on the grid and not held, with room left: the search's
    // own pushes, which its cell states guarantee.
    void PushNew(std::uint16_t x, std::uint16_t y, std::uint16_t f) {
        ++count_;
        nodes_[count_] = MakeNode(x, y, f);
        nodes_[count_ + 1] = Sentinel;
        SiftUp(count_);
    }
    // The node with the smallest F; (0, 0, 0) when the queue is empty.
    void Pop(std::uint16_t& x, std::uint16_t& y, std::uint16_t& f);
    // Gives the held node of the cell the key f and lets it rise. A cell that is not held
    // is reported as "NodeUpdateError (x,y)" and nothing changes.
    void Update(std::uint16_t x, std::uint16_t y, std::uint16_t f);
    // Empties the queue, ready for the next search.
    void Clear();

private:
    // A node is its key F in the high half and its cell in the low half (x * 256 + y), so
    // the heap moves 4-byte words; only the high halves are ever compared.
    using Node = std::uint32_t;
    static Node MakeNode(int x, int y, int f) { return Node(f) << 16 | Node(x << 8 | y); }
    static std::uint16_t KeyOf(Node n) { return std::uint16_t(n >> 16); }
    static std::uint16_t CellOf(Node n) { return std::uint16_t(n); }
    // Always in the slot behind the last node, so that a node with one child can be treated
    // as having two: the highest key loses every comparison a missing child would lose.
    static constexpr Node Sentinel = 0xFFFFFFFF;
    void SiftUp(int position);
    void SiftDown(int position);

    std::vector<Node> nodes_;              // [1..count_], then the sentinel; [0] unused
    std::vector<std::uint16_t> positions_; // cell -> position, 0 = not held
    int count_ = 0;
};

// Copies the walk raster into the weights of PathGrid and runs FindPath.
void SearchPath();

// A* from (PathStartX, PathStartY) to (PathGoalX, PathGoalY) over the weights already in
// PathGrid. Its only result: when a path was found, exactly its cells, start and goal
// included, have the state CellOnPath; otherwise no cell has.
void FindPath();

// Moves the pixel point (x, y) onto the nearest cell of click value 1 (floor) and returns
// true; false, with the point unchanged, when none is found or the hero is off screen.
bool FindNearestFloorCell(int& x, int& y);
// The same on the walk raster (value 1, walkable).
bool FindNearestWalkableCell(int& x, int& y);

// The hero's speed on the two axes for a scale a in percent; the vertical one follows the
// current scene's HORIZON_HEIGHT.
double GetHorizontalSpeedFactor(int a);
double GetVerticalSpeedFactor(int a);
// HORIZON_HEIGHT of the current scene; 200 when the cell is empty or not a number.
int HorizonHeight();

} // namespace pathfinding
