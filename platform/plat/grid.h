// The string-grid model the engine keeps its tables in: a rectangle of text cells
// addressed [column, row] from 0. There is always at least one column and one row;
// new cells are empty and reads outside the grid give "". Writes outside are ignored.
#pragma once
#include <string>
#include <vector>

namespace plat {

class Grid {
public:
    Grid(int cols = 1, int rows = 1);

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    void SetColCount(int cols);   // values below 1 give 1; cells beyond are dropped
    void SetRowCount(int rows);

    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string value);

    void Clear();                 // every cell empty, size unchanged

private:
    int cols_ = 1, rows_ = 1;
    std::vector<std::vector<std::string>> cells_;   // [row][col]
};

} // namespace plat
