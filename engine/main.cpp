/*
 * Starts the game, runs it and shuts it down. RunZorvandel reads the settings, opens sound, save
 * system and window, ties input to QGame2Form, runs one shared message loop and cleans up after it
 * returns. FormActivate sets a timer whose handler creates the renderer and loads the first
 * pictures; the editor then loads the whole project at once, while the game leaves that to an idle
 * handler. Scenes, animations and hotspots are copied from numbered blocks of the built-in table
 * into StorageForm's grids, and the hero loaders take their folders and file names from the
 * animation grid. So the order matters: settings before sound, renderer before textures, animation
 * grid before hero pictures.
 */
#include "engine/main.h"

#include "engine/QCryptedFilenames.h"
#include "engine/QDialog.h"
#include "engine/QInstallation.h"
#include "engine/QItems.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/mainView.h"
#include "engine/QObjektInspektor.h"
#include "engine/QSaveSystem.h"
#include "engine/QScene.h"
#include "engine/QSound.h"
#include "engine/QSoundManagement.h"
#include "engine/global.h"
#include "engine/qgame2.h"
#include "engine/qgame2Movement.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/files.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/paths.h"
#include "plat/strings.h"
#include "plat/textfile.h"
#include "plat/zip.h"

#include <cstdio>

TMainForm MainForm;

namespace {

const char* const ApplicationTitle = "Zorvandel - Die Spur im Nebeltal";
// Serves three purposes: the key into the table of stored names, the path to map, and, by its last
// part, the name of the member inside the ZIP archive.
const char* const DialogTablePath = "dialog\\QDialog.csv";
// Counted from 1 like the scene blocks; OpenProjectComplete subtracts 1 before it calls LoadScene.
constexpr int DefaultStartScene = 43;

// Block numbers of the built-in table.
int SceneBlock(int n) { return n + ProjectSceneBlockBase; }
// n counts from 1 here too, as the loops over ANIMCOUNT and HOTSPOTCOUNT do.
int AnimBlock(int n) { return n + ProjectAnimBlockBase; }
int HotspotBlock(int n) { return n + ProjectHotspotBlockBase; }

// The fallback stands in only for a missing key or block. A key that is present with an empty
// value gives the empty text, so a caller that wants a default for that case too must test the
// result itself.
std::string Value(int block, const std::string& key, const char* fallback = "") {
    return global::ReadProjectString(nullptr, block, "", key, fallback);
}

// A missing count reads as empty text and becomes 0, so the loops from 1 to the count simply do
// not run.
int Count(int block, const std::string& key) { return plat::IntOr(Value(block, key), 0); }

// Rows are appended below the last one, except into a freshly cleared grid, whose one
// empty row takes the first.
int NewRow(TStringGrid& grid) {
    // Column 0 of the first row tells a cleared grid from a filled one, so each row needs text in
    // its first cell. After ResetGrid the first call returns row 0 and leaves the count at 1; the
    // second raises it to 2 and returns row 1.
    if (!grid.Cell(0, 0).empty()) grid.SetRowCount(grid.RowCount() + 1);
    return grid.RowCount() - 1;
}

// The cells must be in column order and match the width given to ResetGrid; a waypoint row, for
// example, has 7 cells for 7 columns.
void AddRow(TStringGrid& grid, const std::vector<std::string>& cells) {
    const int row = NewRow(grid);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) grid.SetCell(c, row, cells[c]);
}

// Leaves exactly one empty row, the state that NewRow recognises as a fresh grid.
void ResetGrid(TStringGrid& grid, int cols) {
    TStorageForm::ClearStringGrid(grid);
    grid.SetColCount(cols);
    grid.SetRowCount(1);
}

