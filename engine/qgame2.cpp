/*
 * Runs the game window in two phases, each driven from an idle handler. While loading,
 * AppEventsIdleLoading paints the loading screen and takes DoLoadingActions through numbered
 * steps; InitialiseGameLoop then resets the runtime state and installs AppEventsIdle. A running
 * frame takes a script step, advances the animation by elapsed time, updates the sound and paints
 * the picture from back to front. The methods pass data through the shared state in rm, so their
 * order decides which cursor kind, mouse-over text or hero scale a frame shows. Scene numbers
 * compared here count from 1, rm::CurrentScene from 0.
 */
#include "engine/qgame2.h"

#include "engine/QActionScripts.h"
#include "engine/QDialog.h"
#include "engine/QGUIMenue.h"
#include "engine/QGUISmall.h"
#include "engine/QInstallation.h"
#include "engine/QItems.h"
#include "engine/QObjektInspektor.h"
#include "engine/QSaveSystem.h"
#include "engine/QScene.h"
#include "engine/QSound.h"
#include "engine/QSoundManagement.h"
#include "engine/QSoundManagementView.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/mainView.h"
#include "engine/qgame2Movement.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

TQGame2Form QGame2Form;

void TQGame2Form::RefreshPointer() {
    MyMouseMove();
}

// Painting comes before the step, so the text left by one step is already on the screen while the
// next one blocks the loop with its work. One idle call runs at most one step.
void TQGame2Form::AppEventsIdleLoading() {
    global::DebugLog("AppEventsIdleLoading DrawSceneLoading");
    DrawSceneLoading();
    if (LoadingWait(10)) {
        global::DebugLog("AppEventsIdleLoading DoLoadingActions");
        DoLoadingActions();
    }
}

bool TQGame2Form::LoadingWait(unsigned ms) {
    const plat::Tick now = plat::GetTickCount();
    // The test is strict: with ms = 10, a difference of 10 still waits and 11 passes. A refused
    // call leaves LoadingStepTick alone, so the waiting time adds up over several idle calls.
    if (now - rm::LoadingStepTick <= ms) return false;
    rm::LoadingStepTick = now;
    return true;
}

void TQGame2Form::DoLoadingActions() {
    global::DebugLog("DoLoadingActions: LoadingActionNr=" + std::to_string(rm::LoadingStep));
    // Each step's text names the work of the next one.
    switch (rm::LoadingStep) {
    case 0:
        rm::LoadingText = "Lade Scripts: Scenes...";
        break;
    case 1:
        // DrawScene and AppEventsIdle read this flag: while it is set, the scene picture is left
        // out and waiting notices are held back.
        rm::SceneLoading = true;
        MainForm.OpenProjectScripts(0);
        rm::LoadingText = "Lade Scripts: Anims...";
        break;
    case 2:
        MainForm.OpenProjectScripts(1);
        rm::LoadingText = "Lade Scripts: HotSpots...";
        break;
    case 3:
        MainForm.OpenProjectScripts(2);
        CBScenes.Select(0);
        QSoundManagementForm.CBScenes.Select(0);
        rm::LoadingText = "Lade Grafiken...";
        break;
    case 4: {
        bool anySaveUsed = false;
        for (int slot = 0; slot <= 9; ++slot) {
            global::DebugLog("ReadSaveState..");
            // The query stands to the left of ||, so it still runs for the remaining slots after
            // one was found in use. With the operands swapped, the first hit would end the
            // querying.
            anySaveUsed = QSaveSystem::SaveSystem_SlotInUse(slot) || anySaveUsed;
        }
        // A player who has saved before may skip the opening: its two hot spots stay on for the run.
        if (anySaveUsed) QSaveSystem::SaveSystem_OfferSavedGames();
        global::DebugLog("LoadPlayerAnimations");
        MainForm.LoadPlayerAnimations();
        rm::LoadingText = "Lade Titel...";
        break;
    }
    case 5:
        // StartScene counts from 1 and the scene rows from 0, so start scene 1 loads row 0.
        QSceneForm.LoadScene(MainForm.StartScene - 1);
        QSoundManagementForm.CBScenes.Select(MainForm.StartScene - 1);
        QObjektInspektorForm.CBObjects.Select(0);
        rm::LoadingText.clear();
        break;
    case 6:
        if (MainForm.AutoStartGame) MainForm.Button3Click();
        break;
    // From step 7 on there is no work left; the counter still climbs if the loading handler keeps
    // running.
    default:
        break;
    }
    // Stamped again after the work, because LoadingWait took its stamp before it. Otherwise a step
    // lasting 300 ms would use up the pause by itself and the next one could start on the very
    // next idle call.
    rm::LoadingStepTick = plat::GetTickCount();
    ++rm::LoadingStep;
}

