#include "engine/main.h"

#include "engine/QCryptedFilenames.h"
#include "engine/QObjektInspektor.h"
#include "engine/QScene.h"
#include "engine/QSoundManagement.h"
#include "engine/global.h"
#include "engine/qgame2.h"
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
const char* const DialogTablePath = "dialog\\QDialog.csv";
constexpr int DefaultStartScene = 43;

// Block numbers of the built-in table.
int SceneBlock(int n) { return n + ProjectSceneBlockBase; }
int AnimBlock(int n) { return n + ProjectAnimBlockBase; }
int HotspotBlock(int n) { return n + ProjectHotspotBlockBase; }

std::string Value(int block, const std::string& key, const char* fallback = "") {
    return global::ReadProjectString(nullptr, block, "", key, fallback);
}

int Count(int block, const std::string& key) { return plat::IntOr(Value(block, key), 0); }

// Rows are appended below the last one, except into a freshly cleared grid, whose one
// empty row takes the first.
int NewRow(TStringGrid& grid) {
    if (!grid.Cell(0, 0).empty()) grid.SetRowCount(grid.RowCount() + 1);
    return grid.RowCount() - 1;
}

void AddRow(TStringGrid& grid, const std::vector<std::string>& cells) {
    const int row = NewRow(grid);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) grid.SetCell(c, row, cells[c]);
}

void ResetGrid(TStringGrid& grid, int cols) {
    TStorageForm::ClearStringGrid(grid);
    grid.SetColCount(cols);
    grid.SetRowCount(1);
}

void FillScenes() {
    auto& s = StorageForm;
    QObjektInspektorForm.CBObjects.Clear();
    const int sceneCount = Count(1, "SCENECOUNT");
    ResetGrid(s.SGQScene, 18);
    ResetGrid(s.SGQObject, 19);
    ResetGrid(s.SGQWaypoint, 7);
    ResetGrid(s.SGQHotSpotList, 3);
    ResetGrid(s.SGQActionList, 4);
    ResetGrid(s.SGQPersonList, 7);
    QGame2Form.CBScenes.Clear();
    QSoundManagementForm.CBScenes.Clear();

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
        row.push_back(Value(b, "HORIZON_HEIGHT", "200"));
        AddRow(s.SGQScene, row);

        const std::string& name = row[1];
        QObjektInspektorForm.CBObjects.Add(name + "   :QScene");
        QGame2Form.CBScenes.Add(name);
        QSoundManagementForm.CBScenes.Add(name);

        const int objects = Count(b, "QOBJECTCOUNT");
        for (int q = 1; q <= objects; ++q) {
            const std::string obj = "QOBJECT" + std::to_string(q);
            std::vector<std::string> orow{sceneKey, std::to_string(q)};
            for (const auto& [suffix, fallback] : ObjectKeys) orow.push_back(Value(b, obj + suffix, fallback));
            AddRow(s.SGQObject, orow);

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
        if (row[9].empty()) row[9] = "1";
        AddRow(grid, row);
        QObjektInspektorForm.CBObjects.Add(row[1] + "   :QAnimation");
    }
}

void FillHotspots() {
    auto& s = StorageForm;
    const int hotspotCount = Count(1, "HOTSPOTCOUNT");
    ResetGrid(s.SGQHotspot, 11);
    for (int n = 1; n <= hotspotCount; ++n) {
        const int b = HotspotBlock(n);
        const std::string number = std::to_string(n);
        const std::string click = Value(b, "CLICK");
        AddRow(s.SGQHotspot, {number, Value(b, "TEXT"), Value(b, "CURSOR"), Value(b, "MENU"), click,
                              Value(b, "ON_MOUSEOVER_OBJECT", "0"), Value(b, "ACTIVE"), Value(b, "PERSON"),
                              Value(b, "VISITSCENE", "0"), Value(b, "CURSORX", "-100"), Value(b, "CURSORY", "-100")});
        // The click family is named by the CLICK value; examine and talk have fixed names.
        const std::pair<std::string, const char*> families[] = {
            {click, "CLICK"}, {"ACTION_UNTERSUCHEN", "UNTERSUCHEN"}, {"ACTION_REDEN", "REDEN"}};
        for (const auto& [family, verb] : families) {
            const int lines = Count(b, family + "COUNT");
            for (int k = 1; k <= lines; ++k)
                AddRow(s.SGQActionList, {"HOTSPOT", number, verb, Value(b, family + std::to_string(k))});
        }
    }
}

} // namespace