// Has to run before FillAnimations and FillHotspots: it clears the object list and the action
// grid, which those two only append to.
void FillScenes() {
    auto& s = StorageForm;
    QObjektInspektorForm.CBObjects.Clear();
    const int sceneCount = Count(1, "SCENECOUNT");
    ResetGrid(s.SGQScene, 18);
    ResetGrid(s.SGQObject, 19);
    ResetGrid(s.SGQWaypoint, 7);
    ResetGrid(s.SGQHotSpotList, 3);
    // Cleared here although its rows come from FillHotspots; run after that function, this line
    // would wipe the actions.
    ResetGrid(s.SGQActionList, 4);
    ResetGrid(s.SGQPersonList, 7);
    QGame2Form.CBScenes.Clear();
    QSoundManagementForm.CBScenes.Clear();

    // The order is that of grid columns 1 to 16. Column 0 holds the scene key and column 17 the
    // horizon height, which makes the 18 columns set above; a new key needs a wider grid and
    // shifts the columns behind it.
    static const char* const SceneKeys[] = {
        "NAME",           "BACKGROUND_FILENAME", "WSC_FILENAME",  "DSC_FILENAME",  "DEPTH_FILENAME",
        "CSC_FILENAME",   "MUSIC_FILENAME",      "ATMO_FILENAME", "LSC_FILENAME",  "LIGHT_FILENAME",
        "STEP_FILENAME",  "MUSIC_VOLUME",        "ATMO_VOLUME",   "STEP_VOLUME",   "OTHER_VOLUME",
        "CLICK_FILENAME"};
    // Object columns 2.. in grid order, with their defaults.
    static const std::pair<const char*, const char*> ObjectKeys[] = {
        {"_NAME", ""},           {"_ANIMATIONNR", ""},       {"_DEPTH", ""},        {"_POSITIONX", ""},
        {"_POSITIONY", ""},      {"_STYLE", ""},             {"_FPS", ""},          {"_SPEED", "0"},
        {"_VISIBLE", "TRUE"},    {"_FPS_VARIATION", "0"},    {"_BRIGHTNESS", "255"}, {"_PLAYERSCALED", "FALSE"},
        {"_CONNECTED_X", "0"},   {"_ONEWAY", "FALSE"},       {"_STEPSOUND", "FALSE"}, {"_SCENEBRIGHTNESS", "TRUE"},
        {"_SCALED", "FALSE"}};

    for (int n = 1; n <= sceneCount; ++n) {
        const int b = SceneBlock(n);
        const std::string sceneKey = "scene" + std::to_string(n);
        std::vector<std::string> row{sceneKey};
        for (const char* k : SceneKeys) row.push_back(Value(b, k));
        // Read apart from the loop because it is the one scene value with a default other than
        // empty text.
        row.push_back(Value(b, "HORIZON_HEIGHT", "200"));
        AddRow(s.SGQScene, row);

        // Refers to the NAME cell inside row, so row must not grow or shrink while name is in use.
        const std::string& name = row[1];
        QObjektInspektorForm.CBObjects.Add(name + "   :QScene");
        QGame2Form.CBScenes.Add(name);
        QSoundManagementForm.CBScenes.Add(name);

        // Objects have no blocks of their own: they are keys of the scene's block with the number
        // in the name, such as QOBJECT2_NAME for the second one.
        const int objects = Count(b, "QOBJECTCOUNT");
        for (int q = 1; q <= objects; ++q) {
            const std::string obj = "QOBJECT" + std::to_string(q);
            // Scene key and object number together identify an object; its waypoint rows repeat
            // both so that they can be matched to it.
            std::vector<std::string> orow{sceneKey, std::to_string(q)};
            for (const auto& [suffix, fallback] : ObjectKeys) orow.push_back(Value(b, obj + suffix, fallback));
            AddRow(s.SGQObject, orow);

            // The count key has no underscore while the waypoint keys do: object 2 has
            // QOBJECT2WAYPOINTCOUNT, but QOBJECT2_WP1X for its first waypoint.
            const int waypoints = Count(b, obj + "WAYPOINTCOUNT");
            for (int k = 1; k <= waypoints; ++k) {
                const std::string wp = obj + "_WP" + std::to_string(k);
                AddRow(s.SGQWaypoint, {sceneKey, std::to_string(q), std::to_string(k), Value(b, wp + "X", "0"),
                                       Value(b, wp + "Y", "0"), Value(b, wp + "X_VARIATION", "0"),
                                       Value(b, wp + "Y_VARIATION", "0")});
            }
        }
        const int hotspots = Count(b, "QHOTSPOTCOUNT");
        for (int k = 1; k <= hotspots; ++k)
            AddRow(s.SGQHotSpotList, {sceneKey, std::to_string(k), Value(b, "QHOTSPOT" + std::to_string(k))});
        const int persons = Count(b, "QPERSONCOUNT");
        for (int k = 1; k <= persons; ++k) {
            const std::string p = "QPERSON" + std::to_string(k);
            AddRow(s.SGQPersonList, {sceneKey, std::to_string(k), Value(b, p + "_NAME"), Value(b, p + "_OBJECT_WASTE"),
                                     Value(b, p + "_OBJECT_IBTW1"), Value(b, p + "_OBJECT_SPEAKING"),
                                     Value(b, p + "_OBJECT_IBTW2")});
        }
    }
}

// Grid row n - 1 holds animation n, with its file name in column 2 and its alpha file name in
// column 3. LoadHeroFrame and LoadPlayerAnimations rely on these positions and on fixed row
// numbers.
void FillAnimations() {
    auto& grid = StorageForm.SGQAnimation;
    const int animCount = Count(1, "ANIMCOUNT");
    ResetGrid(grid, 10);
    static const char* const AnimKeys[] = {"NAME",        "FILENAME",   "ALPHACHANNEL_FILENAME",
                                           "FPS",         "LOOP",       "FRAMEHEIGHT",
                                           "FRAMEWIDTH",  "BOTTOMDISTANCE", "FRAMECOUNT"};
    for (int n = 1; n <= animCount; ++n) {
        const int b = AnimBlock(n);
        std::vector<std::string> row{"anim" + std::to_string(n)};
        for (const char* k : AnimKeys) row.push_back(Value(b, k));
        // Column 9 is FRAMECOUNT. Testing the cell instead of passing "1" as the fallback also
        // covers a key that is present but empty.
        if (row[9].empty()) row[9] = "1";
        AddRow(grid, row);
        // Added behind the scene names that FillScenes put into the same list.
        QObjektInspektorForm.CBObjects.Add(row[1] + "   :QAnimation");
    }
}