void TQGame2Form::DrawFrameBorder() {
    gfxWrapper::DrawSpriteUnlit(0, -1, rm::PicRahmenOben.Picture);
    gfxWrapper::DrawSpriteUnlit(510, -1, rm::PicRahmenObenRechts.Picture);
    gfxWrapper::DrawSpriteUnlit(0, 548, rm::PicRahmenUnten.Picture);
    gfxWrapper::DrawSpriteUnlit(510, 548, rm::PicRahmenUntenRechts.Picture);
}

void TQGame2Form::DrawSceneLoading() {
    gfxWrapper::BeginFrame(global::GameConfig.LinearFiltering);
    gfxWrapper::DrawSpriteUnlit(272, 275, rm::PicLoading.Picture);
    DrawFrameBorder();
    gfxWrapper::TextOut({0, 563, 799, 588}, rm::LoadingText, 400, 0, 6, 0, 0xFFFFFF);
    gfxWrapper::EndFrame();
}

void TQGame2Form::InitialiseGameLoop() {
    rm::EffectiveHalt = rm::SceneChangeHalt = rm::ScriptHalt = 0;
    rm::GamePaused = false;
    FramesDrawn = 0;
    LastClickTick = plat::GetTickCount();
    ChangeVerb = RefusalIndex = 0;
    rm::SceneBrightness = rm::SceneBrightnessTarget = 255.0;
    rm::SceneFadeSpeed = 4.0;
    rm::HeroX = rm::HeroSampleX = 400;
    // Puts the hero far above the 600-pixel screen, out of sight until he is placed. The
    // whole-number and floating-point positions are set to the same point so that they agree.
    rm::HeroY = rm::HeroSampleY = -1000;
    rm::HeroPosX = 400.0;
    rm::HeroPosY = -1000.0;
    plat::Randomize();
    rm::HeroFrameTick = rm::HeroIdleTick = 0;
    rm::HeroIdleInterval = 1000;
    rm::HeroDirection = 3;
    rm::HeroFrameCount = 12;
    rm::HeroIdleFrameCount = 5;
    rm::MixerFaderMSec = 2000;
    rm::HelpOverlay = false;
    rm::DialogColor = 0x00FFFF; // yellow as 0x00BBGGRR
    rm::HeroHidden = rm::HeroAtDevice = false;
    rm::Speaking.PersonSpeaks = false;
    QActionScripts::ResetRiddleDecisions();
    LineRunning = false;
    MainForm.HideSystemCursor();
    global::DebugLog("Starting Regular Game");
    global::DebugLog(std::string(50, '#'));
    // Installed last, so the first game frame finds the state above already reset.
    MessageLoop().SetIdleHandler([this] { AppEventsIdle(); });
}

// A pause stops the scripts, animation, music fades, sound management and scene drawing. The
// device check, the notices, the sound view and the editor frame carry on, so these must not rely
// on the game advancing.
void TQGame2Form::AppEventsIdle() {
    if (!rm::GamePaused) {
        QActionScripts::ProcessActionScripts();
        DoGameAnimations();
        // One clock reading serves both pairs of channels, so music and ambience fade in step.
        const plat::Tick now = plat::GetTickCount();
        QSound::UpdateMusicFades(now, QSound::Music1, QSound::Music2, QSound::MusicVolume,
                                 rm::MixerFaderMSec);
        QSound::UpdateMusicFades(now, QSound::Ambience1, QSound::Ambience2, QSound::AmbienceVolume,
                                 rm::MixerFaderMSec);
        QSoundManagementForm.DoSoundManagement();
    }
    if (gfxWrapper::UseDirect3D) gfxWrapper::CheckDevice();
    // Damaged game data found so far is shown once the scene is up and no screen is open.
    if (!rm::SceneLoading && QInstallation::NoticeWaiting() && !QGUIMenue::AnyInGameScreenOpen())
        QGUISmall::GUISmall_ShowMessage(QInstallation::TakeNotice());
    if (!rm::GamePaused) DrawScene2();
    QSoundManagementView::Frame(QSoundManagementForm);
    if (global::GameConfig.Editor) mainView::EditorFrame();
}

