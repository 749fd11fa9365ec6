// The game runtime window: the action queue, the scene choice of the editor shell, the
// loading sequence run from the idle handler, and (as the engine grows) the loop and the
// input handlers that drive a running game.
#pragma once
#include "engine/QItems.h"
#include "plat/clock.h"
#include "plat/events.h"
#include "plat/gfx.h"
#include "plat/listbox.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

struct TQHotSpot;

class TQGame2Form {
public:
    plat::ListBox LBActionScripts; // the action queue
    plat::ListBox LBWaypoints;     // the hero's way points, "x,y;d", head first
    plat::ComboBox CBScenes;       // scene choice of the editor shell
    bool LineRunning = false;      // the head of the queue has been started

    // Runs the pointer-move handling once at the pointer's current position.
    void RefreshPointer();

    // -------------------------------------------------------------------------------------
    // Input of the game window (qgame2Input.cpp). Buttons: 0 left, 1 right; the settings say
    // which is primary. Nothing reacts while a halt holds.

    plat::Tick LastClickTick = 0;
    int ChangeVerb = 0;   // the changing verb: 0 look, 1 use, 2 talk
    int RefusalIndex = 0; // the next refusal sentence, 0-4

    // On every release, before MyMouseUp: walks, hot-spot clicks, the bar.
    void MyClick(int button);
    void MyMouseDown(int button);
    void MyMouseUp(int button);
    void MyMouseDown_Simple(int button, int x, int y);
    void MyMouseDown_Coin(int button, int x, int y);
    void MyMouseDown_Change(int button, int x, int y);
    void MyMouseUp_Simple(int button, int x, int y);
    void MyMouseUp_Coin(int button, int x, int y);
    void MyMouseUp_Change(int button, int x, int y);
    // The cursor kind, the mouse-over text and the hot spots' mouse-over objects.
    void MyMouseMove();
    // The verb coin's icons under the pointer.
    void MyMouseMove_Interface(int x, int y);
    void FormKeyDown(plat::Key key);
    void FormKeyUp(plat::Key key);
    // Ends the current sentence and every speech line queued directly behind it.
    void DoStopSpeaking();
    // Record's cursor kind; exits turn green once their scene has been entered.
    int GetSceneAlreadyEnteredCursor(int record) const;
    // False in the title, cut-scene and credits scenes.
    bool IsRegularGameScene() const;
    // The pointer in game coordinates, inside the screen (in full screen at most 780, 580).
    plat::Point GetMouseCoordinates() const;

    // The loading sequence: draws the loading screen on every idle call and runs the next
    // step when more than 10 ms have passed since the last one ended.
    void AppEventsIdleLoading();
    // True when more than ms have passed since LoadingStepTick; then LoadingStepTick := now.
    bool LoadingWait(unsigned ms);
    // Runs the loading step LoadingStep and advances it.
    void DoLoadingActions();
    // The loading picture, the frame border and LoadingText.
    void DrawSceneLoading();
    // The frame border at the top and bottom of the screen.
    void DrawFrameBorder();
    // Resets the runtime state and makes the game loop the idle handler.
    void InitialiseGameLoop();
    // One frame: interpreter step, animation, fades, device check, drawing.
    void AppEventsIdle();
    // One picture of the game.
    void DrawScene();

    // The in-game screens' dispatch (qgame2GUI.cpp): the load screen, the save screen, the
    // menu and the yes/no box, in this order, each while open. Each returns whether any
    // screen was open; the input handlers then do nothing else.
    void DrawGUI(int x, int y);
    bool GUIMyClick(int x, int y);
    bool GUIMyMouseDown();
    bool GUIMyMouseUp();
    bool GUIMyMouseMove(int x, int y);
    void DrawScene2();
    // The animated cursor at the pointer; in the changing-verb scheme over a hot spot, the
    // current verb's icon with the highlighted cursor.
    void DrawCursor(int mx, int my);
    // The options button at the top right, lit while the pointer is on it.
    void DrawOptionen(int mx, int my);
    // The verb coin around the press point while the button is held on something with verbs.
    void DrawScene_Interface();
    // The help overlay while space is held: a marker at each hot spot, a green one where the
    // held item can be used.
    void DrawScene_Spielhilfe();
    // The credits text, line by line between its limits.
    void DrawTextScroll();
    void TextoutScroll(int x, int y, const std::string& line);

    // One animation and movement step: objects, credits, hero, cursors, scene fade.
    void DoGameAnimations();
    // The next frame of scene object i once its period has passed (a rate of 0 stops it).
    void AnimationFlipper(int object, plat::Tick now);
    // One step of scene object i's brightness towards its target, elapsed/4 units.
    void ObjectFader(int object, unsigned elapsed);
    // The next frame of each of the 14 cursors once its period has passed.
    void CursorFlipper(plat::Tick now);
    // Moves the credits text up; speed 800 is 20 px a second. It restarts at the bottom once
    // the last line has left the top.
    void DoTextScrollMovement(unsigned elapsed, int speed);