// Writes one hotspot row each and, into the shared action grid, one row per script line. The
// action grid is not reset here but in FillScenes.
void FillHotspots() {
    auto& s = StorageForm;
    const int hotspotCount = Count(1, "HOTSPOTCOUNT");
    ResetGrid(s.SGQHotspot, 11);
    for (int n = 1; n <= hotspotCount; ++n) {
        const int b = HotspotBlock(n);
        const std::string number = std::to_string(n);
        // Kept in a variable because it is both a column of the hotspot row and the key prefix of
        // the click script's lines.
        const std::string click = Value(b, "CLICK");
        AddRow(s.SGQHotspot, {number, Value(b, "TEXT"), Value(b, "CURSOR"), Value(b, "MENU"), click,
                              Value(b, "ON_MOUSEOVER_OBJECT", "0"), Value(b, "ACTIVE"), Value(b, "PERSON"),
                              Value(b, "VISITSCENE", "0"), Value(b, "CURSORX", "-100"), Value(b, "CURSORY", "-100")});
        // The click family is named by the CLICK value; examine and talk have fixed names.
        const std::pair<std::string, const char*> families[] = {
            {click, "CLICK"}, {"ACTION_UNTERSUCHEN", "UNTERSUCHEN"}, {"ACTION_REDEN", "REDEN"}};
        for (const auto& [family, verb] : families) {
            // If CLICK holds ACTION_X and ACTION_XCOUNT is 2, the values of ACTION_X1 and
            // ACTION_X2 become two rows with the verb CLICK. A family without a count adds none.
            const int lines = Count(b, family + "COUNT");
            for (int k = 1; k <= lines; ++k)
                AddRow(s.SGQActionList, {"HOTSPOT", number, verb, Value(b, family + std::to_string(k))});
        }
    }
}

} // namespace

// The loop is built at the first call and lives until the program ends, so it outlasts the event
// source that RunZorvandel owns.
plat::EventLoop& MessageLoop() {
    static plat::EventLoop loop;
    return loop;
}

// Kinds other than 0, 1 and 2 do nothing. A full load calls them in rising order, because kind 0
// clears lists that the others append to.
void TMainForm::OpenProjectScripts(int kind) {
    switch (kind) {
    case 0: FillScenes(); break;
    case 1: FillAnimations(); break;
    case 2: FillHotspots(); break;
    default: break;
    }
}

// Reads the dialog table into StorageForm.SGDialog. A file that cannot be used is not fatal: it
// gives a warning, and lines stays empty.
void TMainForm::LoadDialogFile() {
    // The stored table is a ZIP archive, unpacked in memory; a project folder without Res/
    // (the name table does not know the file) holds it as plain text.
    const bool stored = !QCryptedFilenames::StoredNameOf(DialogTablePath).empty();
    const std::string path = QCryptedFilenames::MapFileName(DialogTablePath);
    std::string error;
    auto bytes = plat::ReadFileBytes(path, &error);
    std::vector<std::string> lines;
    // Only a table listed in the name table is reported as damage to the installation; for a plain
    // project file the warning is enough.
    const auto damaged = [&](const std::string& why) {
        plat::Warning(path + ": the dialog table " + why + "; the game runs without dialogs");
        if (stored) QInstallation::ReportDamaged(DialogTablePath);
    };
    if (!bytes) {
        damaged("cannot be read (" + error + ")");
    } else if (plat::IsZipData(*bytes)) {
        // The size limit bounds what is unpacked into memory. An archive without a member named
        // QDialog.csv, or with one that fails to unpack, goes to damaged below.
        auto member = plat::ReadZipMemberFromMemory(*bytes, plat::FileNamePart(DialogTablePath),
                                                    QCryptedFilenames::MaxTableSize, &error);
        if (member)
            lines = plat::SplitLines(*member);
        else
            damaged("cannot be unpacked (" + error + ")");
    } else if (stored) {
        // Plain text is accepted only when the name table does not know the file. A stored table
        // without ZIP data counts as damaged and is not read as text.
        damaged("is not a ZIP archive");
    } else {
        lines = plat::SplitLines(*bytes);
    }
    // Reached on the failure paths too, then with no lines, so the grid is set from an empty
    // table.
    TStorageForm::LinesIntoStringGrid(QDialog::ValidDialogRows(lines, path), StorageForm.SGDialog, 19);
}

// Returns a scene number from 1 to sceneCount, or the default. The last matching argument decides:
// "/startscene=12" gives 12, but followed by "/STARTSCENE=0" the result is 43, as the bad value
// also cancels the good one before it.
int StartSceneFromArguments(const std::vector<std::string>& arguments, int sceneCount) {
    static const std::string Prefix = "/STARTSCENE=";
    int scene = DefaultStartScene;
    for (const std::string& arg : arguments) {
        // Upper-casing the start of the argument makes the prefix match in either case. An
        // argument shorter than the prefix yields a shorter piece, which cannot match and is
        // skipped.
        if (plat::UpperCase(arg.substr(0, Prefix.size())) != Prefix) continue;
        const std::string number = arg.substr(Prefix.size());
        auto n = plat::ParseInt(number);
        if (n && *n >= 1 && *n <= sceneCount) {
            scene = *n;
        } else {
            plat::Warning("\"" + arg + "\": no scene between 1 and " + std::to_string(sceneCount) +
                          "; starting in scene " + std::to_string(DefaultStartScene));
            scene = DefaultStartScene;
        }
    }
    return scene;
}

// Has to run before the sound system starts and before any test of the editor flag, since
// ReadConfigFile fills GameConfig here.
void TMainForm::FormCreate() {
    firstActivation_ = true;
    plat::DeleteFileIfExists(plat::ProgramFolder() + "Debug.log");
    global::DebugLog("Zorvandel-Version 0.3a, 21.02.2006");
    global::DebugLog(std::string(50, '#'));
    global::DebugLog("");
    global::DebugLog("ReadConfigFile");
    global::ReadConfigFile();
}

