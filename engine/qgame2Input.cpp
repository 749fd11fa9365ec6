// The game window's input: presses, releases and pointer moves become script lines on the
// action queue, a held item's use, or a new cursor and mouse-over text; the keys Esc, F5, F6,
// F10 and space. Every handler reads the pointer afresh when its message arrives.
#include "engine/QActionScripts.h"
#include "engine/QDialog.h"
#include "engine/QGUILaden.h"
#include "engine/QGUIMenue.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/QHeroCommands.h"
#include "engine/QItems.h"
#include "engine/QSaveSystem.h"
#include "engine/QSound.h"
#include "engine/QSoundManagement.h"
#include "engine/gfxDisplay.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/pathfinding.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/log.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

using QGUILaden::OpenLoadScreen;
using QGUIMenue::AnyInGameScreenOpen;
using QGUIMenue::CloseInGameScreens;
using QGUIMenue::OpenInGameMenu;
using QGUISmall::OpenQuitBox;
using QGUISpeichern::OpenSaveScreen;
bool DialogRunning() {
    return QDialog::MyDialog.Active;
}
bool DialogOptionsShown() {
    return QDialog::MyDialog.OptionsVisible;
}
void ChooseDialogOptionAt(int x, int y) {
    const int i = QDialog::DialogOptionAt(x, y);
    if (i < 0) return;
    const TMyDialogAuswahlElement& o = QDialog::MyDialog.Options[i];
    QDialog::ChooseDialogOption(o.RowId, o.GroupId, o.NextGroup);
}
int BarItemAt(int x, int y) {
    int index = -1;
    return QItems::Items_ItemAtPoint(x, y, index) ? index : -1;
}
void LookAtItem(int index) {
    QItems::Items_Look(index);
}

// The automatic save, taken before the load screen and before quitting. A failed one shows
// its message; what was to follow it does not happen.
bool WriteSlot0() {
    QSaveSystem::SaveSystem_CaptureState(0);
    return QSaveSystem::SaveSystem_WriteSlot(0);
}

// A number from the tables that names nothing is reported once, not at every pointer move.
void WarnOnce(const std::string& message) {
    static std::set<std::string> told;
    if (told.insert(message).second) plat::Warning(message);
}

int ClickCell(int x, int y) {
    const int cell = rm::ClickRaster.Get(x / 5, y / 5, 0);
    // No record answers such a cell, so it does nothing; the raster file is what is wrong.
    if (cell > rm::HotSpotCount)
        WarnOnce("click raster of scene " + std::to_string(rm::CurrentScene + 1) + ": value " +
                 std::to_string(cell) + " names no hot spot (1-" + std::to_string(rm::HotSpotCount) +
                 "); ignored");
    return cell;
}

std::string KeywordOf(const std::string& line) {
    return QActionScripts::ParseScriptLine(line).Keyword;
}

bool IsExitCursor(int kind) {
    return (kind >= 3 && kind <= 6) || kind == 12;
}

bool SceneEntered(const TQHotSpot& h) {
    const int scene = h.VisitScene;
    if (scene >= 1 && scene < rm::GameFlagCount) return rm::GameFlags[scene];
    if (scene != 0)
        WarnOnce("hot spot " + std::to_string(h.Number) + ": visit scene " + std::to_string(scene) +
                 " is outside 1-100; the exit never counts as visited");
    return false;
}

// The hot spot's mouse-over object, or 0 when it has none or names no scene object.
int MouseOverObject(const TQHotSpot& h) {
    const int object = h.MouseOverObject;
    if (object >= 1 && object <= rm::SceneObjectCount) return object;
    if (object > 0)
        WarnOnce("hot spot " + std::to_string(h.Number) + ": mouse-over object " + std::to_string(object) +
                 " is outside 1-" + std::to_string(rm::SceneObjectCount) + "; ignored");
    return 0;
}

