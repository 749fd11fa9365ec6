// The scene model and the scene loader: rasters, objects, hot spots, persons and sounds of
// the current scene.
#pragma once

namespace QScene {

// Allocates the four rasters with their initial values and sets the raster geometry.
void CreateSceneDimensions();

} // namespace QScene
