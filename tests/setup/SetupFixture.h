// A setup window in a fresh program folder, with a recording sound layer and a fake clock,
// for the tests of the settings file, the rules, the sound test and the game start.
#pragma once
#include "engine/QCryptedFilenames.h"
#include "engine/rm.h"
#include "plat/clock.h"
#include "plat/paths.h"
#include "setup/SetupSound.h"
#include "setup/main.h"
#include "support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace setuptest {

// Records every call of the sound test, one line each.
class RecordingSound : public setup::TSetupSound {
public:
    std::vector<std::string> Calls;
    // SpeakerModeName returns this text, and the sound test shows it as the caption of
    // LblSpeakertype. A test may set another text before it presses the test button.
    std::string ModeName = "5.1";

    static const char* PairName(setup::TMusicPair p) {
        return p == setup::TMusicPair::Music ? "Music" : "Ambience";
    }
    void InitialiseSoundsystem(int software, const setup::TCONFIG& r) override {
        Calls.push_back("Initialise " + std::to_string(software) + " voices=" + std::to_string(r.Voices) +
                        " music=" + std::to_string(r.Music) + " sfx=" + std::to_string(r.Sfx));
    }
    std::string SpeakerModeName() override {
        Calls.push_back("SpeakerModeName");
        return ModeName;
    }
    void PlayMusic(const std::string& path, setup::TMusicPair pair, int target, int kind) override {
        Calls.push_back("PlayMusic " + path + " " + PairName(pair) + " " + std::to_string(target) + " " +
                        std::to_string(kind));
    }
    void UpdateMusicFades(plat::Tick now, setup::TMusicPair pair, int maximum, int fadeTime) override {
        Calls.push_back("UpdateMusicFades " + std::to_string(now) + " " + PairName(pair) + " " +
                        std::to_string(maximum) + " " + std::to_string(fadeTime));
    }
    void PlaySpeech(const std::string& path) override { Calls.push_back("PlaySpeech " + path); }
    void CloseSoundsystem() override { Calls.push_back("CloseSoundsystem"); }
};

class SetupTest : public ::testing::Test {
protected:
    // The folders, clock and table are process-wide settings, so they are in place before Fresh
    // builds the window. A derived fixture that needs its own table must install it after calling
    // this method, because the table is emptied here.
    void SetUp() override {
        plat::SetProgramFolder(dir.Str());
        plat::ClearResolveCache();
        plat::SetClock(&clock);
        rm::ProjectFolder = dir.Str() + "projects/zorvandel/";
        rm::ResFolder = dir.Str() + "Res/";
        QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0);
        Fresh();
    }
    void TearDown() override {
        // The global clock pointer refers to a member of this fixture and would dangle once the
        // test object is gone.
        plat::SetClock(nullptr);
        plat::SetProgramFolder("");
        plat::ClearResolveCache();
    }

    // A new window in the same folder, without config.ini.
    void Fresh() {
        std::filesystem::remove(dir.Path() / "config.ini");
        // SetupConfig is global, so values loaded by an earlier window would otherwise carry over
        // into this one.
        setup::SetupConfig = {};
        sound.Calls.clear();
        form = std::make_unique<setup::TMainForm>(sound);
        // Nothing really sleeps: the wait is recorded and the fake clock jumps ahead. Starting at
        // 1000, a wait of 100 ms makes the next recorded time 1100.
        form->Wait = [this](unsigned ms) {
            sound.Calls.push_back("Wait " + std::to_string(ms));
            clock.Advance(ms);
        };
    }

    // config.ini with text (none for nullptr), then the window's first activation.
    void Activate(const char* configText = nullptr) {
        // An empty string still creates the file, so Activate("") and Activate() start the window
        // in different ways.
        if (configText) dir.Write("config.ini", configText);
        form->FormActivate();
    }
    std::string ConfigText() const { return dir.Read("config.ini"); }

    // A program that records its working folder and arguments to <folder>/<out>.
    std::string WriteRecordingProgram(const std::string& name, const std::string& out) const {
        // The script writes to a .tmp file and renames it at the end, so WaitForFile can't find
        // the file half written. The first line is the working folder, the second the argument
        // count, then one bracketed line per argument, which keeps blanks and empty arguments
        // visible.
        const std::string path =
            dir.Write(name, "#!/bin/sh\n"
                            "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"" +
                                dir.Str() + out +
                                ".tmp\"\n"
                                "mv \"" +
                                dir.Str() + out + ".tmp\" \"" + dir.Str() + out + "\"\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        return path;
    }
    std::string WaitForFile(const std::string& name) const {
        // Polls up to 500 times with 10 ms between, about five seconds on the real clock, and then
        // reads the file whether or not it appeared.
        for (int i = 0; i < 500 && !dir.Exists(name); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return dir.Read(name);
    }

    testsupport::TempDir dir;
    plat::FakeClock clock{1000};
    RecordingSound sound;
    // Declared last and so destroyed first: the window holds a reference to sound, and its Wait
    // uses both sound and clock.
    std::unique_ptr<setup::TMainForm> form;
};

} // namespace setuptest
