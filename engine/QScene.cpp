// The scene loader: one scene row of the project tables becomes the live scene in a fixed order
// of steps. Bad data never stops a load halfway: each fault is reported with the scene and the
// file or key, and takes its default, so a scene change can never leave the game halted.
#include "engine/QScene.h"

#include "engine/ProjectTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/QInstallation.h"
#include "engine/QSound.h"
#include "engine/QSoundManagement.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/storage.h"
#include "plat/files.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/paths.h"
#include "plat/random.h"

#include <algorithm>
#include <cstdio>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TQSceneForm QSceneForm;

namespace {

// Columns of the scene table that the loader reads.
constexpr int SceneKeyColumn = 0, BackgroundColumn = 2, WalkColumn = 3, DepthColumn = 4, ClickColumn = 6,
              MusicColumn = 7, AmbienceColumn = 8, LightColumn = 9, StepColumn = 11, MusicVolumeColumn = 12,
              AmbienceVolumeColumn = 13, StepVolumeColumn = 14, OtherVolumeColumn = 15;

constexpr int MaxFrames = 51;

std::string SceneName(int row) {
    return "scene " + std::to_string(row + 1);
}

std::string SceneKey(int row) {
    return StorageForm.SGQScene.Cell(SceneKeyColumn, row);
}

// The rows of grid that belong to the scene or object key in column 0 (and, when given,
// column 1). An empty key belongs to nothing: the one row of an emptied grid is blank.
template <class Visit>
void ForEachRowOf(const TStringGrid& grid, const std::string& key, Visit visit,
                  const std::string* second = nullptr) {
    if (key.empty()) return;
    for (int row = 0; row < grid.RowCount(); ++row)
        if (grid.Cell(0, row) == key && (second == nullptr || grid.Cell(1, row) == *second))
            if (!visit(row)) return;
}

// A number cell. One that is none is reported under where and gives fallback.
int IntCell(const std::string& text, int fallback, const std::string& where) {
    if (const auto value = plat::ParseInt(text)) return *value;
    plat::Warning(where + ": \"" + text + "\" is not a number; " + std::to_string(fallback) + " taken");
    return fallback;
}

// The same for a number that must lie in low..high (an object, a scene, a brightness).
int IntCellIn(const std::string& text, int low, int high, int fallback, const std::string& where) {
    const int value = IntCell(text, fallback, where);
    if (value >= low && value <= high) return value;
    plat::Warning(where + ": " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
                  std::to_string(high) + "; " + std::to_string(fallback) + " taken");
    return fallback;
}

std::string DropLast(const std::string& text, std::size_t n) {
    return text.substr(0, text.size() > n ? text.size() - n : 0);
}

std::string Last(const std::string& text, std::size_t n) {
    return text.size() > n ? text.substr(text.size() - n) : text;
}

// A raster from its file in the scene's folder. A file that cannot be read, or one of the wrong
// size or checksum, is damaged: the raster takes its initial values (no floor to walk on, no hot
// spot) rather than keeping the previous scene's cells, and the player is told.
template <class Raster>
void LoadRaster(int row, int column, const char* name, Raster& raster) {
    const std::string logical = QScene::SceneFilePath(row, StorageForm.SGQScene.Cell(column, row));
    // The raster editor saves into the project folder; in the editor mode the game reads the
    // rasters from there, so a saved edit shows at the scene's next load.
    const std::string edited =
        global::GameConfig.Editor ? plat::Resolve(rm::ProjectFolder + plat::NativeSeparators(logical)) : "";
    const bool own = !edited.empty() && plat::FileExists(edited);
    const std::string path = own ? edited : QCryptedFilenames::MapFileName(logical);
    const std::uintmax_t expected = static_cast<std::uintmax_t>(Raster::Width) * Raster::Height;
    const std::string where = SceneName(row) + ": " + name + " raster " + logical + " (" + path + ")";
    std::string error;
    const auto size = QScene::ReadRasterFile(path, raster, &error);
    std::string fault;
    if (!size)
        fault = "cannot be read: " + error;
    else if (*size != expected)
        fault = "holds " + std::to_string(*size) + " of " + std::to_string(expected) + " bytes";
    else if (!own && !QInstallation::VerifyFile(logical, path))
        fault = "is damaged";
    if (fault.empty()) return;
    raster.Allocate();
    plat::Warning(where + " " + fault + "; the raster takes its initial values");
    QInstallation::ReportDamaged(logical);
}

void LoadPicture(TPictureSlot& picture, const std::string& file, int width, int height) {
    picture = TPictureSlot{};
    gfxWrapper::LoadTexture(false, 1000, file, "", picture.Picture, picture.Alpha, width, height);
}

// Selects the entry equal to name; with none the list keeps what the fill selected.
void SelectEqual(plat::ComboBox& list, const std::string& name) {
    const auto it = std::find(list.Items.begin(), list.Items.end(), name);
    if (it != list.Items.end()) list.Select(static_cast<int>(it - list.Items.begin()));
}

void FillSoundLists(int row) {
    TQSoundManagementForm& form = QSoundManagementForm;
    const TStringGrid& scenes = StorageForm.SGQScene;
    const std::string music = rm::ProjectFolder + "music\\*.*", sounds = rm::ProjectFolder + "sounds\\*.*";
    form.FillComboBoxesWithFiles({&form.CBMusic, &form.CBAmbience}, music);
    form.FillComboBoxWithFiles(form.CBSteps, sounds);
    SelectEqual(form.CBMusic, scenes.Cell(MusicColumn, row));
    SelectEqual(form.CBAmbience, scenes.Cell(AmbienceColumn, row));
    SelectEqual(form.CBSteps, scenes.Cell(StepColumn, row));
}

// The scene's four volumes, each through its scroll bar as the window shows it. A cell that is
// no number ends the block and the volumes from it on stay. Music and ambience were started
// aiming at the previous scene's volumes; a pair fades to the new volume when its bar moves.
void SetSceneVolumes(int row) {
    TQSoundManagementForm& form = QSoundManagementForm;
    struct Volume {
        int Column;
        const char* Key;
        int& Value;
        TQSoundManagementForm::ScrollBar& Bar;
    } volumes[] = {{MusicVolumeColumn, "MUSIC_VOLUME", QSound::MusicVolume, form.SBMusic},
                   {AmbienceVolumeColumn, "ATMO_VOLUME", QSound::AmbienceVolume, form.SBAmb},
                   {StepVolumeColumn, "STEP_VOLUME", QSound::StepVolume, form.SBSteps},
                   {OtherVolumeColumn, "OTHER_VOLUME", QSound::OtherVolume, form.SBOther}};
    for (Volume& v : volumes) {
        const std::string& text = StorageForm.SGQScene.Cell(v.Column, row);
        const auto value = plat::ParseInt(text);
        if (!value) {
            plat::Warning(SceneName(row) + ": " + v.Key + " \"" + text +
                          "\" is not a number; this volume and the ones after it stay as they were");
            break;
        }
        v.Value = std::clamp(*value, 0, 255);
        if (v.Value != *value)
            plat::Warning(SceneName(row) + ": " + v.Key + " " + text + " is outside 0..255; " +
                          std::to_string(v.Value) + " taken");
        // A bar that moves retargets its pair; one that stays leaves a script's lowered
        // volume (a conversation, REDUCESOUNDS_) in force across the change.
        v.Bar.SetPosition(255 - v.Value);
    }
}

// Scenes with a sound of their own: the loop of rows 4 and 12 (the latter until its fight is
// won) and the quieter ambience of row 34 while its lure runs. Elsewhere a loop stops.
void SceneSpecials(int row) {
    switch (row) {
    case 4:
        QSound::PlaySceneLoop();
        break;
    case 12:
        if (!rm::Riddle11.Fought) QSound::PlaySceneLoop();
        break;
    case 32:
        break;
    case 34:
        if (rm::Riddle35.LureRunning) {
            QSound::AmbienceVolume = 150;
            QSound::SetPairTargetVolume(QSound::Ambience1, QSound::Ambience2, 150);
        }
        break;
    default:
        if (QSound::SceneLoopSound.Active) QSound::FreeSound(QSound::SceneLoopSound);
        break;
    }
}

using QScene::TWaypoint;
using QScene::Varied;
using QScene::WaypointText;

bool RandomStart(const std::string& style) {
    return style == "WAYPOINTLIST_RANDOMSTART" || style == "WAYPOINTLIST_NOLOOP_RANDOMSTART";
}

int CursorKindOf(const std::string& cursor) {
    static const struct {
        const char* Text;
        int Kind;
    } kinds[] = {{"NORMAL", 1},
                 {"HIGHLIGHT", 2},
                 {"EXITRIGHT", 3},
                 {"EXITLEFT", 4},
                 {"EXITDOWN", 5},
                 {"EXITUP", 6},
                 {"HIGHLIGHTED_NO_OBJECT", 15}};
    // The second exit up has a cursor of its own only where no verb cursor takes its place.
    if (cursor == "EXITUP2") return global::GameConfig.Scheme == 1 ? 12 : 2;
    for (const auto& k : kinds)
        if (cursor == k.Text) return k.Kind;
    return 1;
}

int VerbsOf(const std::string& menu) {
    int verbs = 0;
    if (menu.find("UNTERSUCHEN") != std::string::npos) verbs |= 1;
    if (menu.find("REDEN") != std::string::npos) verbs |= 2;
    if (menu.find("BENUTZEN") != std::string::npos) verbs |= 4;
    return verbs;
}

} // namespace

