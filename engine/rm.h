// The game's live state: texture slots, scene objects, cursors and hero sets, hot spots,
// persons, the speech in progress, the four scene rasters, the scene-entered flags, the
// script log, the hero, the verb coin and the halt state. Other units read and write these
// directly; they are created once at start and refilled or reset, never reallocated.
#pragma once
#include "engine/RangeArray.h"
#include "plat/clock.h"
#include "plat/image.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using TStringList = std::vector<std::string>;

// One loaded picture: its texture slot, and the alpha slot the software renderer uses.
struct TPictureSlot {
    int Picture = -1;
    int Alpha = -1;
};

// One texture slot.
struct TQBMPs {
    // The software renderer's copy; slots loaded from the same file in one scene load share it.
    std::shared_ptr<const plat::Image> Pixels;
    int Id = -1;                        // -1 = free
    bool Locked = false;                // survives the scene changes
    plat::Texture* Texture = nullptr;   // the hardware renderer's copy
    int TextureWidth = 0, TextureHeight = 0;   // rounded up to a power of two
    int Width = 0, Height = 0;
    bool Opaque = false;                // software picture without alpha: drawn by plain copy

    // The software picture; empty for a free slot and on the hardware back end.
    const plat::Image& Bitmap() const {
        static const plat::Image none;
        return Pixels ? *Pixels : none;
    }
};

// One animated object: a scene object, a cursor or one direction of a hero set.
struct TObjectAnimation {
    int AnimRow = -1;   // row in SGQAnimation; -1 = empty object
    bool Visible = false;
    std::array<TPictureSlot, 51> Frames{};
    bool Running = true;
    int Depth = 0;
    int X = 0, Y = 0;
    double PosX = 0, PosY = 0;
    int Frame = 0;
    int FrameCount = 0;
    int Fps = 0;            // frames per second x 1000
    int FpsVariation = 0;
    int CurrentFps = 0;
    int Speed = 0;
    plat::Tick LastTick = 0;
    TStringList Waypoints;        // "x,y,dx,dy" as the mover consumes them
    TStringList WaypointsGiven;   // as the table gives them
    int FrameWidth = 0, FrameHeight = 0;
    std::string Style;
    int HotX = 0, HotY = 0;       // cursors: the picture's pixel on the mouse position
    double Brightness = 255.0;
    double BrightnessTarget = 255.0;
    bool PlayerScaled = false;
    int Connected = 0;
    bool OneWay = false;
    bool StepSound = false;
    bool SceneBrightness = true;
    bool Scaled = false;
};

struct TQHotSpot {
    int Id = -1;   // value in the click raster; -1 = free
    int Number = 0;
    std::string Text;
    int Cursor = 0;
    int HelpX = 0, HelpY = 0;
    int Verbs = 0;   // 1 examine, 2 talk, 4 use
    std::string ClickText;
    int MouseOverObject = 0;
    bool Active = false;
    bool Person = false;
    int VisitScene = 0;
};

struct TQPerson {
    std::string Name;   // empty = free
    int ObjectWaste = 0, ObjectIbtw1 = 0, ObjectSpeaking = 0, ObjectIbtw2 = 0;
};

struct TQSpeaking {
    bool Active = false;
    std::string Text;
    int Duration = 0;
    plat::Tick StartTick = 0, MouthEndTick = 0, EndTick = 0, MouthTick = 0;
    int MouthFrame = 0;
    int MouthRate = 0;
    bool PersonSpeaks = false;
};

// A scene raster: W x H cells of bytes indexed [x][y]; empty until Allocate(). The cells lie
// column after column (x * H + y, like [x][y]), or with ByRows row after row (y * W + x) as
// the raster's file holds them, which lets a large raster be read without turning it.
template <int W, int H, std::uint8_t Initial, bool ByRowsLayout = false>
struct TRaster {
    static constexpr int Width = W;
    static constexpr int Height = H;
    static constexpr std::uint8_t InitialValue = Initial;
    static constexpr bool ByRows = ByRowsLayout;
    std::vector<std::uint8_t> Cells;

