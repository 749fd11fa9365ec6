// The game's own scenes from the built game folder: one frame of the title scene and of the
// hotel entrance in each back end (the hardware one needs a display: run under xvfb-run), and
// loading a whole scene (rasters, backgrounds, all object frames, sounds).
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

void BM_LoadScene(benchmark::State& state) {
    if (!StartGame(false, 43)) return;
    for (auto _ : state) QSceneForm.LoadScene(static_cast<int>(state.range(0)) - 1);
}
BENCHMARK(BM_LoadScene)->Arg(43)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