namespace QScene {

std::string WaypointText(const TWaypoint& p) {
    return std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.DX) + "," +
           std::to_string(p.DY);
}

std::optional<TWaypoint> ParseWaypoint(std::string_view text) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',');
        const auto value = plat::ParseInt(text.substr(0, comma));
        if (!value) return std::nullopt;
        v[i] = *value;
        if (comma == std::string_view::npos) {
            if (i < 3) return std::nullopt;
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return TWaypoint{v[0], v[1], v[2], v[3]};
}

TWaypoint Clamped(const TWaypoint& p) {
    return {std::clamp(p.X, -WaypointCoordinateLimit, WaypointCoordinateLimit),
            std::clamp(p.Y, -WaypointCoordinateLimit, WaypointCoordinateLimit),
            std::clamp(p.DX, 0, WaypointVariationLimit), std::clamp(p.DY, 0, WaypointVariationLimit)};
}

TWaypoint Varied(const TWaypoint& given) {
    // The lists may hold anything a script or a saved game put there.
    const TWaypoint p = Clamped(given);
    const int x = p.X + plat::Random(p.DX);
    const int y = p.Y + plat::Random(p.DY);
    return {x, y, p.DX, p.DY};
}

std::string AnimationFrameName(const std::string& folder, const std::string& base, int n) {
    char nnn[16];
    std::snprintf(nnn, sizeof nnn, "%03d", n);
    return folder + DropLast(base, 7) + nnn + Last(base, 4);
}

