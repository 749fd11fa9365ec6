// The game's own scenes from the built game folder with the default settings: one frame of the
// title scene and of the hotel entrance in each back end (the hardware one needs a display: run
// under xvfb-run); a frame of the reception at the limits a scene allows (60 objects scaled by
// the depth raster, and the lit hero; standing, and all changing their size in every frame)
// beside a plain copy of a frame's bytes, for their ratio in one run; and loading real scenes
// as a scene change does, beside libpng decoding their pictures.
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
#include "engine/QSound.h"
#include "plat/files.h"
#include "plat/paths.h"

#include "BenchGame.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The start-up and the loading sequence up to the start scene, with the chosen back end.
bool StartGame(bool hardware, int scene) {
    static bool started = false;
    static bool startedHardware = false;
    if (started) return startedHardware == hardware;
    UseBuiltGameFolders();
    MainForm.FormCreate();
    // The sound system as the game starts it; without a sound card the mixer runs all the same.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QSound::InitialiseSoundsystem(global::GameConfig.SoftwareMixing);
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
void FillTheReception() {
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
    rm::HeroDirection = 3; // as the game loop starts him: a standing picture to draw
    rm::HeroX = rm::HeroSampleX = 400;
    rm::HeroY = rm::HeroSampleY = 470;
}

// The frame as the player mostly sees it: the objects stand where they are.
void BM_SceneFrameAtTheLimits(benchmark::State& state) {
    if (!StartGame(false, 43)) return;
    FillTheReception();
    for (auto _ : state) QGame2Form.DrawScene();
}
BENCHMARK(BM_SceneFrameAtTheLimits)->Unit(benchmark::kMillisecond);

// The worst frame: every object steps up or down the floor, so its size changes, and no
// stretch of an earlier frame is kept; everything is stretched anew.
void BM_SceneFrameAtTheLimitsAllRescaled(benchmark::State& state) {
    if (!StartGame(false, 43)) return;
    FillTheReception();
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        for (int i = 1; i <= 60; ++i)
            rm::SceneObjects[i].Y = 390 + (i * 37) % 150 + step * 12;
        gfxWrapper::ForgetStretchedPictures();
        QGame2Form.DrawScene();
    }
}
BENCHMARK(BM_SceneFrameAtTheLimitsAllRescaled)->Unit(benchmark::kMillisecond);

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

// libpng alone on a picture file: the bytes read, then decoded to the same 8-bit BGRA the game
// asks for, into memory that is not cleared first. Returns false on a damaged file.
bool DecodeWithLibpng(const std::string& path, std::vector<std::unique_ptr<std::uint8_t[]>>& keep) {
    const auto bytes = plat::ReadFileBytes(path);
    if (!bytes) return false;
    struct Reader {
        std::string_view bytes;
        std::size_t at = 0;
    } reader{*bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, std::size_t count) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        if (count > r->bytes.size() - r->at) png_error(p, "short");
        std::memcpy(out, r->bytes.data() + r->at, count);
        r->at += count;
    });
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    keep.emplace_back(new std::uint8_t[std::size_t(width) * height * 4]);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = keep.back().get() + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Loading a scene of the game as a scene change does (the scene before it loaded, the sound
// system running, the music changing), in either back end: rasters, objects with all their
// frames, backgrounds, hot spots, persons, sounds. In the same iterations libpng alone decodes
// the distinct picture files the load read; "ratio" is the load's time over that.
void BM_LoadScene(benchmark::State& state) {
    const bool hardware = state.range(0) != 0;
    const int scene = static_cast<int>(state.range(1)), before = static_cast<int>(state.range(2));
    if (!StartGame(hardware, 43)) {
        state.SkipWithError("no display for the hardware back end");
        return;
    }
    std::vector<std::string> files;
    QSceneForm.LoadScene(before - 1);
    gfxWrapper::SetPictureFileRecorder(&files);
    QSceneForm.LoadScene(scene - 1);
    gfxWrapper::SetPictureFileRecorder(nullptr);
    const auto read = files.size();
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    using Clock = std::chrono::steady_clock;
    double load = 0, decode = 0;
    for (auto _ : state) {
        QSceneForm.LoadScene(before - 1);
        const auto t0 = Clock::now();
        QSceneForm.LoadScene(scene - 1);
        const auto t1 = Clock::now();
        std::vector<std::unique_ptr<std::uint8_t[]>> pixels;
        for (const std::string& file : files)
            if (!DecodeWithLibpng(file, pixels)) state.SkipWithError(("libpng cannot read " + file).c_str());
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        load += std::chrono::duration<double>(t1 - t0).count();
        decode += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["pictures"] = static_cast<double>(read);
    state.counters["distinct"] = static_cast<double>(files.size());
    state.counters["libpng_ms"] = decode * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = load / decode;
}
// Each back end runs in a process of its own: --benchmark_filter=BM_LoadScene/0 or /1.
// {back end, scene, the scene before it}
BENCHMARK(BM_LoadScene)
    ->ArgsProduct({{0, 1}, {43}, {1}})
    ->Args({0, 1, 2})->Args({0, 2, 1})->Args({0, 5, 2})->Args({0, 10, 1})->Args({0, 12, 11})
    ->Args({0, 14, 17})->Args({0, 24, 10})->Args({0, 33, 35})->Args({0, 38, 37})->Args({0, 72, 71})
    ->Args({1, 1, 2})->Args({1, 2, 1})->Args({1, 5, 2})->Args({1, 10, 1})->Args({1, 12, 11})
    ->Args({1, 14, 17})->Args({1, 24, 10})->Args({1, 33, 35})->Args({1, 38, 37})->Args({1, 72, 71})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
