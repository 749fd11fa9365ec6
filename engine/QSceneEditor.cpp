// The scene window's editor side: the four rasters of the current scene painted over its
// background, shifted, exported and imported as grey pictures and saved, and the hero shown at
// a test point. Every view is composed with the software picture code, so it is the same
// picture in a test as on the screen.
//
// Sections: lists and colours · views · pens · the test view · files · levels.
#include "engine/QScene.h"

#include "engine/ContentSource.h"
#include "engine/global.h"
#include "engine/storage.h"
#include "plat/files.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/paths.h"
#include "plat/strings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Columns of the scene table the editor writes and reads.
constexpr int WalkFileColumn = 3, DepthFileColumn = 4, DepthPictureColumn = 5, ClickFileColumn = 6,
              LightFileColumn = 9, LightPictureColumn = 10;
constexpr int ViewWidth = 800, ViewHeight = 600, Cell = 5;

std::string SceneName(int row) {
    return "Szene " + std::to_string(row + 1);
}

// The software picture of a texture slot; null for a free slot or one the hardware back end
// holds (then the views show the rasters over black).
const plat::Image* SoftwarePicture(int slot) {
    // Background slots can be negative or past the end of the table, so the range is tested before
    // the lookup. The pointer returned refers into rm::TextureSlots itself; use it at once and do
    // not keep it across a change of the slots.
    if (slot < 0 || slot >= static_cast<int>(rm::TextureSlots.size())) return nullptr;
    const plat::Image& picture = rm::TextureSlots[slot].Bitmap();
    return picture.Empty() ? nullptr : &picture;
}

// The number at the end of a "PenWidth n" entry (the text less its first nine characters).
int PenWidthOf(const plat::ComboBox& box) {
    const std::string& text = box.Text;
    // The length test comes first because substr(9) throws on a shorter text. "PenWidth 20" yields
    // 20; a missing, unreadable or non-positive number falls back to a pen of 1.
    const auto n = plat::ParseInt(text.size() > 9 ? std::string_view(text).substr(9) : std::string_view());
    return n && *n > 0 ? *n : 1;
}

void FillList(plat::ComboBox& box, std::vector<std::string> items, int selected) {
    box.Items = std::move(items);
    box.Select(selected);
}

// Entry i stands for i * 10 percent, and the two scaling handlers turn the index back into a value
// that way. With last = 250 the extra "255%" lands at index 26, which breaks the pattern and
// relies on the handler's clamp.
std::vector<std::string> Percentages(int last, bool with255) {
    std::vector<std::string> items;
    for (int p = 0; p <= last; p += 10)
        items.push_back(p == 0 ? " 0%" : std::to_string(p) + "%");
    if (with255) items.push_back("255%");
    return items;
}

} // namespace

// Replaces the whole box with a fresh black 800 x 600 picture, so nothing of an earlier view
// survives. A half without a software picture leaves its part black.
void QScene::DrawSceneBackground(plat::Image& box) {
    box = plat::MakeImage(ViewWidth, ViewHeight, plat::Rgb(0, 0, 0));
    const std::pair<int, int> halves[] = {{rm::BackgroundLeft.Picture, 0},
                                          {rm::BackgroundRight.Picture, 509}};
    for (const auto& [slot, x] : halves)
        if (const plat::Image* picture = SoftwarePicture(slot)) {
            plat::CopyImage(box, x, 50, *picture, picture->Bounds());
            // Forces the alpha byte to 255 wherever the half lies, so the view is opaque there
            // whatever alpha the picture brought along. The min bounds clip it to the view: the
            // right half, starting at 509, gets at most 291 columns.
            for (int y = 50; y < std::min(ViewHeight, 50 + picture->Height); ++y)
                for (int px = x; px < std::min(ViewWidth, x + picture->Width); ++px)
                    box.At(px, y) |= 0xFF000000u;
        }
}

// Answers whether a black view needs explaining, not whether something was drawn: with no valid
// scene row, or a scene whose column 2 is empty, no background is expected and the answer is true.
// Otherwise both halves must be present.
bool QScene::BackgroundShown() {
    const int row = rm::CurrentScene;
    if (row < 0 || row >= StorageForm.SGQScene.RowCount() || StorageForm.SGQScene.Cell(2, row).empty())
        return true;
    return SoftwarePicture(rm::BackgroundLeft.Picture) && SoftwarePicture(rm::BackgroundRight.Picture);
}

