// The runtime window's debug controls, used in the editor mode: a scene chooser that places the
// hero where each scene is entered, the switch of the game window to full screen at 800 x 600,
// and the writer of a hot spot's help-icon position.
#include "engine/qgame2.h"

#include "engine/ContentSource.h"
#include "engine/QScene.h"
#include "engine/gfxDisplay.h"
#include "engine/main.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/ini.h"
#include "plat/log.h"
#include "plat/paths.h"

#include <algorithm>
#include <utility>

namespace qgame2Debug {

// Three independent editor actions meet here, and each reads or changes the engine's shared state
// directly. Picking a scene loads it, empties the action queue and then overrides the hero's
// position from a fixed table. The full-screen button goes through replaceable display hooks,
// testing a mode before applying it. The help-icon writer turns a pointer position into a hot spot
// through the click raster, saves the position to disk and then updates the in-memory table, from
// which the scene's hot spots are made again. Failures of the last two go to the log and the main
// form's message list.
plat::Point HeroPlacement(int row) {
    switch (row) {
    case 0:
        return {400, 500};
    case 6:
        return {50, 330};
    case 8:
        return {154, 408};
    case 9:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
        // A y of -1000 puts the hero far above the window, so he is not seen in these scenes.
        return {400, -1000};
    case 15:
        return {417, 269};
    case 26:
        return {160, 377};
    case 27:
        return {209, 419};
    case 37:
        return {555, 380};
    case 38:
        return {338, 374};
    case 40:
        return {442, 351};
    default:
        return {400, 470};
    }
}

std::string DisplayChangeMessage(plat::DisplayChange result) {
    switch (result) {
    case plat::DisplayChange::Successful:
        return "";
    case plat::DisplayChange::Restart:
        return "You have to restart";
    case plat::DisplayChange::BadFlags:
        return "Bad display mode flags";
    case plat::DisplayChange::Failed:
        return "Failed in changing resolution";
    case plat::DisplayChange::BadMode:
        return "Display mode not supported";
    case plat::DisplayChange::NotUpdated:
        return "Registry could not be updated";
    }
    // Reached only by a value outside the enumerators; it gives the same empty text as success.
    return "";
}

} // namespace qgame2Debug

namespace {

void Say(const std::string& text) {
    plat::Warning(text);
    MainForm.Messages.push_back(text);
}

// Fills only the hooks still empty, so one set beforehand stays in force. The defaults ask for the
// game window at each call, not when they are installed.
TDisplaySwitch& Switch() {
    TDisplaySwitch& s = qgame2Debug::DisplaySwitch;
    if (!s.Modes) s.Modes = [] { return plat::DisplayModes(gfxDisplay::GameWindow()); };
    if (!s.Test)
        s.Test = [](const plat::DisplayMode& m) {
            return plat::TestDisplayMode(gfxDisplay::GameWindow(), m);
        };
    if (!s.Apply)
        s.Apply = [](const plat::DisplayMode& m) {
            return plat::ApplyFullScreenMode(gfxDisplay::GameWindow(), m);
        };
    return s;
}

} // namespace

void TQGame2Form::CBScenesChange() {
    int row = -1;
    TStorageForm::GetSGWert(StorageForm.SGQScene, 1, CBScenes.Text, 1, row);
    if (row < 0) return;
    rm::SceneLoading = true;
    QSceneForm.LoadScene(row);
    // Cleared after the load, so lines queued by then, old or new, cannot move the hero away from
    // the placement below.
    LBWaypoints.Clear();
    LBActionScripts.Clear();
    LineRunning = false;
    const plat::Point p = qgame2Debug::HeroPlacement(row);
    rm::HeroX = p.X;
    rm::HeroY = p.Y;
    rm::HeroPosX = p.X;
    rm::HeroPosY = p.Y;
}

void TQGame2Form::Button2Click() {
    TDisplaySwitch& s = Switch();
    const std::vector<plat::DisplayMode> modes = s.Modes();
    bool any = false;
    // Depth outranks list order: with a 16-bit mode listed before a 32-bit one, the 32-bit one is
    // still tried first.
    for (int bits : {32, 24, 16}) {
        for (const plat::DisplayMode& mode : modes) {
            if (mode.Width != 800 || mode.Height != 600 || mode.BitsPerPixel != bits) continue;
            any = true;
            const plat::DisplayChange tested = s.Test(mode);
            if (tested != plat::DisplayChange::Successful) {
                Say(qgame2Debug::DisplayChangeMessage(tested));
                continue;
            }
            const plat::DisplayChange applied = s.Apply(mode);
            // Restart counts as a failure here too: its message is shown and the next matching
            // mode is tried.
            if (applied != plat::DisplayChange::Successful) {
                Say(qgame2Debug::DisplayChangeMessage(applied));
                continue;
            }
            MainForm.ToggleFullScreenControls();
            return;
        }
    }
    // Nothing to try is a failure too, and the author should hear of it.
    if (!any) Say(qgame2Debug::DisplayChangeMessage(plat::DisplayChange::BadMode));
}

void TQGame2Form::Spielhilfe_WriteHotSpot(int x, int y) {
    if (x < 0 || x > 799 || y < 0 || y > 599) return;
    // One raster cell covers 5 x 5 pixels, so the pointer at (403, 212) reads cell (80, 42); the
    // bounds above keep the indices within 0-159 and 0-119.
    const int cell = rm::ClickRaster.Get(x / 5, y / 5, 0);
    const auto record = std::find_if(rm::HotSpots.begin(), rm::HotSpots.end(),
                                     [cell](const TQHotSpot& h) { return h.Active && h.Id == cell; });
    if (cell <= 0 || record == rm::HotSpots.end()) return;
    const TObjectAnimation* cursor =
        rm::Cursors.InRange(rm::CursorKind) ? &rm::Cursors[rm::CursorKind] : nullptr;
    const std::string number = std::to_string(record->Number);
    // The stored position is the pointer minus the cursor's hot point: x 403 with HotX 16 gives
    // 387. Near the left or top edge the result can be negative.
    const std::string helpX = std::to_string(x - (cursor ? cursor->HotX : 0));
    const std::string helpY = std::to_string(y - (cursor ? cursor->HotY : 0));
    // The game folder's project file for the editor mode, the content folder's for the next build.
    const auto write = [&](const std::string& file) {
        plat::IniFile project(file);
        // CURSORY is not attempted once CURSORX has failed.
        if (project.WriteString("HotSpot" + number, "CURSORX", helpX) &&
            project.WriteString("HotSpot" + number, "CURSORY", helpY))
            return true;
        Say(file + ": das Hilfe-Icon von Hotspot " + number +
            " kann nicht geschrieben werden; die Tabelle behält es für diesen Lauf");
        return false;
    };
    write(plat::Resolve(rm::ProjectFolder + "zorvandel.qpr"));
    std::string why;
    if (const auto content = ContentSource::Folder(&why)) {
        write(*content + "zorvandel.qpr");
    } else {
        // Static, so the missing content folder is reported once per run, not for each hot spot
        // written.
        static bool told = false;
        if (!std::exchange(told, true))
            Say(ContentSource::OnlyInGameFolder("Die Hilfe-Icon-Position von Hotspot " + number, why));
    }
    // Done even when a file write failed, so the new position holds for this run. Both columns
    // must be set before the hot spots are created again.
    TStorageForm::SetSGWert(StorageForm.SGQHotspot, 0, number, 9, helpX);
    TStorageForm::SetSGWert(StorageForm.SGQHotspot, 0, number, 10, helpY);
    QSceneForm.CreateSceneHotSpots();
}