std::string AnimationAlphaName(const std::string& folder, const std::string& base,
                               const std::string& alphaBase, int n) {
    char nnn[16];
    std::snprintf(nnn, sizeof nnn, "%03d", n);
    return folder + DropLast(alphaBase, 12) + nnn + "alpha" + Last(base, 4);
}

std::string SceneFilePath(int row, std::string_view fileName) {
    return "scenes\\" + SceneKey(row) + "\\" + std::string(fileName);
}

#if defined(__SSE2__)
namespace {

// 16 x 16 bytes turned: column x of the block at in (rows stride apart) becomes the 16 bytes
// at out + x * outStride. Each round interleaves the bytes of the first eight rows with those
// of the last eight, which rotates the 8-bit (row, column) index of every byte left by one;
// four rounds swap row and column.
void Transpose16x16(const std::uint8_t* in, std::size_t stride, std::uint8_t* out, std::size_t outStride) {
    __m128i a[16], b[16];
    const auto round = [](const __m128i* from, __m128i* to) {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            to[2 * i] = _mm_unpacklo_epi8(from[i], from[i + 8]);
            to[2 * i + 1] = _mm_unpackhi_epi8(from[i], from[i + 8]);
        }
    };
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * stride));
    round(a, b);
    round(b, a);
    round(a, b);
    round(b, a);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * outStride), a[i]);
}

} // namespace
#endif