void TMainForm::FormActivate(const std::vector<std::string>& arguments) {
    // Lets the body run once after FormCreate; a later activation must not start the timer again.
    if (!firstActivation_) return;
    firstActivation_ = false;
    const int sceneCount = plat::IntOr(global::LookupProjectValue(1, "SCENECOUNT", "0"), 0);
    // ProjectSceneCount steps in as the upper bound when the table gives no positive SCENECOUNT; a
    // bound of 0 would reject every requested scene.
    StartScene = StartSceneFromArguments(arguments, sceneCount > 0 ? sceneCount : ProjectSceneCount);
    if (global::GameConfig.Editor) {
        Left = 10;
        Top = 10;
        QObjektInspektorForm.Top = 150;
        AutoStartGame = false;
        QGame2Form.LBActionScripts.Visible = true;
    } else {
        AutoStartGame = true;
    }
    global::DebugLog("StartTimer");
    // The renderer and the pictures are left to Timer1Timer, which the message loop calls, so
    // little is loaded before the loop runs.
    MessageLoop().StartTimer(100, [this] { Timer1Timer(); });
}

// Second half of the start. The lists and flags of rm are set up first, then the renderer, then
// the first textures; after that, the editor and the game part ways.
void TMainForm::Timer1Timer() {
    QObjektInspektorForm.Visible = true;
    global::DebugLog("CreateSceneDimensions");
    QSceneForm.CreateSceneDimensions();
    global::DebugLog("CreateLMPs");
    rm::CreateLMPs();
    rm::CreateObjectWaypointLists();
    rm::CreateScriptStateList();
    rm::ResetGameFlags();

    // Must be set before the next call, which creates the interface for the chosen back end.
    gfxWrapper::UseDirect3D = global::GameConfig.DirectX;
    global::DebugLog("gfxWrapper_CreateGraphicsInterface");
    if (!gfxWrapper::gfxWrapper_CreateGraphicsInterface()) {
        // Nothing can be shown without a renderer: end now rather than load against nothing.
        plat::Warning("the renderer cannot be created; the game ends");
        // Quit ends Run, and RunZorvandel then goes through its normal clean-up; the return keeps
        // the lines below from loading textures without a renderer.
        MessageLoop().Quit();
        return;
    }
    global::DebugLog("PreOpenProject");
    PreOpenProject();

    if (global::GameConfig.Editor) {
        OpenProjectComplete();
        // The shell and its windows wait for the author; "> Game2 <" starts the game loop.
        Visible = true;
        // In the editor everything is loaded by now, so the idle time goes to the editor's own
        // handler and not to the loading steps.
        MessageLoop().SetIdleHandler(mainView::EditorIdle);
        return;
    }
    HideSystemCursor();
    // Step and start tick are set before the handler is installed, so its first call finds loading
    // at step 0 with a fresh time.
    rm::LoadingStep = 0;
    rm::LoadingStepTick = plat::GetTickCount();
    MessageLoop().SetIdleHandler([] { QGame2Form.AppEventsIdleLoading(); });
    gfxDisplay::Show();
}

// Loads the whole project in one go, as the editor needs it. The grids come first, then the hero
// pictures, which look up their files in the animation grid, and last the start scene.
void TMainForm::OpenProjectComplete() {
    rm::SceneLoading = true;
    OpenProjectScripts(0);
    OpenProjectScripts(1);
    OpenProjectScripts(2);
    QGame2Form.CBScenes.Select(0);
    QSoundManagementForm.CBScenes.Select(0);
    LoadPlayerAnimations();
    // StartScene counts from 1 and the scene index from 0, so scene 43 is loaded as index 42.
    QSceneForm.LoadScene(StartScene - 1);
    QSoundManagementForm.CBScenes.Select(StartScene - 1);
    QObjektInspektorForm.CBObjects.Select(0);
}

void TMainForm::HideSystemCursor() {
    // The game draws its own cursor; with the sound-management window beside a windowed game
    // the system cursor stays for that window.
    if (global::GameConfig.SoundManagement && !global::GameConfig.FullScreen)
        QSoundManagementForm.Visible = true;
    else
        gfxDisplay::GameWindow().ShowSystemCursor(false);
}

void TMainForm::Button1Click() { StorageForm.Visible = true; }

// Works in one direction only: it sets the borderless top-left state, and a second call changes
// nothing.
void TMainForm::ToggleFullScreenControls() {
    Borderless = true;
    Left = 0;
    Top = 0;
}

void TMainForm::Button3Click() {
    gfxDisplay::Show();
    global::DebugLog("InitialiseGameLoop");
    QGame2Form.InitialiseGameLoop();
}

bool TMainForm::FormCloseQuery() {
    global::DebugLog("CheckOut!");
    return true;
}

// Also called when the game window could not be opened. Timer1Timer has not created the lists of
// rm by then, so the Free functions must accept lists that were never made.
void TMainForm::FormDestroy() {
    rm::FreeLMPs();
    rm::FreeObjectWaypointLists();
    rm::FreeScriptStateList();
    QSaveSystem::SaveSystem_Free();
    QSound::CloseSoundsystem();
}