    int FramesDrawn = 0;

    // Debug controls of the editor mode. CBScenesChange loads the scene named in CBScenes and
    // places the hero; Button2Click ("FullScreen") switches the game window to 800 x 600 full
    // screen, reporting a failure in the editor shell's messages; Spielhilfe_WriteHotSpot
    // stores the help-icon position of the active hot spot under (x, y) in the project file and
    // in its table row.
    void CBScenesChange();
    void Button2Click();
    void Spielhilfe_WriteHotSpot(int x, int y);

private:
    std::string HeadKeyword() const;
    // A line runs, or lines wait to start: the queue is in the middle of its work.
    bool QueueBusy() const;
    // Stops the hero: no running line, no way points, an empty queue.
    void DropQueue();
    // The active record whose click id is the one remembered at the press.
    TQHotSpot* PendingHotSpot() const;
    // Queues the lines of every action row of the hot spot for verb, in table order.
    void QueueVerb(const TQHotSpot& h, const std::string& verb);
    // With an item held, uses it on the hot spot instead of a verb; true when one is held.
    bool HeldItemUsedInstead(const TQHotSpot& h);
    // Queues the next refusal of set A (talking to a thing) or B and advances RefusalIndex.
    void QueueRefusal(bool talkToThing);
    void EscapeKey(int scene);

public:
    // -------------------------------------------------------------------------------------
    // Way points, facing and movement (qgame2Movement.cpp). Directions: 1 SW, 2 S, 3 SE,
    // 4 W, 5 E, 6 NW, 7 N, 8 NE; 0 in a way point keeps the facing.

    // Rebuilds LBWaypoints from the path marked in the path grid: the start point, the first
    // cell of each new direction and the exact walk target, each "x,y;".
    void CreateWayPointList();
    // The next path cell after (cx, cy): on entry (nx, ny) is the previous cell, on success
    // the next one.
    bool GetNextPathElement(int cx, int cy, int& nx, int& ny);
    // Whether (cx, cy) is a marked path cell other than the previous cell (nx, ny); if so it
    // becomes (nx, ny).
    bool CheckPathElement(int cx, int cy, int& nx, int& ny);
    // The walking direction of the vector from (x1, y1) to (x2, y2). The initial one turns
    // north-east up to ten times steeper (for the first turn towards a click).
    static int GetDirection(int x1, int y1, int x2, int y2);
    static int GetInitialDirection(int x1, int y1, int x2, int y2);
    // Appends each way point's direction digit and drops the start point.
    void CorrectDirectionInPointList();
    // The head way point's position; also turns the hero to its direction. False when the
    // list is empty or the head cannot be read.
    bool GetActualDest(double& x, double& y);
    // The last way point's position; false when the list is empty or it cannot be read.
    bool GetLastDest(double& x, double& y);
    // One movement step of elapsed milliseconds along the way points.
    void HeroMover(unsigned elapsed);
    void ObjectMover(int object, unsigned elapsed);
    // The scene object's current way point; an empty working list is refilled from the
    // template (false for that call), unless a one-way object has arrived.
    bool GetActualObjectDest(int object, double& x, double& y);
    // Whether a click at (x, y) is far enough from the hero, at full scale, to start a walk.
    bool WalkDistanceLongEnough(int x, int y);
    // The hero's walk frames (every 86 ms while walking, with footsteps on frames 3 and 9)
    // and idle frames.
    void HeroFlipper(plat::Tick now);
    // One step of the scene fade towards SceneBrightnessTarget.
    void SceneFader(unsigned elapsed);
};

// -----------------------------------------------------------------------------------------
// The editor mode's debug controls (qgame2Debug.cpp).
struct TDisplaySwitch {
    std::function<std::vector<plat::DisplayMode>()> Modes;
    std::function<plat::DisplayChange(const plat::DisplayMode&)> Test, Apply;
};

extern TQGame2Form QGame2Form;

// The hero's answers when the player talks to a thing (A) or uses the use verb on a person
// (B), five of each, taken in turn through RefusalIndex. Each is a TURNSPEAK line, the second
// of B followed by a SPEAK line without voice.
const std::array<TScriptSequenceArray, 5>& RefusalSetA();
const std::array<TScriptSequenceArray, 5>& RefusalSetB();

namespace qgame2Debug {

// The display switch "FullScreen" works through; the game window's display unless a test
// puts its own.
inline TDisplaySwitch DisplaySwitch;
// The hero's place after a scene chosen in CBScenes, by scene row.
plat::Point HeroPlacement(int row);
// The message of a display change that failed; "" for success.
std::string DisplayChangeMessage(plat::DisplayChange result);

} // namespace qgame2Debug