namespace {

// The rectangle of a cell with its last pixel column and row left free (the grid).
plat::Rect CellRect(int x, int y) {
    // The right and bottom edges are exclusive. Cell (2, 3) gives 10, 15, 14, 19, so pixels 10 to
    // 13 by 15 to 18 are filled and column 14 and row 19 stay free.
    return {Cell * x, Cell * y, Cell * x + Cell - 1, Cell * y + Cell - 1};
}
// Two walk rows share five pixel rows, so integer division makes their heights alternate. Row 0
// fills pixel row 0, row 1 fills 2 and 3, row 2 fills 5, row 3 fills 7 and 8; the rows between are
// the grid.
plat::Rect HalfRowRect(int x, int y) {
    return {Cell * x, Cell * y / 2, Cell * x + Cell - 1, (Cell * y + Cell) / 2 - 1};
}

// A path below the scene's folder from a table cell; none for a cell that is empty or leaves
// the folder.
std::optional<std::string> CellPath(const std::string& folder, const std::string& cell) {
    // Separators are converted before the tests, because both the leading character and the split
    // below look for '/' alone.
    const std::string native = plat::NativeSeparators(cell);
    if (native.empty() || native.front() == '/') return std::nullopt;
    // Walks the path component by component and refuses it when one is exactly "..". "a/../b" is
    // refused while "a..b" passes, as whole components are compared. The <= lets a trailing '/'
    // end in an empty component, after which start passes the size and the loop stops.
    for (std::size_t start = 0; start <= native.size();) {
        const std::size_t end = std::min(native.find('/', start), native.size());
        if (native.compare(start, end - start, "..") == 0) return std::nullopt;
        start = end + 1;
    }
    return plat::Resolve(folder + native);
}

} // namespace

namespace QScene {

// Ids within the ClickColours table take their colour from it; larger ids get a computed one, so a
// raster with high ids still shows distinct cells. The tool bar's swatch uses the same function
// and therefore matches the view.
std::uint32_t ClickColour(int value) {
    if (value >= 0 && value < static_cast<int>(ClickColours.size())) return ClickColours[value];
    // Hot-spot ids above 10: hues a golden angle apart, so neighbouring ids stay apart.
    const double hue = std::fmod(value * 137.508, 360.0) / 60.0;
    // The whole part of hue picks one of six colour-wheel sectors and f is the position inside it.
    // Id 11 gives 1512.588 degrees, or 72.588 after the wrap, so hue is about 1.21 and f 0.21; up
    // becomes 104, down 215, and case 1 returns (215, 255, 64). Channels stay within 64 to 255.
    const double f = hue - std::floor(hue);
    const int hi = 255, lo = 64, up = lo + static_cast<int>(f * (hi - lo)),
              down = hi - static_cast<int>(f * (hi - lo));
    switch (static_cast<int>(hue)) {
    case 0:
        return plat::Rgb(hi, up, lo);
    case 1:
        return plat::Rgb(down, hi, lo);
    case 2:
        return plat::Rgb(lo, hi, up);
    case 3:
        return plat::Rgb(lo, down, hi);
    case 4:
        return plat::Rgb(up, lo, hi);
    default:
        return plat::Rgb(hi, lo, down);
    }
}

// Maps a transparency list index to the opacity of the blend: 0 gives 255, 1 gives 225, 2 gives
// 200 and 7, the last entry, gives 75. An index of -1, nothing selected, counts as fully opaque.
int MasterAlphaOf(int item) {
    if (item <= 0) return 255;
    return std::max(75, 225 - 25 * (item - 1));
}

} // namespace QScene

using namespace QScene;

// ---- Lists and colours ----------------------------------------------------------------------

TQSceneForm::TQSceneForm() {
    std::vector<std::string> transparent;
    for (int p = 0; p <= 70; p += 10)
        transparent.push_back(p == 0 ? " 0% transparent" : std::to_string(p) + "% transparent");
    // The walk raster starts at 60% (opacity 100), the other three at 20% (opacity 200).
    FillList(CBWalkTransparent, transparent, 6);
    FillList(CBDepthTransparent, transparent, 2);
    FillList(CBClickTransparent, transparent, 2);
    FillList(CBLightTransparent, transparent, 2);
    std::vector<std::string> wide, narrow;
    for (int n : {1, 2, 3, 4, 5, 10, 20, 30, 50, 100})
        wide.push_back("PenWidth " + std::to_string(n));
    // The narrow lists must hold the consecutive widths 1 to 5, because the depth and light pens
    // compute their size from the index and not from the text. The wide lists jump from 5 to 10,
    // so their pens read the number in the text.
    narrow.assign(wide.begin(), wide.begin() + 5);
    FillList(CBWalkPenWidth, wide, 0);
    FillList(CBClickPenWidth, wide, 0);
    FillList(CBDepthPenWidth, narrow, 0);
    FillList(CBLightPenWidth, narrow, 0);
    // Entry i stands for object id i + 1; RasterMouseDown and the tool bar's swatch both add that
    // 1. The box starts on index 1, which is object 2.
    std::vector<std::string> objects;
    for (int n = 1; n <= 10; ++n)
        objects.push_back((n < 10 ? "0" : "") + std::to_string(n) + " Objekt");
    FillList(CBClickObjekt, objects, 1);
    FillList(CBDepthSkalierung, Percentages(200, false), 10);
    FillList(CBLightSkalierung, Percentages(250, true), 10);
}