int RunZorvandel(int argc, char** argv) {
    global::DebugLog(ApplicationTitle);
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
    // Tick and date-time are taken together because GameTime adds the ticks since StartTick to
    // StartDateTime; setting one without the other would shift the time it gives.
    global::StartTick = plat::GetTickCount();
    global::StartDateTime = plat::Now();
    global::RemoveLeftoverTemporaries();
    // Before the settings are read: their notice joins the installation's.
    QInstallation::CheckInstallation(rm::ResFolder);

    MainForm.FormCreate();
    global::DebugLog("AddFontResource End");
    global::DebugLog("CreateForms A");
    global::DebugLog("InitialiseSoundsystem");
    QSound::InitialiseSoundsystem(global::GameConfig.SoftwareMixing);
    QSaveSystem::InitialiseSaveSystem();
    // The music begins before the window opens and plays while the game loads; the editor starts
    // without it.
    if (!global::GameConfig.Editor) {
        global::DebugLog("PlayIntroMusic");
        QSound::PlayMusic(QCryptedFilenames::MapFileName("music\\Zorvandel 2te master.ogg"), QSound::Music1,
                          QSound::Music2, 200, 0);
        QSound::StartIntroMusic();
    }
    global::DebugLog("CreateForms B");
    // Without a window there is no loop to run: sound and save system are released and the exit
    // code is 1. The renderer is created only later, in Timer1Timer, so it is not closed here.
    if (!gfxDisplay::OpenGameWindow()) {
        MainForm.FormDestroy();
        return 1;
    }
    if (global::GameConfig.FullScreen) gfxDisplay::GameWindow().ShowSystemCursor(false);

    std::string error;
    auto events = plat::OpenSdlEventSource(&error);
    if (!events) plat::Warning("window messages cannot be read: " + error);
    // The loop gets a bare pointer while events keeps ownership, so events must live until the
    // source is detached below. If opening failed the pointer is null and the program carries on
    // after the warning.
    MessageLoop().SetEventSource(events.get());
    plat::InputHandlers handlers;
    handlers.Window = [](plat::WindowMessage m) {
        if (m == plat::WindowMessage::Close) MessageLoop().Quit();
    };
    handlers.MouseDown = [](plat::MouseButton b) {
        // In the editor with the help icon on the pointer, the press is swallowed, so that placing
        // the icon does not also act on the game beneath it.
        if (global::GameConfig.Editor && MainForm.HelpIconPen) return; // the release places the icon
        QGame2Form.MyMouseDown(static_cast<int>(b));
    };
    handlers.MouseUp = [](plat::MouseButton b) {
        if (global::GameConfig.Editor && MainForm.HelpIconPen) {
            const plat::Point p = gfxDisplay::Pointer();
            QGame2Form.Spielhilfe_WriteHotSpot(p.X, p.Y);
            return;
        }
        // One release is passed on twice, first as a click and then as button up.
        QGame2Form.MyClick(static_cast<int>(b));
        QGame2Form.MyMouseUp(static_cast<int>(b));
    };
    handlers.MouseMove = [] { QGame2Form.MyMouseMove(); };
    handlers.KeyDown = [](plat::Key k) { QGame2Form.FormKeyDown(k); };
    handlers.KeyUp = [](plat::Key k) { QGame2Form.FormKeyUp(k); };
    MessageLoop().SetInputHandlers(std::move(handlers));
    // The movement code and the sound window call out through these function variables, which are
    // therefore filled before the loop runs.
    qgame2Movement::ProcessMessages = [] { MessageLoop().ProcessMessages(); };
    QSoundManagementForm.GameSceneChange = [] { QGame2Form.CBScenesChange(); };
    qgame2Movement::PlayStepSound = [](int level, int pan) { QSound::PlayStepSound(level, pan); };
    qgame2Movement::StepVolume = [] { return QSound::StepVolume; };

    // Skips the program name. With argc 3 this gives two arguments; with argc 0 the range is empty
    // and does not start past its end.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    MainForm.FormActivate(arguments);
    MessageLoop().Run();

    MainForm.FormCloseQuery();
    mainView::Close();
    MainForm.FormDestroy();
    // The loop is static and outlives this function, so it must let go of the source before events
    // is destroyed on return.
    MessageLoop().SetEventSource(nullptr);
    // Comes after FormDestroy and the closing of the main view, so the renderer is the last of
    // them to go.
    gfxWrapper::gfxWrapper_Close();
    return 0;
}

// ---- The pictures that stay loaded for the whole run --------------------------------------