// The first record with this click id, active or not; nullptr when none has it.
TQHotSpot* FirstRecordWithId(int id) {
    for (int r = 1; r <= rm::HotSpotCount; ++r)
        if (rm::HotSpots[r].Id == id) return &rm::HotSpots[r];
    return nullptr;
}

bool IsHotSpotRow(int row, const TQHotSpot& h) {
    const TStringGrid& g = StorageForm.SGQActionList;
    return g.Cell(0, row) == "HOTSPOT" && g.Cell(1, row) == std::to_string(h.Number);
}

bool IsRowOf(int row, const TQHotSpot& h, const std::string& verb) {
    return IsHotSpotRow(row, h) && StorageForm.SGQActionList.Cell(2, row) == verb;
}

} // namespace

const std::array<TScriptSequenceArray, 5>& RefusalSetA() {
    static const std::array<TScriptSequenceArray, 5> set = {{
        {"TURNSPEAK_Mit Dingen rede ich nicht._refa1.ogg_1400_6000"},
        {"TURNSPEAK_Das antwortet mir ja doch nicht._refa2.ogg_1700_8000"},
        {"TURNSPEAK_Reden hilft hier nicht._refa3.ogg_1600_7000"},
        {"TURNSPEAK_Es hört mir sowieso nicht zu._refa4.ogg_1700_7000"},
        {"TURNSPEAK_Nein._refa5.ogg_900_4000"},
    }};
    return set;
}

const std::array<TScriptSequenceArray, 5>& RefusalSetB() {
    static const std::array<TScriptSequenceArray, 5> set = {{
        {"TURNSPEAK_Lieber nicht anfassen._refb1.ogg_1300_6000"},
        {"TURNSPEAK_Hm._refb2.ogg_900_1000", "SPEAK_Das wäre unhöflich._NULL_1300_6000"},
        {"TURNSPEAK_Das käme nicht gut an._refb3.ogg_1700_7000"},
        {"TURNSPEAK_Besser nicht._refb4.ogg_1200_7000"},
        {"TURNSPEAK_Ich sollte lieber mit ihr reden._refb5.ogg_1700_8000"},
    }};
    return set;
}

void TQGame2Form::QueueRefusal(bool talkToThing) {
    // Both sets share one counter, so the player rarely hears the same sentence twice running.
    RefusalIndex = std::clamp(RefusalIndex, 0, 4);
    const auto& set = talkToThing ? RefusalSetA() : RefusalSetB();
    for (const std::string& line : set[static_cast<size_t>(RefusalIndex)])
        if (!line.empty()) LBActionScripts.Add(line);
    RefusalIndex = (RefusalIndex + 1) % 5;
}

plat::Point TQGame2Form::GetMouseCoordinates() const {
    // Rasters are indexed by the pointer, and a window can report positions beyond its edge
    // while a button is held.
    plat::Point p = gfxDisplay::Pointer();
    const int maxX = global::GameConfig.FullScreen ? 780 : 799;
    const int maxY = global::GameConfig.FullScreen ? 580 : 599;
    p.X = std::clamp(p.X, 0, maxX);
    p.Y = std::clamp(p.Y, 0, maxY);
    return p;
}

bool TQGame2Form::IsRegularGameScene() const {
    const int scene = rm::CurrentScene + 1;
    return !(scene == 10 || (scene >= 43 && scene <= 49) || scene == 52 || scene == 53 || scene == 64 ||
             (scene >= 66 && scene <= 75));
}

int TQGame2Form::GetSceneAlreadyEnteredCursor(int record) const {
    const TQHotSpot& h = rm::HotSpots[record];
    if (!SceneEntered(h)) return h.Cursor;
    switch (h.Cursor) {
    case 3:
        return 8;
    case 4:
        return 9;
    case 5:
        return 10;
    case 6:
    case 12:
        return 11;
    default:
        return h.Cursor;
    }
}

std::string TQGame2Form::HeadKeyword() const {
    return LBActionScripts.Count() > 0 ? KeywordOf(LBActionScripts.Item(0)) : std::string();
}

