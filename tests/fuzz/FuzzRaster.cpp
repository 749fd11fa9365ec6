// The four scene raster files (walk, depth, click, light) on arbitrary bytes: too short, too
// long or just right, each read over the previous scene's cells; then what reads the cells
// runs on them (for one input in four): a path search over the walk raster and the nearest floor
// and walkable cells.
#include "FuzzSupport.h"

#include "engine/QScene.h"
#include "engine/pathfinding.h"
#include "engine/rm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    const std::string path = fuzz::MemoryFile(fuzz::Text(data, size));
    std::string error;
    (void)QScene::ReadRasterFile(path, rm::WalkRaster, &error);
    (void)QScene::ReadRasterFile(path, rm::DepthRaster, &error);
    (void)QScene::ReadRasterFile(path, rm::ClickRaster, &error);
    (void)QScene::ReadRasterFile(path, rm::LightRaster, &error);

    // The searches visit up to every cell, one by one, which costs many times the reads: they
    // run for one input in four (chosen by the seventh byte).
    const auto byte = [&](std::size_t i) { return i < size ? data[i] : 0; };
    if ((byte(6) & 3) != 0) return 0;
    // Start and goal from the first bytes, so the search goes where the walk cells lie.
    pathfinding::PathStartX = byte(0) % pathfinding::GridColumns;
    pathfinding::PathStartY = byte(1) % pathfinding::GridRows;
    pathfinding::PathGoalX = byte(2) % pathfinding::GridColumns;
    pathfinding::PathGoalY = byte(3) % pathfinding::GridRows;
    pathfinding::SearchPath();
    int x = byte(4) * 800 / 256, y = byte(5) * 600 / 256;
    (void)pathfinding::FindNearestFloorCell(x, y);
    x = byte(4) * 800 / 256, y = byte(5) * 600 / 256;
    (void)pathfinding::FindNearestWalkableCell(x, y);
    return 0;
}
