// The scene window's loading side: one row of the project tables becomes the current scene (four
// rasters, objects with frames and way points, background halves, hot spots, persons, sounds and
// volumes). Also the raster file format, which the raster editor writes and the loader reads.
#pragma once
#include "engine/rm.h"
#include "plat/files.h"
#include "plat/image.h"
#include "plat/listbox.h"

#include <array>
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
    // end and clears SceneLoading: a raster file that cannot be read, or is of the wrong size
    // or damaged, leaves that raster at its initial values (and the player is told), and a bad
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

    // -------------------------------------------------------------------------------------
    // The raster editor of the editor mode (QSceneEditor.cpp): paints the four rasters of the
    // current scene over its background, shifts, exports, imports and saves them, and shows
    // the hero at a test point. A view (QSceneView.cpp) shows the paint boxes and hands the
    // user's input to the handlers below; every handler keeps the paint boxes current.

    enum TTab { TabSheetTest, TabSheet2, TabSheetDepthRaster, TabSheetClickRaster, TabSheetLightRaster };
    struct TrackBar {
        int Min = 0, Max = 0, Position = 0;
    };

    TQSceneForm();

    std::string Caption = "QScene";
    int ClientWidth = 873, ClientHeight = 742;
    bool Visible = false;
    int ActivePage = TabSheetClickRaster;   // PageControl1
    // The status bar: the tab's own two panels, then where the pointer is and what lies there.
    std::array<std::string, 3> StatusBar1;

    std::uint32_t ColorBox1 = plat::Rgb(0, 0, 255); // the walk cells' colour
    plat::ComboBox CBWalkTransparent, CBDepthTransparent, CBClickTransparent, CBLightTransparent;
    plat::ComboBox CBWalkPenWidth, CBClickPenWidth, CBDepthPenWidth, CBLightPenWidth;
    plat::ComboBox CBClickObjekt, CBDepthSkalierung, CBLightSkalierung;
    TrackBar TB1{0, 200, 100}, TBLight{0, 255, 100};
    std::string LblSkalierung = "100", LblSkalierungLight = "100";

    // The paint boxes' pictures, 800 x 600 once drawn; PaintRevision counts their changes.
    plat::Image PBTest, PBWalkRaster, PBDepthRaster, PBClickRaster, PBLightRaster;
    int PaintRevision = 0;
    bool MoveCursor = false;   // the four-way arrow over the test view
    bool AllChangeAsked = false; // "All Change..." waits for its input box
    // Messages for the user (each also went to the log); the view shows and empties them.
    std::vector<std::string> Messages;
    // The rasters in memory differ from the scene's files (a pen, a shift, "All Change..." or
    // an import since the last load or save).
    bool Dirty = false;
    // Where the last save went, for the status bar; emptied by the next edit.
    std::string SaveNote;
    // "Save as ClickRaster" waits for the question whether the click file may be replaced.
    bool SaveAsClickRasterAsked = false;
    bool ToldNoContentFolder = false; // the note that edits stay in the game folder, once a run

    plat::Image& PaintBox(int tab);
    // Draws the page's view ("Show" of its tab), and the page active now.
    void ShowPage(int tab);
    void ShowActivePage() { ShowPage(ActivePage); }

    void TabSheetTestShow();
    void DrawScene();
    void TabSheet2Show();
    void TabSheetDepthRasterShow();
    void TabSheetClickRasterShow();
    void TabSheetLightRasterShow();

    // The pens; button 0 left, 1 right; (x, y) in view pixels, any value.
    void RasterMouseDown(int tab, int button, int x, int y);
    void RasterMouseMove(int tab, int x, int y);
    // A move from (fromX, fromY) to (x, y) at once: the pen paints every point on the way.
    void RasterMouseMove(int tab, int fromX, int fromY, int x, int y);
    void RasterMouseUp(int tab);
    // The test point follows the pointer while exactly the right button is held.
    void PBTestMouseDown(bool rightButtonOnly, int x, int y);
    void PBTestMouseMove(bool rightButtonOnly, int x, int y);
    void PBTestMouseUp();

    void SpeedButton3Click() { SaveScene(); }
    // Writes all four raster files of the current scene, or, when one cannot be written, none.
    bool SaveScene();
    bool SBSaveAsClickRasterClick();
    // The button: asks first, as it replaces the scene's click file.
    void AskSaveAsClickRaster() { SaveAsClickRasterAsked = true; }
    // The scene being edited, "Szene <number>: <name>", and "*" behind it while unsaved.
    std::string SceneTitle() const;
    void SBNachObenSchiebenClick();
    void SBNachUntenSchiebenClick();
    void SpeedButton1Click() { AllChangeAsked = true; }
    // The input box's answer: nothing when cancelled; a whole number is added to every depth
    // value (sums held to 0-255); anything else is refused with a message.
    void AllChange(const std::optional<std::string>& answer);
    bool SpeedButton7Click();  // depth "Exp"
    bool SpeedButton8Click();  // depth "Imp"
    bool SpeedButton13Click(); // light "Exp"
    bool SpeedButton14Click(); // light "Imp"
    void TB1Change() { LblSkalierung = std::to_string(TB1.Position); }
    void TBLightChange() { LblSkalierungLight = std::to_string(TBLight.Position); }
    void CBDepthSkalierungChage();
    void CBLightSkalierungChange();
    void ColorBox1Change() { TabSheet2Show(); }
    void CBDepthTransparentChange() { TabSheetDepthRasterShow(); }
    void CBClickTransparentChange() { TabSheetClickRasterShow(); }
    void CBLightTransparentChange() { TabSheetLightRasterShow(); }