namespace {

struct FixedPicture {
    const char* File;
    int Width, Height;
    // Passed on unchanged to LoadTexture: empty, the word "yes", or the name of a separate alpha
    // file, as for player_black.bmp.
    const char* AlphaMarker;
    // Points to a slot that lives in rm; the table entry does not own it.
    TPictureSlot* Slot;
};

// Stem and Frames together give the file names: zeiger_normal with 8 frames means
// zeiger_normal1.jpg to zeiger_normal8.jpg, each with a partner such as zeiger_normal1alpha.jpg.
struct CursorSet {
    const char* Stem;
    int Frames;
    // At 12000, or 12 frames per second, a cursor of 8 frames takes two thirds of a second for one
    // round.
    int Rate;   // frames per second x 1000
    int HotX, HotY;
    int Size;
};

// Cursor kind k is element k - 1. Kind 12 is a second copy of kind 6.
const CursorSet CursorSets[14] = {
    {"zeiger_normal", 8, 6000, 1, 1, 32},           {"zeiger_highlighted", 1, 6000, 1, 1, 32},
    {"zeiger_exitright", 8, 12000, 8, 8, 32},       {"zeiger_exitleft", 8, 12000, 2, 8, 32},
    {"zeiger_exitdown", 8, 12000, 8, 8, 32},        {"zeiger_exitup", 8, 12000, 8, 8, 32},
    {"zeiger_hourglass", 8, 12000, 8, 8, 32},       {"zeiger_exitright_green", 8, 12000, 8, 8, 32},
    {"zeiger_exitleft_green", 8, 12000, 2, 8, 32},  {"zeiger_exitdown_green", 8, 12000, 8, 8, 32},
    {"zeiger_exitup_green", 8, 12000, 8, 8, 32},    {"zeiger_exitup", 8, 12000, 8, 8, 32},
    {"spielhilfe_hotspot", 12, 12000, 8, 8, 64},    {"spielhilfe_hotspot_green", 12, 12000, 8, 8, 64},
};

constexpr int HeroWidth = 126, HeroHeight = 230;
// The id passed for most pictures here; the walking pictures use 0 to 7 and the standing ones 8 to
// 15.
constexpr int FixedId = 1000;

void LoadFixed(const FixedPicture& p) {
    gfxWrapper::LoadTexture(true, FixedId, p.File, p.AlphaMarker, p.Slot->Picture, p.Slot->Alpha, p.Width, p.Height);
}

// Frame n of a hero animation: the folder comes from the direction's row, the file name
// pattern from the set's base row ("frame001.bmp" -> "frameNNN.bmp").
void LoadHeroFrame(TObjectAnimation& set, int frame, const std::string& folder, int baseRow, int id) {
    const auto& g = StorageForm.SGQAnimation;
    // Columns 2 and 3 are the file name and the alpha file name written by FillAnimations, so the
    // grid must be filled before any hero frame is loaded.
    const std::string& base = g.Cell(2, baseRow);
    const std::string& alphaBase = g.Cell(3, baseRow);
    const std::string picture = QScene::AnimationFrameName(folder, base, frame);
    const std::string alpha =
        alphaBase.empty() ? std::string() : QScene::AnimationAlphaName(folder, base, alphaBase, frame);
    // Frames are numbered from 1 in file names and from 0 in the array.
    TPictureSlot& slot = set.Frames[frame - 1];
    gfxWrapper::LoadTexture(true, id, picture, alpha, slot.Picture, slot.Alpha, HeroWidth, HeroHeight);
    // Taking the maximum keeps the count right in whatever order frames arrive; loading frame 2
    // after frame 5 leaves it at 5.
    set.FrameCount = std::max(set.FrameCount, frame);
    set.FrameWidth = HeroWidth;
    set.FrameHeight = HeroHeight;
}

std::string FolderOfRow(int row) { return "anims\\" + StorageForm.SGQAnimation.Cell(0, row) + "\\"; }

} // namespace

// Reads nothing from the grids, so it can run before the project tables are loaded; it does need
// the renderer.
void TMainForm::PreOpenProject() {
    global::DebugLog("Loading First Bitmaps");
    const FixedPicture pictures[] = {
        {"gfxmisc\\loading.png", 256, 64, "", &rm::PicLoading},
        {"gfxmisc\\Rahmen_oben.png", 512, 53, "yes", &rm::PicRahmenOben},
        {"gfxmisc\\Rahmen_obenrechts.png", 293, 53, "yes", &rm::PicRahmenObenRechts},
        {"gfxmisc\\Rahmen_Unten.png", 512, 53, "yes", &rm::PicRahmenUnten},
        {"gfxmisc\\Rahmen_Untenrechts.png", 293, 53, "yes", &rm::PicRahmenUntenRechts},
    };
    for (const auto& p : pictures) LoadFixed(p);
    global::DebugLog("LoadCursors");
    LoadCursors();
}

void TMainForm::LoadCursors() {
    for (int k = 1; k <= 14; ++k) {
        // Kinds run from 1 to 14 and index rm::Cursors directly, while the table starts at 0;
        // element 0 of rm::Cursors is not filled here.
        const CursorSet& c = CursorSets[k - 1];
        TObjectAnimation& cursor = rm::Cursors[k];
        for (int n = 1; n <= c.Frames; ++n) {
            const std::string stem = std::string("gfxmisc\\") + c.Stem + std::to_string(n);
            TPictureSlot& slot = cursor.Frames[n - 1];
            gfxWrapper::LoadTexture(true, FixedId, stem + ".jpg", stem + "alpha.jpg", slot.Picture, slot.Alpha, c.Size,
                                    c.Size);
        }
        cursor.FrameCount = c.Frames;
        cursor.Fps = c.Rate;
        cursor.CurrentFps = c.Rate;
        cursor.HotX = c.HotX;
        cursor.HotY = c.HotY;
        cursor.FrameWidth = c.Size;
        cursor.FrameHeight = c.Size;
        cursor.Frame = 0;
    }
    // Starts with the first set of the table, zeiger_normal.
    rm::CursorKind = 1;
}