    static size_t Index(int x, int y) {
        return ByRows ? static_cast<size_t>(y) * W + x : static_cast<size_t>(x) * H + y;
    }
    void Allocate() { Cells.assign(static_cast<size_t>(W) * H, Initial); }
    bool Allocated() const { return !Cells.empty(); }
    static bool Inside(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }
    std::uint8_t& operator()(int x, int y) {
        assert(Inside(x, y) && Allocated());
        return Cells[Index(x, y)];
    }
    std::uint8_t operator()(int x, int y) const {
        assert(Inside(x, y) && Allocated());
        return Cells[Index(x, y)];
    }
    // The cell, or fallback outside the raster.
    std::uint8_t Get(int x, int y, std::uint8_t fallback) const {
        return Inside(x, y) && Allocated() ? Cells[Index(x, y)] : fallback;
    }
};

// The walk raster's columns are copied whole into the path search's grid.
using TWalkRaster = TRaster<160, 240, 0>;
using TDepthRaster = TRaster<800, 600, 100, true>;
using TClickRaster = TRaster<160, 120, 0>;
using TLightRaster = TRaster<160, 120, 255>;

struct TVerbCoin {
    bool Shown = false;
    bool HasTarget = false;
    int X = 0, Y = 0;
    TPictureSlot TalkIcon1;
    bool TalkOffered = false;
    TPictureSlot TalkIcon2, TalkIcon;
    TPictureSlot LookIcon1, LookIcon2, LookIcon;
    TPictureSlot UseIcon1, UseIcon2, UseIcon;
    bool ButtonHeld = false;
    int HotSpot = 0;
    int Item = 0;
};

struct TTextScroll {
    TStringList Lines;
    int StartY = 0;
    int Y = 0;
    double Position = 0;
    int X = 0;
    int LineHeight = 0;
    int TopLimit = 0;
    int BottomLimit = 0;
};

// The two puzzle records the engine itself reads (the scene loop of scene 13, the ambience of
// scene 35); the riddle handlers of the content own them and reset them at game start.
struct TRiddle11 {
    bool Fought = false;
};
struct TRiddle35 {
    bool LureRunning = false;
    bool AttendantPresent = false;
    bool DiskTaken = false;
    int Warnings = 0;
    bool HintPending = false;
    bool DiskNoticed = false;
};

