#include "engine/QScene.h"

#include "engine/rm.h"

namespace QScene {

void CreateSceneDimensions() {
    rm::RasterCellSize = 5;
    rm::RasterColumns = 160;
    rm::RasterRows = 120;
    rm::WalkRaster.Allocate();
    rm::DepthRaster.Allocate();
    rm::ClickRaster.Allocate();
    rm::LightRaster.Allocate();
}

void CreateSceneHotSpots() {
    // The scene loader fills the records in here; until it exists the current scene has none.
}

} // namespace QScene