bool TQGame2Form::QueueBusy() const {
    return LineRunning || LBActionScripts.Count() > 0;
}

void TQGame2Form::DropQueue() {
    LineRunning = false;
    LBWaypoints.Clear();
    LBActionScripts.Clear();
}

TQHotSpot* TQGame2Form::PendingHotSpot() const {
    for (int r = 1; r <= rm::HotSpotCount; ++r)
        if (rm::HotSpots[r].Active && rm::HotSpots[r].Id == rm::VerbCoin.HotSpot) return &rm::HotSpots[r];
    return nullptr;
}

void TQGame2Form::QueueVerb(const TQHotSpot& h, const std::string& verb) {
    const TStringGrid& g = StorageForm.SGQActionList;
    for (int row = 0; row < g.RowCount(); ++row)
        if (IsRowOf(row, h, verb)) LBActionScripts.Add(g.Cell(3, row));
}

bool TQGame2Form::HeldItemUsedInstead(const TQHotSpot& h) {
    if (rm::Items.HeldItem < 0) return false;
    const TStringGrid& g = StorageForm.SGQActionList;
    for (int row = 0; row < g.RowCount(); ++row)
        if (IsHotSpotRow(row, h)) {
            if (IsRegularGameScene()) QItems::Items_UseOnHotSpot(h.Id, "MOUSEUP");
            break;
        }
    return true;
}

void TQGame2Form::DoStopSpeaking() {
    QHeroCommands::DoStopSpeaking();
}

void TQGame2Form::MyClick(int button) {
    if (rm::EffectiveHalt != 0) return;
    const plat::Point p = GetMouseCoordinates();
    int x = p.X, y = p.Y;
    if (GUIMyClick(x, y)) return;
    const plat::Tick now = plat::GetTickCount();
    // A double click would otherwise start the same walk or action twice; the bar must take
    // quick clicks while the player browses the items.
    if (now - LastClickTick < 500 && y > 50) return;
    LastClickTick = now;
    if (rm::VerbCoin.Shown) return;
    if (DialogOptionsShown()) {
        ChooseDialogOptionAt(x, y);
        return;
    }
    if (LineRunning) {
        const std::string k = HeadKeyword();
        if (k == "WALKTO" && !DialogRunning())
            DropQueue();
        else if (k == "SPEAK" || k == "PERSONSPEAK")
            DoStopSpeaking();
    }
    if (LineRunning || DialogRunning()) return;
    const bool busyBefore = QueueBusy();
    const int queuedBefore = LBActionScripts.Count();
    if (y <= 50) {
        if (IsRegularGameScene()) QItems::Items_ClickBar(x, y, button);
        if (global::GameConfig.Scheme == 1 || global::GameConfig.Scheme == 2) rm::VerbCoin.HasTarget = false;
        if (x >= 750 && y <= 49 && IsRegularGameScene()) OpenInGameMenu();
        return;
    }
    const int cell = ClickCell(x, y);
    if (cell <= 1) {
        if (rm::Items.HeldItem >= 0) {
            rm::Items.HeldItem = -1;
            return;
        }
        if (button == global::GameConfig.PrimaryButton && WalkDistanceLongEnough(x, y) &&
            (cell == 1 || pathfinding::FindNearestFloorCell(x, y))) {
            LBActionScripts.Add("TURNDIRECTION_" + rm::InitialDirectionName(x, y));
            LBActionScripts.Add("WALKTO_" + std::to_string(x) + "_" + std::to_string(y));
        }
        return;
    }
    for (int r = 1; r <= rm::HotSpotCount; ++r) {
        const TQHotSpot& h = rm::HotSpots[r];
        if (h.Id != cell) continue;
        if (!h.Active) {
            rm::Items.HeldItem = -1;
            continue;
        }
        const TStringGrid& g = StorageForm.SGQActionList;
        for (int row = 0; row < g.RowCount(); ++row) {
            if (!IsRowOf(row, h, "CLICK")) continue;
            if (rm::Items.HeldItem >= 0) {
                if (IsRegularGameScene()) QItems::Items_UseOnHotSpot(h.Id, "CLICK");
                return;
            }
            const std::string& line = g.Cell(3, row);
            if (LBActionScripts.Count() == 0 && KeywordOf(line) == "WALKTO")
                LBActionScripts.Add("TURNDIRECTION_" + rm::DirectionName(x, y));
            LBActionScripts.Add(line);
        }
        if (button == global::GameConfig.SecondaryButton && busyBefore) {
            // Lines queued before this click and not yet started belong to a sequence between
            // two of its lines: the secondary button cuts nothing there and adds no walk.
            while (LBActionScripts.Count() > queuedBefore)
                LBActionScripts.Delete(queuedBefore);
        } else if (button == global::GameConfig.SecondaryButton) {
            if (IsExitCursor(h.Cursor)) {
                // A known exit: skip the walk there and change the scene at once. An exit
                // not yet taken keeps its walk.
                if (SceneEntered(h)) {
                    LineRunning = false;
                    LBWaypoints.Clear();
                    while (LBActionScripts.Count() > 0 && HeadKeyword() != "LOADSCENE")
                        LBActionScripts.Delete(0);
                }
            } else {
                // The secondary button never walks; its verb comes with the release.
                DropQueue();
            }
        }
        return;
    }
}