namespace rm {

constexpr int TextureSlotCount = 1001;
constexpr int SceneObjectCount = 60;
constexpr int HotSpotCount = 20;
constexpr int PersonCount = 10;
constexpr int GameFlagCount = 101;

inline std::string ProjectFolder;      // ends in "/"
inline std::string ResFolder;          // ends in "/"
inline std::string RenamedAssetFile;   // what the last MapFileName renamed or unpacked

inline std::vector<TQBMPs> TextureSlots;   // 0..1000 once CreateLMPs ran
inline plat::Image ScratchPng, ScratchBitmap;

inline TPictureSlot BackgroundLeft, BackgroundRight;

// The fixed pictures of the loading screen, the bar and the screens, named after their files;
// loaded once at start and locked.
inline TPictureSlot PicLoading, PicRahmenOben, PicRahmenObenRechts, PicRahmenUnten, PicRahmenUntenRechts;
inline TPictureSlot PicPlayerBlack, PicSceneCommentSzeneUeberspringen, PicSceneCommentZurueckZumHauptmenue;
inline TPictureSlot PicPanelTop, PicPanelTopOV, PicPanelNormal, PicPanelNormalOV;
inline TPictureSlot PicPanelTopRight, PicPanelTopRightOV, PicPanelNormalRight, PicPanelNormalRightOV;
inline TPictureSlot PicOptionenObenRechts, PicOptionenObenRechtsOV;
inline TPictureSlot PicGUILargeTopLaden, PicGUILargeTopSpeichern, PicGUILargeBody, PicGUILargeBodyHighlight1,
    PicGUILargeBodyHighlight2, PicGUILargeBottom, PicGUILargeOK, PicGUILargeZurueck;
inline TPictureSlot PicGUIMenue, PicGUIMenueWeiterspielen, PicGUIMenueLaden, PicGUIMenueSpeichern,
    PicGUIMenueHauptmenue, PicGUIMenueBeenden;
inline TPictureSlot PicGUISmall, PicGUISmallJa, PicGUISmallNein;
// The box as a message with one OK button (a save that failed), and that button lit.
inline TPictureSlot PicGUISmallMeldung, PicGUISmallOK;
inline std::array<TPictureSlot, 10> PicSavePreviews;   // one per save slot 0-9
inline TPictureSlot PicSaveSystemAktuell, PicSaveSystemOldPicLeer;
inline RangeArray<TObjectAnimation, 1, 60> SceneObjects;
inline RangeArray<TObjectAnimation, 1, 14> Cursors;
inline RangeArray<TObjectAnimation, 1, 8> HeroWalk, HeroStanding, HeroSpeakingHead;
inline RangeArray<TObjectAnimation, 1, 40> HeroSpeakingBody, HeroProbengeraet;
inline RangeArray<TQHotSpot, 1, 20> HotSpots;
inline RangeArray<TQPerson, 1, 10> Persons;
inline TQSpeaking Speaking;

inline TWalkRaster WalkRaster;
inline TDepthRaster DepthRaster;
inline TClickRaster ClickRaster;
inline TLightRaster LightRaster;
inline int RasterCellSize = 0, RasterColumns = 0, RasterRows = 0;

inline int CurrentScene = 0;   // scene number - 1
inline std::array<bool, GameFlagCount> GameFlags{};
inline bool SceneLoading = false;
inline int LoadingStep = 0;
inline plat::Tick LoadingStepTick = 0;
inline std::string LoadingText;

inline int HeroX = 0, HeroY = 0;
inline double HeroPosX = 0, HeroPosY = 0;
inline int HeroSampleX = 0, HeroSampleY = 0;
inline int HeroDirection = 0;
inline int HeroScale = 0;
inline int HeroFrame = 0;
inline int HeroFrameCount = 0;
inline plat::Tick HeroFrameTick = 0;
inline int HeroIdleFrame = 0;
inline int HeroIdleFrameCount = 0;
inline plat::Tick HeroIdleTick = 0;
inline int HeroIdleInterval = 0;
inline bool HeroHidden = false;
inline bool HeroAtDevice = false;

inline int CursorKind = 0;
inline bool HelpOverlay = false;
inline std::string MouseOverText, ItemMouseOverText;
inline TVerbCoin VerbCoin;

inline int SceneChangeHalt = 0;
inline int ScriptHalt = 0;
inline int EffectiveHalt = 0;
inline plat::Tick SleepStartTick = 0;
inline int DialogColor = 0;
inline int MixerFaderMSec = 0;
inline double SceneBrightness = 0;
inline double SceneBrightnessTarget = 0;
inline double SceneFadeSpeed = 0;
inline plat::Tick FrameTick = 0;
inline bool GamePaused = false;

inline TStringList ScriptStateList;   // the script log
// Items, the inventory, is declared with its types in engine/QItems.h.
inline TTextScroll TextScroll;
inline TRiddle11 Riddle11;
inline TRiddle35 Riddle35;

void CreateLMPs();
void FreeLMPs();
void CreateObjectWaypointLists();
void FreeObjectWaypointLists();
void CreateScriptStateList();
void FreeScriptStateList();
void ResetGameFlags();
void UpdateHaltState();

// One step of a brightness fade (elapsed / 4 per ms) towards target. Only the ends 0 and 255
// clamp: a target in between is passed and then circled, as the scripts rely on.
double BrightnessStep(double brightness, double target, unsigned elapsedMs);

// Appends an executed line to the script log when the log takes it: longer than five
// characters, starting with "SCRIPT", and not equal to the last entry.
void LogScriptLine(const std::string& line);

// The compass word ("E", "NE", "N", "NW", "W", "SW", "S", "SE") of the direction from the
// hero to (x, y), and of the initial direction, for the turn that precedes a walk.
std::string DirectionName(int x, int y);
std::string InitialDirectionName(int x, int y);

// Strictly inside the rhombus of the four corners (left, top, right, bottom)?
bool InRhombus(int px, int py, int leftX, int leftY, int topX, int topY, int rightX, int rightY, int bottomX,
               int bottomY);
// The verb coin's three verbs around its centre (VerbCoin.X, VerbCoin.Y): talk above, use
// below, look beside it on the side the settings' orientation gives.
bool InMouthVerb(int x, int y);
bool InEyeVerb(int x, int y);
bool InHandVerb(int x, int y);

} // namespace rm