std::optional<std::uintmax_t> ReadRasterCells(const std::string& path, std::vector<std::uint8_t>& cells,
                                              int width, int height, std::string* error, bool byRows) {
    if (width <= 0 || height <= 0 || cells.size() != static_cast<std::size_t>(width) * height) {
        if (error) *error = "the raster is not allocated";
        return std::nullopt;
    }
    // Cells in the file's order are read straight into place.
    if (byRows) return plat::ReadFileInto(path, cells.data(), cells.size(), error);
    const auto bytes = plat::ReadFileBytes(path, error);
    if (!bytes) return std::nullopt;
    // The file holds rows, the cells columns; a short file fills its rows and leaves the rest.
    const std::size_t covered = std::min(bytes->size(), cells.size());
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    const std::size_t rows = covered / w;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes->data());
    const auto scalar = [&](std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1) {
        for (std::size_t y = y0; y < y1; ++y)
            for (std::size_t x = x0; x < x1; ++x)
                cells[x * h + y] = in[y * w + x];
    };
    std::size_t y0 = 0;
#if defined(__SSE2__)
    // Bands of up to 64 rows, each turned in strips 16 columns wide: a strip fills whole cache
    // lines of its columns before the next one begins.
    while (y0 + 16 <= rows) {
        const std::size_t bandEnd = y0 + std::min<std::size_t>(64, (rows - y0) / 16 * 16);
        std::size_t x0 = 0;
        for (; x0 + 16 <= w; x0 += 16)
            for (std::size_t y = y0; y < bandEnd; y += 16)
                Transpose16x16(in + y * w + x0, w, cells.data() + x0 * h + y, h);
        scalar(x0, w, y0, bandEnd);
        y0 = bandEnd;
    }
#endif
    scalar(0, w, y0, rows);
    for (std::size_t x = 0, i = rows * w; i < covered; ++x, ++i) // the part of a last row
        cells[x * h + rows] = in[i];
    return bytes->size();
}

std::optional<std::string> RasterFileBytes(const std::vector<std::uint8_t>& cells, int width, int height,
                                           bool byRows) {
    if (width <= 0 || height <= 0 || cells.size() != static_cast<std::size_t>(width) * height)
        return std::nullopt;
    if (byRows) return std::string(cells.begin(), cells.end());
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::string bytes;
    bytes.reserve(cells.size());
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            bytes += static_cast<char>(cells[x * h + y]);
    return bytes;
}

bool WriteRasterCells(const std::string& path, const std::vector<std::uint8_t>& cells, int width, int height,
                      std::string* error, bool byRows) {
    const auto bytes = RasterFileBytes(cells, width, height, byRows);
    if (!bytes) {
        if (error) *error = "the raster is not allocated";
        return false;
    }
    return plat::WriteFileAtomic(path, *bytes, error);
}

} // namespace QScene

void TQSceneForm::CreateSceneDimensions() {
    rm::RasterCellSize = 5;
    rm::RasterColumns = 160;
    rm::RasterRows = 120;
    rm::WalkRaster.Allocate();
    rm::DepthRaster.Allocate();
    rm::ClickRaster.Allocate();
    rm::LightRaster.Allocate();
}