void TQGame2Form::DrawScene2() {
    DrawScene();
    ++FramesDrawn;
}

namespace {

// The hint at the top left: skip a cut scene, or go back to the title from the credits.
void DrawHints(int scene) {
    static const int SkipScenes[] = {44, 45, 46, 48, 52, 66, 67, 68};
    if (std::find(std::begin(SkipScenes), std::end(SkipScenes), scene) != std::end(SkipScenes))
        gfxWrapper::DrawSpriteUnlit(10, 30, rm::PicSceneCommentSzeneUeberspringen.Picture);
    else if (scene == 49 || scene == 64)
        gfxWrapper::DrawSpriteUnlit(10, 30, rm::PicSceneCommentZurueckZumHauptmenue.Picture);
}

// The current frame of cursor animation kind with its top-left corner at (x, y).
void DrawCursorFrame(int kind, int x, int y) {
    // Kinds outside 1 to 14 draw nothing, which lets DrawScene_Spielhilfe pass on a hot spot's
    // kind without checking it.
    if (kind < 1 || kind > 14) return;
    const TObjectAnimation& c = rm::Cursors[kind];
    // A frame number outside the animation falls back to frame 0 instead of indexing past the
    // pictures.
    const int frame = c.Frame >= 0 && c.Frame < c.FrameCount ? c.Frame : 0;
    gfxWrapper::DrawSpriteUnlit(x, y, c.Frames[frame].Picture);
}

// A person's answer inside a conversation is told apart from the hero's lines by its colour.
constexpr int AnswerColour = 0xFFE6E6; // (230, 230, 255) as 0x00BBGGRR

} // namespace

// Later calls paint over earlier ones, so the sequence is the layering: background, objects and
// hero, border, bar, help, dialogue, in-game screens, text line, held item and, on top, the
// cursor. Some calls also set rm::MouseOverText or rm::CursorKind for use further down, so moving
// them can change what this frame shows.
void TQGame2Form::DrawScene() {
    const plat::Point mouse = GetMouseCoordinates();
    const int mx = mouse.X, my = mouse.Y;
    const int scene = rm::CurrentScene + 1;
    const bool regular = IsRegularGameScene();
    gfxWrapper::BeginFrame(global::GameConfig.LinearFiltering);
    if (rm::SceneLoading) {
        // While a scene loads the picture is not ready; the frame, the bar and the hints stay.
        DrawFrameBorder();
        if (regular) {
            QItems::Items_DrawBar(mx, my);
            DrawOptionen(mx, my);
        }
        DrawHints(scene);
    } else {
        gfxWrapper::DrawSpriteBrightness(0, 50, rm::BackgroundLeft.Picture, rm::SceneBrightness);
        gfxWrapper::DrawSpriteBrightness(509, 50, rm::BackgroundRight.Picture, rm::SceneBrightness);
        if (scene == 49) DrawTextScroll();
        // Objects split around the hero by depth (the scale of the previous frame), in number
        // order; an object at the hero's own depth stands behind him.
        const int scale = rm::HeroScale;
        auto drawObjects = [scale](bool behind) {
            for (int i = 1; i <= rm::SceneObjectCount; ++i) {
                const TObjectAnimation& o = rm::SceneObjects[i];
                if (o.AnimRow == -1 || !o.Visible || o.PlayerScaled || o.Scaled) continue;
                // The comparison puts an object in exactly one of the two passes. With a scale of
                // 60, depth 60 is drawn in the first pass, before the hero, and depth 61 in the
                // second, over him.
                if ((o.Depth <= scale) == behind) gfxWrapper::DrawObject(i);
            }
        };
        drawObjects(true);
        gfxWrapper::DrawHero(LBWaypoints.Count() > 0);
        drawObjects(false);
        DrawFrameBorder();
        if (regular) {
            QItems::Items_DrawBar(mx, my);
            DrawOptionen(mx, my);
            DrawScene_Interface();
        }
        DrawHints(scene);
        DrawScene_Spielhilfe();
        QDialog::DrawDialogOptions(mx, my);
        DrawGUI(mx, my);
        int colour = 0xFFFFFF;
        if (rm::Speaking.Active) {
            // Written after DrawOptionen, so a spoken line wins over the "Optionen" label in the
            // same frame. The text is replaced in the shared state, not just for this drawing.
            rm::MouseOverText = rm::Speaking.Text;
            colour = QDialog::MyDialog.State == 2 ? AnswerColour : rm::DialogColor;
        }
        gfxWrapper::TextOut({0, 563, 799, 588}, rm::MouseOverText + " ", 400, 0, 6, 0, colour);
    }
    const int held = rm::Items.HeldItem;
    // A negative number means an empty hand; the upper bound keeps the index inside the item list.
    if (held >= 0 && held < QItems::ItemCount)
        gfxWrapper::DrawSpriteBrightness(mx, my, rm::Items.ItemList[held].Picture, 255);
    // Nothing under the pointer can be used while input waits or a conversation runs.
    if (rm::EffectiveHalt == 1 || rm::EffectiveHalt == 2)
        rm::CursorKind = 7;
    else if (QDialog::MyDialog.Active)
        rm::CursorKind = 1;
    DrawCursor(mx, my);
    gfxWrapper::EndFrame();
}

