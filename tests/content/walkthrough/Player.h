// A player of the real game: the built game folder's data, the software back end in memory (or
// the hardware back end in a real window), a fake clock at 16 ms a frame (up to 500 ms while
// only a speech line or a sleep runs and nothing moves or fades: the game moves by the time that
// passed) and the game's own input handlers, driven as a player would
// drive them: pointer presses, moves and releases at the cells of hot spots, items picked
// from the bar, dialog options clicked, keys. A walkthrough is a list of steps, each a few
// player actions and the state they must leave; chapters append their own steps.
#pragma once
#include "plat/clock.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace walkthrough {

// One player action; the vocabulary of the walkthrough. After each action the player waits
// until nothing runs any more, or until a conversation lists its options.
struct TAction {
    enum Kind { Click, Look, Use, Item, ItemLook, Choose, Wait, Esc, Pause, Walk } What;
    int A = 0, B = 0;
    std::vector<int> Scenes = {}; // cut scenes that Esc skips during the wait, once per entry
    // When set, the wait after the action ends as soon as this holds (asked once a frame), not
    // when nothing runs: for what never empties the queue, such as the credits' long hold.
    std::string UntilWhat = {};
    std::function<bool()> Until = {};
    std::string Describe() const;
    // The same action, with Esc pressed once in each of these cut scenes while it plays out.
    TAction Skipping(std::initializer_list<int> scenes) const;
    // The same action, waiting afterwards until done holds.
    TAction WaitingUntil(const std::string& what, std::function<bool()> done) const;
};

TAction Click(int hotSpot);           // CLICK h: a primary click on the hot spot
TAction Look(int hotSpot);            // LOOK h: the examine verb
TAction Use(int hotSpot);             // USE h: the talk/use verb
TAction Item(int item, int hotSpot);  // ITEM i -> h: the item from the bar onto the hot spot
TAction ItemLook(int item);           // ITEM i LOOK
TAction Choose(int row);              // CHOOSE r: the dialog option of the row
TAction Wait();                       // until nothing runs (or a dialog list waits)
TAction Esc();
TAction Pause(int ms);                // ms of game time pass without any input
TAction Walk(int x, int y);           // WALK x y: a primary click on the floor at (x, y)

// One assertion on the state after a step: what it checks, and "" or what differed.
struct TCheck {
    std::string What;
    std::function<std::string()> Differs;
};

TCheck InScene(int scene);
TCheck HeroAt(int x, int y, const char* direction); // within 3 pixels; direction "N", "SE", ...
TCheck HasItems(std::initializer_list<int> items);
TCheck LacksItems(std::initializer_list<int> items);
TCheck HotSpotActive(int hotSpot, bool active);
TCheck HotSpotText(int hotSpot, const std::string& text);
TCheck HotSpotLine(int hotSpot, const std::string& verb, const std::string& line); // the family holds it
TCheck HotSpotMenu(int hotSpot, const std::string& menu); // its verbs: "UNTERSUCHEN_REDEN", "NONE", ...
TCheck ObjectVisible(int object, bool visible);    // an object of the current scene, as drawn
TCheck ObjectAt(int object, int x, int y);         // an object of the current scene, as drawn
// An object of any scene as the object table keeps it (what logged lines change).
TCheck SceneObjectVisible(int scene, int object, bool visible);
TCheck SceneObjectAt(int scene, int object, int x, int y);
TCheck RowAvailable(int row, bool available);      // a row of the dialog table
TCheck FileExists(const std::string& relative);    // below the program folder
TCheck FileWritten(const std::string& relative);   // below the program folder, during the step
TCheck PassedThrough(std::initializer_list<int> scenes); // the step loaded these, in this order
TCheck That(const std::string& what, std::function<std::string()> differs);
// The hot spot's lines of the verb are exactly these, in order.
TCheck HotSpotLines(int hotSpot, const std::string& verb, std::initializer_list<const char*> lines);
// The object of any scene as the object table keeps it lies wholly outside the 800x600 screen
// (its animation's frame size counted).
TCheck SceneObjectOffScreen(int scene, int object);
TCheck InConversation(bool talking);
TCheck Said(const std::string& subtitle, int times); // the step's speech lines, counted

