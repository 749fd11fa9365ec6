/*
 * Plays the walkthrough on the running game: TPlayer sets up a temporary game folder, starts the
 * game on a fake clock and lets it run until its loop draws. Play takes a step's actions one by
 * one, Do turns each into pointer moves and button presses for the control scheme, and
 * WaitUntilSettled runs frames until the game is calm again. Then the step's checks compare the
 * game's global state with what is wanted and return the difference as text. Frame advances game
 * and clock together and records the scenes and speech lines that some checks read. Those records
 * and the game are global, so players must follow one another.
 */
#include "Player.h"

#include "content/QContent.h"
#include "engine/QActionScripts.h"
#include "engine/QCryptedFilenames.h"
#include "engine/QDialog.h"
#include "engine/QItems.h"
#include "engine/QSaveSystem.h"
#include "engine/QSound.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/events.h"
#include "plat/gfx.h"
#include "plat/image.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/paths.h"
#include "plat/random.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace walkthrough {

namespace {

constexpr int Primary = 0, Secondary = 1;
constexpr int FrameMs = 16;
// The longest step of the clock while only a speech line or a sleep runs.
constexpr int LongestStepMs = 500;
// The hardware back end composes a frame this often (game time) even when nobody looks at it:
// its run is the one that draws the whole game with it.
constexpr plat::Tick HardwareDrawGapMs = 500;
// The limit counts frames, not time. With steps of 16 ms it comes to 960 seconds, and to more
// where NextStepMs takes longer steps.
constexpr long SettleLimit = 60'000; // frames, 16 minutes of game time
// Indexed by rm::HeroDirection, whose values 1 to 8 name a direction. Index 0 is a filler that
// keeps the numbers in line.
constexpr const char* DirectionNames[] = {"?", "SW", "S", "SE", "W", "E", "NW", "N", "NE"};

// The scenes the running step has loaded, in order (one player plays at a time).
std::vector<int>& ScenesOfTheStep() {
    // Play resets this list to the scene the step starts in, Frame appends to it, and
    // PassedThrough compares it.
    static std::vector<int> scenes;
    return scenes;
}

// The subtitles of the speech lines the running step has started, in order.
std::vector<std::string>& SpeechOfTheStep() {
    static std::vector<std::string> lines;
    return lines;
}

// When the running step began, as the file system's clock tells it: the time stamp of a marker
// written then (the file system stamps files with a coarser clock than the system clock, so a
// file written right after the start may look older than the system clock's reading).
std::filesystem::file_time_type& StartOfTheStep() {
    static std::filesystem::file_time_type start;
    return start;
}

std::filesystem::file_time_type StampOfNow(const std::filesystem::path& folder) {
    const std::filesystem::path marker = folder / ".step-begins";
    // The stream is a temporary, so the marker is written and closed at the end of this statement,
    // before its time stamp is read.
    std::ofstream(marker) << "step";
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(marker, error);
    // If the stamp cannot be read, the clock's own reading stands in, and a file written right
    // after it may then look older than the step.
    return error ? std::filesystem::file_time_type::clock::now() : stamp;
}

std::string Num(int n) {
    return std::to_string(n);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The text as one word of a shell command line, whatever it holds.
std::string ShellQuoted(const std::string& text) {
    // Within single quotes the shell takes everything literally except the quote itself. So a
    // quote closes the word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

// ---- Actions and checks -----------------------------------------------------------------------

TAction Click(int h) { return {TAction::Click, h}; }
TAction Look(int h) { return {TAction::Look, h}; }
TAction Use(int h) { return {TAction::Use, h}; }
TAction Item(int item, int h) { return {TAction::Item, item, h}; }
TAction ItemLook(int item) { return {TAction::ItemLook, item}; }
TAction Choose(int row) { return {TAction::Choose, row}; }
TAction Wait() { return {TAction::Wait}; }
TAction Esc() { return {TAction::Esc}; }
TAction Pause(int ms) { return {TAction::Pause, ms}; }
TAction Walk(int x, int y) {
    return {TAction::Walk, x, y};
}

// Returns a changed copy, so it can be chained onto a fresh action such as Click(5). The scenes
// listed are the ones in which WaitUntilSettled presses Escape.
TAction TAction::Skipping(std::initializer_list<int> scenes) const {
    TAction a = *this;
    a.Scenes = scenes;
    return a;
}

// The condition replaces the usual wait for calm: WaitUntilSettled asks it after each frame and
// ignores whether the game has settled. A Pause returns before that wait, so a condition on it is
// not asked.
TAction TAction::WaitingUntil(const std::string& what, std::function<bool()> done) const {
    TAction a = *this;
    a.UntilWhat = what;
    a.Until = std::move(done);
    return a;
}

std::string TAction::Describe() const {
    if (Until) {
        // The copy without its condition makes the inner call take the switch below, so the
        // recursion ends after one level.
        TAction plain = *this;
        plain.Until = nullptr;
        return plain.Describe() + " (waiting until " + UntilWhat + ")";
    }
    switch (What) {
    case Click: return "CLICK " + Num(A);
    case Look: return "LOOK " + Num(A);
    case Use: return "USE " + Num(A);
    case Item: return "ITEM " + Num(A) + " -> " + Num(B);
    case ItemLook: return "ITEM " + Num(A) + " LOOK";
    case Choose: return "CHOOSE " + Num(A);
    case Wait: return "WAIT";
    case Esc: return "ESC";
    case Pause: return "PAUSE " + Num(A) + " ms";
    case Walk:
        return "WALK " + Num(A) + " " + Num(B);
    }
    return "?";
}

// The contract of all checks: differs runs once the step's actions are done and returns an empty
// string when the state is as wanted, otherwise what it found instead.
TCheck That(const std::string& what, std::function<std::string()> differs) {
    return {what, std::move(differs)};
}

TCheck InScene(int scene) {
    return That("scene " + Num(scene), [scene] {
        const int now = rm::CurrentScene + 1;
        return now == scene ? "" : "the game is in scene " + Num(now);
    });
}

// The position may be off by up to 3 pixels on each axis, the direction must match exactly. For x
// = 577 anything from 574 to 580 passes.
TCheck HeroAt(int x, int y, const char* direction) {
    const std::string want = direction;
    return That("hero at (" + Num(x) + "," + Num(y) + ") facing " + want, [=] {
        const int d = rm::HeroDirection;
        const std::string facing = d >= 1 && d <= 8 ? DirectionNames[d] : "?";
        if (std::abs(rm::HeroX - x) <= 3 && std::abs(rm::HeroY - y) <= 3 && facing == want) return std::string();
        return "he is at (" + Num(rm::HeroX) + "," + Num(rm::HeroY) + ") facing " + facing;
    });
}

namespace {

// An item scrolled out of view still counts as in the bar, since its slot then merely lies outside
// the visible range. PressOnItem relies on the same distinction.
bool InBar(int item) {
    const TQItem& i = rm::Items.ItemList[static_cast<size_t>(item)];
    return i.InInventory && i.BarSlot != QItems::NotInBar;
}

TCheck Items(std::initializer_list<int> items, bool wanted) {
    // The numbers are copied into a vector because the storage behind an initializer list ends
    // with the call, while the lambda runs much later.
    std::vector<int> list(items);
    std::string what = wanted ? "items in the bar:" : "items not in the bar:";
    for (int i : list)
        what += " " + Num(i);
    return That(what, [list, wanted] {
        std::string wrong;
        for (int i : list)
            if (InBar(i) != wanted) wrong += " " + Num(i);
        return wrong.empty() ? "" : (wanted ? "missing:" : "present:") + wrong;
    });
}

std::string HotSpotCell(int h, int col) {
    // A row that is still negative after the lookup means that the hot spot is not in the table.
    // The table covers hot spots of other scenes too, so the checks built on this do not need the
    // hero to be in the right scene.
    int row = -1;
    TStorageForm::GetSGWert(StorageForm.SGQHotspot, 0, Num(h), col, row);
    return row < 0 ? "(no such hot spot)" : StorageForm.SGQHotspot.Cell(col, row);
}

} // namespace

TCheck HasItems(std::initializer_list<int> items) { return Items(items, true); }
TCheck LacksItems(std::initializer_list<int> items) { return Items(items, false); }

TCheck HotSpotActive(int h, bool active) {
    return That("hot spot " + Num(h) + (active ? " active" : " inactive"), [h, active] {
        const std::string value = HotSpotCell(h, 6);
        return value == (active ? "TRUE" : "FALSE") ? "" : "ACTIVE is " + Quoted(value);
    });
}

// Demands the complete list of lines in table order: an extra line, a missing one or two swapped
// ones make it fail. HotSpotLine is the looser check, satisfied by one matching line among others.
TCheck HotSpotLines(int h, const std::string& verb, std::initializer_list<const char*> lines) {
    const std::vector<std::string> wanted(lines.begin(), lines.end());
    std::string what = "hot spot " + Num(h) + " " + verb + " is";
    for (const std::string& line : wanted)
        what += " " + Quoted(line);
    return That(what, [=] {
        const TStringGrid& g = StorageForm.SGQActionList;
        std::vector<std::string> found;
        // Lines are matched on three columns (kind, hot spot number, verb), so the same number
        // used for another kind of entry does not get in.
        for (int row = 0; row < g.RowCount(); ++row)
            if (g.Cell(0, row) == "HOTSPOT" && g.Cell(1, row) == Num(h) && g.Cell(2, row) == verb)
                found.push_back(g.Cell(3, row));
        if (found == wanted) return std::string();
        std::string is = "its lines are";
        for (const std::string& line : found)
            is += " " + Quoted(line);
        return found.empty() ? is + " none" : is;
    });
}

TCheck HotSpotText(int h, const std::string& text) {
    return That("hot spot " + Num(h) + " named " + Quoted(text), [h, text] {
        const std::string value = HotSpotCell(h, 1);
        return value == text ? "" : "it is named " + Quoted(value);
    });
}

TCheck HotSpotLine(int h, const std::string& verb, const std::string& line) {
    return That("hot spot " + Num(h) + " " + verb + " holds " + Quoted(line), [=] {
        const TStringGrid& g = StorageForm.SGQActionList;
        std::string lines;
        for (int row = 0; row < g.RowCount(); ++row)
            if (g.Cell(0, row) == "HOTSPOT" && g.Cell(1, row) == Num(h) && g.Cell(2, row) == verb) {
                if (g.Cell(3, row) == line) return std::string();
                lines += " " + Quoted(g.Cell(3, row));
            }
        return "its lines are" + (lines.empty() ? std::string(" none") : lines);
    });
}

TCheck HotSpotMenu(int h, const std::string& menu) {
    return That("hot spot " + Num(h) + " with the verbs " + Quoted(menu), [h, menu] {
        const std::string value = HotSpotCell(h, 3);
        return value == menu ? "" : "its verbs are " + Quoted(value);
    });
}

// Looks at the live objects of the current scene, so the number has a meaning only there.
// SceneObjectVisible asks the stored table instead and works for any scene. The delivery steps of
// chapter 4 check both.
TCheck ObjectVisible(int o, bool visible) {
    return That("object " + Num(o) + (visible ? " shown" : " hidden"), [o, visible] {
        return rm::SceneObjects[o].Visible == visible ? "" : std::string(visible ? "it is hidden" : "it is shown");
    });
}

TCheck ObjectAt(int o, int x, int y) {
    return That("object " + Num(o) + " at (" + Num(x) + "," + Num(y) + ")", [=] {
        const TObjectAnimation& a = rm::SceneObjects[o];
        return a.X == x && a.Y == y ? "" : "it is at (" + Num(a.X) + "," + Num(a.Y) + ")";
    });
}

namespace {

// The cell of the object table's row for the object, or why there is none.
std::string ObjectCell(int scene, int o, int col) {
    const TStringGrid& g = StorageForm.SGQObject;
    // Rows are found by the scene's name in the form "scene61" and the object's number. When none
    // fits, the returned text begins with "(no object", and SceneObjectOffScreen tests for just
    // that beginning.
    for (int row = 0; row < g.RowCount(); ++row)
        if (g.Cell(0, row) == "scene" + Num(scene) && g.Cell(1, row) == Num(o)) return g.Cell(col, row);
    return "(no object " + Num(o) + " in scene " + Num(scene) + ")";
}

} // namespace

TCheck SceneObjectOffScreen(int scene, int o) {
    return That("object " + Num(o) + " of scene " + Num(scene) + " off screen", [=] {
        const std::string px = ObjectCell(scene, o, 5), py = ObjectCell(scene, o, 6);
        if (px.starts_with("(no object")) return px;
        const std::optional<int> x = plat::ParseInt(px), y = plat::ParseInt(py);
        if (!x || !y) return "its position is (" + px + "," + py + ")";
        // The table counts animations from 1 and the grid's rows from 0. A cell without a number
        // becomes 0 and then -1, which the range test below reports.
        const int animation = plat::IntOr(ObjectCell(scene, o, 3), 0) - 1;
        const TStringGrid& a = StorageForm.SGQAnimation;
        if (animation < 0 || animation >= a.RowCount()) return std::string("its animation is not in the table");
        const int height = plat::IntOr(a.Cell(6, animation), 0), width = plat::IntOr(a.Cell(7, animation), 0);
        // The frame is off screen when its rectangle misses the 800 by 600 picture altogether.
        // With a width of 100, x = -100 ends exactly at the edge and passes, while x = -99 leaves
        // one column in view and fails.
        if (*x + width <= 0 || *y + height <= 0 || *x >= 800 || *y >= 600) return std::string();
        return "its " + Num(width) + "x" + Num(height) + " frame at (" + px + "," + py + ") reaches into the screen";
    });
}

TCheck SceneObjectVisible(int scene, int o, bool visible) {
    return That("object " + Num(o) + " of scene " + Num(scene) + (visible ? " shown" : " hidden"), [=] {
        const std::string value = ObjectCell(scene, o, 10);
        return value == (visible ? "TRUE" : "FALSE") ? "" : "VISIBLE is " + Quoted(value);
    });
}

TCheck SceneObjectAt(int scene, int o, int x, int y) {
    return That("object " + Num(o) + " of scene " + Num(scene) + " at (" + Num(x) + "," + Num(y) + ")", [=] {
        const std::string px = ObjectCell(scene, o, 5), py = ObjectCell(scene, o, 6);
        // The cells are compared as text, so the table must hold the number in the plain form that
        // to_string gives, such as -999.
        return px == Num(x) && py == Num(y) ? "" : "it is at (" + px + "," + py + ")";
    });
}

TCheck RowAvailable(int r, bool available) {
    return That("dialog row " + Num(r) + (available ? " available" : " not available"), [r, available] {
        int row = -1;
        const std::string flag = TStorageForm::GetSGWert(StorageForm.SGDialog, 0, Num(r), 7, row);
        if (row < 0) return std::string("the dialog table has no row ") + Num(r);
        return flag == (available ? "J" : "N") ? "" : "its flag is " + Quoted(flag);
    });
}

TCheck InConversation(bool talking) {
    return That(talking ? "a conversation runs" : "no conversation runs", [talking] {
        if (QDialog::MyDialog.Active == talking) return std::string();
        return talking ? std::string("none runs") : "the conversation runs in group " + QDialog::MyDialog.CurrentGroup;
    });
}

// Counts the lines started during the step with exactly this subtitle. With times = 0 it checks
// that a line was not said.
TCheck Said(const std::string& subtitle, int times) {
    return That(Quoted(subtitle) + " said " + Num(times) + " times", [subtitle, times] {
        const auto& said = SpeechOfTheStep();
        const int n = static_cast<int>(std::count(said.begin(), said.end(), subtitle));
        return n == times ? "" : "it was said " + Num(n) + " times";
    });
}

TCheck FileExists(const std::string& relative) {
    return That(relative + " written", [relative] {
        return std::filesystem::exists(plat::ProgramFolder() + relative) ? "" : std::string("it is not there");
    });
}

// FileExists is satisfied by a file left from an earlier step, this check is not. A stamp equal to
// the step's start counts as written, because marker and file may fall into the same tick of a
// coarse file clock.
TCheck FileWritten(const std::string& relative) {
    return That(relative + " written during the step", [relative] {
        std::error_code error;
        const auto written = std::filesystem::last_write_time(plat::ProgramFolder() + relative, error);
        if (error) return "it cannot be read: " + error.message();
        return written >= StartOfTheStep() ? "" : std::string("it was written before the step");
    });
}

// The whole sequence must match, including the scene the step starts in, which Play puts first.
// Staying in a scene adds nothing, returning to it adds it again.
TCheck PassedThrough(std::initializer_list<int> scenes) {
    const std::vector<int> wanted(scenes);
    std::string what = "passed through scenes";
    for (int scene : wanted)
        what += " " + Num(scene);
    return That(what, [wanted] {
        if (ScenesOfTheStep() == wanted) return std::string();
        std::string seen = "it passed through";
        for (int scene : ScenesOfTheStep())
            seen += " " + Num(scene);
        return seen;
    });
}

// ---- The player ---------------------------------------------------------------------------------

struct TPlayer::TState {
    testsupport::TempDir folder;
    std::deque<std::string> warnings; // the most recent ones, for a failure's message
    plat::Tick speechStart = 0;       // of the last speech line seen
    std::unique_ptr<plat::EventSource> events; // the real window's messages
    // The pictures to keep, which are kept, and what their judge found.
    std::string pictureFolder;
    // The entries of moments and kept belong together by index, so both must be replaced at the
    // same time, as KeepPictures does.
    std::vector<TPictureMoment> moments;
    std::vector<bool> kept;
    TPictureJudge judge;
    std::string pictureFailure;
    int shownScene = -1; // the scene on the screen, once loaded, and since when
    plat::Tick shownSince = 0;
    std::string stepName; // of the step being played
    plat::Tick drawnAt = 0; // the last frame the hardware back end composed
    // The film strip: the visit of a scene being filmed and its frames so far.
    struct TFilmFrame {
        plat::Image Picture; // reduced
        plat::Tick Ms;       // since the visit began
        bool Walking;
    };
    std::string filmFolder;
    std::vector<TFilmFrame> film;
    int filmScene = -1, filmVisits = 0;
    std::string filmStep;
    plat::Tick filmSince = 0, filmLast = 0, filmGap = 0;
};

// A constructor cannot return a message, so a failed start is noted in startError_ and each later
// Play returns it. Folder, settings file, clock and random seed are in place before
// MainForm.FormCreate, so that the game comes up with them.
TPlayer::TPlayer(const std::string& scheme, TBackEnd backEnd)
    : state_(std::make_unique<TState>()), scheme_(scheme), backEnd_(backEnd) {
    const char* every = std::getenv("ZORVANDEL_WALKTHROUGH_EVERY_FRAME");
    everyFrame_ = every && std::string(every) == "1";
    const bool hardware = backEnd == TBackEnd::Hardware;
    namespace fs = std::filesystem;
    // A non-empty environment variable wins over the folder that was set at compile time. That is
    // how a script can play on its own copy of the game.
    const char* other = std::getenv("ZORVANDEL_GAME_DIR");
    const fs::path game = other && *other ? other : ZORVANDEL_GAME_DIR;
    const fs::path here = state_->folder.Path();
    // The built assets under their logical names, read in place; saves and settings of our own.
    std::error_code error;
    // The large assets are linked, while the new-game save below is copied, so that what the game
    // writes into Saves stays in the temporary folder.
    fs::create_directory_symlink(game / "projects", here / "projects", error);
    if (error) {
        startError_ = "cannot link " + (game / "projects").string() + ": " + error.message();
        return;
    }
    fs::create_directories(here / "Saves");
    fs::copy_file(game / "Saves" / "Save10.svx", here / "Saves" / "Save10.svx", error);
    if (error) {
        startError_ = "the new-game slot is missing: " + error.message();
        return;
    }
    // The hardware back end covers a screen of the game's size and does not wait for the
    // retrace: the frames follow the fake clock, and pacing them to the display's would only
    // make the run take its game time in real time.
    const std::string display = hardware ? "DIRECTX=TRUE\r\nFULLSCREEN=TRUE\r\nVSYNC=FALSE\r\n32BIT=TRUE\r\n"
                                         : "DIRECTX=FALSE\r\nFULLSCREEN=FALSE\r\n";
    state_->folder.Write("config.ini", "[DISPLAY]\r\n" + display + "[CONTROL]\r\nSCHEME=" + scheme +
                                           "\r\nORIENTATION=RIGHT\r\n");

    // The sink keeps the eight latest warnings and captures this player, which is why the
    // destructor has to take it away again.
    plat::SetWarningSink([this](const std::string& line) {
        state_->warnings.push_back(line);
        if (state_->warnings.size() > 8) state_->warnings.pop_front();
    });
    plat::SetProgramFolder(state_->folder.Str());
    // Paths resolved for an earlier player would lead into that player's folder, so the cache is
    // emptied as soon as the program folder changes.
    plat::ClearResolveCache();
    plat::SetClock(&clock_);
    // A fixed seed together with the fake clock gives each run the same course, without which
    // exact checks on positions and scene sequences could differ from run to run.
    plat::SetRandomSeed(17);
    InstallGameContent();
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
    MainForm.FormCreate();
    if (hardware) {
        // As the program starts: the sound system and the title music before the window.
        QSound::InitialiseSoundsystem(global::GameConfig.SoftwareMixing);
        QSaveSystem::InitialiseSaveSystem();
        QSound::PlayMusic(QCryptedFilenames::MapFileName("music\\Zorvandel 2te master.ogg"), QSound::Music1,
                          QSound::Music2, 200, 0);
        QSound::StartIntroMusic();
        if (!gfxDisplay::OpenGameWindow()) {
            startError_ = "the game window cannot be opened" + Describe();
            return;
        }
        // The window's messages are read (and dropped: the player gives the input itself), so
        // that the window sees the pointer where it was moved.
        std::string error;
        state_->events = plat::OpenSdlEventSource(&error);
        if (!state_->events) {
            startError_ = "the window's messages cannot be read: " + error;
            return;
        }
        MessageLoop().SetEventSource(state_->events.get());
    } else {
        QSaveSystem::InitialiseSaveSystem();
    }
    MainForm.FormActivate({});
    // The loading sequence is run until the game loop has drawn its first frame, with 2000 frames
    // as the limit so that a hanging start ends in an error and not in an endless loop.
    for (int frame = 0; frame < 2000 && QGame2Form.FramesDrawn == 0; ++frame)
        Frame();
    if (QGame2Form.FramesDrawn == 0) startError_ = "the loading sequence did not reach the game loop" + Describe();
    // The frames nobody looks at are not composed; a frame kept as a picture is drawn once more.
    if (!everyFrame_) gfxWrapper::SetComposing(false);
}

// The film sheet goes first, while the game can still draw its text. After that everything global
// that points into this player (hooks, event source, warning sink, clock) is detached before the
// members go away. The clock is detached after FormDestroy, so the shutdown still runs on fake
// time.
TPlayer::~TPlayer() {
    WriteFilmSheet();
    gfxWrapper::SetComposing(true);
    QActionScripts::SetContentHooks({});
    MainForm.FormDestroy();
    if (backEnd_ == TBackEnd::Hardware) {
        MessageLoop().SetEventSource(nullptr);
        gfxWrapper::gfxWrapper_Close();
    }
    plat::SetWarningSink(nullptr);
    plat::SetClock(nullptr);
    plat::SetProgramFolder("");
}

// Chooses how far the clock moves after a frame. Long steps shorten the run, but they are taken
// only while a speech line or a sleep is all that happens. Anything that moves, fades, loads or
// waits for a choice gets the normal 16 ms, or it would jump.
plat::Tick TPlayer::NextStepMs() const {
    const TQGame2Form& f = QGame2Form;
    if (everyFrame_ || rm::SceneLoading || !f.LineRunning || f.LBActionScripts.Count() == 0 ||
        f.LBWaypoints.Count() > 0 || QDialog::MyDialog.OptionsVisible ||
        rm::SceneBrightness != rm::SceneBrightnessTarget)
        return FrameMs;
    // Nothing moves or fades.
    for (int i = 1; i <= rm::SceneObjectCount; ++i) {
        const TObjectAnimation& o = rm::SceneObjects[i];
        if (o.AnimRow == -1) continue;
        if (!o.Waypoints.empty() || (o.Visible && o.Brightness != o.BrightnessTarget)) return FrameMs;
    }
    // The first line of the queue is the one being run, so its way of completing tells how long
    // the game will be idle.
    const TScriptLine line = QActionScripts::ParseScriptLine(f.LBActionScripts.Item(0));
    const QActionScripts::TScriptCommand* command = QActionScripts::FindScriptCommand(line.Keyword);
    if (!command) return FrameMs;
    const plat::Tick now = plat::GetTickCount();
    long long left = 0; // ms until the line is over: the first frame after its end
    switch (command->Completes) {
    case QActionScripts::TCompletion::SpeechEnded:
    case QActionScripts::TCompletion::PersonSpeechEnded:
        if (!rm::Speaking.Active) return FrameMs;
        // The signed cast keeps the difference right when the tick counter wraps and makes it
        // negative once the end has passed. With the end at 10000 and the clock at 9700 this gives
        // 301, which lands on the first tick after the end.
        left = static_cast<std::int32_t>(rm::Speaking.EndTick - now) + 1LL;
        break;
    case QActionScripts::TCompletion::TimePassed:
        // The wanted sleep less the time already slept, plus 1. A sleep of 1000 that began 400 ms
        // ago leaves 601. The clamp cuts this to 500, and the next frame takes the remaining 101.
        left = line.Int(1) - static_cast<long long>(static_cast<std::int32_t>(now - rm::SleepStartTick)) + 1;
        break;
    default:
        return FrameMs;
    }
    return static_cast<plat::Tick>(std::clamp<long long>(left, FrameMs, LongestStepMs));
}

void TPlayer::Frame() {
    if (backEnd_ == TBackEnd::Hardware && !everyFrame_) {
        const plat::Tick now = plat::GetTickCount();
        // Between two composed frames the game runs on undrawn, so at 16 ms a frame about one in
        // 32 is drawn. The unsigned difference also holds across a wrap of the tick counter.
        const bool draw = now - state_->drawnAt >= HardwareDrawGapMs;
        gfxWrapper::SetComposing(draw);
        if (draw) state_->drawnAt = now;
    }
    // The game handles the frame at the present time and the clock moves afterwards. NextStepMs
    // has to come second, because it judges the state that this frame has left behind.
    MessageLoop().Step();
    clock_.Advance(NextStepMs());
    ++frames_;
    std::vector<int>& scenes = ScenesOfTheStep();
    const int scene = rm::CurrentScene + 1;
    // Many frames pass in one scene, so a number is appended only when it differs from the last.
    // This gives 10, 33, 69 and not a long run of each.
    if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    // The start tick identifies a speech line, so it is recorded once however many frames it
    // lasts. speechStart is not reset between steps, and a line still running from the step before
    // is not counted again.
    if (rm::Speaking.Active && rm::Speaking.StartTick != state_->speechStart) {
        state_->speechStart = rm::Speaking.StartTick;
        SpeechOfTheStep().push_back(rm::Speaking.Text);
    }
    if (!state_->moments.empty()) KeepDuePictures();
    if (!state_->filmFolder.empty()) KeepFilmFrame();
}

// If composing is on, the frame just run is already drawn. Otherwise composing is switched on for
// one extra drawing and off again, which leaves the game's state and the clock's setting to Frame.
void TPlayer::ComposeFrame() {
    if (gfxWrapper::Composing()) return;
    gfxWrapper::SetComposing(true);
    QGame2Form.DrawScene();
    gfxWrapper::SetComposing(false);
}

void TPlayer::KeepPictures(const std::string& folder, std::vector<TPictureMoment> moments, TPictureJudge judge) {
    std::filesystem::create_directories(folder);
    state_->pictureFolder = folder;
    // The flags are sized before moments is moved from, since the vector may be empty afterwards.
    state_->kept.assign(moments.size(), false);
    state_->moments = std::move(moments);
    state_->judge = std::move(judge);
}

namespace {

// The film strip's measures: the frames of a visit, reduced, in rows under a title line.
constexpr int FilmGapMs = 2000;      // between two frames at first
constexpr size_t FilmFramesAtMost = 40;
constexpr int FilmWidth = 320, FilmHeight = 240, FilmColumns = 5, FilmCaption = 30, FilmTitle = 34;

// Someone walks: the hero on his way, or a figure drawn to its depth on its own way points.
bool SomeoneWalks() {
    if (QGame2Form.LBWaypoints.Count() > 0) return true;
    for (int i = 1; i <= rm::SceneObjectCount; ++i) {
        const TObjectAnimation& o = rm::SceneObjects[i];
        // Moving objects that are neither scaled nor have a step sound do not count, so a drifting
        // prop does not raise the film's frame rate.
        if (o.AnimRow != -1 && o.Visible && !o.Waypoints.empty() && (o.Scaled || o.StepSound)) return true;
    }
    return false;
}

// The step's name as a part of a file name: letters and digits, the rest one "-".
std::string FileNamePart(const std::string& name) {
    // Runs of other characters become one "-", and those at either end are dropped: "24 (the
    // geyser holes)" gives "24-the-geyser-holes". The name ends at 48 characters, and one without
    // any letter or digit becomes "start".
    std::string part;
    for (unsigned char c : name) {
        if (std::isalnum(c))
            part += static_cast<char>(std::tolower(c));
        else if (!part.empty() && part.back() != '-')
            part += '-';
        if (part.size() >= 48) break;
    }
    while (!part.empty() && part.back() == '-')
        part.pop_back();
    return part.empty() ? "start" : part;
}

std::string Seconds(plat::Tick ms) {
    char text[32];
    // Shows whole seconds and cut tenths: 2350 ms is printed as "2,3 s".
    std::snprintf(text, sizeof text, "%u,%u s", ms / 1000, ms % 1000 / 100);
    return text;
}

} // namespace

void TPlayer::KeepFilm(const std::string& folder) {
    std::error_code error;
    // The folder is deleted with all it holds before the film starts, so it must be one that
    // contains nothing but earlier film sheets.
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder);
    state_->filmFolder = folder;
}

void TPlayer::KeepFilmFrame() {
    TState& s = *state_;
    // A scene being loaded is no visit; the frames of the game loop only.
    if (backEnd_ != TBackEnd::Software || rm::SceneLoading || QGame2Form.FramesDrawn == 0) return;
    const int scene = rm::CurrentScene + 1;
    const plat::Tick now = plat::GetTickCount();
    const bool walking = SomeoneWalks();
    if (scene != s.filmScene) {
        // The sheet of the visit just ended is written before the fields below are overwritten,
        // because its title and file name are made from them. The new visit's first frame is then
        // kept without looking at the gap.
        WriteFilmSheet();
        s.filmScene = scene;
        s.filmStep = s.stepName;
        s.filmSince = now;
        s.filmGap = FilmGapMs;
        ++s.filmVisits;
    } else {
        // Four times as often in the first second of a visit and while someone walks.
        const plat::Tick since = now - s.filmSince;
        // With the starting gap of 2000 ms the denser rate is one frame each 500 ms. Both rates
        // stretch together when the gap doubles.
        const plat::Tick gap = since < 1000 || walking ? s.filmGap / 4 : s.filmGap;
        if (now - s.filmLast < gap) return;
    }
    ComposeFrame();
    TState::TFilmFrame frame{plat::MakeImage(FilmWidth, FilmHeight), now - s.filmSince, walking};
    const plat::Image& screen = gfxWrapper::SoftwareFrame();
    plat::StretchImage(frame.Picture, {0, 0, FilmWidth, FilmHeight}, screen, screen.Bounds(),
                       plat::StretchFilter::Bilinear);
    s.film.push_back(std::move(frame));
    s.filmLast = now;
    // Too many: every other one goes (the first stays), and the frames to come lie further apart.
    if (s.film.size() > FilmFramesAtMost) {
        // At 41 frames the even indices 0 to 40 stay, which are 21 frames, and the gap goes from
        // 2000 to 4000 ms. So a visit of any length fits on one sheet and is still covered from
        // its first frame to its last.
        std::vector<TState::TFilmFrame> kept;
        for (size_t i = 0; i < s.film.size(); i += 2)
            kept.push_back(std::move(s.film[i]));
        s.film = std::move(kept);
        s.filmGap *= 2;
    }
}

void TPlayer::WriteFilmSheet() {
    TState& s = *state_;
    if (s.film.empty()) return;
    // Rounds up to full rows: 11 frames in 5 columns give (11 + 4) / 5 = 3 rows, the last of them
    // holding a single picture.
    const int rows = static_cast<int>((s.film.size() + FilmColumns - 1) / FilmColumns);
    plat::Image sheet = plat::MakeImage(FilmColumns * FilmWidth, FilmTitle + rows * (FilmHeight + FilmCaption),
                                        plat::Rgb(40, 40, 48));
    const int white = 0xFFFFFF, yellow = 0x00FFFF; // as 0x00BBGGRR
    gfxDisplay::SoftwareTextOut(sheet, {8, 4, sheet.Width, FilmTitle},
                                "scene " + Num(s.filmScene) + ", step " + s.filmStep + ", " + scheme_, 400, 0,
                                0, 0, white);
    // The pictures first: a caption's letters may reach below its band.
    for (size_t i = 0; i < s.film.size(); ++i) {
        const int x = static_cast<int>(i % FilmColumns) * FilmWidth;
        const int y = FilmTitle + static_cast<int>(i / FilmColumns) * (FilmHeight + FilmCaption);
        plat::CopyImage(sheet, x, y, s.film[i].Picture, s.film[i].Picture.Bounds());
    }
    for (size_t i = 0; i < s.film.size(); ++i) {
        const int x = static_cast<int>(i % FilmColumns) * FilmWidth;
        const int y = FilmTitle + static_cast<int>(i / FilmColumns) * (FilmHeight + FilmCaption);
        gfxDisplay::SoftwareTextOut(sheet, {x + 4, y + FilmHeight + 1, x + FilmWidth, y + FilmHeight + FilmCaption},
                                    Seconds(s.film[i].Ms) + (s.film[i].Walking ? "  walking" : ""), 400, 0, 0, 0,
                                    s.film[i].Walking ? yellow : white);
    }
    char number[16];
    // The visit number with leading zeros comes first in the name, so that the files sort in the
    // order of play.
    std::snprintf(number, sizeof number, "%04d", s.filmVisits);
    const std::string file =
        s.filmFolder + "/" + number + "-" + FileNamePart(s.filmStep) + "-scene" + Num(s.filmScene) + ".png";
    std::string error;
    // A sheet that cannot be written marks the test as failed without ending it. The frames are
    // dropped in either case, so the next visit starts with an empty strip.
    if (!plat::SavePng(file, sheet, &error)) ADD_FAILURE() << "the film sheet " << file << ": " << error;
    s.film.clear();
}

void TPlayer::KeepDuePictures() {
    TState& s = *state_;
    // Loading counts as scene -1, so the time on the screen starts anew once the scene is there,
    // and a moment's delay does not include the loading.
    const int scene = rm::SceneLoading ? -1 : rm::CurrentScene + 1;
    const plat::Tick now = plat::GetTickCount();
    if (scene != s.shownScene) {
        s.shownScene = scene;
        s.shownSince = now;
    }
    for (size_t i = 0; i < s.moments.size(); ++i) {
        const TPictureMoment& m = s.moments[i];
        if (s.kept[i] || m.Scene != scene || now - s.shownSince < plat::Tick(m.Ms)) continue;
        // Marked before the attempt, so a picture that fails is not tried again on each following
        // frame.
        s.kept[i] = true;
        const std::string file = s.pictureFolder + "/scene" + Num(scene) + ".png";
        std::string error;
        ComposeFrame();
        if (backEnd_ == TBackEnd::Software) {
            if (!plat::SavePng(file, gfxWrapper::SoftwareFrame(), &error))
                error = "cannot write " + file + ": " + error;
        } else {
            // What the X display shows in the window's client area.
            const plat::Point at = gfxDisplay::GameWindow().Position();
            const std::string command = "xwd -root -silent | convert xwd:- -crop " + Num(plat::kGameWidth) + "x" +
                                        Num(plat::kGameHeight) + "+" + Num(at.X) + "+" + Num(at.Y) + " +repage " +
                                        ShellQuoted(file);
            if (std::system(command.c_str()) != 0) error = "the screenshot failed: " + command;
        }
        // The judge sees a picture only if it could be written, and an empty answer means that it
        // agrees. The first failure is kept until Play picks it up after the current action.
        if (error.empty()) error = s.judge(scene, file);
        if (!error.empty() && s.pictureFailure.empty())
            s.pictureFailure = "the picture of scene " + Num(scene) + " (" + file + "): " + error;
    }
}

// Says whether the player may act. In a conversation this means that the options are listed, even
// if the queue is not empty. Outside one, the queue must be empty, the hero standing and nobody
// speaking.
bool TPlayer::Settled() const {
    const TQGame2Form& f = QGame2Form;
    if (rm::SceneLoading) return false;
    if (QDialog::MyDialog.Active) return QDialog::MyDialog.OptionsVisible;
    return f.LBActionScripts.Count() == 0 && !f.LineRunning && f.LBWaypoints.Count() == 0 && !rm::Speaking.Active;
}

std::string TPlayer::WaitUntilSettled(const TAction& action) {
    const std::vector<int>& skipScenes = action.Scenes;
    int skipped = -1, lastScene = -1, calm = 0;
    plat::Tick sceneSince = 0;
    // At least one frame runs before anything is judged, so that the input just given can take
    // effect.
    for (long n = 0; n < SettleLimit; ++n) {
        Frame();
        const int scene = rm::CurrentScene + 1;
        if (scene != lastScene) sceneSince = plat::GetTickCount();
        lastScene = scene;
        // Half a second into each skippable scene, as a player who has seen it before.
        if (plat::GetTickCount() - sceneSince >= 480 && scene != skipped && !rm::SceneLoading &&
            QGame2Form.LineRunning && std::find(skipScenes.begin(), skipScenes.end(), scene) != skipScenes.end()) {
            // Escape is pressed once on a visit, as skipped remembers the scene. The line must be
            // running, and 480 ms (30 frames of 16 ms) must have passed since this wait first saw
            // the scene.
            QGame2Form.FormKeyDown(plat::Key::Escape);
            QGame2Form.FormKeyUp(plat::Key::Escape);
            skipped = scene;
        }
        if (action.Until) {
            if (action.Until()) return "";
            continue;
        }
        // Settled for a few frames in a row: a line that queues more has had its turn.
        calm = Settled() ? calm + 1 : 0;
        // Three calm frames in a row are needed: calm, calm, busy sets the count back to 0.
        if (calm >= 3) return "";
    }
    if (action.Until)
        return action.UntilWhat + " did not come within " + Num(static_cast<int>(SettleLimit)) + " frames";
    return "nothing settled within " + Num(static_cast<int>(SettleLimit)) + " frames";
}

std::string TPlayer::PressAt(int x, int y, int button, TCoinVerb verb) {
    // The game ignores a second click within 500 ms outside the bar.
    while (plat::GetTickCount() - QGame2Form.LastClickTick < 520)
        Frame();
    // The order below is that of a real click: the pointer moves, the game sees it, the button
    // goes down, then up, with a frame between so that the game can react. An empty result means
    // that the click was made, not that it had an effect.
    if (auto e = MovePointer(x, y); !e.empty()) return e;
    QGame2Form.MyMouseMove();
    Frame();
    QGame2Form.MyMouseDown(button);
    Frame();
    if (verb != NoVerb) {
        // The coin opens on the press, and its verb is picked by where the pointer is on release.
        // The pointer therefore moves onto the verb while the button is held.
        if (!rm::VerbCoin.Shown) return "the verb coin did not open at (" + Num(x) + "," + Num(y) + ")";
        // The middles of the coin's eye (beside it, to the left), hand (below) and mouth (above).
        const int cx = rm::VerbCoin.X, cy = rm::VerbCoin.Y;
        // The orientation setting mirrors the coin, so the eye's place changes sides. With the
        // coin at x = 400 the eye is at 373 for the right-hand setting and at 427 otherwise.
        const int eyeX = global::GameConfig.OrientationRight ? cx - 27 : cx + 27;
        const plat::Point onVerb = verb == Eye ? plat::Point{eyeX, cy} : verb == Hand ? plat::Point{cx, cy + 29}
                                                                              : plat::Point{cx, cy - 29};
        if (auto e = MovePointer(onVerb.X, onVerb.Y); !e.empty()) return e;
        QGame2Form.MyMouseMove();
        Frame();
    }
    QGame2Form.MyClick(button);
    QGame2Form.MyMouseUp(button);
    Frame();
    return "";
}

std::string TPlayer::MovePointer(int x, int y) {
    plat::Window& window = gfxDisplay::GameWindow();
    if (auto* headless = dynamic_cast<plat::HeadlessWindow*>(&window)) {
        // A headless window takes the pointer directly, so there is nothing to wait for.
        headless->SetPointer({x, y});
        return "";
    }
    // The window shows the game's picture at its own size (a screen of the game's size), so the
    // point on the screen is the window's corner plus the point. The window knows the pointer
    // from its messages.
    const plat::Point at = window.Position();
    SDL_WarpMouseGlobal(at.X + x, at.Y + y);
    // Up to 500 tries with 2 ms between them give the window about a second of real time. The fake
    // clock stands still meanwhile, so the wait does not change the course of the game.
    for (int tries = 0; tries < 500; ++tries) {
        MessageLoop().ProcessMessages();
        if (window.Pointer() == plat::Point{x, y}) return "";
        SDL_Delay(2);
    }
    const plat::Point seen = window.Pointer();
    return "the pointer did not come to (" + Num(x) + "," + Num(y) + "); the window sees it at (" + Num(seen.X) +
           "," + Num(seen.Y) + ")";
}

std::string TPlayer::PressOnItem(int item, int button, TCoinVerb verb) {
    // An item scrolled out of view is brought back with the bar's arrows, one slot a click.
    const int slot = rm::Items.ItemList[static_cast<size_t>(item)].BarSlot;
    if (slot != QItems::NotInBar)
        for (int shift = 0; shift < QItems::ItemCount; ++shift) {
            // The slot is read again after each arrow click because the click shifts the bar. A
            // negative slot lies to the left and needs the arrow at x = 128, one at or past the
            // visible count needs the arrow at 573.
            const int now = rm::Items.ItemList[static_cast<size_t>(item)].BarSlot;
            if (now >= 0 && now < QItems::VisibleSlots) break;
            if (auto e = PressAt(now < 0 ? 128 : 573, 10, Primary); !e.empty()) return e;
            // The shift runs through the game's queue. It gets up to 20 frames to finish,
            // otherwise the next round could read a slot that is about to change.
            for (int frame = 0; frame < 20 && QGame2Form.LBActionScripts.Count() > 0; ++frame)
                Frame();
        }
    // The bar is probed along one line in steps of 2 pixels until the game itself reports the item
    // there. The press goes 4 pixels further in, away from the item's edge.
    for (int x = 0; x < 800; x += 2) {
        int index = -1;
        if (QItems::Items_ItemAtPoint(x, 25, index) && index == item) return PressAt(x + 4, 25, button, verb);
    }
    return "item " + Num(item) + " is not in the visible bar";
}

std::string TPlayer::ChangeVerbTo(int verb) {
    // A press of the secondary button on an item moves on to another verb, and which item it is
    // does not matter. Three presses are the limit for the three verbs 0, 1 and 2 that the callers
    // ask for.
    for (int press = 0; press < 3 && QGame2Form.ChangeVerb != verb; ++press) {
        int x = 0, index = -1;
        while (x < 800 && !QItems::Items_ItemAtPoint(x, 25, index))
            x += 2;
        if (x >= 800) return "the bar holds no item to change the verb on";
        if (auto e = PressAt(x + 4, 25, Secondary); !e.empty()) return e;
    }
    return QGame2Form.ChangeVerb == verb ? "" : "the verb did not change to " + Num(verb);
}

std::string TPlayer::ClickHotSpot(int h, int button, TCoinVerb verb) {
    const TQHotSpot* spot = nullptr;
    for (const TQHotSpot& s : rm::HotSpots)
        if (s.Number == h && s.Id >= 0) spot = &s;
    if (!spot) return "hot spot " + Num(h) + " is not in this scene";
    if (!spot->Active) return "hot spot " + Num(h) + " is not active";
    // Its help point when that lies on it, else the cell nearest the middle of its cells.
    const int id = spot->Id;
    // The click raster has cells of 5 by 5 pixels, hence the division. The help point must belong
    // to this very hot spot and lie below y = 50, because a click further up would meet the item
    // bar.
    if (rm::ClickRaster.Get(spot->HelpX / 5, spot->HelpY / 5, 0) == id && spot->HelpY > 50)
        return PressAt(spot->HelpX, spot->HelpY, button, verb);
    long sx = 0, sy = 0, count = 0;
    for (int x = 0; x < TClickRaster::Width; ++x)
        for (int y = 0; y < TClickRaster::Height; ++y)
            if (rm::ClickRaster.Get(x, y, 0) == id) sx += x, sy += y, ++count;
    if (count == 0) return "hot spot " + Num(h) + " (click id " + Num(id) + ") has no cell in the click raster";
    int best = -1, bx = 0, by = 0;
    for (int x = 0; x < TClickRaster::Width; ++x)
        for (int y = 0; y < TClickRaster::Height; ++y)
            if (rm::ClickRaster.Get(x, y, 0) == id) {
                // The mean of the cells may lie outside a bent or divided hot spot, so the nearest
                // cell that belongs to it is taken. The factor 100 keeps two decimals of the
                // distance when it is cut to a whole number.
                const int d = static_cast<int>(std::hypot(x - double(sx) / count, y - double(sy) / count) * 100);
                if (best < 0 || d < best) best = d, bx = x, by = y;
            }
    // Aims at the middle of the cell: cell (40, 60) becomes the point (202, 302).
    return PressAt(bx * 5 + 2, by * 5 + 2, button, verb);
}

// Performs one action and returns the first error, or an empty string. All actions but Pause leave
// the switch by break when they succeed and then wait for the game to settle.
std::string TPlayer::Do(const TAction& a) {
    switch (a.What) {
    case TAction::Click:
        if (auto e = ClickHotSpot(a.A, Primary); !e.empty()) return e;
        break;
    case TAction::Look:
        // COIN opens the coin and takes its eye, CHANGE first sets verb 0 on the bar, and any
        // other scheme looks with a plain primary click.
        if (scheme_ == "COIN") {
            if (auto e = ClickHotSpot(a.A, Primary, Eye); !e.empty()) return e;
            break;
        }
        if (scheme_ == "CHANGE")
            if (auto e = ChangeVerbTo(0); !e.empty()) return e;
        if (auto e = ClickHotSpot(a.A, Primary); !e.empty()) return e;
        break;
    case TAction::Use: {
        if (scheme_ == "SIMPLE") {
            if (auto e = ClickHotSpot(a.A, Secondary); !e.empty()) return e;
            break;
        }
        bool person = false;
        for (const TQHotSpot& s : rm::HotSpots)
            if (s.Number == a.A && s.Id >= 0) person = s.Person;
        // The hand on a thing, the mouth on a person.
        if (scheme_ == "COIN") {
            if (auto e = ClickHotSpot(a.A, Primary, person ? Mouth : Hand); !e.empty()) return e;
            break;
        }
        // The two other schemes have returned to the common wait by now, so this is the changing
        // verb: 2 for a person, 1 for a thing.
        if (auto e = ChangeVerbTo(person ? 2 : 1); !e.empty()) return e;
        if (auto e = ClickHotSpot(a.A, Primary); !e.empty()) return e;
        break;
    }
    case TAction::ItemLook:
        if (scheme_ == "CHANGE")
            if (auto e = ChangeVerbTo(0); !e.empty()) return e;
        // The simple scheme looks with the primary button as well; the coin with its eye.
        if (auto e = PressOnItem(a.A, Primary, scheme_ == "COIN" ? Eye : NoVerb); !e.empty()) return e;
        break;
    case TAction::Item:
        // The simple scheme takes an item with the secondary button, the changing verb with
        // "use", the coin with its hand.
        if (scheme_ == "CHANGE")
            if (auto e = ChangeVerbTo(1); !e.empty()) return e;
        if (auto e = PressOnItem(a.A, scheme_ == "SIMPLE" ? Secondary : Primary, scheme_ == "COIN" ? Hand : NoVerb);
            !e.empty())
            return e;
        // Without the item in hand the next click would be an ordinary click on the hot spot, and
        // the step would fail later with a misleading message.
        if (rm::Items.HeldItem != a.A) return "item " + Num(a.A) + " was not taken from the bar";
        if (auto e = ClickHotSpot(a.B, Primary); !e.empty()) return e;
        break;
    case TAction::Choose: {
        if (!QDialog::MyDialog.OptionsVisible) return "no dialog options are listed";
        int index = -1;
        std::string listed;
        for (int i = 0; i < QDialog::MyDialog.OptionCount; ++i) {
            listed += " " + QDialog::MyDialog.Options[static_cast<size_t>(i)].RowId;
            if (QDialog::MyDialog.Options[static_cast<size_t>(i)].RowId == Num(a.A)) index = i;
        }
        // The message lists the rows that are on offer, which shows whether the wrong row was
        // asked for or the conversation stands elsewhere.
        if (index < 0) return "row " + Num(a.A) + " is not listed (listed:" + listed + ")";
        // The scan starts below the item bar and stops at the first pixel line that belongs to the
        // option. The press goes 2 pixels lower, off the option's upper edge.
        for (int y = 51; y < 600; ++y)
            if (QDialog::DialogOptionAt(400, y) == index) {
                if (auto e = PressAt(400, y + 2, Primary); !e.empty()) return e;
                break;
            }
        break;
    }
    case TAction::Esc:
        QGame2Form.FormKeyDown(plat::Key::Escape);
        QGame2Form.FormKeyUp(plat::Key::Escape);
        break;
    case TAction::Wait:
        break;
    case TAction::Walk:
        if (auto e = PressAt(a.A, a.B, Primary); !e.empty()) return e;
        break;
    case TAction::Pause:
        // Runs frames for the given game time and returns without waiting for calm, so a step can
        // look at the game in the middle of a song, a fade or a scroll.
        for (const plat::Tick start = plat::GetTickCount(); plat::GetTickCount() - start < plat::Tick(a.A);)
            Frame();
        return "";
    }
    return WaitUntilSettled(a);
}

// The text added to a failure: scene, queue with its first line, conversation group and the latest
// warnings. It shows what the game was waiting for when the step went wrong.
std::string TPlayer::Describe() const {
    std::ostringstream out;
    const auto& q = QGame2Form.LBActionScripts;
    out << " [scene " << rm::CurrentScene + 1 << ", queue " << q.Count();
    if (q.Count() > 0) out << " from " << Quoted(q.Item(0));
    if (QDialog::MyDialog.Active) out << ", conversation in group " << QDialog::MyDialog.CurrentGroup;
    out << "]";
    for (const std::string& w : state_->warnings)
        out << "\n    warning: " << w;
    return out.str();
}

std::string TPlayer::Play(const TStep& step) {
    if (!startError_.empty()) return startError_;
    // The records are cleared here so that the checks and a failure's message speak of this step
    // alone. The time stamp must be taken before the first action, or a file saved by it could
    // count as older than the step.
    state_->warnings.clear();
    state_->stepName = step.Name;
    ScenesOfTheStep() = {rm::CurrentScene + 1};
    SpeechOfTheStep().clear();
    StartOfTheStep() = StampOfNow(state_->folder.Path());
    for (const TAction& a : step.Actions) {
        std::string e = Do(a);
        // An error of the action itself comes first. A failed picture is fetched and cleared in
        // one go, so it is reported once and does not fail the following steps too.
        if (e.empty() && !state_->pictureFailure.empty()) e = std::exchange(state_->pictureFailure, "");
        if (!e.empty()) return "step " + step.Name + ", " + a.Describe() + ": " + e + Describe();
    }
    std::string failed;
    // A failed action ends the step at once, but the checks are all run even after one has failed.
    // The message then shows all differences together, and checks that store a value for a later
    // step still do so.
    for (const TCheck& c : step.Checks)
        if (const std::string d = c.Differs(); !d.empty()) failed += "\n  " + c.What + ": " + d;
    if (failed.empty()) return "";
    return "step " + step.Name + " in scene " + Num(rm::CurrentScene + 1) + ":" + failed + Describe();
}

} // namespace walkthrough