void TMainForm::LoadPlayerAnimations() {
    for (int n = 1; n <= 12; ++n)
        for (int d = 1; d <= 8; ++d) LoadHeroFrame(rm::HeroWalk[d], n, FolderOfRow(d - 1), 0, d - 1);

    // Standing pictures: one per direction, named by the row's own file names.
    const std::pair<int, int> standing[] = {{1, 32}, {3, 30}, {2, 31}, {4, 8}, {5, 9}, {6, 35}, {7, 33}, {8, 34}};
    // Ids go up in the order of the list above, not by direction: direction 1 gets 8, direction 3
    // gets 9 and direction 2 gets 10. Reordering the list would change them.
    int id = 8;
    for (const auto& [direction, row] : standing) {
        const auto& g = StorageForm.SGQAnimation;
        const std::string folder = FolderOfRow(row);
        const std::string alpha = g.Cell(3, row).empty() ? std::string() : folder + g.Cell(3, row);
        TObjectAnimation& set = rm::HeroStanding[direction];
        gfxWrapper::LoadTexture(true, id++, folder + g.Cell(2, row), alpha, set.Frames[0].Picture,
                                set.Frames[0].Alpha, HeroWidth, HeroHeight);
        // A standing set is a single picture, so its count is set outright and not raised as in
        // LoadHeroFrame.
        set.FrameCount = 1;
        set.FrameWidth = HeroWidth;
        set.FrameHeight = HeroHeight;
    }

    const FixedPicture pictures[] = {
        {"gfxmisc\\player_black.bmp", 126, 230, "gfxmisc\\player_white.bmp", &rm::PicPlayerBlack},
        {"gfxmisc\\SceneComment_SzeneUeberspringen.png", 128, 16, "yes", &rm::PicSceneCommentSzeneUeberspringen},
        {"gfxmisc\\SceneComment_ZurueckZumHauptmenue.png", 256, 16, "yes", &rm::PicSceneCommentZurueckZumHauptmenue},
        {"gfxmisc\\PanelTop.png", 512, 32, "yes", &rm::PicPanelTop},
        {"gfxmisc\\PanelTopOV.png", 512, 32, "yes", &rm::PicPanelTopOV},
        {"gfxmisc\\PanelNormal.png", 512, 32, "yes", &rm::PicPanelNormal},
        {"gfxmisc\\PanelNormalOV.png", 512, 32, "yes", &rm::PicPanelNormalOV},
        {"gfxmisc\\PanelTopRight.png", 256, 32, "yes", &rm::PicPanelTopRight},
        {"gfxmisc\\PanelTopRightOV.png", 256, 32, "yes", &rm::PicPanelTopRightOV},
        {"gfxmisc\\PanelNormalRight.png", 256, 32, "yes", &rm::PicPanelNormalRight},
        {"gfxmisc\\PanelNormalRightOV.png", 256, 32, "yes", &rm::PicPanelNormalRightOV},
        {"gfxmisc\\OptionenObenRechts.png", 64, 64, "yes", &rm::PicOptionenObenRechts},
        {"gfxmisc\\OptionenObenRechtsOV.png", 64, 64, "yes", &rm::PicOptionenObenRechtsOV},
    };
    for (const auto& p : pictures) LoadFixed(p);

    global::DebugLog("LoadPlayerAnimations Further GUIBitmaps");
    LoadGUIBitmaps();
    LoadPlayerSpeaking();
    LoadPlayerProbengeraet();
    LoadInterface();
    QItems::Items_Init(true);
    global::DebugLog("LoadPlayerAnimations DialogFile");
    LoadDialogFile();
}

void TMainForm::LoadPlayerSpeaking() {
    // Only directions 1 (south-west) and 3 (south-east) speak; for each frame, 1 then 3.
    for (int n = 1; n <= 6; ++n) {
        // Rows 108 to 111 supply the folders and row 57 the name pattern for both head and body,
        // so a change to row 57 affects them all.
        LoadHeroFrame(rm::HeroSpeakingHead[1], n, FolderOfRow(108), 57, FixedId);
        LoadHeroFrame(rm::HeroSpeakingHead[3], n, FolderOfRow(109), 57, FixedId);
    }
    // The body has 5 frames and the head 6, which is why they are loaded in separate loops.
    for (int n = 1; n <= 5; ++n) {
        LoadHeroFrame(rm::HeroSpeakingBody[1], n, FolderOfRow(110), 57, FixedId);
        LoadHeroFrame(rm::HeroSpeakingBody[3], n, FolderOfRow(111), 57, FixedId);
    }
}

void TMainForm::LoadPlayerProbengeraet() {
    // The folder is written out here, and only direction 1 is loaded; the name pattern is again
    // that of row 57.
    for (int n = 1; n <= 5; ++n) LoadHeroFrame(rm::HeroProbengeraet[1], n, "anims\\anim320\\", 57, FixedId);
}

