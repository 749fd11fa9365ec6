// The scene window's loading side: one row of the project tables becomes the current scene (four
// rasters, objects with frames and way points, background halves, hot spots, persons, sounds and
// volumes). Also the raster file format, which the raster editor writes and the loader reads.
#pragma once
#include "engine/rm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One scene-object row as LoadObjectAnimation takes it; the numbers are already read (a bad
// cell has been reported and replaced by its default).
struct TObjectCells {
    int Depth = 0, PositionX = 0, PositionY = 0, Fps = 0, FpsVariation = 0;
    std::string SceneKey, ObjectNumber;
    int Speed = 0;
    std::string Visible, Style;
    int Brightness = 255;
    std::string PlayerScaled;
    int ConnectedX = 0; // 0 = none, else a scene object 1-60
    std::string OneWay, StepSound, SceneBrightness, Scaled;
};

// One hot spot as CreateSceneHotSpot takes it: its id and number texts from the scene's list,
// the rest from its row of the hot-spot table.
struct THotSpotCells {
    std::string IdText, NumberText, Text, Cursor, Menu, Click;
    int MouseOverObject = 0;
    std::string Active, Person;
    int VisitScene = 0, CursorX = -100, CursorY = -100;
};

class TQSceneForm {
public:
    // Sets the raster geometry and allocates the four rasters with their initial values.
    void CreateSceneDimensions();

    // Loads scene row (scene number - 1) into the current scene. A load always runs to its
    // end and clears SceneLoading: a raster file that cannot be read leaves that raster at its
    // initial values, a short one leaves the cells it does not cover as they were, and a bad
    // cell takes its default, each reported with the scene and the file or key. A row that is
    // not in the scene table loads nothing.
    void LoadScene(int row);

    // Resets all 60 scene objects, frees the unlocked pictures and loads the current scene's
    // objects in table order.
    void LoadObjectAnimations();
    // Loads object index (1-60) with the frames of animation row animRow and its way points.
    void LoadObjectAnimation(int index, int animRow, const TObjectCells& cells);
    // A random point on the segment from (x1, y1) to (x2, y2): one draw for both axes.
    static void CalculatePointBetweenPoints(int x1, int y1, int x2, int y2, int& x, int& y);
    // Frees every used texture slot that is not locked.
    void FreeUnLockedAnimations();

    // Rebuilds the 20 hot-spot records of the current scene (CurrentScene); the hot-spot
    // script commands call it after changing a row. Record k holds the hot spot of click id k.
    void CreateSceneHotSpots();
    // Fills the first free hot-spot record; with none free the hot spot is reported and left out.
    void CreateSceneHotSpot(const THotSpotCells& cells);
    // Rebuilds the 10 person records of the current scene.
    void CreateScenePersons();
};

extern TQSceneForm QSceneForm;

namespace QScene {

// A scene object's way point as its lists hold it: "x,y,dx,dy", the position and the random
// variation of each axis.
struct TWaypoint {
    int X, Y, DX, DY;
};
std::string WaypointText(const TWaypoint& p);
// The first four numbers of such a text (further fields are ignored); nothing when one is broken.
std::optional<TWaypoint> ParseWaypoint(std::string_view text);
// The point within the way-point limits: coordinates clamped to +-WaypointCoordinateLimit,
// variations to 0..WaypointVariationLimit.
TWaypoint Clamped(const TWaypoint& p);
// The position moved by a random part of its variation, x first (of the clamped point).
TWaypoint Varied(const TWaypoint& p);

// Frame n (from 1) of an animation whose first frame is named base, in folder ("anims\animN\"):
// "frame001.png" gives "frameNNN.png"; and the alpha name from alphaBase: "frame001alpha.png"
// gives "frameNNNalpha.png" (with base's extension).
std::string AnimationFrameName(const std::string& folder, const std::string& base, int n);
std::string AnimationAlphaName(const std::string& folder, const std::string& base,
                               const std::string& alphaBase, int n);

// The logical path of one of a scene's files: "scenes\" + scene key + "\" + fileName.
std::string SceneFilePath(int row, std::string_view fileName);

// Raster files: one unsigned byte per cell, rows from the top, each row from the left, no
// header or trailer (walk 38,400 bytes, depth 480,000, click and light 19,200 each).
//
// ReadRasterCells fills cells (indexed x * height + y) from the file: the cells the file covers
// are overwritten, the others keep their values, bytes beyond width * height are ignored. It
// returns the file's size, or nothing (with the reason in *error) when it cannot be read.
std::optional<std::uintmax_t> ReadRasterCells(const std::string& path, std::vector<std::uint8_t>& cells,
                                              int width, int height, std::string* error = nullptr);
// Writes all cells in the file's order, through a temporary file. False (and *error) on failure.
bool WriteRasterCells(const std::string& path, const std::vector<std::uint8_t>& cells, int width, int height,
                      std::string* error = nullptr);

// The same for a whole raster; reading allocates a raster that was not allocated yet.
template <int W, int H, std::uint8_t I>
std::optional<std::uintmax_t> ReadRasterFile(const std::string& path, TRaster<W, H, I>& raster,
                                             std::string* error = nullptr) {
    if (!raster.Allocated()) raster.Allocate();
    return ReadRasterCells(path, raster.Cells, W, H, error);
}
template <int W, int H, std::uint8_t I>
bool WriteRasterFile(const std::string& path, const TRaster<W, H, I>& raster, std::string* error = nullptr) {
    return WriteRasterCells(path, raster.Cells, W, H, error);
}

} // namespace QScene
