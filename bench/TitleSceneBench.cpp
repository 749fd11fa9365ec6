// The game's own scenes from the built game folder with the default settings: one frame of the
// title scene and of the hotel entrance in each back end (the hardware one needs a display: run
// under xvfb-run); a frame of the reception at the limits a scene allows (60 objects scaled by
// the depth raster, and the lit hero) beside a plain copy of a frame's bytes, for their ratio in
// one run; and loading a whole scene (rasters, backgrounds, all object frames, sounds).
#include "content/QPR.h"
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/QScene.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/paths.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// The start-up and the loading sequence up to the start scene, with the chosen back end.
bool StartGame(bool hardware, int scene) {
    static bool started = false;
    static bool startedHardware = false;
    if (started) return startedHardware == hardware;
    plat::SetProgramFolder(ZORVANDEL_GAME_DIR "/");
    global::UseProjectTable(&BuiltInProjectTable());
    QCryptedFilenames::UseCryptedFilenameTable(CryptedFilenameTable, CryptedFilenameTableCount);
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
    MainForm.FormCreate();
    global::GameConfig.DirectX = hardware;
    global::GameConfig.FullScreen = false;
    if (hardware && !gfxDisplay::OpenGameWindow()) return false;
    MainForm.FormActivate({"/STARTSCENE=" + std::to_string(scene)});
    MainForm.Timer1Timer();
    while (rm::LoadingStep < 6) QGame2Form.DoLoadingActions();
    started = true;
    startedHardware = hardware;
    return true;
}

void BM_SceneFrame(benchmark::State& state) {
    const bool hardware = state.range(0) != 0;
    if (!StartGame(hardware, 43)) {
        state.SkipWithError("no display for the hardware back end");
        return;
    }
    QSceneForm.LoadScene(static_cast<int>(state.range(1)) - 1);
    for (auto _ : state) QGame2Form.DrawScene();
}
// Each back end runs in a process of its own: --benchmark_filter=BM_SceneFrame/0 or /1.
BENCHMARK(BM_SceneFrame)->Args({0, 43})->Args({0, 1})->Args({1, 43})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The reception filled up to 60 objects, each a copy of its walking page scaled and lit where
// it stands, with the hero in the middle of the floor.
void BM_SceneFrameAtTheLimits(benchmark::State& state) {
    if (!StartGame(false, 43)) return;
    QSceneForm.LoadScene(1);
    const TObjectAnimation page = rm::SceneObjects[7];
    for (int i = 1; i <= 60; ++i) {
        TObjectAnimation& o = rm::SceneObjects[i];
        o = page;
        o.Visible = true;
        o.Scaled = true;
        o.X = 40 + (i * 131) % 700;
        o.Y = 390 + (i * 37) % 150;
    }
    rm::HeroHidden = false;
    rm::HeroX = rm::HeroSampleX = 400;
    rm::HeroY = rm::HeroSampleY = 470;
    for (auto _ : state) QGame2Form.DrawScene();
}
BENCHMARK(BM_SceneFrameAtTheLimits)->Unit(benchmark::kMillisecond);

// What the frame above is measured against: copying 800 x 600 pixels of 4 bytes.
void BM_CopyFrameBytes(benchmark::State& state) {
    std::vector<std::uint32_t> from(800 * 600, 0x00FF8040u), to(800 * 600);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFrameBytes)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
    if (!StartGame(false, 43)) return;
    for (auto _ : state) QSceneForm.LoadScene(static_cast<int>(state.range(0)) - 1);
}
BENCHMARK(BM_LoadScene)->Arg(43)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
