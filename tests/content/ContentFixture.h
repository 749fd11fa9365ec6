// The game's content code on an empty queue: the built-in project table in the grids, fresh
// items, puzzle records at their start, the content hooks installed. Speech lines are named
// by their table row, as the sequences name them.
#pragma once
#include "content/QContent.h"
#include "content/QRiddleDecision.h"
#include "content/QSpeech.h"
#include "engine/QActionScripts.h"
#include "engine/QItems.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameContent();
        for (int kind = 0; kind <= 2; ++kind)
            MainForm.OpenProjectScripts(kind);
        rm::Items = TQItems{};
        rm::ScriptStateList.clear();
        QRiddleDecision::Riddle1 = {};
        QRiddleDecision::Riddle8 = {};
        Clear();
    }
    void TearDown() override {
        Clear();
        QActionScripts::SetContentHooks({});
    }
    static void Clear() {
        QGame2Form.LBActionScripts.Clear();
        QGame2Form.LineRunning = false;
    }
    static const std::vector<std::string>& Queued() { return QGame2Form.LBActionScripts.Items; }
    // Runs a script line as the interpreter would; its lines go behind the queue.
    static void Execute(const std::string& line) {
        bool block = false;
        QActionScripts::ExecuteScriptLine(line, block);
    }
    // Executes the queued world-state lines ("SCRIPT..."), as their running would, logging
    // them as the interpreter does, and empties the queue.
    static void ApplyWorldLines() {
        const std::vector<std::string> lines = Queued();
        Clear();
        for (const std::string& line : lines)
            if (line.rfind("SCRIPT", 0) == 0) {
                Execute(line);
                rm::LogScriptLine(line);
            }
        Clear();
    }
    static std::string Say(const std::string& id) { return QSpeech::SpeechLine(id); }
    // Keyword of each line, counted.
    static std::map<std::string, int> Kinds(const std::vector<std::string>& lines) {
        std::map<std::string, int> kinds;
        for (const std::string& line : lines)
            ++kinds[line.substr(0, line.find('_'))];
        return kinds;
    }
};