void TMainForm::LoadInterface() {
    auto& v = rm::VerbCoin;
    const std::pair<const char*, TPictureSlot*> icons[] = {
        {"gfxmisc\\interface_mund01.bmp", &v.TalkIcon1}, {"gfxmisc\\interface_mund02.bmp", &v.TalkIcon2},
        {"gfxmisc\\interface_auge01.bmp", &v.LookIcon1}, {"gfxmisc\\interface_auge02.bmp", &v.LookIcon2},
        {"gfxmisc\\interface_hand01.bmp", &v.UseIcon1},  {"gfxmisc\\interface_hand02.bmp", &v.UseIcon2},
    };
    for (const auto& [file, slot] : icons) {
        const std::string name = file;
        // Cuts the four characters of ".bmp" and adds the alpha ending: interface_mund01.bmp
        // becomes interface_mund01alpha.bmp. A file with a longer extension would give a wrong
        // name.
        const std::string alpha = name.substr(0, name.size() - 4) + "alpha.bmp";
        gfxWrapper::LoadTexture(true, FixedId, name, alpha, slot->Picture, slot->Alpha, 56, 58);
    }
    // The shown icons start as copies of the first variants. This must follow the loop, or they
    // would copy slots that are not loaded yet.
    v.TalkIcon = v.TalkIcon1;
    v.LookIcon = v.LookIcon1;
    v.UseIcon = v.UseIcon1;
    v.TalkOffered = true;
}

void TMainForm::LoadGUIBitmaps() {
    const FixedPicture before[] = {
        {"gfxmisc\\GUILargeTopLaden.png", 512, 64, "yes", &rm::PicGUILargeTopLaden},
        {"gfxmisc\\GUILargeTopSpeichern.png", 512, 64, "yes", &rm::PicGUILargeTopSpeichern},
        {"gfxmisc\\GUILargeBody.png", 512, 32, "yes", &rm::PicGUILargeBody},
        {"gfxmisc\\GUILargeBodyHighlight1.png", 512, 32, "yes", &rm::PicGUILargeBodyHighlight1},
        {"gfxmisc\\GUILargeBodyHighlight2.png", 512, 32, "yes", &rm::PicGUILargeBodyHighlight2},
        {"gfxmisc\\GUILargeBottom.png", 512, 64, "yes", &rm::PicGUILargeBottom},
        {"gfxmisc\\GUILargeOK.png", 128, 64, "yes", &rm::PicGUILargeOK},
        {"gfxmisc\\GUILargeZurueck.png", 128, 64, "yes", &rm::PicGUILargeZurueck},
        {"gfxmisc\\GUIMenue.png", 256, 256, "yes", &rm::PicGUIMenue},
        {"gfxmisc\\GUIMenueWeiterspielen.png", 256, 64, "yes", &rm::PicGUIMenueWeiterspielen},
        {"gfxmisc\\GUIMenueLaden.png", 256, 64, "yes", &rm::PicGUIMenueLaden},
        {"gfxmisc\\GUIMenueSpeichern.png", 256, 64, "yes", &rm::PicGUIMenueSpeichern},
        {"gfxmisc\\GUIMenueHauptmenue.png", 256, 64, "yes", &rm::PicGUIMenueHauptmenue},
        {"gfxmisc\\GUIMenueBeenden.png", 256, 64, "yes", &rm::PicGUIMenueBeenden},
        {"gfxmisc\\GUISmall.png", 512, 128, "yes", &rm::PicGUISmall},
        {"gfxmisc\\GUISmallJa.png", 64, 64, "yes", &rm::PicGUISmallJa},
        {"gfxmisc\\GUISmallNein.png", 64, 64, "yes", &rm::PicGUISmallNein},
        {"gfxmisc\\GUISmallMeldung.png", 512, 128, "yes", &rm::PicGUISmallMeldung},
        {"gfxmisc\\GUISmallOK.png", 64, 64, "yes", &rm::PicGUISmallOK},
    };
    for (const auto& p : before) LoadFixed(p);
    // Emptied first because LoadPreviewPic frees what a slot holds before it loads; the slots are
    // overwritten here without being freed, so this belongs to the start of a run.
    for (auto& preview : rm::PicSavePreviews) preview = TPictureSlot{};
    for (int slot = 0; slot <= 9; ++slot) LoadPreviewPic(slot);
    LoadFixed({"gfxmisc\\SaveSystem_aktuell.png", 64, 64, "yes", &rm::PicSaveSystemAktuell});
    LoadFixed({"gfxmisc\\SaveSystem_OldPicLeer.png", 256, 256, "yes", &rm::PicSaveSystemOldPicLeer});
}

// Can be called again for the same slot: the old picture is freed before the new one is looked up.
// Slots outside 0 to 9 are ignored.
void TMainForm::LoadPreviewPic(int saveSlot) {
    if (saveSlot < 0 || saveSlot >= 10) return;
    TPictureSlot& preview = rm::PicSavePreviews[saveSlot];
    gfxWrapper::FreeTextureSlot(preview.Picture);
    gfxWrapper::FreeTextureSlot(preview.Alpha);
    // Cleared before the early returns below, so a slot without a save or a picture does not keep
    // its freed textures.
    preview = TPictureSlot{};
    const int scene = SavedSceneIndex(saveSlot);
    if (scene < 0 || scene > 99) return;   // an empty slot has no preview
    // The scene index counts from 0 and the file names from 1, so index 42 reads
    // SaveSystem_OldPic43.png.
    const std::string file = "gfxmisc\\SaveSystem_OldPic" + std::to_string(scene + 1) + ".png";
    // Several scenes have no preview picture; that is no fault of the data.
    if (QCryptedFilenames::StoredNameOf(file).empty() &&
        !plat::FileExists(plat::Resolve(rm::ProjectFolder + file)))
        return;
    gfxWrapper::LoadTexture(true, FixedId, file, "yes", preview.Picture, preview.Alpha, 256, 256);
}
