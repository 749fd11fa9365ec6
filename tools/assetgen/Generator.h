// The asset generator's run: reads the recipes and the project file, plans every picture
// (recipe pictures frame by frame, the figure's sets under the names the project file gives
// their animations, each scene's background halves and rasters under its project-file names),
// renders them on all cores, and writes into the project tree only the
// files whose bytes changed. Files an earlier run wrote and this one no longer produces are
// deleted; the list of produced files is kept in assetgen.manifest at the tree's top.
// Pictures whose path ends in ".jpg" are written as JPEG.
#pragma once
#include "tools/assetgen/Scene.h"

#include "plat/image.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct GeneratorOptions {
    std::string RecipeDir;  // content/data/recipes
    std::string QprPath;    // content/data/zorvandel.qpr
    std::string FontDir;    // where the recipes' font files are
    std::string OutDir;     // the project tree
    std::string ProgramDir; // where pictures under "programs/" go (beside the game and the setup)
    std::string AuthoredDir; // optional: content/data, whose scenes/sceneN/ rasters an author saved
    std::string SheetPath;  // optional: a contact sheet of every picture
    std::string SheetOnly;  // optional: only pictures whose path contains one of these comma-separated texts
    int SheetZoom = 1;      // the sheet enlarged this many times
    int Threads = 0;        // 0: one per core
};

struct GeneratorReport {
    bool Ok = false;
    int Pictures = 0, Written = 0, Removed = 0;
    std::vector<std::string> Errors;
};

GeneratorReport Generate(const GeneratorOptions& options);

// One planned file: its path in the project tree ("gfxmisc/loading.png") and how to make it.
struct PlannedPicture {
    std::string Path;
    DisplayList List;
    bool Recolour = false; // every pixel's colour := Tint, alpha kept
    Colour Tint;
    // A window (CutX, CutY, List.Width x List.Height) of the picture planned at index Source,
    // drawn only once for all its windows; List then holds no shapes.
    int Source = -1, CutX = 0, CutY = 0;
    bool Written = true;              // false: drawn only for its windows (a whole scene)
    std::optional<std::string> Bytes; // a file written as it stands (a scene raster)
};

// The plan alone (no rendering), for the run and for tests. A scene raster saved by the editor
// under authoredDir (scenes/sceneN/<name>) is source: it is written as it stands instead of the
// one the recipe would draw.
std::vector<PlannedPicture> Plan(const Recipes& recipes, const std::string& qprPath, FontSet& fonts,
                                 std::vector<std::string>& errors, const std::string& authoredDir = "");

plat::Image RenderPlanned(const PlannedPicture& picture);

// The hero loader's frame name: base FILENAME less its last 7 characters, the frame number
// with three digits, the FILENAME's last 4 characters ("frame001.png", 12 -> "frame012.png").
std::string NumberedFrameName(const std::string& baseFileName, int number);

} // namespace assetgen