private:
    // The file named in column of the current scene's row, in the scene's folder; none, with
    // a message ending in consequence, for a row without a scene or a name that leaves the
    // folder.
    std::optional<std::string> SceneFile(int column, const std::string& consequence);
    void Say(const std::string& text);
    // Puts the files just written into the game folder into the project's content folder as
    // well, so the next build keeps them; what names them in the messages.
    bool KeepInContent(const std::vector<plat::FileContent>& files, const std::string& what);
    void Edited() {
        Dirty = true;
        SaveNote.clear();
    }
    void StatusOfPointer(int tab, int x, int y);
    // Paints the pen's block at the pointer; false when the pointer's cell is off the raster.
    bool PaintBlock(int tab, int x, int y, bool firstBlock);
    bool ExportLevels(bool depth);
    bool ImportLevels(bool depth);
};

extern TQSceneForm QSceneForm;

namespace QScene {

// ---- The raster editor's module state -----------------------------------------------------

inline plat::Image RasterOverlay; // a view's coloured layer; the export and import picture
inline plat::Image RasterMask;    // white where the layer shows
inline bool RasterDrawing = false;
inline int CellPenValue = 0, LevelPenValue = 0;
inline int TestX = 0, TestY = 0;
// The colour of click values 1-10; 0 is not drawn.
inline constexpr std::array<std::uint32_t, 11> ClickColours = {
    0,
    plat::Rgb(0, 0, 255),   plat::Rgb(255, 0, 0),   plat::Rgb(0, 255, 0),   plat::Rgb(255, 255, 0),
    plat::Rgb(255, 0, 255), plat::Rgb(128, 128, 0), plat::Rgb(0, 128, 128), plat::Rgb(128, 0, 128),
    plat::Rgb(128, 0, 0),   plat::Rgb(255, 255, 255)};
// The colour a click value is shown in: its own for 1-10, a distinct fallback above that.
std::uint32_t ClickColour(int value);
// The master alpha of a transparency box's item (" 0% transparent" .. "70% transparent").
int MasterAlphaOf(int item);
// The 800 x 600 view of the editor windows: black, with the software pictures of the current
// scene's background halves where the game draws them.
void DrawSceneBackground(plat::Image& view);
// Whether the current scene's background halves are there to be drawn (a scene without a
// background file counts as shown); false when the files were missing or unreadable.
bool BackgroundShown();
// Counts the frees of unlocked pictures (each scene load does one): a view holding slots or
// pictures of the scene compares it to notice that they are gone.
inline int UnlockedGeneration = 0;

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
// ReadRasterCells fills cells (indexed x * height + y, or y * width + x by rows) from the
// file: the cells the file covers are overwritten, the others keep their values, bytes beyond
// width * height are ignored. It returns the file's size, or nothing (with the reason in
// *error) when it cannot be read; cells read by rows may then be partly overwritten.
std::optional<std::uintmax_t> ReadRasterCells(const std::string& path, std::vector<std::uint8_t>& cells,
                                              int width, int height, std::string* error = nullptr,
                                              bool byRows = false);
// The cells in the file's order; nothing for cells that do not make a width x height raster.
std::optional<std::string> RasterFileBytes(const std::vector<std::uint8_t>& cells, int width, int height,
                                           bool byRows = false);
// Writes all cells in the file's order, through a temporary file. False (and *error) on failure.
bool WriteRasterCells(const std::string& path, const std::vector<std::uint8_t>& cells, int width, int height,
                      std::string* error = nullptr, bool byRows = false);

// The same for a whole raster; reading allocates a raster that was not allocated yet.
template <int W, int H, std::uint8_t I, bool R>
std::optional<std::uintmax_t> ReadRasterFile(const std::string& path, TRaster<W, H, I, R>& raster,
                                             std::string* error = nullptr) {
    if (!raster.Allocated()) raster.Allocate();
    return ReadRasterCells(path, raster.Cells, W, H, error, R);
}
template <int W, int H, std::uint8_t I, bool R>
bool WriteRasterFile(const std::string& path, const TRaster<W, H, I, R>& raster, std::string* error = nullptr) {
    return WriteRasterCells(path, raster.Cells, W, H, error, R);
}

} // namespace QScene
