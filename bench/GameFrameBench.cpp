// The game's own frame (DrawScene) of a real scene, the reception with the hero standing in it,
// in the software back end with the default settings otherwise (linear filtering, full screen):
// headless, and with the way to the screen included in a window and full screen (run under
// xvfb-run; without a display those two are skipped). Beside it a busy scene's pictures loaded
// through the texture slots, and the time the PNG decoder alone takes for the same files.
#include "content/QPR.h"
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/image.h"
#include "plat/paths.h"

#include "BenchPictures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// A scene's pictures written once into a folder of its own.
struct SceneFiles {
    std::string folder;
    std::vector<std::pair<std::string, plat::Image>> pictures;
    SceneFiles() {
        folder = (std::filesystem::temp_directory_path() / "zorvandel-bench-scene/").string();
        std::filesystem::create_directories(folder + "pics");
        pictures.emplace_back("left", plat::MakeImage(509, 550, plat::Rgb(70, 90, 110)));
        pictures.emplace_back("right", plat::MakeImage(291, 550, plat::Rgb(80, 100, 120)));
        pictures.emplace_back("hero", SoftSprite(126, 230));
        for (int i = 0; i < 40; ++i)
            pictures.emplace_back("obj" + std::to_string(i), SoftSprite(60 + i * 3, 80 + i * 2));
        for (auto& [name, picture] : pictures)
            plat::SavePng(folder + "pics/" + name + ".png", picture);
        rm::ProjectFolder = folder;
        plat::ClearResolveCache();
    }
    ~SceneFiles() { std::filesystem::remove_all(folder); }

    // Every picture into a slot, as the scene loader does; the slots in file order.
    std::vector<int> Load() {
        rm::CreateLMPs();
        std::vector<int> slots;
        for (size_t i = 0; i < pictures.size(); ++i) {
            int slot = -1, alpha = -1;
            const auto& p = pictures[i].second;
            gfxWrapper::LoadTexture(false, int(i), "pics\\" + pictures[i].first + ".bmp", i < 2 ? "" : "yes",
                                    slot, alpha, p.Width, p.Height);
            slots.push_back(slot);
        }
        return slots;
    }
};

// The start-up and the loading sequence up to the reception with the software back end and
// the default settings, headless; FrameOn then gives the frame its window.
void StartGame() {
    static bool started = false;
    if (started) return;
    plat::SetProgramFolder(ZORVANDEL_GAME_DIR "/");
    global::UseProjectTable(&BuiltInProjectTable());
    QCryptedFilenames::UseCryptedFilenameTable(CryptedFilenameTable, CryptedFilenameTableCount);
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
    MainForm.FormCreate();
    global::GameConfig.DirectX = false;
    MainForm.FormActivate({"/STARTSCENE=2"});
    MainForm.Timer1Timer();
    while (rm::LoadingStep < 6) QGame2Form.DoLoadingActions();
    rm::HeroHidden = false;
    rm::HeroDirection = 3; // as the game loop starts him: a standing picture to draw
    rm::HeroX = rm::HeroSampleX = 400;
    rm::HeroY = rm::HeroSampleY = 470;
    started = true;
}

enum Output { Headless, InAWindow, FullScreen };

// The game window for the frame, as the game opens it (the renderer paces a window's frames
// to the display); false where there is no display.
bool FrameOn(Output output) {
    gfxDisplay::Close();
    if (output == Headless) return gfxDisplay::CreateRenderer(false);
    if (!std::getenv("DISPLAY")) return false;
    global::GameConfig.FullScreen = output == FullScreen;
    if (!gfxDisplay::OpenGameWindow() || !gfxDisplay::CreateRenderer(false)) return false;
    gfxDisplay::Show();
    return true;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One frame: DrawScene, which ends with the present. The time is the frame's work: before each
// frame the benchmark waits out the display period as the game loop does, so the renderer never
// has to hold a frame back to the display's pace (a wait, not work). "present_ms" is the present
// alone of the drawn frame, in a period of its own; "cpu_ms" the CPU time of the process in the
// frame (all its threads, a graphics driver's included).
void BM_GameFrame(benchmark::State& state) {
    const auto output = static_cast<Output>(state.range(0));
    StartGame();
    if (!FrameOn(output)) {
        state.SkipWithError("no display for the game window");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(18);
    auto nextFrame = Clock::now();
    const auto waitForTheDisplay = [&] {
        std::this_thread::sleep_until(nextFrame);
        nextFrame = Clock::now() + period;
    };
    double present = 0, cpu = 0;
    for (auto _ : state) {
        waitForTheDisplay();
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = Clock::now();
        QGame2Form.DrawScene();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        cpu += ProcessCpuSeconds() - cpu0;
        waitForTheDisplay();
        const auto t1 = Clock::now();
        gfxDisplay::PresentSoftwareFrame(gfxWrapper::SoftwareFrame());
        present += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["present_ms"] = present * 1000 / frames;
    state.counters["cpu_ms"] = cpu * 1000 / frames;
    gfxDisplay::Close();
}
// {0 headless, 1 in a window, 2 full screen}
BENCHMARK(BM_GameFrame)->Arg(Headless)->Arg(InAWindow)->Arg(FullScreen)->Iterations(100)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScenePicturesThroughSlots(benchmark::State& state) {
    gfxWrapper::UseDirect3D = false;
    SceneFiles files;
    for (auto _ : state)
        benchmark::DoNotOptimize(files.Load().data());
}
BENCHMARK(BM_ScenePicturesThroughSlots)->Unit(benchmark::kMillisecond);

void BM_ScenePicturesDecodeOnly(benchmark::State& state) {
    SceneFiles files;
    for (auto _ : state)
        for (auto& [name, picture] : files.pictures) {
            plat::Image decoded = plat::LoadImage(files.folder + "pics/" + name + ".png");
            benchmark::DoNotOptimize(decoded.Pixels.data());
        }
}
BENCHMARK(BM_ScenePicturesDecodeOnly)->Unit(benchmark::kMillisecond);

} // namespace
