// The game's own frame (DrawScene) of a real scene, the reception with the hero standing in it,
// with the default settings otherwise (linear filtering, full screen, vsync), in both back ends.
// The software back end: headless, and with the way to the screen included in a window and full
// screen. The hardware back end (the game's default) as the game starts it: the window and its
// accelerated renderer first, then the scene loaded into textures, in a window and full screen;
// there the frame ends with the present, and the driver does its drawing in it. The windows need
// a display (run under xvfb-run); without one those variants are skipped. Beside it a busy
// scene's pictures loaded through the texture slots, and the time the PNG decoder alone takes
// for the same files.
#include "content/QPR.h"
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/gfx.h"
#include "plat/image.h"
#include "plat/paths.h"

#include "BenchGame.h"
#include "BenchPictures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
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

enum Output { Headless, InAWindow, FullScreen };

// Whether the variants in a window can run: a display, held by a hidden window of its own for the
// whole run. Xvfb resets when its last client leaves and drops the connections made meanwhile, so
// a window opened just after another closed often finds no X server; SDL then falls back to its
// offscreen driver, which shows nothing, and the variant would time that. The held window keeps a
// client connected, so the variants' windows come and go without a reset; and x11 is asked for by
// name (unless the caller chose a driver), so that a display that cannot be reached skips the
// variants instead.
bool DisplayHeld() {
    if (!std::getenv("DISPLAY")) return false;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    static const std::unique_ptr<plat::Window> held = plat::OpenWindow({});
    return held != nullptr;
}

// The start-up and the loading sequence up to the reception with the default settings but for
// the back end, as the game runs them: the game window opened before the start-up (the hardware
// back end makes its device and textures in it; the software one starts headless and FrameOn
// then gives the frame its window). A start in another back end or window runs the whole
// sequence again. False where the hardware back end has no display.
bool StartGame(bool hardware, Output output = Headless) {
    struct Started {
        bool Hardware;
        Output Window;
    };
    static std::optional<Started> started;
    if (!hardware) output = Headless;
    if (started && started->Hardware == hardware && started->Window == output) return true;
    if (hardware && !DisplayHeld()) return false;
    started.reset();
    gfxDisplay::Close();
    UseBuiltGameFolders();
    MainForm.FormCreate();
    global::GameConfig.DirectX = hardware;
    if (hardware) {
        global::GameConfig.FullScreen = output == FullScreen;
        if (!gfxDisplay::OpenGameWindow()) return false;
    }
    MainForm.FormActivate({"/STARTSCENE=2"});
    MainForm.Timer1Timer();
    if (hardware && !gfxDisplay::GameRenderer()) return false;
    while (rm::LoadingStep < 6) QGame2Form.DoLoadingActions();
    rm::HeroHidden = false;
    rm::HeroDirection = 3; // as the game loop starts him: a standing picture to draw
    rm::HeroX = rm::HeroSampleX = 400;
    rm::HeroY = rm::HeroSampleY = 470;
    started = Started{hardware, output};
    return true;
}

// The game window for the frame, as the game opens it (the renderer paces a window's frames
// to the display); false where there is no display.
bool FrameOn(Output output) {
    gfxDisplay::Close();
    if (output == Headless) return gfxDisplay::CreateRenderer(false);
    if (!DisplayHeld()) return false;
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

// Frames of DrawScene, which ends with the present. The time is the frame's work: before each
// frame the benchmark waits out the display period as the game loop does, so the renderer never
// has to hold a frame back to the display's pace (a wait, not work). "present_ms" is the time of
// presentAlone, in a period of its own; "cpu_ms" the CPU time of the process in the frame (all its
// threads, a graphics driver's included).
void TimeFrames(benchmark::State& state, void (*presentAlone)()) {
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
        presentAlone();
        present += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["present_ms"] = present * 1000 / frames;
    state.counters["cpu_ms"] = cpu * 1000 / frames;
}

// The software back end: the present measured alone is that of the drawn frame.
void BM_GameFrame(benchmark::State& state) {
    const auto output = static_cast<Output>(state.range(0));
    StartGame(false);
    if (!FrameOn(output)) {
        state.SkipWithError("no display for the game window");
        return;
    }
    TimeFrames(state, [] { gfxDisplay::PresentSoftwareFrame(gfxWrapper::SoftwareFrame()); });
    gfxDisplay::Close();
}
// {0 headless, 1 in a window, 2 full screen}
BENCHMARK(BM_GameFrame)->Arg(Headless)->Arg(InAWindow)->Arg(FullScreen)->Iterations(100)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The hardware back end. Its frame is commands to the driver until the present, which draws
// them and shows the result, so the drawn frame's present cannot be taken alone: "present_ms" is
// that of a frame cleared and drawn with nothing, the part no saving in the drawing removes.
void BM_GameFrameHardware(benchmark::State& state) {
    const auto output = static_cast<Output>(state.range(0));
    if (!StartGame(true, output)) {
        state.SkipWithError("no display for the hardware back end's window");
        return;
    }
    TimeFrames(state, [] {
        gfxWrapper::BeginFrame(global::GameConfig.LinearFiltering);
        gfxWrapper::EndFrame();
    });
}
// {1 in a window, 2 full screen}
BENCHMARK(BM_GameFrameHardware)->Arg(InAWindow)->Arg(FullScreen)->Iterations(100)->UseManualTime()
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