struct TStep {
    std::string Name;
    std::vector<TAction> Actions;
    std::vector<TCheck> Checks;
};

// A moment at which the player keeps a picture of the screen: the first time the scene has been
// shown for so many milliseconds of game time.
struct TPictureMoment {
    int Scene;
    int Ms;
};
// Judges a kept picture (the scene, the PNG file): "" or what is wrong with it.
using TPictureJudge = std::function<std::string(int scene, const std::string& file)>;

enum class TBackEnd {
    Software, // the software back end, with a window in memory and no sound
    Hardware, // the hardware back end in a real window on the X display, with SDL's sound
};

// The game logic and the drawing code run in every frame, but only the frames kept as pictures
// or for the film strip (and on the hardware back end one every 500 ms of game time) are
// composed into pixels.
class TPlayer {
public:
    // Starts the game from the built game folder (ZORVANDEL_GAME_DIR; the environment's
    // variable of that name, when set, names another) in a fresh program folder
    // with the given control scheme (SIMPLE, COIN or CHANGE) and back end and runs the loading
    // sequence to the title.
    explicit TPlayer(const std::string& scheme = "SIMPLE", TBackEnd backEnd = TBackEnd::Software);
    ~TPlayer();
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // "" when the game loop runs in the title scene; else what went wrong.
    const std::string& StartError() const { return startError_; }

    // Runs the step's actions and checks; "" or the failure, naming the step, the scene and
    // what differed.
    std::string Play(const TStep& step);

    long Frames() const { return frames_; }

    // Keeps a picture at each moment as folder/sceneN.png (the software frame, or the real
    // window's content from the X display) and has judge look at it; what the judge finds fails
    // the step that was running.
    void KeepPictures(const std::string& folder, std::vector<TPictureMoment> moments, TPictureJudge judge);

    // Keeps a film strip of the game as it plays (the software back end only): a frame every
    // 2 s of game time, more in a scene's first second and while someone walks, at most about
    // 40 a visit of a scene (the later ones further apart). Each visit's frames make one contact
    // sheet, folder/NNNN-<step>-sceneS.png: the visit's number, the step it began in, the scene.
    // The folder is emptied first.
    void KeepFilm(const std::string& folder);

private:
    std::string Do(const TAction& action);
    void Frame();
    // The game time the next frame comes after this one: a frame's 16 ms, or while only a
    // speech line or a sleep runs and nothing moves, up to the time it ends.
    plat::Tick NextStepMs() const;
    bool Settled() const;
    // After the action: until nothing runs, or until its own condition holds.
    std::string WaitUntilSettled(const TAction& action);
    // A press and a release; with a verb of the coin the pointer moves onto it before the
    // release.
    enum TCoinVerb { NoVerb, Eye, Hand, Mouth };
    std::string ClickHotSpot(int hotSpot, int button, TCoinVerb verb = NoVerb);
    // The pointer placed at a point of the game's picture: in memory, or the real one moved there.
    std::string MovePointer(int x, int y);
    void KeepDuePictures();
    void KeepFilmFrame();
    void WriteFilmSheet();
    // The frame drawn as the game has just drawn it, with every pixel composed.
    void ComposeFrame();
    std::string PressAt(int x, int y, int button, TCoinVerb verb = NoVerb);
    // Presses on the item in the bar; "" or why not.
    std::string PressOnItem(int item, int button, TCoinVerb verb = NoVerb);
    // The changing verb brought round to verb (0 look, 1 use, 2 talk) by the secondary button
    // on the bar, as a player changes it.
    std::string ChangeVerbTo(int verb);
    std::string Describe() const; // scene, queue head, recent warnings

    struct TState;
    std::unique_ptr<TState> state_;
    plat::FakeClock clock_{1'000'000};
    std::string startError_;
    long frames_ = 0;
    std::string scheme_;
    TBackEnd backEnd_;
    // Frames of 16 ms only, each composed: the game as the slow player played it
    // (ZORVANDEL_WALKTHROUGH_EVERY_FRAME=1), to compare with.
    bool everyFrame_ = false;
};

} // namespace walkthrough
