// Sections: script lines; argument checks; timing, control flow and the content dispatch;
// world-state commands (objects, items, item use, hot spots, hot-spot actions, sound, saving);
// the command table; executor, completion test and interpreter step.
#include "engine/QActionScripts.h"

#include "engine/QDialog.h"
#include "engine/QHeroCommands.h"
#include "engine/QItems.h"
#include "engine/QSaveSystem.h"
#include "engine/QScene.h"
#include "engine/QSound.h"
#include "engine/QSoundManagement.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/random.h"
#include "plat/strings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

// ---- Script lines ----------------------------------------------------------------------

std::string_view TScriptLine::From(int n) const {
    // Each pass moves pos just behind one more "_", so n passes reach argument n. For
    // "SCRIPTADDHOTSPOTCLICK_12_SPEAK_Hi_NULL", From(2) skips two separators and gives
    // "SPEAK_Hi_NULL". The view points into Text, so it must not outlive the line or a change of
    // Text.
    std::string_view text = Text;
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = text.find('_', pos);
        if (pos == std::string_view::npos) return {};
        ++pos;
    }
    return text.substr(pos);
}

std::string& TScriptLine::Arg(int n) {
    // Any n other than 1, 2 or 3 lands on A4; nothing here rejects an n outside 1-4.
    return n == 1 ? A1 : n == 2 ? A2 : n == 3 ? A3 : A4;
}

const std::string& TScriptLine::Arg(int n) const {
    return n == 1 ? A1 : n == 2 ? A2 : n == 3 ? A3 : A4;
}

int TScriptLine::Int(int n) const {
    return plat::IntOr(Arg(n), 0);
}

