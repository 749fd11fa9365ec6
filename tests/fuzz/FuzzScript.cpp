// Script lines on arbitrary text, as a saved game's log replays them: each line parsed,
// checked against its command's arguments and executed on the mini project's first scene,
// then all of them queued and run by the interpreter for a bounded number of frames (16 s of game
// time).
#include "FuzzSupport.h"

#include "engine/QActionScripts.h"
#include "engine/QCryptedFilenames.h"
#include "engine/QItems.h"
#include "engine/QScene.h"
#include "engine/QSound.h"
#include "engine/global.h"
#include "engine/gfxWrapper.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/paths.h"
#include "plat/random.h"
#include "plat/textfile.h"
#include "tools/qprlib/Qpr.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

plat::FakeClock fakeClock{1000};
std::optional<qpr::OwnedProjectTable> table;

// The world once per process: the mini project in the grids, an empty project folder (missing
// pictures and sounds are reported and stay empty), sound into memory, scene 1 loaded.
void SetUpWorld() {
    fuzz::QuietWarnings();
    plat::SetClock(&fakeClock);
    table = qpr::LoadFixtureProject(ZORVANDEL_FIXTURES_DIR "/mini/mini.qpr");
    if (!table) {
        std::fprintf(stderr, "FuzzScript: the mini project does not load\n");
        std::abort();
    }
    global::UseProjectTable(&table->View());
    for (int kind = 0; kind <= 2; ++kind)
        MainForm.OpenProjectScripts(kind);
    const std::string folder = (std::filesystem::temp_directory_path() / "zorvandel-fuzz-script/").string();
    std::filesystem::create_directories(folder);
    rm::ProjectFolder = folder;
    rm::ResFolder = folder + "Res/";
    QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0);
    plat::ClearResolveCache();
    gfxWrapper::UseDirect3D = false;
    rm::CreateLMPs();
    QSceneForm.CreateSceneDimensions();
    plat::audio::UseCaptureDevice(2, 48000);
    QSound::InitialiseSoundsystem(1);
}

void ResetWorld() {
    QGame2Form.LBActionScripts.Clear();
    QGame2Form.LBWaypoints.Clear();
    QGame2Form.LineRunning = false;
    rm::ScriptStateList.clear();
    // Fresh items and a fresh load of scene 1 cost more than the rest of an input together:
    // inputs share them for a while. The scene is loaded anew at once when an input left it.
    static int inputs = 0;
    const bool refresh = inputs++ % 64 == 0;
    if (refresh) rm::Items = TQItems{};
    rm::ResetGameFlags();
    rm::SceneChangeHalt = 0;
    rm::ScriptHalt = 0;
    rm::UpdateHaltState();
    plat::SetRandomSeed(7);
    if (refresh || rm::CurrentScene != 0 || rm::SceneLoading) {
        rm::SceneLoading = true;
        QSceneForm.LoadScene(0);
    }
    rm::GameFlags[1] = true; // entered, as the load sets it
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetUpWorld();
        return true;
    }();
    (void)ready;
    ResetWorld();

    std::vector<std::string> lines = plat::SplitLines(fuzz::Text(data, size));
    if (lines.size() > 64) lines.resize(64);
    bool block = false;
    for (const std::string& line : lines)
        QActionScripts::ExecuteScriptLine(line, block);

    QGame2Form.LBActionScripts.Clear();
    QGame2Form.LineRunning = false;
    for (const std::string& line : lines)
        QGame2Form.LBActionScripts.Add(line);
    // Frames of 200 ms: a wait of the lines ends in as few frames as it can.
    for (int frame = 0; frame < 80 && QGame2Form.LBActionScripts.Count() > 0; ++frame) {
        fakeClock.Advance(200);
        QActionScripts::ProcessActionScripts();
    }
    return 0;
}