void TQGame2Form::MyMouseDown(int button) {
    if (rm::EffectiveHalt != 0) return;
    const plat::Point p = GetMouseCoordinates();
    if (GUIMyMouseDown()) {
        rm::VerbCoin.HasTarget = false;
        return;
    }
    switch (global::GameConfig.Scheme) {
    case 2:
        MyMouseDown_Coin(button, p.X, p.Y);
        break;
    case 3:
        MyMouseDown_Change(button, p.X, p.Y);
        break;
    default:
        MyMouseDown_Simple(button, p.X, p.Y);
        break;
    }
}

void TQGame2Form::MyMouseDown_Simple(int, int x, int y) {
    const int cell = ClickCell(x, y);
    // A press on a hot spot interrupts the player's walk; a walk inside a conversation is the
    // dialog's own and keeps its lines.
    if (cell >= 2 && HeadKeyword() == "WALKTO" && !DialogRunning()) DropQueue();
    rm::VerbCoin.HasTarget = false;
    if (LineRunning || LBWaypoints.Count() > 0) return;
    if (cell >= 2)
        if (const TQHotSpot* h = FirstRecordWithId(cell); h && h->Verbs != 0) {
            rm::VerbCoin.HasTarget = true;
            rm::VerbCoin.HotSpot = h->Id;
        }
    rm::VerbCoin.X = x;
    rm::VerbCoin.Y = y;
}

void TQGame2Form::MyMouseDown_Change(int button, int x, int y) {
    MyMouseDown_Simple(button, x, y);
    if (LineRunning || LBWaypoints.Count() > 0) return;
    if (const int item = BarItemAt(x, y); item >= 0) {
        rm::VerbCoin.HasTarget = true;
        if (button == global::GameConfig.PrimaryButton) rm::VerbCoin.Item = item;
    }
}

void TQGame2Form::MyMouseDown_Coin(int button, int x, int y) {
    TVerbCoin& coin = rm::VerbCoin;
    coin.HasTarget = false;
    coin.Shown = false;
    if (DialogRunning() || LineRunning || LBWaypoints.Count() > 0) return;
    const bool primary = button == global::GameConfig.PrimaryButton;
    const bool holding = rm::Items.HeldItem >= 0;
    const int cell = ClickCell(x, y);
    if (cell >= 2 && primary)
        if (const TQHotSpot* h = FirstRecordWithId(cell); h && h->Verbs != 0) {
            coin.HasTarget = true;
            coin.Shown = !holding;
            coin.HotSpot = h->Id;
        }
    coin.TalkOffered = true;
    if (const int item = BarItemAt(x, y); item >= 0 && primary) {
        coin.HasTarget = true;
        coin.Shown = !holding;
        coin.TalkOffered = false;
        coin.Item = item;
    }
    coin.ButtonHeld = true;
    coin.X = x;
    coin.Y = y;
}