namespace QActionScripts {

void SplitScriptLine(std::string_view line, std::string& a1, std::string& a2, std::string& a3,
                     std::string& a4) {
    // The outputs are emptied first because both early returns below leave the remaining ones
    // untouched. For the same reason the line must not be a view into one of the four outputs.
    a1.clear();
    a2.clear();
    a3.clear();
    a4.clear();
    std::size_t pos = line.find('_');
    if (pos == std::string_view::npos) return;
    std::string* firstThree[] = {&a1, &a2, &a3};
    // pos stays on the "_" before the argument being cut. "K_1_2" finds no further "_" after a2
    // and returns with a3 and a4 empty; "K_1_2_3_x_y_" completes all three passes and leaves
    // "x_y_" for a4, trailing "_" included.
    for (std::string* arg : firstThree) {
        const std::size_t next = line.find('_', pos + 1);
        if (next == std::string_view::npos) {
            *arg = line.substr(pos + 1);
            return;
        }
        *arg = line.substr(pos + 1, next - pos - 1);
        pos = next;
    }
    a4 = line.substr(pos + 1);
}

TScriptLine ParseScriptLine(std::string_view line) {
    TScriptLine parsed;
    parsed.Text = line;
    const std::size_t end = line.find('_');
    // The keyword stays empty for a line without "_", and also for one that starts with "_".
    // Neither is found in the command table, so both are reported and skipped by the executor.
    if (end != std::string_view::npos) parsed.Keyword = line.substr(0, end);
    SplitScriptLine(line, parsed.A1, parsed.A2, parsed.A3, parsed.A4);
    return parsed;
}

bool IsPlainFileName(std::string_view name) {
    // ".." is refused anywhere in the name, so "a..b" fails too. An empty name passes.
    return name.find_first_of("/\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

namespace {

void Report(const TScriptLine& line, const std::string& problem) {
    plat::Warning("script line \"" + line.Text + "\": " + problem);
}

// ---- Argument checks ---------------------------------------------------------------------

struct TRange {
    // Both bounds are inclusive. Name completes the warning text "is not ..." in CheckArguments.
    int Low, High;
    const char* Name;
};

// Bounds for the numeric kinds. Handlers use these arguments as array indices without a test of
// their own, so a bound here must agree with the size of the array behind it. Number falls to the
// default, where the int range leaves only the parse itself to fail. Any, Voice and File are dealt
// with before this is called.
TRange RangeOf(TArgument kind) {
    switch (kind) {
    case TArgument::Ms:
        return {0, INT_MAX, "a duration in ms"};
    case TArgument::Byte:
        return {0, 255, "a value 0-255"};
    case TArgument::Scene:
        return {1, 100, "a scene 1-100"};
    case TArgument::Object:
        return {1, rm::SceneObjectCount, "an object 1-60"};
    case TArgument::Item:
        return {0, QItems::ItemCount - 1, "an item 0-50"};
    case TArgument::Entry:
        return {1, 15, "a number 1-15"};
    case TArgument::Person:
        return {1, rm::PersonCount, "a person 1-10"};
    case TArgument::Slot:
        return {0, 10, "a save slot 0-10"};
    default:
        return {INT_MIN, INT_MAX, "a number"};
    }
}

std::string Describe(const TScriptLine& line, int n) {
    return "argument " + std::to_string(n) + " (\"" + line.Arg(n) + "\")";
}

// True when every argument fits its command; a refused voice is turned into "NULL" on the way.
bool CheckArguments(TScriptLine& line, const TScriptCommand& command, bool report) {
    // A command row that lists fewer than four kinds has the rest value-initialized to Any, the
    // first enumerator, so its unlisted arguments are skipped here. Reordering TArgument so that
    // another kind comes first would make those arguments subject to a check.
    for (int n = 1; n <= 4; ++n) {
        const TArgument kind = command.Arguments[static_cast<std::size_t>(n - 1)];
        const std::string& value = line.Arg(n);
        if (kind == TArgument::Any) continue;
        if (kind == TArgument::Voice) {
            if (value == "NULL" || IsPlainFileName(value)) continue;
            if (report) Report(line, Describe(line, n) + " is no plain file name; spoken without a voice");
            // value refers to this same string, so the report has to be made before the argument
            // is overwritten. Checking then goes on with the next argument, as a refused voice
            // does not stop the line.
            line.Arg(n) = "NULL";
            continue;
        }
        if (kind == TArgument::File) {
            if (IsPlainFileName(value)) continue;
            if (report) Report(line, Describe(line, n) + " is no plain file name; the line does nothing");
            return false;
        }
        const TRange range = RangeOf(kind);
        const auto number = plat::ParseInt(value);
        if (number && *number >= range.Low && *number <= range.High) continue;
        if (report) Report(line, Describe(line, n) + " is not " + range.Name + "; the line does nothing");
        return false;
    }
    return true;
}

// ---- Timing, control flow and the content dispatch -------------------------------------

TContentHooks& Hooks() {
    // Created on first use, so SetContentHooks works even when called during static
    // initialization. Until then all three hooks are empty.
    static TContentHooks hooks;
    return hooks;
}

void CmdSleep(const TScriptLine&) {
    // Only notes the start; the waiting is done by the TimePassed test in later frames. There is
    // one start tick for the whole interpreter, so a further SLEEP restarts the measurement.
    rm::SleepStartTick = plat::GetTickCount();
}

void CmdTerminate(const TScriptLine&) {
    MessageLoop().Quit();
}

void CmdSystemHalt(const TScriptLine& line) {
    // Any word other than "HIGH" or "MEDIUM", a missing one included, sets level 0.
    rm::ScriptHalt = line.A1 == "HIGH" ? 2 : line.A1 == "MEDIUM" ? 1 : 0;
    rm::UpdateHaltState();
}

void CmdProc(const TScriptLine& line) {
    // Upper-casing lets the script spell a procedure in any case, while ProcedureNames and the
    // hook see one form only.
    const std::string name = plat::UpperCase(line.A1);
    if (std::find(ProcedureNames.begin(), ProcedureNames.end(), name) == ProcedureNames.end()) {
        Report(line, "no procedure \"" + name + "\"");
        return;
    }
    // Calling an empty std::function throws, so a missing hook is reported instead.
    if (!Hooks().RunProcedure) {
        Report(line, "no game content is installed");
        return;
    }
    Hooks().RunProcedure(name, line);
}

void CmdRiddleDecision(const TScriptLine& line) {
    // The comparison is on text, so "01" is refused although it would read as 1. Whatever passes
    // is one of the listed numbers, which is why Int(1) below needs no check of its own, and the
    // table can leave a1 as Any.
    if (std::find(RiddleNumbers.begin(), RiddleNumbers.end(), line.A1) == RiddleNumbers.end()) {
        Report(line, "no puzzle \"" + line.A1 + "\"");
        return;
    }
    if (!Hooks().RiddleDecision) {
        Report(line, "no game content is installed");
        return;
    }
    Hooks().RiddleDecision(line.Int(1), line.A2);
}

// ---- Scene objects -------------------------------------------------------------------------

// The first given way point "x,y,dx,dy" places the object somewhere in its box.
void PlaceAtFirstWaypoint(TObjectAnimation& object, const TScriptLine& line) {
    // front() needs at least one way point; CmdObjectShow tests for that before calling.
    const auto given = QScene::ParseWaypoint(object.WaypointsGiven.front());
    if (!given) {
        Report(line, "the object's way point \"" + object.WaypointsGiven.front() + "\" is broken; not moved");
        return;
    }
    const QScene::TWaypoint placed = QScene::Varied(*given);
    object.X = placed.X;
    object.Y = placed.Y;
    // Both coordinate pairs are set to the same point, because the ObjectArrived test measures
    // from PosX and PosY, not from X and Y.
    object.PosX = object.X;
    object.PosY = object.Y;
}

void CmdObjectShow(const TScriptLine& line) {
    TObjectAnimation& object = rm::SceneObjects[line.Int(1)];
    // The animation restarts from its first frame. A broken way point only leaves the object where
    // it was; it is still made visible below.
    object.Frame = 0;
    if (!object.WaypointsGiven.empty()) PlaceAtFirstWaypoint(object, line);
    object.Visible = true;
}

void CmdObjectHide(const TScriptLine& line) {
    TObjectAnimation& object = rm::SceneObjects[line.Int(1)];
    object.Frame = 0;
    object.Visible = false;
}

void CmdObjectBrightness(const TScriptLine& line) {
    TObjectAnimation& object = rm::SceneObjects[line.Int(1)];
    // The object becomes visible whatever the target is, even for 0. Only the target is stored
    // here, and the line completes without waiting for it to be reached.
    object.Visible = true;
    object.BrightnessTarget = line.Int(2);
}

bool IsCurrentScene(const std::string& sceneNumber) {
    // CurrentScene counts from 0 and scripts count from 1: with CurrentScene 4 only the text "5"
    // matches, and "05" does not.
    return sceneNumber == std::to_string(rm::CurrentScene + 1);
}

// Every object row of scene a1 and object a2 gets the values in the given columns.
void ChangeObjectRows(const TScriptLine& line, std::initializer_list<std::pair<int, std::string>> cells) {
    TStringGrid& grid = StorageForm.SGQObject;
    // Column 0 holds keys such as "scene5" and column 1 the object number. Both are compared as
    // text, so object "07" passes the number check but does not match a row that says "7". If
    // nothing matches, the grid stays as it is and no warning is given.
    const std::string sceneKey = "scene" + line.A1;
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (grid.Cell(0, row) != sceneKey || grid.Cell(1, row) != line.A2) continue;
        for (const auto& [col, value] : cells)
            grid.SetCell(col, row, value);
    }
}

void SetObjectVisible(const TScriptLine& line, bool visible) {
    // The stored rows are changed for whichever scene is named, but the live object only when that
    // scene is the current one, since SceneObjects is indexed by object number alone and would
    // otherwise change an object of another scene.
    ChangeObjectRows(line, {{10, visible ? "TRUE" : "FALSE"}});
    if (IsCurrentScene(line.A1)) rm::SceneObjects[line.Int(2)].Visible = visible;
}

void CmdScriptObjectShow(const TScriptLine& line) {
    SetObjectVisible(line, true);
}
void CmdScriptObjectHide(const TScriptLine& line) {
    SetObjectVisible(line, false);
}

void CmdScriptObjectPosition(const TScriptLine& line) {
    ChangeObjectRows(line, {{5, line.A3}, {6, line.A4}});
    if (!IsCurrentScene(line.A1)) return;
    TObjectAnimation& object = rm::SceneObjects[line.Int(2)];
    object.X = line.Int(3);
    object.Y = line.Int(4);
}

// ---- Inventory and item use --------------------------------------------------------------

TQItem& ItemOf(const TScriptLine& line) {
    // Items count from 0, so the argument is the index itself, unlike the use entries and their
    // script lines, which count from 1.
    return rm::Items.ItemList[static_cast<std::size_t>(line.Int(1))];
}

void CmdItemShow(const TScriptLine& line) {
    ItemOf(line).InInventory = true;
}
void CmdItemHide(const TScriptLine& line) {
    QItems::Items_RemoveFromBar(line.Int(1));
}
void CmdItemBrightness(const TScriptLine& line) {
    QItems::Items_AddToBar(line.Int(1), line.Int(2));
}
void CmdItemUnpick(const TScriptLine&) {
    rm::Items.HeldItem = -1;
}

TUsable_HotSpot& UseEntryOf(const TScriptLine& line) {
    // Entries are numbered 1-15 in scripts and stored from index 0, hence the minus one; the Entry
    // check keeps 0 from turning into a huge index in the cast.
    return ItemOf(line).UsableHotSpots[static_cast<std::size_t>(line.Int(2) - 1)];
}

void CmdUseHotSpotNr(const TScriptLine& line) {
    UseEntryOf(line).HotSpotNr = line.Int(3);
}
void CmdUseMouseOverText(const TScriptLine& line) {
    UseEntryOf(line).UseText = line.A3;
}
void CmdUseScriptLine(const TScriptLine& line) {
    // a4 is the rest of the line, so a whole script line with its own "_" fits in it.
    // "SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_3_1_2_SPEAK_Hi_NULL" stores "SPEAK_Hi_NULL" in Script[1]
    // of the first entry of item 3.
    UseEntryOf(line).Script[static_cast<std::size_t>(line.Int(3) - 1)] = line.A4;
}
void CmdUseClear(const TScriptLine& line) {
    TUsable_HotSpot& entry = UseEntryOf(line);
    entry.HotSpotNr = -1;
    entry.UseText.clear();
    entry.Script.fill("");
}

// ---- Hot spots ---------------------------------------------------------------------------

// Every hot-spot row numbered a1 gets the values in the given columns; the scene's hot spots
// follow, and the text under the pointer is looked up afresh.
void ChangeHotSpotRows(const TScriptLine& line, std::initializer_list<std::pair<int, std::string>> cells) {
    TStringGrid& grid = StorageForm.SGQHotspot;
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (grid.Cell(0, row) != line.A1) continue;
        for (const auto& [col, value] : cells)
            grid.SetCell(col, row, value);
    }
    // This comes after the loop so that the rebuild follows the last changed cell and happens
    // once, however many rows matched. It also runs when none did.
    QSceneForm.CreateSceneHotSpots();
    rm::MouseOverText.clear();
}

void CmdHotSpotActive(const TScriptLine& line) {
    // Only the exact text "TRUE" switches a hot spot on; "true" or a missing a2 stores "FALSE".
    ChangeHotSpotRows(line, {{6, line.A2 == "TRUE" ? "TRUE" : "FALSE"}});
}
void CmdHotSpotText(const TScriptLine& line) {
    // a2 ends at the next "_", so a text containing one is cut off there.
    ChangeHotSpotRows(line, {{1, line.A2}});
}
void CmdHotSpotMenuNone(const TScriptLine& line) {
    ChangeHotSpotRows(line, {{3, "NONE"}, {4, "ACTION"}, {2, "EXITUP"}});
}

// ---- Hot-spot actions --------------------------------------------------------------------

bool RowBlank(const TStringGrid& grid, int row) {
    for (int col = 0; col < grid.ColCount(); ++col)
        if (!grid.Cell(col, row).empty()) return false;
    return true;
}

// The stored line is everything after the hot-spot number as written, so its own "_" (a
// trailing one included) survive.
void AddAction(const TScriptLine& line, const char* verb) {
    const std::string_view action = line.From(2);
    if (action.empty()) {
        Report(line, "no script line to add");
        return;
    }
    TStringGrid& grid = StorageForm.SGQActionList;
    // A grid with one blank row counts as an empty list, and that row is filled. Otherwise a row
    // is appended. Blank rows left by DeleteActions in a longer grid are not filled again, so a
    // new action always comes last.
    if (grid.RowCount() != 1 || !RowBlank(grid, 0)) grid.SetRowCount(grid.RowCount() + 1);
    const int row = grid.RowCount() - 1;
    grid.SetCell(0, row, "HOTSPOT");
    grid.SetCell(1, row, line.A1);
    grid.SetCell(2, row, verb);
    grid.SetCell(3, row, std::string(action));
}

// The rows stay, blank, so that row positions do not move.
void DeleteActions(const TScriptLine& line, const char* verb) {
    TStringGrid& grid = StorageForm.SGQActionList;
    for (int row = 0; row < grid.RowCount(); ++row) {
        // All rows that match the hot spot and verb are blanked, duplicates included; it is not
        // possible to remove a single action by its script line.
        if (grid.Cell(0, row) != "HOTSPOT" || grid.Cell(2, row) != verb || grid.Cell(1, row) != line.A1)
            continue;
        for (int col = 0; col < grid.ColCount(); ++col)
            grid.SetCell(col, row, "");
    }
}

void CmdAddClick(const TScriptLine& line) {
    AddAction(line, "CLICK");
}
void CmdAddExamine(const TScriptLine& line) {
    AddAction(line, "UNTERSUCHEN");
}
void CmdAddTalk(const TScriptLine& line) {
    AddAction(line, "REDEN");
}
void CmdDeleteClick(const TScriptLine& line) {
    DeleteActions(line, "CLICK");
}
void CmdDeleteExamine(const TScriptLine& line) {
    DeleteActions(line, "UNTERSUCHEN");
}
void CmdDeleteTalk(const TScriptLine& line) {
    DeleteActions(line, "REDEN");
}

// ---- Sound -------------------------------------------------------------------------------

void CmdPlayMusic(const TScriptLine& line) {
    QSoundManagementForm.ActionScript_PlayMusic(line.A1);
}
void CmdPlaySfx(const TScriptLine& line) {
    QSound::PlayEffect(line.A1);
}
void CmdPauseSample(const TScriptLine&) {
    QSound::StopSceneLoop();
}
void CmdPlaySample(const TScriptLine&) {
    QSound::PlaySceneLoop();
}
void CmdSetMixerFaderMSec(const TScriptLine& line) {
    rm::MixerFaderMSec = line.Int(1);
}

void CmdReduceSounds(const TScriptLine&) {
    using namespace QSound;
    // The volumes are saved before the division because it loses the remainder: 100 / 3 is 33, and
    // 33 * 3 would give back only 99. CmdNormalizeSounds therefore restores the saved values
    // instead of multiplying.
    SavedMusicVolume = MusicVolume;
    SavedAmbienceVolume = AmbienceVolume;
    MusicVolume /= 3;
    AmbienceVolume /= 3;
    SetPairTargetVolume(Music1, Music2, MusicVolume);
    SetPairTargetVolume(Ambience1, Ambience2, AmbienceVolume);
}

void CmdNormalizeSounds(const TScriptLine&) {
    using namespace QSound;
    SetPairTargetVolume(Music1, Music2, SavedMusicVolume);
    MusicVolume = SavedMusicVolume;
    SetPairTargetVolume(Ambience1, Ambience2, SavedAmbienceVolume);
    AmbienceVolume = SavedAmbienceVolume;
}

void CmdSetVolumeMusic(const TScriptLine& line) {
    QSound::MusicVolume = line.Int(1);
    QSound::SetPairTargetVolume(QSound::Music1, QSound::Music2, QSound::MusicVolume);
}

void CmdMaxAmbienceSound(const TScriptLine&) {
    QSound::AmbienceVolume = 150;
    QSound::SetPairTargetVolume(QSound::Ambience1, QSound::Ambience2, QSound::AmbienceVolume);
}

void CmdSetVolumeOtherSound(const TScriptLine& line) {
    QSound::OtherVolume = line.Int(1);
}

// ---- Saving ------------------------------------------------------------------------------

void CmdWriteSaveState(const TScriptLine& line) {
    // The slot is captured first and then written, so both calls must name the same slot and keep
    // this order.
    QSaveSystem::SaveSystem_CaptureState(line.Int(1));
    QSaveSystem::SaveSystem_WriteSlot(line.Int(1));
}

// ---- The command table -------------------------------------------------------------------

using C = TCompletion;
using A = TArgument;
namespace H = QHeroCommands;

// Each row gives the keyword, the handler, the completion rule and the argument kinds. A handler
// or completion rule that reads an argument as an index relies on the kind declared here, so the
// two must be changed together. Rows with nullptr still have their arguments checked and their
// rule applied: OBJECTWAIT does nothing when executed and consists only of its wait. Keywords must
// be unique, as the index keeps the first of two equal ones.
constexpr TScriptCommand Commands[] = {
    // Hero, speech and scene change
    {"WALKTO", H::CmdWalkTo, C::WaypointsEmpty, {A::Number, A::Number}},
    {"POSITION", H::CmdPosition, C::AtOnce, {A::Number, A::Number}},
    {"LOOKDIRECTION", H::CmdLookDirection, C::AtOnce, {}},
    {"TURNDIRECTION", H::CmdTurnDirection, C::AtOnce, {}},
    {"SPEAK", H::CmdSpeak, C::SpeechEnded, {A::Any, A::Voice}},
    {"PERSONSPEAK", H::CmdPersonSpeak, C::PersonSpeechEnded, {A::Any, A::Voice}},
    {"TURNSPEAK", H::CmdTurnSpeak, C::AtOnce, {A::Any, A::Voice}},
    {"SETACTUALPERSONNR", H::CmdSetActualPersonNr, C::AtOnce, {A::Person}},
    {"SETCOMMONDIALOGCOLOR", H::CmdSetCommonDialogColor, C::AtOnce, {A::Byte, A::Byte, A::Byte}},
    {"HIDEPLAYER", H::CmdHidePlayer, C::AtOnce, {}},
    {"SHOWPLAYER", H::CmdShowPlayer, C::AtOnce, {}},
    {"HIDEPLAYERPROBENGERAET", H::CmdHidePlayerProbengeraet, C::AtOnce, {}},
    {"SHOWPLAYERPROBENGERAET", H::CmdShowPlayerProbengeraet, C::AtOnce, {}},
    {"LOADSCENE", H::CmdLoadScene, C::AtOnce, {A::Scene}},
    {"LOADSCENENOFADING", H::CmdLoadSceneNoFading, C::AtOnce, {A::Scene}},
    {"SCENEFADE", H::CmdSceneFade, C::AtOnce, {}},
    {"SCENEBRIGHTNESS", H::CmdSceneBrightness, C::AtOnce, {A::Byte}},
    {"SCENEBRIGHTNESSSPEED", H::CmdSceneBrightnessSpeed, C::AtOnce, {}},
    {"RESTARTTEXTSCROLL", H::CmdRestartTextScroll, C::AtOnce, {}},
    // Control flow and timing; the block commands are the step's own
    {"STARTBLOCK", nullptr, C::AtOnce, {}},
    {"ENDBLOCK", nullptr, C::AtOnce, {}},
    {"ESCAPEPOINT", nullptr, C::AtOnce, {}},
    {"SLEEP", CmdSleep, C::TimePassed, {A::Number}},
    {"OBJECTWAIT", nullptr, C::LastFrameShown, {A::Object}},
    {"OBJECTMOVEWAIT", nullptr, C::ObjectArrived, {A::Object, A::Number, A::Number}},
    {"TERMINATE", CmdTerminate, C::AtOnce, {}},
    {"SYSTEMHALT", CmdSystemHalt, C::AtOnce, {}},
    {"PROC", CmdProc, C::AtOnce, {}},
    {"SCRIPTRIDDLEDECISION", CmdRiddleDecision, C::AtOnce, {}},
    // Scene objects
    {"OBJECTSHOW", CmdObjectShow, C::AtOnce, {A::Object}},
    {"OBJECTHIDE", CmdObjectHide, C::AtOnce, {A::Object}},
    {"OBJECTBRIGHTNESS", CmdObjectBrightness, C::AtOnce, {A::Object, A::Byte}},
    {"SCRIPTOBJECTSHOW", CmdScriptObjectShow, C::AtOnce, {A::Any, A::Object}},
    {"SCRIPTOBJECTHIDE", CmdScriptObjectHide, C::AtOnce, {A::Any, A::Object}},
    {"SCRIPTOBJECTPOSITION", CmdScriptObjectPosition, C::AtOnce, {A::Any, A::Object, A::Number, A::Number}},
    // Inventory and item use
    {"ITEMSHOW", CmdItemShow, C::AtOnce, {A::Item}},
    {"ITEMHIDE", CmdItemHide, C::AtOnce, {A::Item}},
    {"ITEMBRIGHTNESS", CmdItemBrightness, C::AtOnce, {A::Item, A::Byte}},
    {"ITEMUNPICK", CmdItemUnpick, C::AtOnce, {}},
    {"SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR", CmdUseHotSpotNr, C::AtOnce, {A::Item, A::Entry, A::Number}},
    {"SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT", CmdUseMouseOverText, C::AtOnce, {A::Item, A::Entry}},
    {"SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN", CmdUseScriptLine, C::AtOnce, {A::Item, A::Entry, A::Entry}},
    {"SCRIPTITEMSUSEABLEHOTSPOTCLEAR", CmdUseClear, C::AtOnce, {A::Item, A::Entry}},
    // Hot spots and their actions
    {"HOTSPOTACTIVE", CmdHotSpotActive, C::AtOnce, {}},
    {"SCRIPTHOTSPOTACTIVE", CmdHotSpotActive, C::AtOnce, {}},
    {"SCRIPTHOTSPOTTEXT", CmdHotSpotText, C::AtOnce, {}},
    {"SCRIPTHOTSPOTMENUNONE", CmdHotSpotMenuNone, C::AtOnce, {}},
    {"SCRIPTADDHOTSPOTCLICK", CmdAddClick, C::AtOnce, {}},
    {"SCRIPTADDHOTSPOTREDEN", CmdAddTalk, C::AtOnce, {}},
    {"SCRIPTADDHOTSPOTUNTERSUCHEN", CmdAddExamine, C::AtOnce, {}},
    {"SCRIPTDELETEHOTSPOTCLICK", CmdDeleteClick, C::AtOnce, {}},
    {"SCRIPTDELETEHOTSPOTREDEN", CmdDeleteTalk, C::AtOnce, {}},
    {"SCRIPTDELETEHOTSPOTUNTERSUCHEN", CmdDeleteExamine, C::AtOnce, {}},
    // Dialogs
    {"DIALOG", QDialog::CmdDialog, C::AtOnce, {A::Person}},
    {"DIALOGNOINTROANIM", QDialog::CmdDialogNoIntroAnim, C::AtOnce, {A::Person}},
    {"DIALOGVISUAL", QDialog::CmdDialogVisual, C::AtOnce, {}},
    // Sound
    {"PLAYMUSIC", CmdPlayMusic, C::AtOnce, {A::File}},
    {"PLAYSFX", CmdPlaySfx, C::AtOnce, {A::File}},
    {"PAUSESAMPLE", CmdPauseSample, C::AtOnce, {}},
    {"PLAYSAMPLE", CmdPlaySample, C::AtOnce, {}},
    {"SETMIXERFADERMSEC", CmdSetMixerFaderMSec, C::AtOnce, {A::Ms}},
    {"REDUCESOUNDS", CmdReduceSounds, C::AtOnce, {}},
    {"NORMALIZESOUNDS", CmdNormalizeSounds, C::AtOnce, {}},
    {"SETVOLUMEMUSIC", CmdSetVolumeMusic, C::AtOnce, {A::Byte}},
    {"SETVOLUMEOTHERSOUND", CmdSetVolumeOtherSound, C::AtOnce, {A::Byte}},
    {"MAXAMBIENCESOUND", CmdMaxAmbienceSound, C::AtOnce, {}},
    // Saving
    {"WRITESAVESTATE", CmdWriteSaveState, C::AtOnce, {A::Slot}},
};

// ---- Completion test ---------------------------------------------------------------------

bool Completed(const TScriptLine& line, TCompletion rule) {
    switch (rule) {
    case C::AtOnce:
        return true;
    case C::WaypointsEmpty:
        return QGame2Form.LBWaypoints.Count() == 0;
    case C::SpeechEnded:
        return QHeroCommands::SpeakCompleted();
    case C::PersonSpeechEnded:
        return QHeroCommands::PersonSpeakCompleted();
    case C::TimePassed: {
        const int ms = line.Int(1);
        const plat::Tick elapsed = plat::GetTickCount() - rm::SleepStartTick;
        // SLEEP accepts any integer, so a negative one is caught before the cast and ends at once.
        // The comparison is strict: for "SLEEP_500" an elapsed time of 500 still waits and 501
        // completes.
        return ms < 0 || elapsed > static_cast<plat::Tick>(ms);
    }
    case C::LastFrameShown: {
        const TObjectAnimation& object = rm::SceneObjects[line.Int(1)];
        // Without frames the test below would wait for frame -1 and could hold up the queue for
        // good.
        if (object.FrameCount <= 0) {
            Report(line, "the object has no animation to wait for");
            return true;
        }
        // Frames count from 0, so with a FrameCount of 8 the wait ends while Frame is 7.
        return object.Frame == object.FrameCount - 1;
    }
    case C::ObjectArrived: {
        const TObjectAnimation& object = rm::SceneObjects[line.Int(1)];
        // This is the straight-line distance, and exactly 1 is not enough: for a target of (100,
        // 200) an object at (101, 200) is still waited for.
        return std::hypot(line.Int(2) - object.PosX, line.Int(3) - object.PosY) < 1.0;
    }
    }
    return true;
}

// A line whose command is unknown or whose arguments failed did nothing, so there is
// nothing to wait for.
bool HeadCompleted(const std::string& text) {
    // The line is parsed and checked anew in each test, because only its text stays in the queue.
    // Checking again also keeps Completed from using a bad object number as an index. Reports are
    // off, since execution has already given them and they would otherwise repeat every frame.
    TScriptLine line = ParseScriptLine(text);
    const TScriptCommand* command = FindScriptCommand(line.Keyword);
    if (!command || !CheckArguments(line, *command, false)) return true;
    return Completed(line, command->Completes);
}

} // namespace

std::span<const TScriptCommand> ScriptCommandTable() {
    return Commands;
}

const TScriptCommand* FindScriptCommand(std::string_view keyword) {
    // Built once, on the first lookup. The keys and pointers refer to the constant table and its
    // literals, so they stay valid for the whole run.
    static const auto index = [] {
        std::unordered_map<std::string_view, const TScriptCommand*> map;
        for (const TScriptCommand& command : Commands)
            map.emplace(command.Keyword, &command);
        return map;
    }();
    const auto it = index.find(keyword);
    return it == index.end() ? nullptr : it->second;
}

void SetContentHooks(TContentHooks hooks) {
    Hooks() = std::move(hooks);
}

void ResetRiddleDecisions() {
    // An empty hook is passed over silently here, unlike in CmdProc and CmdRiddleDecision.
    if (Hooks().ResetRiddleDecisions) Hooks().ResetRiddleDecisions();
}

// ---- Executor and interpreter step -------------------------------------------------------

void ExecuteScriptLine(const std::string& text, bool& block) {
    TScriptLine line = ParseScriptLine(text);
    const TScriptCommand* command = FindScriptCommand(line.Keyword);
    if (!command) {
        Report(line, line.Keyword.empty() ? "no keyword before a \"_\"; skipped"
                                          : "no command \"" + line.Keyword + "\"; skipped");
        return;
    }
    // Done before the argument check, so that no refused argument could keep a block open.
    if (command->Keyword == "ENDBLOCK") block = false;
    if (!CheckArguments(line, *command, true)) return;
    if (command->Handler) command->Handler(line);
}

void InsertBehindHead(const std::vector<std::string>& lines) {
    // Index 0 is the line still being executed, which the step compares with its copy and later
    // deletes, so it must stay in place. With the queue "LOADSCENE_5", X and the lines A, B the
    // result is "LOADSCENE_5", A, B, X. The queue must not be empty when this is called.
    int at = 1;
    for (const std::string& line : lines)
        QGame2Form.LBActionScripts.Insert(at++, line);
}

void ProcessActionScripts() {
    TQGame2Form& form = QGame2Form;
    plat::ListBox& queue = form.LBActionScripts;
    if (form.LineRunning) {
        // The running head stays in the queue while it waits, and its deletion takes a step of its
        // own. A line outside a block thus needs at least two frames: it is executed in one,
        // tested and deleted in the next, and its successor starts in the third.
        if (queue.Count() > 0 && !HeadCompleted(queue.Item(0))) return;
        queue.Delete(0);
        form.LineRunning = false;
        return;
    }
    if (queue.Count() == 0) return;
    // Set before any handler runs, because a handler clears it to signal that the queue has been
    // replaced; setting it afterwards would wipe out that signal.
    form.LineRunning = true;
    // Only the head decides this. A "STARTBLOCK_" met further down inside a block is executed as a
    // line without effect, and the first "ENDBLOCK_" ends the whole block.
    bool block = ParseScriptLine(queue.Item(0)).Keyword == "STARTBLOCK";
    for (;;) {
        // A copy is needed, as the handler may change the queue, and the text is compared with the
        // new head afterwards.
        const std::string line = queue.Item(0);
        ExecuteScriptLine(line, block);
        // Every line taken from the head is logged, including one that was refused or unknown, and
        // only after its handler has returned.
        rm::LogScriptLine(line);
        // A handler that loaded a game or dropped the queue has cleared LineRunning; the
        // lines now queued start in the next frame, and none of them is deleted here.
        if (!form.LineRunning || queue.Count() == 0 || queue.Item(0) != line) {
            form.LineRunning = false;
            return;
        }
        // Outside a block the head stays, with LineRunning set, for the completion test of the
        // next frame. Inside a block each line is deleted right after execution and its completion
        // rule is never asked: a WALKTO starts the walk and the next line runs in the same frame.
        // "ENDBLOCK_" clears the flag and so remains as the head, to be deleted in the next frame.
        if (!block) return;
        queue.Delete(0);
        if (queue.Count() == 0) { // a block without its "ENDBLOCK_" ends with the queue
            form.LineRunning = false;
            return;
        }
    }
}

} // namespace QActionScripts
