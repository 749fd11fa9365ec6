/*
 * Pins down the grid helpers of the storage form: keyed lookup and change, clearing, copying,
 * reading semicolon-separated files, and small string conversions. They are static and work on
 * grids passed in, so each test builds its own small grid with GridOf and reads the cells back.
 * Files go through a temporary folder.
 */
#include "engine/storage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first row fixes the column count, so rows must not be empty and no later row may be longer
// than the first.
TStringGrid GridOf(const std::vector<std::vector<std::string>>& rows) {
    TStringGrid g(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) g.SetCell(c, r, rows[r][c]);
    return g;
}

// The last argument is written only on a hit. A caller can preset it, here to -1 or 7, and tell a
// miss from a match whose value is an empty string.
TEST(Storage, GetSGWertFindsTheUpperRowAndLeavesRowAloneOnMiss) {
    TStringGrid g = GridOf({{"a", "1"}, {"KEY", "first"}, {"KEY", "second"}});
    int row = -1;
    EXPECT_EQ(TStorageForm::GetSGWert(g, 0, "KEY", 1, row), "first");
    EXPECT_EQ(row, 1);
    row = -1;
    EXPECT_EQ(TStorageForm::GetSGWert(g, 0, "key", 1, row), "") << "case-sensitive";
    EXPECT_EQ(row, -1);
    row = 7;
    EXPECT_EQ(TStorageForm::GetSGWert(g, 0, "missing", 1, row), "");
    EXPECT_EQ(row, 7);
}

TEST(Storage, SetSGWertChangesOnlyTheFirstMatch) {
    TStringGrid g = GridOf({{"KEY", "x"}, {"KEY", "y"}});
    TStorageForm::SetSGWert(g, 0, "KEY", 1, "new");
    TStorageForm::SetSGWert(g, 0, "none", 1, "ignored");
    EXPECT_EQ(g.Cell(1, 0), "new");
    EXPECT_EQ(g.Cell(1, 1), "y");
}

TEST(Storage, ClearLeavesOneEmptyCell) {
    TStringGrid g = GridOf({{"a", "b"}, {"c", "d"}});
    TStorageForm::ClearStringGrid(g);
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cell(0, 0), "");
}

TEST(Storage, TableFileRows) {
    const std::string cr = "\r";
    const struct {
        std::string Text;
        std::vector<std::vector<std::string>> Rows;   // 4 columns each
        const char* What;
    } cases[] = {
        {"a;b\r\n", {{"a", "b", "b", "b"}}, "a short line repeats its last field"},
        {"a;b;\r\n", {{"a", "b", "", ""}}, "a trailing ; gives empty fields"},
        {"x\xC2\xA7\xC2\xA7y;z\r\n", {{"x\r\ny", "z", "z", "z"}}, "the break mark becomes CR LF"},
        {"1;2;3;4\n5;6;7;8", {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}}, "LF and no final break"},
        {"1\r\n\r\n2\r\n", {{"1", "1", "1", "1"}, {"", "", "", ""}, {"2", "2", "2", "2"}}, "an empty line is a row"},
        {"", {{"", "", "", ""}}, "an empty file gives one empty row"},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write("t.csv", c.Text);
        // The grid starts with fewer columns and more rows than any case needs, plus an old cell
        // in row 8, so a load has to widen it, shrink it and drop what was there.
        TStringGrid g(2, 9);
        g.SetCell(0, 8, "old");
        ASSERT_TRUE(TStorageForm::LiesDateiIntoStringGrid(path, g, 4)) << c.What;
        ASSERT_EQ(g.RowCount(), static_cast<int>(c.Rows.size())) << c.What;
        ASSERT_EQ(g.ColCount(), 4) << c.What;
        for (int r = 0; r < g.RowCount(); ++r)
            for (int col = 0; col < 4; ++col) EXPECT_EQ(g.Cell(col, r), c.Rows[r][col]) << c.What << " " << r << "," << col;
    }
}

TEST(Storage, MissingTableFileLeavesTheGridCleared) {
    TStringGrid g = GridOf({{"a", "b"}});
    std::string error;
    // The grid is emptied even though the read fails, so a caller never goes on with the previous
    // table's rows.
    EXPECT_FALSE(TStorageForm::LiesDateiIntoStringGrid("/nonexistent/x.csv", g, 3, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cell(0, 0), "");
}

TEST(Storage, SmallHelpers) {
    EXPECT_EQ(TStorageForm::GetTabWert("a;b;c", 1), "b");
    EXPECT_EQ(TStorageForm::GetTabWert("a;b;c", 0), "a");
    // An index past the end gives the last field, the same rule by which a short table line
    // repeats its last field.
    EXPECT_EQ(TStorageForm::GetTabWert("a;b;c", 5), "c");
    EXPECT_EQ(TStorageForm::MakeFixed("7", 3), "007");
    // The width is a minimum: longer text is not cut.
    EXPECT_EQ(TStorageForm::MakeFixed("1234", 3), "1234");
    // Here the last match wins, unlike in GetSGWert. A miss gives 0, which a caller can't tell
    // from a match at index 0.
    EXPECT_EQ(TStorageForm::GetIndexFromListe("x", {"a", "x", "x"}), 2);
    EXPECT_EQ(TStorageForm::GetIndexFromListe("x", {"a", "b"}), 0);
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    EXPECT_EQ(TStorageForm::AdjustCRLF_ForWriting("a\r\nb"), "a\xC2\xA7\xC2\xA7" "b");
    // Day, month and year are turned round and the time follows without its seconds: 24.12.2005
    // and 09:05:00 become 20051224 and 0905.
    EXPECT_EQ(TStorageForm::GetSortableDateStr("24.12.2005 Samstag", "Zeit 09:05:00"), "200512240905");
    // Text without a date counts as 30.12.1899, but the time is still used.
    EXPECT_EQ(TStorageForm::GetSortableDateStr("kein Datum", "x 23:59:00"), "189912302359");
}

TEST(Storage, DuplicateCopiesSizeAndCells) {
    TStringGrid src = GridOf({{"a", "b", "c"}, {"d", "e", "f"}});
    // The target starts as a single cell, so the copy has to resize it first.
    TStringGrid dst = GridOf({{"z"}});
    TStorageForm::DuplicateSG(src, dst);
    EXPECT_EQ(dst.ColCount(), 3);
    EXPECT_EQ(dst.RowCount(), 2);
    EXPECT_EQ(dst.Cell(2, 1), "f");
}

} // namespace