void TQSceneForm::LoadScene(int row) {
    const TStringGrid& scenes = StorageForm.SGQScene;
    if (row < 0 || row >= scenes.RowCount() || row + 1 >= rm::GameFlagCount) {
        plat::Warning(SceneName(row) + " is not in the scene table; nothing is loaded");
        rm::SceneLoading = false;
        return;
    }
    const auto cell = [&](int column) { return scenes.Cell(column, row); };
    const gfxWrapper::SharedPictures shared; // objects often show the same animation

    rm::MouseOverText.clear();
    rm::CurrentScene = row;
    Dirty = false; // the rasters are the files' again
    SaveNote.clear();
    rm::GameFlags[row + 1] = true;
    if (row == 67) rm::GameFlags[12] = true;

    QSound::LoadSound(QSound::HoverSound, QCryptedFilenames::MapFileName("sounds\\Hover1.ogg"));
    FillSoundLists(row);

    LoadRaster(row, WalkColumn, "walk", rm::WalkRaster);
    LoadRaster(row, DepthColumn, "depth", rm::DepthRaster);
    LoadRaster(row, ClickColumn, "click", rm::ClickRaster);
    LoadRaster(row, LightColumn, "light", rm::LightRaster);

    LoadObjectAnimations();

    // The picture is read as ".png" whatever the table's extension; the right half is named
    // after the left one.
    const std::string background = cell(BackgroundColumn);
    LoadPicture(rm::BackgroundLeft, QScene::SceneFilePath(row, background), 512, 500);
    LoadPicture(rm::BackgroundRight, QScene::SceneFilePath(row, DropLast(background, 4) + "right.jpg"), 291,
                500);

    CreateSceneHotSpots();
    CreateScenePersons();

    QSound::PlayMusic(QCryptedFilenames::MapFileName("music\\" + cell(MusicColumn)), QSound::Music1,
                      QSound::Music2, QSound::MusicVolume, 0);
    QSound::PlayMusic(QCryptedFilenames::MapFileName("music\\" + cell(AmbienceColumn)), QSound::Ambience1,
                      QSound::Ambience2, QSound::AmbienceVolume, 1);
    QSound::LoadSound(QSound::StepSound, QCryptedFilenames::MapFileName("sounds\\" + cell(StepColumn)));
    SetSceneVolumes(row);
    SceneSpecials(row);

    rm::SceneLoading = false;
}

void TQSceneForm::LoadObjectAnimations() {
    for (TObjectAnimation& object : rm::SceneObjects)
        object = TObjectAnimation{};
    FreeUnLockedAnimations();

    const int scene = rm::CurrentScene;
    const TStringGrid& objects = StorageForm.SGQObject;
    int index = 0;
    ForEachRowOf(objects, SceneKey(scene), [&](int row) {
        const auto cell = [&](int column) { return objects.Cell(column, row); };
        if (index == rm::SceneObjectCount) {
            plat::Warning(SceneName(scene) + ": more than " + std::to_string(rm::SceneObjectCount) +
                          " objects; object " + cell(1) + " and those after it are left out");
            return false;
        }
        const std::string where = SceneName(scene) + ", object " + cell(1);
        const auto number = [&](int column, const char* key, int fallback) {
            return IntCell(cell(column), fallback, where + " " + key);
        };
        TObjectCells c;
        const int animation = number(3, "ANIMATIONNR", 0);
        c.Depth = number(4, "DEPTH", 0);
        c.PositionX = number(5, "POSITIONX", 0);
        c.PositionY = number(6, "POSITIONY", 0);
        c.Style = cell(7);
        // The rate plus a random part of its variation must stay an int.
        c.Fps = IntCellIn(cell(8), 0, ObjectRateLimit, 0, where + " FPS");
        c.Speed = number(9, "SPEED", 0);
        c.Visible = cell(10);
        c.FpsVariation = IntCellIn(cell(11), 0, ObjectRateLimit, 0, where + " FPS_VARIATION");
        c.Brightness = IntCellIn(cell(12), 0, 255, 255, where + " BRIGHTNESS");
        c.PlayerScaled = cell(13);
        // Objects take the x of a connected object as loaded so far, so only 1-60 can be meant.
        c.ConnectedX = IntCellIn(cell(14), 0, rm::SceneObjectCount, 0, where + " CONNECTED_X");
        c.OneWay = cell(15);
        c.StepSound = cell(16);
        c.SceneBrightness = cell(17);
        c.Scaled = cell(18);
        c.SceneKey = cell(0);
        c.ObjectNumber = cell(1);
        LoadObjectAnimation(++index, animation - 1, c);
        return true;
    });
}