void TQGame2Form::DrawOptionen(int mx, int my) {
    if (mx >= 750 && mx <= 799 && my >= 0 && my <= 49) {
        // Kind 15 looks like kind 2 on screen, but being a separate number it keeps DrawCursor
        // from showing the changing verb's icon over this button.
        rm::CursorKind = 15;
        gfxWrapper::DrawSpriteUnlit(744, -9, rm::PicOptionenObenRechtsOV.Picture);
        if (!QDialog::MyDialog.Active) rm::MouseOverText = "Optionen";
    } else {
        gfxWrapper::DrawSpriteUnlit(744, -9, rm::PicOptionenObenRechts.Picture);
    }
}

void TQGame2Form::DrawScene_Interface() {
    const TVerbCoin& c = rm::VerbCoin;
    // The icons lie around the coin's point: for a coin at (400, 300), talk is drawn at (373,
    // 242), use at (373, 300) and look at (401, 271), or at (345, 271) with OrientationRight set.
    if (!c.ButtonHeld || !c.HasTarget || !c.Shown) return;
    if (c.TalkOffered) gfxWrapper::DrawSpriteUnlit(c.X - 27, c.Y - 58, c.TalkIcon.Picture);
    gfxWrapper::DrawSpriteUnlit(global::GameConfig.OrientationRight ? c.X - 55 : c.X + 1, c.Y - 29,
                                c.LookIcon.Picture);
    gfxWrapper::DrawSpriteUnlit(c.X - 27, c.Y, c.UseIcon.Picture);
}

void TQGame2Form::DrawScene_Spielhilfe() {
    if (!rm::HelpOverlay || QDialog::MyDialog.Active) return;
    const TGameConfig& config = global::GameConfig;
    const int held = rm::Items.HeldItem;
    const bool combinations = config.HelpCombinations && held >= 0 && held < QItems::ItemCount;
    for (int r = 1; r <= rm::HotSpotCount; ++r) {
        const TQHotSpot& h = rm::HotSpots[r];
        // A hot spot that is switched off gets no marker: it would lead the player nowhere.
        if (!h.Active || h.Id < 0) continue;
        const int hx = h.HelpX, hy = h.HelpY;
        const bool plain = h.Cursor == 1 || h.Cursor == 2 || h.Cursor == 15;
        const bool exit = (h.Cursor >= 3 && h.Cursor <= 6) || (h.Cursor >= 8 && h.Cursor <= 11);
        // Each help setting hides just its own group. A kind in neither group, such as 7, is shown
        // whatever the settings say.
        const bool shown = !(plain && !config.HelpHotspots) && !(exit && !config.HelpExits);
        // Tested before the shown flag, so a hot spot that matches the held item gets its marker
        // even when HelpHotspots or HelpExits is off. One without a match falls through to the
        // ordinary rules.
        if (combinations && h.Verbs != 0) {
            const auto& entries = rm::Items.ItemList[static_cast<size_t>(held)].UsableHotSpots;
            if (std::any_of(entries.begin(), entries.end(),
                            [&](const TUsable_HotSpot& e) { return e.HotSpotNr == h.Number; })) {
                DrawCursorFrame(14, hx - 28, hy - 30);
                continue;
            }
        }
        if (!shown) continue;
        // The settings are checked against the record's own kind, but the picture uses this one,
        // which may differ for an exit whose scene has been entered.
        const int kind = GetSceneAlreadyEnteredCursor(r);
        if (kind == 1 || kind == 2 || kind == 15)
            DrawCursorFrame(13, hx - 28, hy - 30);
        else
            DrawCursorFrame(kind, hx, hy);
    }
}

