// Drives the interpreter headless: a fake clock, a seeded random source, an empty queue,
// fresh objects and items, and content hooks that record what the dispatch passed them.
#pragma once
#include "engine/QActionScripts.h"
#include "engine/QItems.h"
#include "engine/QSound.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/random.h"
#include "support/TestSupport.h"
#include "tools/qprlib/Qpr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The interpreter works on global forms and rm state, so the world is reset before and after each
// test. Grids and sound volumes are not part of that reset: a test that changes them has to reload
// or restore them itself.
class ScriptFixture : public ::testing::Test {
protected:
    // Comparing whole vectors of these also checks the frame a call came in. Puzzle calls leave A2
    // and A3 empty, so event 5 of puzzle 31 in frame 3 is {3, "31:5"}.
    struct Call {
        int Frame;
        std::string Name; // procedure name, or puzzle number and event
        std::string A2 = {}, A3 = {};
        bool operator==(const Call&) const = default;
    };

    void SetUp() override {
        plat::SetClock(&clock);
        plat::SetRandomSeed(7);
        ResetWorld();
        QActionScripts::SetContentHooks({
            [this](const std::string& name, const TScriptLine& line) {
                calls.push_back({frame, name, line.A2, line.A3});
            },
            [this](int riddle, const std::string& event) {
                calls.push_back({frame, std::to_string(riddle) + ":" + event, "", ""});
            },
            {},
        });
    }

    void TearDown() override {
        // The hooks capture this, so they have to go before the fixture is destroyed. The clock is
        // a member as well and is unhooked for the same reason.
        QActionScripts::SetContentHooks({});
        ResetWorld();
        plat::SetClock(nullptr);
    }

    static void ResetWorld() {
        QGame2Form.LBActionScripts.Clear();
        QGame2Form.LBWaypoints.Clear();
        QGame2Form.LineRunning = false;
        rm::ScriptStateList.clear();
        rm::Items = TQItems{};
        for (auto& object : rm::SceneObjects)
            object = TObjectAnimation{};
        rm::CurrentScene = 0;
        rm::SceneChangeHalt = 0;
        rm::ScriptHalt = 0;
        rm::UpdateHaltState();
        rm::MouseOverText.clear();
    }

    void Queue(std::initializer_list<std::string> lines) {
        for (const auto& line : lines)
            QGame2Form.LBActionScripts.Add(line);
    }
    const std::vector<std::string>& Queued() const { return QGame2Form.LBActionScripts.Items; }
    // Both halves count: a line taken from the queue may still be running when the list is empty.
    bool Idle() const { return QGame2Form.LBActionScripts.Count() == 0 && !QGame2Form.LineRunning; }

    // One frame: the clock moves on by ms, then one interpreter step.
    void Frame(plat::Tick ms = 16) {
        // Counted before the step, so calls made in the first Frame() carry 1. The clock moves
        // first too, so the step already sees the new time.
        ++frame;
        clock.Advance(ms);
        QActionScripts::ProcessActionScripts();
    }
    // Frames until the queue is empty and nothing runs; the number of frames it took.
    int RunUntilIdle(int limit = 500) {
        // The default limit of 500 frames is 8000 ms of fake time at 16 ms each. A queue that is
        // idle already gives 0.
        int frames = 0;
        while (!Idle() && frames < limit) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(Idle()) << "the queue stalled at \"" << QGame2Form.LBActionScripts.Item(0) << "\"";
        return frames;
    }
    static void Execute(const std::string& line) {
        // The line runs at once, without queue, clock step or frame count; what the call leaves in
        // block is dropped.
        bool block = false;
        QActionScripts::ExecuteScriptLine(line, block);
    }

    plat::FakeClock clock{1000};
    int frame = 0;
    std::vector<Call> calls;
};

// The same with the mini project's tables in the grids.
class ProjectFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        table = qpr::LoadFixtureProject(testsupport::FixturePath("mini/mini.qpr"));
        ASSERT_TRUE(table.has_value());
        // The engine gets only a pointer into the table member, which therefore has to live until
        // TearDown clears it. FillTables needs this pointer, so it comes last.
        global::UseProjectTable(&table->View());
        FillTables();
    }
    void TearDown() override {
        global::UseProjectTable(nullptr);
        ScriptFixture::TearDown();
    }
    static void FillTables() {
        // The order matters: kind 0 empties the action grid and kind 2 appends to it, so a full
        // pass gives one fresh set of action rows however often it runs.
        for (int kind = 0; kind <= 2; ++kind)
            MainForm.OpenProjectScripts(kind);
    }
    static std::vector<std::string> Row(const TStringGrid& grid, int row) {
        std::vector<std::string> cells;
        for (int col = 0; col < grid.ColCount(); ++col)
            cells.push_back(grid.Cell(col, row));
        return cells;
    }
    static std::vector<std::vector<std::string>> Rows(const TStringGrid& grid) {
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < grid.RowCount(); ++row)
            rows.push_back(Row(grid, row));
        return rows;
    }

    std::optional<qpr::OwnedProjectTable> table;
    TStorageForm& s = StorageForm;
};