void TQSceneForm::LoadObjectAnimation(int index, int animRow, const TObjectCells& c) {
    const std::string where = c.SceneKey + ", object " + c.ObjectNumber;
    if (!rm::SceneObjects.InRange(index)) {
        plat::Warning(where + ": object index " + std::to_string(index) + " is outside 1..60; not loaded");
        return;
    }
    TObjectAnimation& o = rm::SceneObjects[index];
    const TStringGrid& animations = StorageForm.SGQAnimation;
    const bool animated = animRow >= 0 && animRow < animations.RowCount();
    int frameCount = 0, frameWidth = 0, frameHeight = 0;
    o.Frames.fill(TPictureSlot{});
    if (!animated) {
        plat::Warning(where + ": animation " + std::to_string(animRow + 1) +
                      " is not in the animation table; the object has no pictures");
    } else {
        const auto cell = [&](int column) { return animations.Cell(column, animRow); };
        const std::string animWhere = where + ", animation " + std::to_string(animRow + 1);
        frameCount = IntCellIn(cell(9), 0, 1000000, 1, animWhere + " FRAMECOUNT");
        if (frameCount > MaxFrames) {
            plat::Warning(animWhere + ": " + std::to_string(frameCount) + " frames; the first " +
                          std::to_string(MaxFrames) + " are loaded");
            frameCount = MaxFrames;
        }
        frameHeight = IntCell(cell(6), 0, animWhere + " FRAMEHEIGHT");
        frameWidth = IntCell(cell(7), 0, animWhere + " FRAMEWIDTH");
        const std::string folder = "anims\\" + cell(0) + "\\", file = cell(2), alpha = cell(3);
        for (int k = 1; k <= frameCount; ++k) {
            const std::string frameFile = QScene::AnimationFrameName(folder, file, k);
            // Never empty, so every frame keeps its alpha; the name itself is not opened.
            const std::string alphaName = QScene::AnimationAlphaName(folder, file, alpha, k);
            TPictureSlot& frame = o.Frames[static_cast<std::size_t>(k - 1)];
            gfxWrapper::LoadTexture(false, animRow, frameFile, alphaName, frame.Picture, frame.Alpha,
                                    frameWidth, frameHeight);
        }
    }

    o.AnimRow = animated ? animRow : -1;
    o.Depth = c.Depth;
    o.Style = c.Style;
    o.PlayerScaled = c.PlayerScaled == "TRUE";
    o.Scaled = c.Scaled == "TRUE";
    o.OneWay = c.OneWay == "TRUE";
    o.StepSound = c.StepSound == "TRUE";
    o.SceneBrightness = c.SceneBrightness == "TRUE";
    o.Brightness = c.Brightness;
    o.Connected = c.ConnectedX;
    o.FrameWidth = frameWidth;
    o.FrameHeight = frameHeight;
    o.FrameCount = frameCount;
    o.X = c.PositionX;
    o.Y = c.PositionY;
    o.PosX = o.X;
    o.PosY = o.Y;
    o.Visible = c.Visible != "FALSE";
    o.Fps = c.Fps;
    o.FpsVariation = c.FpsVariation;
    o.CurrentFps = c.Fps + plat::Random(c.FpsVariation);
    o.Speed = c.Speed;
    o.LastTick = 0;
    o.Frame = plat::Random(frameCount);

    // Way points: the first is always the object's own start, which a random start first
    // moves to the first point (or to the x of its connected object).
    const bool randomStart = RandomStart(c.Style);
    std::vector<TWaypoint> working;
    o.WaypointsGiven.clear();
    const TStringGrid& waypoints = StorageForm.SGQWaypoint;
    ForEachRowOf(
        waypoints, c.SceneKey,
        [&](int row) {
            const auto cell = [&](int column) { return waypoints.Cell(column, row); };
            const std::string wpWhere = where + ", way point " + cell(2);
            const TWaypoint read{IntCell(cell(3), 0, wpWhere + " X"), IntCell(cell(4), 0, wpWhere + " Y"),
                                 IntCell(cell(5), 0, wpWhere + " X_VARIATION"),
                                 IntCell(cell(6), 0, wpWhere + " Y_VARIATION")};
            const TWaypoint given = QScene::Clamped(read);
            if (given.X != read.X || given.Y != read.Y || given.DX != read.DX || given.DY != read.DY)
                plat::Warning(wpWhere + ": \"" + WaypointText(read) + "\" lies outside the way-point limits; \"" +
                              WaypointText(given) + "\" taken");
            if (cell(2) == "1") {
                if (randomStart) {
                    o.X = c.ConnectedX != 0 ? rm::SceneObjects[c.ConnectedX].X
                                            : given.X + plat::Random(given.DX);
                    o.Y = given.Y + plat::Random(given.DY);
                    o.PosX = o.X;
                    o.PosY = o.Y;
                }
                working.push_back({o.X, o.Y, given.DX, given.DY});
            } else {
                working.push_back(Varied(given));
            }
            o.WaypointsGiven.push_back(WaypointText(given));
            return true;
        },
        &c.ObjectNumber);

    // A random start begins somewhere between two neighbouring points of the round.
    if (randomStart && c.ConnectedX == 0) {
        if (working.size() < 2) {
            plat::Warning(where + ": style " + c.Style +
                          " needs two way points; the object starts at its first point");
        } else {
            working.erase(working.begin(),
                          working.begin() + plat::Random(static_cast<int>(working.size()) - 1));
            const TWaypoint from = Varied(working[0]), to = Varied(working[1]);
            CalculatePointBetweenPoints(from.X, from.Y, to.X, to.Y, o.X, o.Y);
            o.PosX = o.X;
            o.PosY = o.Y;
            working.erase(working.begin());
        }
    }
    o.Waypoints.clear();
    for (const TWaypoint& p : working)
        o.Waypoints.push_back(WaypointText(p));
}