void TQGame2Form::DrawTextScroll() {
    const TTextScroll& t = rm::TextScroll;
    for (size_t i = 0; i < t.Lines.size(); ++i) {
        // The position comes from the line's index, so an empty line draws nothing yet keeps its
        // gap. With Y = 500 and a line height of 20, line index 3 sits at 560.
        const int y = t.Y + t.LineHeight * static_cast<int>(i);
        // Lines that overlap a limit are still drawn whole; DrawScene paints the frame border
        // afterwards.
        if (y + t.LineHeight >= t.TopLimit && y <= t.BottomLimit) TextoutScroll(t.X, y, t.Lines[i]);
    }
}

void TQGame2Form::TextoutScroll(int x, int y, const std::string& line) {
    if (line.empty()) return;
    // A leading degree sign marks a heading.
    static const std::string Degree = "\xC2\xB0";
    // The sign takes two bytes in UTF-8, so the whole prefix is cut off by its size; removing one
    // character would leave a broken byte in the heading.
    if (line.starts_with(Degree))
        gfxWrapper::TextOut({x, y, 800, 600}, line.substr(Degree.size()) + " ", 400, 0, 0, 3, 0xC864C8);
    else
        gfxWrapper::TextOut({x, y, 800, 600}, line + " ", 400, 0, 0, 2, 0xC8C8C8);
}

void TQGame2Form::DrawCursor(int mx, int my) {
    // The changing-verb scheme shows which verb a click applies, at the pointer.
    if (global::GameConfig.Scheme == 3 && rm::CursorKind == 2 && rm::Items.HeldItem < 0) {
        const TVerbCoin& c = rm::VerbCoin;
        const TPictureSlot& icon = ChangeVerb == 1 ? c.UseIcon1 : ChangeVerb == 2 ? c.TalkIcon1 : c.LookIcon1;
        gfxWrapper::DrawSpriteUnlit(mx - 2, my - 2, icon.Picture);
        const TObjectAnimation& highlight = rm::Cursors[2];
        DrawCursorFrame(2, mx - highlight.HotX, my - highlight.HotY);
        return;
    }
    const int kind = rm::CursorKind == 15 ? 2 : rm::CursorKind;
    if (kind < 1 || kind > 14) return;
    const TObjectAnimation& c = rm::Cursors[kind];
    DrawCursorFrame(kind, mx - c.HotX, my - c.HotY);
}

// ---------------------------------------------------------------------------------------
// Animation: everything advances by the milliseconds since the last step, so the game runs
// alike at any frame rate.

namespace {

// Only the cut scenes and the credits fade their objects.
bool SceneFadesObjects(int scene) {
    static const int Scenes[] = {44, 46, 48, 49, 53, 67, 69, 70, 74, 75};
    return std::find(std::begin(Scenes), std::end(Scenes), scene) != std::end(Scenes);
}

} // namespace

