// The scene model and the scene loader: rasters, objects, hot spots, persons and sounds of
// the current scene.
#pragma once

namespace QScene {

// Allocates the four rasters with their initial values and sets the raster geometry.
void CreateSceneDimensions();

// Rebuilds the 20 hot-spot records of the current scene from the hot-spot tables; the
// hot-spot script commands call it after changing a row.
void CreateSceneHotSpots();

} // namespace QScene