void TQSceneForm::Say(const std::string& text) {
    // A fault met on every redraw (a drag over the test view) is told once while it waits.
    if (!Messages.empty() && Messages.back() == text) return;
    // Only the newest waiting message is compared, so two faults that alternate are both queued
    // again. Once the queue has been emptied, the same text can be told anew.
    plat::Warning(text);
    Messages.push_back(text);
}

void TQSceneForm::CBDepthSkalierungChage() {
    // The list writes the slider and then runs the slider's own handler, so both controls end in
    // one path. An index of -1 would give -10; the clamp brings it to the slider's minimum.
    TB1.Position = std::clamp(CBDepthSkalierung.ItemIndex * 10, TB1.Min, TB1.Max);
    TB1Change();
}

void TQSceneForm::CBLightSkalierungChange() {
    // The last entry, "255%", has index 26 and so gives 260; the clamp to the slider's maximum is
    // what makes that entry usable.
    TBLight.Position = std::clamp(CBLightSkalierung.ItemIndex * 10, TBLight.Min, TBLight.Max);
    TBLightChange();
}

// Builds the path of one of the scene's files from its table row: column 0 names the folder below
// "scenes", the given column the file. On failure it has already told the user the cause followed
// by the caller's consequence, so callers simply return false.
std::optional<std::string> TQSceneForm::SceneFile(int column, const std::string& consequence) {
    const int row = rm::CurrentScene;
    const std::string& key = StorageForm.SGQScene.Cell(0, row);
    const std::string& cell = StorageForm.SGQScene.Cell(column, row);
    const auto path =
        key.empty() ? std::nullopt : CellPath(rm::ProjectFolder + "scenes\\" + key + "\\", cell);
    if (!path)
        Say(SceneName(row) +
            (key.empty() ? ": keine Szene geladen; "
                         : ": der Dateiname \"" + cell + "\" nennt keine Datei im Ordner der Szene; ") +
            consequence);
    return path;
}

std::string TQSceneForm::SceneTitle() const {
    const int row = rm::CurrentScene;
    if (row < 0 || row >= StorageForm.SGQScene.RowCount()) return "keine Szene";
    return SceneName(row) + ": " + StorageForm.SGQScene.Cell(1, row) + (Dirty ? " *" : "");
}

// Second half of a save: the files already lie in the project folder and are copied to the content
// folder too. Without a content folder the save still counts as done: the result is true, the
// status note says so on each save, and the message appears once per form.
bool TQSceneForm::KeepInContent(const std::vector<plat::FileContent>& files, const std::string& what) {
    std::string why;
    const auto folder = ContentSource::Folder(&why);
    if (!folder) {
        SaveNote = what + " nur im Spielordner gespeichert";
        if (!ToldNoContentFolder) {
            ToldNoContentFolder = true;
            Say(ContentSource::OnlyInGameFolder(what, why));
        }
        return true;
    }
    // The same names below the content folder as below the project folder.
    std::vector<plat::FileContent> kept;
    std::string where;
    for (const plat::FileContent& f : files) {
        // The prefix is cut off by its length further down, so each path must really start with
        // the project folder. One path that does not ends the copy before any file is written,
        // though folders for earlier files may have been created.
        if (f.Path.rfind(rm::ProjectFolder, 0) != 0) {
            Say(f.Path + " liegt nicht im Projektordner " + rm::ProjectFolder +
                "; nichts wurde in den Quellordner geschrieben");
            return false;
        }
        kept.push_back({*folder + f.Path.substr(rm::ProjectFolder.size()), f.Bytes});
        where = std::filesystem::path(kept.back().Path).parent_path().string();
        // The target folders are made ahead of the write, since a scene may be new to the content
        // folder. After the loop, where holds the last file's folder, which the status note names.
        plat::CreateFolders(where);
    }
    std::string error;
    // A failure here returns false although the game folder already has the new files; the message
    // and the note say exactly that, so a caller must not read false as "nothing saved".
    if (!plat::WriteFilesAtomic(kept, &error)) {
        Say(what + " ist im Spielordner gespeichert, aber nicht im Quellordner: " + error +
            ". Der nächste Build kann die Änderung überschreiben.");
        SaveNote = what + " nur im Spielordner gespeichert";
        return false;
    }
    SaveNote = what + " gespeichert in " + where;
    return true;
}

// ---- Views ----------------------------------------------------------------------------------

plat::Image& TQSceneForm::PaintBox(int tab) {
    switch (tab) {
    case TabSheet2:
        return PBWalkRaster;
    case TabSheetDepthRaster:
        return PBDepthRaster;
    case TabSheetClickRaster:
        return PBClickRaster;
    case TabSheetLightRaster:
        return PBLightRaster;
    default:
        return PBTest;
    }
}

void TQSceneForm::ShowPage(int tab) {
    switch (tab) {
    case TabSheetTest:
        TabSheetTestShow();
        break;
    case TabSheet2:
        TabSheet2Show();
        break;
    case TabSheetDepthRaster:
        TabSheetDepthRasterShow();
        break;
    case TabSheetClickRaster:
        TabSheetClickRasterShow();
        break;
    case TabSheetLightRaster:
        TabSheetLightRasterShow();
        break;
    default:
        break;
    }
}