void TQGame2Form::MyMouseUp(int button) {
    // The button is up whatever else happens; a coin left armed would show at the next press.
    rm::VerbCoin.ButtonHeld = false;
    if (rm::EffectiveHalt != 0) return;
    const plat::Point p = GetMouseCoordinates();
    if (GUIMyMouseUp()) return;
    switch (global::GameConfig.Scheme) {
    case 2:
        MyMouseUp_Coin(button, p.X, p.Y);
        break;
    case 3:
        MyMouseUp_Change(button, p.X, p.Y);
        break;
    default:
        MyMouseUp_Simple(button, p.X, p.Y);
        break;
    }
}

void TQGame2Form::MyMouseUp_Simple(int button, int, int) {
    if (DialogRunning() || LineRunning || !rm::VerbCoin.HasTarget) return;
    const TQHotSpot* h = PendingHotSpot();
    if (!h || h->Verbs != 3 || HeldItemUsedInstead(*h) || !IsRegularGameScene()) return;
    QueueVerb(*h, button == global::GameConfig.PrimaryButton ? "UNTERSUCHEN" : "REDEN");
}

void TQGame2Form::MyMouseUp_Change(int button, int, int) {
    if (DialogRunning() || LineRunning || !rm::VerbCoin.HasTarget) return;
    const TQHotSpot* h = PendingHotSpot();
    const bool regular = IsRegularGameScene();
    const bool holding = rm::Items.HeldItem >= 0;
    if (button == global::GameConfig.PrimaryButton) {
        if (rm::VerbCoin.Y < 50 || !h || h->Verbs != 3) return;
        switch (ChangeVerb) {
        case 0:
            if (!HeldItemUsedInstead(*h) && regular) QueueVerb(*h, "UNTERSUCHEN");
            break;
        case 1:
            if (h->Person && !holding)
                QueueRefusal(false);
            else if (!HeldItemUsedInstead(*h) && regular)
                QueueVerb(*h, "REDEN");
            break;
        default:
            if (!h->Person)
                QueueRefusal(true);
            else if (!HeldItemUsedInstead(*h) && regular)
                QueueVerb(*h, "REDEN");
            break;
        }
        return;
    }
    // A press in the bar is about the bar item only; the remembered hot spot is an old one.
    if (rm::VerbCoin.Y < 50) {
        if (BarItemAt(rm::VerbCoin.X, rm::VerbCoin.Y) >= 0 && !holding) ChangeVerb = (ChangeVerb + 1) % 3;
        return;
    }
    if (!h || h->Verbs != 3) return;
    const TStringGrid& g = StorageForm.SGQActionList;
    for (int row = 0; row < g.RowCount(); ++row) {
        if (!IsHotSpotRow(row, *h)) continue;
        if (rm::Items.HeldItem >= 0) {
            rm::Items.HeldItem = -1;
            return;
        }
        if (g.Cell(2, row) == "REDEN") {
            ChangeVerb = (ChangeVerb + 1) % 3;
            return;
        }
    }
}