void TQSceneForm::CalculatePointBetweenPoints(int x1, int y1, int x2, int y2, int& x, int& y) {
    const int a = plat::Random(99);
    x = x1 + a * (x2 - x1) / 100;
    y = y1 + a * (y2 - y1) / 100;
}

void TQSceneForm::FreeUnLockedAnimations() {
    ++QScene::UnlockedGeneration;
    for (int slot = 0; slot < static_cast<int>(rm::TextureSlots.size()); ++slot)
        if (rm::TextureSlots[slot].Id != -1 && !rm::TextureSlots[slot].Locked)
            gfxWrapper::FreeTextureSlot(slot);
}

void TQSceneForm::CreateSceneHotSpots() {
    for (TQHotSpot& h : rm::HotSpots) {
        h = TQHotSpot{};
        h.Id = -1;
        h.Cursor = 1;
        h.HelpX = h.HelpY = -100;
    }
    const int scene = rm::CurrentScene;
    const TStringGrid& list = StorageForm.SGQHotSpotList;
    const TStringGrid& table = StorageForm.SGQHotspot;
    ForEachRowOf(list, SceneKey(scene), [&](int listRow) {
        THotSpotCells h;
        h.IdText = list.Cell(1, listRow);
        h.NumberText = list.Cell(2, listRow);
        const std::string where = SceneName(scene) + ", hot spot " + h.NumberText;
        int row = -1;
        TStorageForm::GetSGWert(table, 0, h.NumberText, 0, row);
        if (row < 0) {
            // Its place in the list still counts, so the records after it keep their click ids.
            plat::Warning(where + " is not in the hot-spot table; it stays inactive");
            h.Active = "FALSE";
        } else {
            const auto cell = [&](int column) { return table.Cell(column, row); };
            h.Text = cell(1);
            h.Cursor = cell(2);
            h.Menu = cell(3);
            h.Click = cell(4);
            h.MouseOverObject =
                IntCellIn(cell(5), 0, rm::SceneObjectCount, 0, where + " ON_MOUSEOVER_OBJECT");
            h.Active = cell(6);
            h.Person = cell(7);
            h.VisitScene = IntCellIn(cell(8), 0, rm::GameFlagCount - 1, 0, where + " VISITSCENE");
            h.CursorX = IntCell(cell(9), -100, where + " CURSORX");
            h.CursorY = IntCell(cell(10), -100, where + " CURSORY");
        }
        CreateSceneHotSpot(h);
        return true;
    });
}