namespace {

// The raster layer drawn by draw into RasterOverlay and RasterMask, made transparent where the
// mask is black and blended over the background at the transparency box's opacity.
template <class Draw>
void ComposeView(plat::Image& box, const plat::ComboBox& transparency, Draw draw, int& revision) {
    // The order matters: overlay and mask are reset to black before draw fills them, and the mask
    // becomes the overlay's alpha before the blend. Both pictures are shared by all raster views
    // and by the level export and import, so nothing in them outlives the next call.
    DrawSceneBackground(box);
    RasterOverlay = plat::MakeImage(ViewWidth, ViewHeight, plat::Rgb(0, 0, 0));
    RasterMask = plat::MakeImage(ViewWidth, ViewHeight, plat::Rgb(0, 0, 0));
    draw();
    plat::SetAlphaFromIntensity(RasterOverlay, RasterMask);
    plat::BlendImage(box, 0, 0, RasterOverlay, RasterOverlay.Bounds(), MasterAlphaOf(transparency.ItemIndex));
    // Tells the window that the box holds a new picture; it builds its paint box key from this
    // number.
    ++revision;
}

// Overlay and mask have to be filled together. A cell painted in the overlay alone would get alpha
// 0 from the black mask and stay invisible.
void Layer(const plat::Rect& rect, std::uint32_t colour) {
    plat::FillRect(RasterOverlay, rect, colour);
    plat::FillRect(RasterMask, rect, plat::Rgb(255, 255, 255));
}

} // namespace

namespace {

// Calls visit(x, y, value) for every cell of an allocated raster.
template <class Raster, class Visit>
void ForEachCell(const Raster& raster, Visit visit) {
    // An unallocated raster gets no visits, so the caller's picture keeps its black fill.
    if (!raster.Allocated()) return;
    for (int x = 0; x < Raster::Width; ++x)
        for (int y = 0; y < Raster::Height; ++y)
            visit(x, y, int(raster(x, y)));
}

// Used for the depth and light rasters, where 0 is a real level: with a white mask over the whole
// view, black cells darken the background instead of leaving a hole.
void WholeViewShows() {
    plat::FillRect(RasterMask, RasterMask.Bounds(), plat::Rgb(255, 255, 255));
}

} // namespace

void TQSceneForm::TabSheet2Show() {
    const std::uint32_t colour = ColorBox1 | 0xFF000000u;
    ComposeView(
        PBWalkRaster, CBWalkTransparent,
        [colour] {
            // Only the value 1 is painted; any other walk value leaves the background visible.
            ForEachCell(rm::WalkRaster, [colour](int x, int y, int v) {
                if (v == 1) Layer(HalfRowRect(x, y), colour);
            });
        },
        PaintRevision);
}

void TQSceneForm::TabSheetDepthRasterShow() {
    ComposeView(
        PBDepthRaster, CBDepthTransparent,
        [] {
            WholeViewShows();
            ForEachCell(rm::DepthRaster,
                        [](int x, int y, int v) { RasterOverlay.At(x, y) = plat::Rgb(v, v, v); });
        },
        PaintRevision);
}

void TQSceneForm::TabSheetClickRasterShow() {
    ComposeView(
        PBClickRaster, CBClickTransparent,
        [] {
            ForEachCell(rm::ClickRaster, [](int x, int y, int v) {
                if (v > 0) Layer(CellRect(x, y), ClickColour(v));
            });
        },
        PaintRevision);
}

void TQSceneForm::TabSheetLightRasterShow() {
    ComposeView(
        PBLightRaster, CBLightTransparent,
        [] {
            WholeViewShows();
            // The grid lines between the cells stay black in the overlay and the mask covers them
            // too, so they show as dark lines at every light level.
            ForEachCell(rm::LightRaster, [](int x, int y, int v) {
                plat::FillRect(RasterOverlay, CellRect(x, y), plat::Rgb(v, v, v));
            });
        },
        PaintRevision);
}

// ---- Pens -----------------------------------------------------------------------------------