void TQGame2Form::MyMouseUp_Coin(int, int x, int y) {
    TVerbCoin& coin = rm::VerbCoin;
    const TQHotSpot* h = PendingHotSpot();
    if (rm::Items.HeldItem >= 0 && coin.HasTarget) {
        if (h) HeldItemUsedInstead(*h);
        return;
    }
    if (!coin.Shown) return;
    const bool verbs = coin.HasTarget && h && h->Verbs == 3;
    const bool inBar = coin.Y < 50;
    if (rm::InMouthVerb(x, y)) {
        // A coin over a bar item shows no talk verb; the remembered hot spot is an old one.
        if (!verbs || !coin.TalkOffered) return;
        if (h->Person)
            QueueVerb(*h, "REDEN");
        else
            QueueRefusal(true);
    } else if (rm::InHandVerb(x, y)) {
        if (inBar)
            rm::Items.HeldItem = coin.Item;
        else if (verbs && !h->Person)
            QueueVerb(*h, "REDEN");
        else if (verbs)
            QueueRefusal(false);
    } else if (rm::InEyeVerb(x, y)) {
        if (inBar)
            LookAtItem(coin.Item);
        else if (verbs)
            QueueVerb(*h, "UNTERSUCHEN");
    }
}

void TQGame2Form::MyMouseMove() {
    if (rm::EffectiveHalt != 0) {
        rm::MouseOverText.clear();
        return;
    }
    const plat::Point p = GetMouseCoordinates();
    if (GUIMyMouseMove(p.X, p.Y)) return;
    const int cell = ClickCell(p.X, p.Y);
    const bool held = rm::VerbCoin.ButtonHeld;
    if (cell <= 1 || held)
        rm::CursorKind = 1;
    else
        for (int r = 1; r <= rm::HotSpotCount; ++r)
            if (rm::HotSpots[r].Active && rm::HotSpots[r].Id == cell) rm::CursorKind = 15;
    const bool textMayChange = LBActionScripts.Count() == 0 || HeadKeyword() == "WALKTO";
    auto setObjectVisible = [](const TQHotSpot& h, bool visible) {
        if (const int object = MouseOverObject(h)) rm::SceneObjects[object].Visible = visible;
    };
    if (cell == 0) {
        rm::MouseOverText.clear();
        // The bar's text as it will be drawn for this pointer, not as the last frame left it: a
        // pointer that comes to rest on an item has its name shown without moving again.
        if (IsRegularGameScene()) QItems::Items_UpdateHoverText(p.X, p.Y);
        if (!rm::ItemMouseOverText.empty() && !DialogRunning() && (!LineRunning || HeadKeyword() == "WALKTO"))
            rm::MouseOverText = rm::ItemMouseOverText;
        for (int r = 1; r <= rm::HotSpotCount; ++r)
            setObjectVisible(rm::HotSpots[r], false);
    } else {
        for (int r = 1; r <= rm::HotSpotCount; ++r) {
            const TQHotSpot& h = rm::HotSpots[r];
            if (h.Active && h.Id == cell) {
                if (rm::Items.HeldItem >= 0) {
                    QItems::Items_ShowUseText(h.Id);
                    return;
                }
                if (!DialogRunning() && textMayChange) rm::MouseOverText = h.Text;
                if (!held) rm::CursorKind = GetSceneAlreadyEnteredCursor(r);
                if (const int object = MouseOverObject(h)) {
                    if (!rm::SceneObjects[object].Visible) {
                        TSpeakerLevels levels;
                        levels.fill(0.8f);
                        QSound::PlaySlot(QSound::HoverSound, levels);
                    }
                    rm::SceneObjects[object].Visible = true;
                }
            } else {
                if (h.Id == cell) {
                    rm::MouseOverText.clear();
                    rm::CursorKind = 1;
                }
                setObjectVisible(h, false);
            }
        }
    }
    MyMouseMove_Interface(p.X, p.Y);
}

void TQGame2Form::MyMouseMove_Interface(int x, int y) {
    TVerbCoin& c = rm::VerbCoin;
    c.TalkIcon = rm::InMouthVerb(x, y) ? c.TalkIcon2 : c.TalkIcon1;
    c.LookIcon = rm::InEyeVerb(x, y) ? c.LookIcon2 : c.LookIcon1;
    c.UseIcon = rm::InHandVerb(x, y) ? c.UseIcon2 : c.UseIcon1;
}