plat::EventLoop& MessageLoop() {
    static plat::EventLoop loop;
    return loop;
}

void TMainForm::OpenProjectScripts(int kind) {
    switch (kind) {
    case 0: FillScenes(); break;
    case 1: FillAnimations(); break;
    case 2: FillHotspots(); break;
    default: break;
    }
}

void TMainForm::LoadDialogFile() {
    const std::string path = QCryptedFilenames::MapFileName(DialogTablePath);
    std::string error;
    auto bytes = plat::ReadFileBytes(path, &error);
    QCryptedFilenames::RestoreFileName();
    std::vector<std::string> lines;
    if (!bytes) {
        plat::Warning(path + ": the dialog table cannot be read (" + error + "); the game runs without dialogs");
    } else if (plat::IsZipData(*bytes)) {
        // A Res/ folder we may not write to: the stored archive is read directly.
        auto member = plat::ReadZipMemberFromMemory(*bytes, plat::FileNamePart(DialogTablePath), &error);
        if (member)
            lines = plat::SplitLines(*member);
        else
            plat::Warning(path + ": the dialog table cannot be unpacked (" + error + "); the game runs without dialogs");
    } else {
        lines = plat::SplitLines(*bytes);
    }
    TStorageForm::LinesIntoStringGrid(lines, StorageForm.SGDialog, 19);
}

int StartSceneFromArguments(const std::vector<std::string>& arguments, int sceneCount) {
    static const std::string Prefix = "/STARTSCENE=";
    int scene = DefaultStartScene;
    for (const std::string& arg : arguments) {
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
    if (!firstActivation_) return;
    firstActivation_ = false;
    const int sceneCount = plat::IntOr(global::LookupProjectValue(1, "SCENECOUNT", "0"), 0);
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
    MessageLoop().StartTimer(100, [this] { Timer1Timer(); });
}

void TMainForm::Timer1Timer() {
    QObjektInspektorForm.Visible = true;
    global::DebugLog("CreateSceneDimensions");
    QScene::CreateSceneDimensions();
    global::DebugLog("CreateLMPs");
    rm::CreateLMPs();
    rm::CreateObjectWaypointLists();
    rm::CreateScriptStateList();
    rm::ResetGameFlags();

    if (global::GameConfig.Editor) {
        OpenProjectComplete();
        return;
    }
    rm::LoadingStep = 0;
    rm::LoadingStepTick = plat::GetTickCount();
    MessageLoop().SetIdleHandler([] { QGame2Form.AppEventsIdleLoading(); });
}

void TMainForm::OpenProjectComplete() {
    rm::SceneLoading = true;
    OpenProjectScripts(0);
    OpenProjectScripts(1);
    OpenProjectScripts(2);
    QGame2Form.CBScenes.Select(0);
    QSoundManagementForm.CBScenes.Select(0);
    LoadDialogFile();
    QSoundManagementForm.CBScenes.Select(StartScene - 1);
    QObjektInspektorForm.CBObjects.Select(0);
}

void TMainForm::Button1Click() { StorageForm.Visible = true; }

void TMainForm::Button3Click() {
    global::DebugLog("InitialiseGameLoop");
    QGame2Form.InitialiseGameLoop();
}

bool TMainForm::FormCloseQuery() {
    global::DebugLog("CheckOut!");
    return true;
}

void TMainForm::FormDestroy() {
    rm::FreeLMPs();
    rm::FreeObjectWaypointLists();
    rm::FreeScriptStateList();
}

int RunZorvandel(int argc, char** argv) {
    global::DebugLog(ApplicationTitle);
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
    global::StartTick = plat::GetTickCount();
    global::StartDateTime = plat::Now();

    MainForm.FormCreate();
    global::DebugLog("AddFontResource End");
    global::DebugLog("CreateForms A");
    global::DebugLog("CreateForms B");

    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    MainForm.FormActivate(arguments);
    MessageLoop().Run();

    MainForm.FormCloseQuery();
    MainForm.FormDestroy();
    return 0;
}
