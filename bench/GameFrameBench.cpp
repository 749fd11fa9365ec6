// The game's own frame (DrawScene) of a busy scene in the software back end: both background
// halves, 40 objects around the hero, the shaded hero with 4 attached objects, border, text
// and cursor. Beside it the pictures of such a scene loaded through the texture slots, and
// the time the PNG decoder alone takes for the same files.
#include "engine/gfxWrapper.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/image.h"
#include "plat/paths.h"

#include "BenchPictures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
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

void BM_GameFrame(benchmark::State& state) {
    gfxWrapper::UseDirect3D = false;
    SceneFiles files;
    const std::vector<int> slots = files.Load();
    rm::BackgroundLeft.Picture = slots[0];
    rm::BackgroundRight.Picture = slots[1];
    rm::HeroWalk[3].Frames[0].Picture = slots[2];
    rm::HeroWalk[3].FrameCount = 1;
    rm::DepthRaster.Allocate();
    rm::LightRaster.Allocate();
    std::fill(rm::DepthRaster.Cells.begin(), rm::DepthRaster.Cells.end(), 70);
    std::fill(rm::LightRaster.Cells.begin(), rm::LightRaster.Cells.end(), 180);
    for (int i = 1; i <= 44; ++i) {
        TObjectAnimation& o = rm::SceneObjects[i];
        o = TObjectAnimation{};
        o.AnimRow = i;
        o.Visible = true;
        o.Frames[0].Picture = slots[3 + (i - 1) % 40];
        o.X = (i * 97) % 740;
        o.Y = 60 + (i * 53) % 450;
        o.FrameWidth = 60 + ((i - 1) % 40) * 3;
        o.FrameHeight = 80 + ((i - 1) % 40) * 2;
        o.Depth = i * 2;
        o.Scaled = i > 40;
    }
    rm::HeroX = rm::HeroSampleX = 400;
    rm::HeroY = rm::HeroSampleY = 450;
    rm::HeroDirection = 3;
    rm::HeroScale = 70;
    rm::SceneBrightness = 255;
    rm::MouseOverText = "Ein Hafen im Nebel";
    QGame2Form.LBWaypoints.Clear();
    QGame2Form.LBWaypoints.Add("500,450;5");
    for (auto _ : state) {
        QGame2Form.DrawScene();
        benchmark::DoNotOptimize(gfxWrapper::SoftwareFrame().Pixels.data());
    }
    QGame2Form.LBWaypoints.Clear();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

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