void TQGame2Form::FormKeyDown(plat::Key key) {
    if (key == plat::Key::Space) {
        if (!DialogRunning()) rm::HelpOverlay = true;
        return;
    }
    if (rm::EffectiveHalt == 2) return;
    if (AnyInGameScreenOpen()) {
        CloseInGameScreens();
        return;
    }
    rm::Items.HeldItem = -1;
    const int scene = rm::CurrentScene + 1;
    if (key == plat::Key::Escape) {
        EscapeKey(scene);
        return;
    }
    // Between two queued lines no line runs for a frame, yet the queue is in the middle of
    // its work: dropping it there would cut a sequence between its world changes, so the keys
    // wait for the queue to be done, as they wait for a running line.
    if (!DialogRunning() && !QueueBusy() && (IsRegularGameScene() || scene == 43)) {
        DropQueue();
        // The screens read the slots themselves; a failed automatic save leaves its message up.
        if (key == plat::Key::F5) {
            if (scene != 43 && !WriteSlot0()) return;
            CloseInGameScreens();
            OpenLoadScreen();
        } else if (key == plat::Key::F6) {
            if (scene != 43) OpenSaveScreen();
        } else if (key == plat::Key::F10) {
            if (scene != 43 && !WriteSlot0()) {
                // The player decides in the box whether to quit all the same.
                OpenQuitBox();
                return;
            }
            CloseInGameScreens();
            OpenQuitBox();
        }
    }
    // The map belongs to the running game: quitting there keeps what was played since the
    // last automatic save.
    if (key == plat::Key::F10 && scene == 10 && !DialogRunning() && !QueueBusy() && !WriteSlot0()) {
        OpenQuitBox();
        return;
    }
    if (key == plat::Key::F10) MessageLoop().Quit();
}

void TQGame2Form::EscapeKey(int scene) {
    if (scene == 43) {
        OpenQuitBox();
        return;
    }
    const bool cutScene = scene == 44 || scene == 45 || scene == 46 || scene == 48 || scene == 52 ||
                          (scene >= 66 && scene <= 68) || (scene == 49 && global::GameConfig.Final);
    if (cutScene && LineRunning && LBActionScripts.Count() > 0) {
        const std::string head = LBActionScripts.Item(0);
        if (KeywordOf(head) == "LOADSCENENOFADING" || head.starts_with("SCENEFADE_IN") ||
            head.starts_with("SCENEFADE_OUT"))
            return;
        LineRunning = false;
        DoStopSpeaking();
        rm::DialogColor = 0x0000FFFF; // yellow
        // Skip to the cut scene's next escape point. No messages are handled in between: a
        // second Esc or a click arriving here would work on a queue half skipped.
        while (LBActionScripts.Count() > 0) {
            const bool escapePoint = LBActionScripts.Item(0).starts_with("ESCAPEPOINT");
            LBActionScripts.Delete(0);
            if (escapePoint) break;
        }
        return;
    }
    // The finished credits have nothing left to skip; Esc then leads back to the title.
    if (cutScene && scene != 49) return;
    const std::string k = HeadKeyword();
    if (LineRunning && (k == "SPEAK" || k == "PERSONSPEAK")) {
        DoStopSpeaking();
        return;
    }
    if (DialogRunning() || LineRunning) return;
    if (IsRegularGameScene()) {
        // Between two queued lines the queue is at work: the menu waits for it.
        if (QueueBusy()) return;
        DropQueue();
        OpenInGameMenu();
    } else if (scene == 49 || scene == 64) {
        // The credits and the reserve scene show the way back to the title.
        DropQueue();
        LBActionScripts.Add("SETMIXERFADERMSEC_10");
        LBActionScripts.Add("LOADSCENE_43");
        LBActionScripts.Add("POSITION_400_-1000");
    }
}

void TQGame2Form::FormKeyUp(plat::Key key) {
    if (key == plat::Key::Space) rm::HelpOverlay = false;
}