void TQSceneForm::CreateSceneHotSpot(const THotSpotCells& c) {
    const std::string where = SceneName(rm::CurrentScene) + ", hot spot " + c.NumberText;
    auto record =
        std::find_if(rm::HotSpots.begin(), rm::HotSpots.end(), [](const TQHotSpot& h) { return h.Id == -1; });
    if (record == rm::HotSpots.end()) {
        plat::Warning(where + ": all " + std::to_string(rm::HotSpotCount) +
                      " hot-spot records are taken; left out");
        return;
    }
    TQHotSpot& h = *record;
    h.Id = IntCell(c.IdText, -1, where + " id");
    h.Number = IntCell(c.NumberText, -1, where + " number");
    h.Text = c.Text;
    h.Cursor = CursorKindOf(c.Cursor);
    h.Verbs = VerbsOf(c.Menu);
    h.ClickText = c.Click;
    h.MouseOverObject = c.MouseOverObject;
    h.VisitScene = c.VisitScene;
    h.HelpX = c.CursorX;
    h.HelpY = c.CursorY;
    h.Active = c.Active != "FALSE";
    h.Person = c.Person == "TRUE";
}

void TQSceneForm::CreateScenePersons() {
    for (TQPerson& p : rm::Persons)
        p = TQPerson{};
    const int scene = rm::CurrentScene;
    const TStringGrid& list = StorageForm.SGQPersonList;
    ForEachRowOf(list, SceneKey(scene), [&](int row) {
        const auto cell = [&](int column) { return list.Cell(column, row); };
        const std::string where = SceneName(scene) + ", person " + cell(1);
        auto record = std::find_if(rm::Persons.begin(), rm::Persons.end(),
                                   [](const TQPerson& p) { return p.Name.empty(); });
        if (record == rm::Persons.end()) {
            plat::Warning(where + ": all " + std::to_string(rm::PersonCount) +
                          " person records are taken; it and those after it are left out");
            return false;
        }
        const auto object = [&](int column, const char* key) {
            return IntCellIn(cell(column), 0, rm::SceneObjectCount, 0, where + " " + key);
        };
        record->Name = cell(2);
        record->ObjectWaste = object(3, "OBJECT_WASTE");
        record->ObjectIbtw1 = object(4, "OBJECT_IBTW1");
        record->ObjectSpeaking = object(5, "OBJECT_SPEAKING");
        record->ObjectIbtw2 = object(6, "OBJECT_IBTW2");
        return true;
    });
}
