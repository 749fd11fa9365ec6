// The string grid the engine keeps its tables in. Reads and writes outside the grid are
// harmless because table data comes from files and may be shorter than the code expects.
#include "plat/grid.h"

#include <algorithm>

namespace plat {

Grid::Grid(int cols, int rows) {
    SetColCount(cols);
    SetRowCount(rows);
}

void Grid::SetColCount(int cols) {
    cols_ = std::max(cols, 1);
    for (auto& row : cells_)
        row.resize(static_cast<std::size_t>(cols_));
}

void Grid::SetRowCount(int rows) {
    rows_ = std::max(rows, 1);
    cells_.resize(static_cast<std::size_t>(rows_), std::vector<std::string>(static_cast<std::size_t>(cols_)));
}

const std::string& Grid::Cell(int col, int row) const {
    static const std::string empty;
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void Grid::SetCell(int col, int row, std::string value) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(value);
}

void Grid::Clear() {
    for (auto& row : cells_)
        for (auto& cell : row)
            cell.clear();
}

} // namespace plat