namespace {

// The cell under view pixel (x, y) on a tab's raster; both divisions truncate toward zero.
struct PenCell {
    // X and Y may index a raster only when OnRaster is true; otherwise they are just where the
    // division landed.
    int X, Y;
    bool OnRaster;
};
PenCell CellUnder(int tab, int x, int y) {
    switch (tab) {
    case TQSceneForm::TabSheet2: {
        // Walk rows are 2.5 pixels high, hence the floating division: pixel y = 13 gives 5.2 and
        // so row 5. Because of the truncation, x from -4 to -1 still counts as column 0.
        const int cx = x / Cell, cy = static_cast<int>(std::trunc(y / 2.5));
        return {cx, cy, TWalkRaster::Inside(cx, cy)};
    }
    case TQSceneForm::TabSheetDepthRaster:
        return {x, y, TDepthRaster::Inside(x, y)};
    default:
        // The light raster is tested against the click raster's bounds, so the two must keep the
        // same size.
        return {x / Cell, y / Cell, TClickRaster::Inside(x / Cell, y / Cell)};
    }
}

int ValueUnder(int tab, const PenCell& c) {
    // -1 means that nothing lies under the pointer, which no stored byte can be confused with.
    // StatusOfPointer turns it into 0 for its first field.
    if (!c.OnRaster) return -1;
    switch (tab) {
    case TQSceneForm::TabSheet2:
        return rm::WalkRaster.Get(c.X, c.Y, 0);
    case TQSceneForm::TabSheetDepthRaster:
        return rm::DepthRaster.Get(c.X, c.Y, 0);
    case TQSceneForm::TabSheetClickRaster:
        return rm::ClickRaster.Get(c.X, c.Y, 0);
    case TQSceneForm::TabSheetLightRaster:
        return rm::LightRaster.Get(c.X, c.Y, 0);
    default:
        return -1;
    }
}

template <class Raster>
void Block(Raster& raster, int x, int y, int side, int value) {
    // The first stroke on a missing raster creates it. The square extends right and down from (x,
    // y) and is cut at the far edges; the near edges are not tested, so the caller must pass a
    // cell inside the raster, as PaintBlock does.
    if (!raster.Allocated()) raster.Allocate();
    for (int i = x; i < std::min(x + side, Raster::Width); ++i)
        for (int j = y; j < std::min(y + side, Raster::Height); ++j)
            raster(i, j) = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

bool TQSceneForm::PaintBlock(int tab, int x, int y, bool firstBlock) {
    const PenCell c = CellUnder(tab, x, y);
    // False means that no cell was written; callers use it to skip the redraw, and the scene is
    // not marked as edited.
    if (!c.OnRaster) return false;
    switch (tab) {
    case TabSheet2:
        Block(rm::WalkRaster, c.X, c.Y, PenWidthOf(CBWalkPenWidth), CellPenValue);
        break;
    case TabSheetClickRaster:
        Block(rm::ClickRaster, c.X, c.Y, PenWidthOf(CBClickPenWidth), CellPenValue);
        break;
    case TabSheetDepthRaster: {
        const int item = std::max(CBDepthPenWidth.ItemIndex, 0);
        // The depth pen stamps a larger square on the press than while dragging. Entry 5 (index 4)
        // gives 21 x 21 pixels for the first block and 5 x 5 for the following ones; entry 1 gives
        // a single pixel for both.
        Block(rm::DepthRaster, c.X, c.Y, firstBlock ? item * 5 + 1 : item + 1, LevelPenValue);
        break;
    }
    case TabSheetLightRaster:
        Block(rm::LightRaster, c.X, c.Y, std::max(CBLightPenWidth.ItemIndex, 0) + 1, LevelPenValue);
        break;
    default:
        return false;
    }
    Edited();
    return true;
}

void TQSceneForm::StatusOfPointer(int tab, int x, int y) {
    const PenCell c = CellUnder(tab, x, y);
    const int value = ValueUnder(tab, c);
    // The first field is frozen while a stroke runs and keeps what was there before it. The light
    // raster has no text of its own for that field.
    if (!RasterDrawing) {
        switch (tab) {
        case TabSheet2:
            StatusBar1[0] = " Koord.:" + std::to_string(x) + "_" + std::to_string(y);
            break;
        case TabSheetClickRaster:
            StatusBar1[0] = " Objekt: " + std::to_string(std::max(value, 0));
            break;
        case TabSheetDepthRaster:
            StatusBar1[0] = " Depth: " + std::to_string(std::max(value, 0));
            break;
        default:
            break;
        }
    }
    // Always where the pointer is and what lies there, on every raster.
    StatusBar1[2] = " x/y: " + std::to_string(x) + "/" + std::to_string(y) +
                    (c.OnRaster ? "  Zelle: " + std::to_string(c.X) + "/" + std::to_string(c.Y) +
                                      "  Wert: " + std::to_string(value)
                                : "  außerhalb");
}

void TQSceneForm::RasterMouseDown(int tab, int button, int x, int y) {
    // The range test needs the four raster tabs to be numbered in one run from TabSheet2 to
    // TabSheetLightRaster; the test tab lies outside it.
    if (tab < TabSheet2 || tab > TabSheetLightRaster) return;
    RasterDrawing = true;
    // The button is looked at on the press alone. The pen value chosen here holds until the next
    // press, so a stroke that began by erasing goes on erasing, whatever the lists and sliders do
    // meanwhile.
    const bool erase = button == global::GameConfig.SecondaryButton;
    switch (tab) {
    case TabSheet2:
        CellPenValue = erase ? 0 : 1;
        break;
    case TabSheetClickRaster:
        CellPenValue = erase ? 0 : std::max(CBClickObjekt.ItemIndex, 0) + 1;
        break;
    case TabSheetDepthRaster:
        LevelPenValue = erase ? 0 : TB1.Position;
        break;
    default:
        LevelPenValue = erase ? 0 : TBLight.Position;
        break;
    }
    if (PaintBlock(tab, x, y, true)) ShowPage(tab);
    StatusOfPointer(tab, x, y);
}

void TQSceneForm::RasterMouseMove(int tab, int x, int y) {
    if (tab < TabSheet2 || tab > TabSheetLightRaster) return;
    if (RasterDrawing && PaintBlock(tab, x, y, false)) ShowPage(tab);
    StatusOfPointer(tab, x, y);
}

void TQSceneForm::RasterMouseMove(int tab, int fromX, int fromY, int x, int y) {
    if (tab < TabSheet2 || tab > TabSheetLightRaster) return;
    if (RasterDrawing) {
        // A pointer sampled once a frame jumps; the pen goes every pixel of the way, so a quick
        // stroke leaves no gaps.
        const int steps = std::max(std::abs(x - fromX), std::abs(y - fromY));
        bool painted = false;
        // The result is collected with |=, which evaluates PaintBlock on every step; a
        // short-circuiting || would stop painting after the first hit. The view is redrawn once
        // after the loop instead of per step.
        for (int i = 1; i <= steps; ++i)
            painted |=
                PaintBlock(tab, fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps, false);
        if (painted) ShowPage(tab);
    }
    StatusOfPointer(tab, x, y);
}

void TQSceneForm::RasterMouseUp(int) {
    RasterDrawing = false;
}

void TQSceneForm::SBNachObenSchiebenClick() {
    auto& w = rm::WalkRaster;
    if (!w.Allocated()) return;
    // Rows are copied from the top down, so each source row is read before it is overwritten. The
    // bottom row has no successor and keeps its values, and then equals the row above it.
    for (int y = 0; y < TWalkRaster::Height - 1; ++y)
        for (int x = 0; x < TWalkRaster::Width; ++x)
            w(x, y) = w(x, y + 1);
    Edited();
    TabSheet2Show();
}

void TQSceneForm::SBNachUntenSchiebenClick() {
    auto& w = rm::WalkRaster;
    if (!w.Allocated()) return;
    // Runs from the bottom up for the same reason; the other direction would smear row 0 over the
    // whole raster. Row 0 itself keeps its values.
    for (int y = TWalkRaster::Height - 1; y >= 1; --y)
        for (int x = 0; x < TWalkRaster::Width; ++x)
            w(x, y) = w(x, y - 1);
    Edited();
    TabSheet2Show();
}

void TQSceneForm::AllChange(const std::optional<std::string>& answer) {
    // The request is closed whatever the answer; if it stayed set, the input box would open again.
    // No answer means cancel, and then nothing is changed or reported.
    AllChangeAsked = false;
    if (!answer) return;
    const auto offset = plat::ParseInt(plat::Trim(*answer));
    if (!offset) {
        Say("\"" + *answer + "\" ist keine ganze Zahl; kein Tiefenwert wurde geändert");
        return;
    }
    auto& d = rm::DepthRaster;
    if (!d.Allocated()) d.Allocate();
    // The sum is formed in long long, so an offset near the int limit cannot overflow before the
    // clamp. Clamping loses information: 250 with offset 10 becomes 255, and a following -10 gives
    // 245, not 250.
    for (auto& cell : d.Cells)
        cell = static_cast<std::uint8_t>(std::clamp(cell + static_cast<long long>(*offset), 0LL, 255LL));
    Edited();
    TabSheetDepthRasterShow();
}

// ---- The test view --------------------------------------------------------------------------

void TQSceneForm::TabSheetTestShow() {
    DrawScene();
}

void TQSceneForm::DrawScene() {
    DrawSceneBackground(PBTest);
    // Counted before the early returns below, because the background has been repainted even when
    // no figure follows.
    ++PaintRevision;
    const int tx = std::clamp(TestX, 0, ViewWidth - 1), ty = std::clamp(TestY, 0, ViewHeight - 1);
    // The depth value under the test point is the figure's size in percent; 100 shows it at its
    // full 126 x 230 pixels.
    const int s = rm::DepthRaster.Get(tx, ty, TDepthRaster::InitialValue);
    StatusBar1[0] = " x/y:" + std::to_string(TestX) + "/" + std::to_string(TestY) +
                    "              %:" + std::to_string(s);
    StatusBar1[1] = "P1-P4:0 0 0 0";

    const std::string& bottomText = StorageForm.SGQAnimation.Cell(8, 0);
    const auto b = plat::ParseInt(bottomText);
    if (!b) {
        Say("Animation 1: BOTTOMDISTANCE \"" + bottomText +
            "\" ist keine Zahl; die Testfigur wird nicht gezeigt");
        return;
    }
    // With s = 50, 126 shrinks to 63 and half of it is 31, so the figure is 62 pixels wide,
    // centred on tx. A bottom distance of 10 moves the feet 5 pixels below ty, and the top lies
    // 115 above the feet.
    const int h = static_cast<int>(std::trunc(126.0 * s / 100)) / 2;
    const int bottom = ty + static_cast<int>(std::trunc(double(s) * *b / 100));
    const plat::Rect figure{tx - h, bottom - static_cast<int>(std::trunc(230.0 * s / 100)), tx + h, bottom};
    const TPictureSlot& frame = rm::HeroWalk[2].Frames[1];
    const plat::Image* picture = SoftwarePicture(frame.Picture);
    // A depth of 0 makes the rectangle empty, so the figure vanishes there without a message, as
    // it does without a software picture.
    if (picture == nullptr || figure.Empty()) return;
    const plat::Rect part{0, 0, std::min(picture->Width, 126), std::min(picture->Height, 230)};
    // The darkening: the frame's shape in black, the more opaque the darker the light there.
    const plat::Image shadow = plat::Silhouette(*picture);
    const int light = rm::LightRaster.Get(tx / Cell, ty / Cell, TLightRaster::InitialValue);
    plat::StretchImage(PBTest, figure, *picture, part, plat::StretchFilter::Bilinear);
    // Drawn over the figure with the same rectangles so that both shapes coincide. Light 255 gives
    // the shadow opacity 0 and leaves the figure as it is; light 55 gives 200 and darkens it
    // strongly.
    plat::StretchImage(PBTest, figure, shadow, part, plat::StretchFilter::Bilinear, 255 - light);
}

void TQSceneForm::PBTestMouseDown(bool rightButtonOnly, int x, int y) {
    // The press just stores the point; the figure is drawn there on the next move or when the page
    // is shown again.
    if (!rightButtonOnly) return;
    MoveCursor = true;
    TestX = std::clamp(x, 0, ViewWidth - 1);
    TestY = std::clamp(y, 0, ViewHeight - 1);
}

void TQSceneForm::PBTestMouseMove(bool rightButtonOnly, int x, int y) {
    if (TDepthRaster::Inside(x, y))
        StatusBar1[2] = " x/y: " + std::to_string(x) + "/" + std::to_string(y) +
                        "  Tiefe: " + std::to_string(rm::DepthRaster.Get(x, y, TDepthRaster::InitialValue)) +
                        "%  Licht: " +
                        std::to_string(rm::LightRaster.Get(x / Cell, y / Cell, TLightRaster::InitialValue));
    else
        StatusBar1[2] = " x/y: " + std::to_string(x) + "/" + std::to_string(y) + "  außerhalb";
    if (!rightButtonOnly) {
        MoveCursor = false;
        return;
    }
    // Clamped, so a drag that leaves the view slides the figure along its edge. The status text
    // above keeps the unclamped position.
    TestX = std::clamp(x, 0, ViewWidth - 1);
    TestY = std::clamp(y, 0, ViewHeight - 1);
    DrawScene();
}

void TQSceneForm::PBTestMouseUp() {
    MoveCursor = false;
}

// ---- Files ----------------------------------------------------------------------------------

namespace {

// An unallocated raster is saved with its initial values.
template <int W, int H, std::uint8_t I, bool R>
std::string RasterBytes(const TRaster<W, H, I, R>& raster) {
    // Yields a full-size file even when there are no cell bytes: W * H bytes of the initial value
    // stand in for them.
    const auto bytes = QScene::RasterFileBytes(raster.Cells, W, H, R);
    return bytes ? *bytes : std::string(static_cast<std::size_t>(W) * H, static_cast<char>(I));
}

} // namespace

bool TQSceneForm::SaveScene() {
    const int row = rm::CurrentScene;
    const std::pair<int, std::string> rasters[] = {{WalkFileColumn, RasterBytes(rm::WalkRaster)},
                                                   {DepthFileColumn, RasterBytes(rm::DepthRaster)},
                                                   {ClickFileColumn, RasterBytes(rm::ClickRaster)},
                                                   {LightFileColumn, RasterBytes(rm::LightRaster)}};
    std::vector<plat::FileContent> files;
    for (const auto& [column, bytes] : rasters) {
        // All paths are settled before the first write, so one bad table cell stops the whole save
        // with the files untouched.
        const auto path = SceneFile(column, "keine Rasterdatei wurde geschrieben");
        if (!path) return false;
        files.push_back({*path, bytes});
    }
    // All four files or none: a failure leaves the scene's files as they were.
    std::string error;
    bool unchanged = true;
    // The unchanged flag decides the wording: only when the old files are known to be intact does
    // the message promise it.
    if (!plat::WriteFilesAtomic(files, &error, &unchanged)) {
        Say(unchanged ? error + "; keine Rasterdatei von " + SceneName(row) + " wurde geändert" : error);
        return false;
    }
    // Cleared once the game folder has the rasters. A failed copy to the content folder makes the
    // result false but does not bring the mark back.
    Dirty = false;
    return KeepInContent(files, "Die Raster von " + SceneName(row));
}

bool TQSceneForm::SBSaveAsClickRasterClick() {
    SaveAsClickRasterAsked = false;
    const auto path = SceneFile(ClickFileColumn, "nichts wurde geschrieben");
    if (!path) return false;
    // Starts as all zeros, so without a walk raster the click file is written without objects.
    // Only the file is replaced; the click raster in memory stays as it is.
    std::string bytes(static_cast<std::size_t>(TClickRaster::Width) * TClickRaster::Height, '\0');
    // Two walk rows fall on one click row and the even one is taken: click row 10 comes from walk
    // row 20, and row 21 is dropped. A walkable 1 thus becomes object id 1. The bytes are laid out
    // row by row.
    if (rm::WalkRaster.Allocated())
        for (int r = 0; r < TClickRaster::Height; ++r)
            for (int x = 0; x < TClickRaster::Width; ++x)
                bytes[static_cast<std::size_t>(r) * TClickRaster::Width + x] =
                    static_cast<char>(rm::WalkRaster(x, 2 * r));
    std::string error;
    if (!plat::WriteFileAtomic(*path, bytes, &error)) {
        Say(*path + " kann nicht geschrieben werden: " + error);
        return false;
    }
    return KeepInContent({{*path, bytes}}, "Die Klickdatei von " + SceneName(rm::CurrentScene));
}

// ---- Levels: the depth and light rasters as grey pictures --------------------------------------

namespace {

template <class Raster>
void LevelsToPicture(const Raster& raster) {
    RasterOverlay = plat::MakeImage(Raster::Width, Raster::Height, plat::Rgb(0, 0, 0));
    ForEachCell(raster, [](int x, int y, int v) { RasterOverlay.At(x, y) = plat::Rgb(v, v, v); });
}

template <class Raster>
void PictureToLevels(Raster& raster) {
    // Takes the blue channel as the level, which for a grey picture equals the other two.
    // RasterOverlay must already have the raster's size; ImportLevels checks that before it gets
    // here.
    if (!raster.Allocated()) raster.Allocate();
    for (int y = 0; y < Raster::Height; ++y)
        for (int x = 0; x < Raster::Width; ++x)
            raster(x, y) = static_cast<std::uint8_t>(plat::BlueOf(RasterOverlay.At(x, y)));
}

} // namespace

bool TQSceneForm::ExportLevels(bool depth) {
    const auto path = SceneFile(depth ? DepthPictureColumn : LightPictureColumn, "nichts wurde exportiert");
    if (!path) return false;
    if (depth)
        LevelsToPicture(rm::DepthRaster);
    else
        LevelsToPicture(rm::LightRaster);
    std::string error;
    // The overlay serves merely as a buffer here; the raster and the paint boxes are untouched, so
    // no redraw is needed.
    if (!plat::SaveBmp(*path, RasterOverlay, plat::BmpFormat::Rgb24, &error)) {
        Say(*path + " kann nicht geschrieben werden: " + error);
        return false;
    }
    return true;
}

bool TQSceneForm::ImportLevels(bool depth) {
    const auto path = SceneFile(depth ? DepthPictureColumn : LightPictureColumn, "nichts wurde importiert");
    if (!path) return false;
    const int width = depth ? TDepthRaster::Width : TLightRaster::Width;
    const int height = depth ? TDepthRaster::Height : TLightRaster::Height;
    std::string error;
    const auto bytes = plat::ReadFileBytes(*path, &error);
    if (!bytes) {
        Say(*path + " kann nicht gelesen werden: " + error + "; das Raster bleibt, wie es war");
        return false;
    }
    // Checked on the bytes themselves, so a file of another format under the expected name is
    // refused before decoding.
    if (plat::DetectImageFormat(*bytes) != plat::ImageFormat::Bmp) {
        Say(*path + " ist kein BMP-Bild; das Raster bleibt, wie es war");
        return false;
    }
    plat::Image picture = plat::LoadImageFromMemory(*bytes, &error);
    if (picture.Empty()) {
        Say(*path + " ist als Bild nicht lesbar: " + error + "; das Raster bleibt, wie es war");
        return false;
    }
    // Pixels are copied one to one into cells without scaling. The size must match exactly, or the
    // copy would read beyond the picture or leave part of it out.
    if (picture.Width != width || picture.Height != height) {
        Say(*path + " hat " + std::to_string(picture.Width) + " x " + std::to_string(picture.Height) +
            " Pixel, nicht die " + std::to_string(width) + " x " + std::to_string(height) +
            " des Rasters; das Raster bleibt, wie es war");
        return false;
    }
    // The raster changes only from here on, after the last check that can fail. Its cells have to
    // be read from the overlay before the page is shown, because showing it resets the overlay.
    RasterOverlay = std::move(picture);
    Edited();
    if (depth) {
        PictureToLevels(rm::DepthRaster);
        TabSheetDepthRasterShow();
    } else {
        PictureToLevels(rm::LightRaster);
        TabSheetLightRasterShow();
    }
    return true;
}

bool TQSceneForm::SpeedButton7Click() {
    return ExportLevels(true);
}
bool TQSceneForm::SpeedButton8Click() {
    return ImportLevels(true);
}
bool TQSceneForm::SpeedButton13Click() {
    return ExportLevels(false);
}
bool TQSceneForm::SpeedButton14Click() {
    return ImportLevels(false);
}
