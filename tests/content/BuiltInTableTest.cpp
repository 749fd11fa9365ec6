/*
 * Checks the built-in project table from two sides: its raw arrays and keyed lookups, then the
 * grids that the main form fills from it. Both tests install the table globally before reading
 * through it and end by setting the pointer back to null, so the choice doesn't carry over into
 * later tests.
 */
#include "content/QPR.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/storage.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(BuiltInTable, CountsAndBlockLayout) {
    const TProjectTable& t = BuiltInProjectTable();
    ASSERT_EQ(t.BlockCount, ProjectBlockCount);
    // Section starts count from 1 while Triples is indexed from 0, so the last start may equal
    // TripleCount. Strictly rising starts also mean no block before the last is empty.
    EXPECT_EQ(t.SectionIndex[0], 1);
    for (int b = 1; b < t.BlockCount; ++b) EXPECT_LT(t.SectionIndex[b - 1], t.SectionIndex[b]) << "block " << b;
    EXPECT_LE(t.SectionIndex[ProjectBlockCount - 1], t.TripleCount);
    EXPECT_EQ(std::string_view(t.Pool + t.Triples[t.TripleCount - 1].Section), "HOTSPOT245")
        << "the last triple belongs to the last block";

    global::UseProjectTable(&t);
    EXPECT_EQ(global::LookupProjectValue(1, "SCENECOUNT", ""), "75");
    EXPECT_EQ(global::LookupProjectValue(1, "ANIMCOUNT", ""), "450");
    EXPECT_EQ(global::LookupProjectValue(1, "HOTSPOTCOUNT", ""), "245");
    // Block 1 holds the counts, which shifts the numbering by one: block 44 carries the name
    // beginning with 43.
    EXPECT_EQ(global::LookupProjectValue(44, "NAME", "").substr(0, 3), "43_");
    global::UseProjectTable(nullptr);
}

TEST(BuiltInTable, FillsEveryGrid) {
    global::UseProjectTable(&BuiltInProjectTable());
    MainForm.OpenProjectScripts(0);
    MainForm.OpenProjectScripts(1);
    MainForm.OpenProjectScripts(2);
    const auto& s = StorageForm;
    EXPECT_EQ(s.SGQScene.RowCount(), 75);
    // Column first, then row from 0: row 42 is scene 43.
    EXPECT_EQ(s.SGQScene.Cell(0, 42), "scene43");
    EXPECT_EQ(s.SGQAnimation.RowCount(), 450);
    EXPECT_EQ(s.SGQHotspot.RowCount(), 245);
    EXPECT_GT(s.SGQObject.RowCount(), 1);
    EXPECT_GT(s.SGQActionList.RowCount(), 1);
    int row = -1;
    // The matching row comes back through the last argument.
    TStorageForm::GetSGWert(s.SGQActionList, 1, "1", 3, row);
    EXPECT_EQ(s.SGQActionList.Cell(3, row), "WALKTOHERE") << "hot spot 1 is the floor";
    global::UseProjectTable(nullptr);
}

} // namespace
