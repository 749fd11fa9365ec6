// The grid and list models the engine stores its tables and queues in.
#include "plat/grid.h"
#include "plat/listbox.h"

#include <gtest/gtest.h>

namespace {

// Checks that the grid and list models accept any index: reads outside give an empty string,
// writes outside are dropped, and a grid keeps at least one column and one row. The list part then
// follows the selection, a plain index that must move along when entries before it come or go.
TEST(Grid, SizeNeverBelowOneAndOutsideIsHarmless) {
    plat::Grid grid(0, -5);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);

    grid.SetColCount(3);
    grid.SetRowCount(2);
    grid.SetCell(2, 1, "x");
    EXPECT_EQ(grid.Cell(2, 1), "x");
    EXPECT_EQ(grid.Cell(0, 1), "");
    // Each pair lies one step past a different edge of the 3 by 2 grid; the sizes checked below
    // show that writing there does not enlarge it.
    for (auto [col, row] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(grid.Cell(col, row), "");
        grid.SetCell(col, row, "y");
    }
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);

    grid.SetColCount(2); // drops column 2; growing again gives empty cells
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cell(2, 1), "");

    grid.SetCell(1, 1, "z");
    grid.Clear();
    EXPECT_EQ(grid.Cell(1, 1), "");
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);
    grid.SetRowCount(0);
    grid.SetColCount(-1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.ColCount(), 1);
}

TEST(ListBox, InsertDeleteAndSelection) {
    plat::ListBox list;
    list.Add("b");
    // An insert position out of range is moved to the nearer end: -5 to the front, 99 to the back.
    list.Insert(-5, "a");
    list.Insert(99, "d");
    list.Insert(2, "c");
    EXPECT_EQ(list.Items, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.Item(4), "");
    EXPECT_EQ(list.Item(-1), "");

    list.ItemIndex = 2; // "c"
    // The selection goes from 2 to 3 here and back to 2 with the delete, so it stays on the same
    // entry.
    list.Insert(0, "0");
    EXPECT_EQ(list.Item(list.ItemIndex), "c");
    list.Delete(0);
    list.Delete(17);
    EXPECT_EQ(list.Item(list.ItemIndex), "c");
    list.Delete(list.ItemIndex);
    EXPECT_EQ(list.ItemIndex, -1);

    plat::ComboBox combo;
    combo.Add("x");
    combo.Select(0);
    EXPECT_EQ(combo.Text, "x");
    combo.Select(1);
    EXPECT_EQ(combo.ItemIndex, -1);
    EXPECT_EQ(combo.Text, "");
}

} // namespace