// The same clock reading serves the whole step, so objects, hero and cursors advance from one
// moment.
void TQGame2Form::DoGameAnimations() {
    const plat::Tick now = plat::GetTickCount();
    // On the first step there is no earlier tick, so elapsed becomes 0 and nothing jumps.
    if (rm::FrameTick == 0) rm::FrameTick = now;
    const unsigned elapsed = now - rm::FrameTick;
    const int scene = rm::CurrentScene + 1;
    const bool fades = SceneFadesObjects(scene);
    for (int i = 1; i <= rm::SceneObjectCount; ++i) {
        if (rm::SceneObjects[i].AnimRow == -1) continue;
        ObjectMover(i, elapsed);
        AnimationFlipper(i, now);
        if (fades) ObjectFader(i, elapsed);
    }
    if (scene == 49) DoTextScrollMovement(elapsed, 800);
    HeroMover(elapsed);
    HeroFlipper(now);
    CursorFlipper(now);
    for (int i = 0; i < QItems::ItemCount; ++i)
        QItems::Items_FadeStep(i, elapsed);
    QDialog::DoDialog();
    SceneFader(elapsed);
    // Stores the time the step began, not a fresh reading, so the time spent in the step itself
    // counts towards the next one.
    rm::FrameTick = now;
}

void TQGame2Form::AnimationFlipper(int object, plat::Tick now) {
    TObjectAnimation& o = rm::SceneObjects[object];
    if (!o.Visible || !o.Running || o.CurrentFps <= 0) return;
    // CurrentFps is in thousandths of a frame per second: 12500 gives 1000000 / 12500 = 80 ms, and
    // the frame changes once more than 80 ms have passed. The test above for rates of 0 or less
    // also guards this division.
    if (now - o.LastTick <= plat::Tick(1000000 / o.CurrentFps)) return;
    // Drawn anew for each frame, so FpsVariation makes the pace uneven instead of shifting the
    // whole run.
    o.CurrentFps = o.Fps + plat::Random(o.FpsVariation);
    if (++o.Frame >= o.FrameCount) {
        if (o.Style == "SINGLE") {
            // Holds the last frame: with 8 frames, 7 steps to 8 and is put back to 7. The lower
            // bound of 0 keeps an animation without frames from getting -1.
            o.Frame = std::max(o.FrameCount - 1, 0);
        } else {
            o.Frame = 0;
            // Hiding the object also stops it, because the Visible test at the top then returns
            // early. The frame is already back at 0 for the next showing.
            if (o.Style == "SINGLEHIDE") o.Visible = false;
        }
    }
    if (o.StepSound && (o.Frame == 3 || o.Frame == 9 || o.Frame == 15 || o.Frame == 21))
        qgame2Movement::PlayFootstep(o.Depth, o.X + o.FrameWidth);
    // Set to now, not to the old tick plus one period, so a long delay costs one frame step and is
    // not caught up in a burst.
    o.LastTick = now;
}

void TQGame2Form::ObjectFader(int object, unsigned elapsed) {
    TObjectAnimation& o = rm::SceneObjects[object];
    if (!o.Visible || o.Brightness == o.BrightnessTarget) return;
    o.Brightness = rm::BrightnessStep(o.Brightness, o.BrightnessTarget, elapsed);
}

void TQGame2Form::CursorFlipper(plat::Tick now) {
    for (TObjectAnimation& c : rm::Cursors) {
        // The rate is tested first because it is the divisor. Cursors not on screen keep advancing
        // too, in the same thousandths of a frame per second as objects.
        if (c.Fps <= 0 || now - c.LastTick <= plat::Tick(1000000 / c.Fps)) continue;
        if (++c.Frame >= c.FrameCount) c.Frame = 0;
        c.LastTick = now;
    }
}

void TQGame2Form::DoTextScrollMovement(unsigned elapsed, int speed) {
    TTextScroll& t = rm::TextScroll;
    // Position keeps the fraction that Y drops. At speed 800, a 16 ms step moves the text 0.32 px,
    // which would be lost each time if only whole pixels were kept.
    t.Position -= (elapsed / 400.0) * (speed / 100.0);
    t.Y = static_cast<int>(std::trunc(t.Position));
    // The sum is the bottom edge of the text. With 30 lines of 20 px and a top limit of 50, the
    // restart comes at Y = -551, where the edge reaches 49. Y and Position must be reset together,
    // or the next step would bring the old place back.
    if (static_cast<int>(t.Lines.size()) * t.LineHeight + t.Y < t.TopLimit) {
        t.Y = t.BottomLimit;
        t.Position = t.BottomLimit;
    }
}
