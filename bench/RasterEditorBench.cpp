// The raster editor's redraw, which runs once a frame while a pen is dragged: each of the four
// raster views composed over the background, and one pen stroke across the view. A reception-
// like raster: the lower half walkable, the click floor with a few hot spots.
#include "engine/QScene.h"
#include "engine/rm.h"

#include <benchmark/benchmark.h>

namespace {

void Rasters() {
    rm::CreateLMPs();
    QSceneForm.CreateSceneDimensions();
    for (int x = 0; x < 160; ++x) {
        for (int y = 120; y < 240; ++y)
            rm::WalkRaster(x, y) = 1;
        for (int y = 60; y < 120; ++y)
            rm::ClickRaster(x, y) = std::uint8_t(x < 140 ? 1 : 2 + x % 5);
    }
    for (int x = 0; x < 800; ++x)
        for (int y = 0; y < 600; ++y)
            rm::DepthRaster(x, y) = std::uint8_t(y / 4);
}

void View(benchmark::State& state) {
    Rasters();
    const int tab = int(state.range(0));
    for (auto _ : state) {
        QSceneForm.ShowPage(tab);
        benchmark::DoNotOptimize(QSceneForm.PaintBox(tab).Pixels.data());
    }
}
BENCHMARK(View)
    ->ArgName("tab")
    ->Arg(TQSceneForm::TabSheet2)
    ->Arg(TQSceneForm::TabSheetDepthRaster)
    ->Arg(TQSceneForm::TabSheetClickRaster)
    ->Arg(TQSceneForm::TabSheetLightRaster)
    ->Unit(benchmark::kMillisecond);

// One frame's jump of the pointer across the whole view with the widest walk pen.
void Stroke(benchmark::State& state) {
    Rasters();
    QSceneForm.CBWalkPenWidth.Select(9);
    for (auto _ : state) {
        QSceneForm.RasterMouseDown(TQSceneForm::TabSheet2, 0, 0, 0);
        QSceneForm.RasterMouseMove(TQSceneForm::TabSheet2, 0, 0, 799, 599);
        QSceneForm.RasterMouseUp(TQSceneForm::TabSheet2);
    }
}
BENCHMARK(Stroke)->Unit(benchmark::kMillisecond);

} // namespace
