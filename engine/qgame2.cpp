#include "engine/qgame2.h"

#include "engine/QObjektInspektor.h"
#include "engine/QScene.h"
#include "engine/QSoundManagement.h"
#include "engine/QSoundManagementView.h"
#include "engine/QActionScripts.h"
#include "engine/QSound.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/random.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

TQGame2Form QGame2Form;

void TQGame2Form::RefreshPointer() {
    // Nothing follows the pointer until the game window and its cursors exist.
}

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
    case 4:
        global::DebugLog("LoadPlayerAnimations");
        MainForm.LoadPlayerAnimations();
        rm::LoadingText = "Lade Titel...";
        break;
    case 5:
        QSceneForm.LoadScene(MainForm.StartScene - 1);
        QSoundManagementForm.CBScenes.Select(MainForm.StartScene - 1);
        QObjektInspektorForm.CBObjects.Select(0);
        rm::LoadingText.clear();
        break;
    case 6:
        if (MainForm.AutoStartGame) MainForm.Button3Click();
        break;
    default:
        break;
    }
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
    rm::SceneBrightness = rm::SceneBrightnessTarget = 255.0;
    rm::SceneFadeSpeed = 4.0;
    rm::HeroX = rm::HeroSampleX = 400;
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
    rm::DialogColor = 0x00FFFF;   // yellow as 0x00BBGGRR
    rm::HeroHidden = rm::HeroAtDevice = false;
    rm::Speaking.PersonSpeaks = false;
    LineRunning = false;
    global::DebugLog("Starting Regular Game");
    global::DebugLog(std::string(50, '#'));
    MessageLoop().SetIdleHandler([this] { AppEventsIdle(); });
}

void TQGame2Form::AppEventsIdle() {
    if (!rm::GamePaused) {
        QActionScripts::ProcessActionScripts();
        const plat::Tick now = plat::GetTickCount();
        QSound::UpdateMusicFades(now, QSound::Music1, QSound::Music2, QSound::MusicVolume, rm::MixerFaderMSec);
        QSound::UpdateMusicFades(now, QSound::Ambience1, QSound::Ambience2, QSound::AmbienceVolume,
                                 rm::MixerFaderMSec);
        QSoundManagementForm.DoSoundManagement();
    }
    if (gfxWrapper::UseDirect3D) gfxWrapper::CheckDevice();
    if (!rm::GamePaused) DrawScene2();
    QSoundManagementView::Frame(QSoundManagementForm);
}

void TQGame2Form::DrawScene2() {
    DrawScene();
    ++FramesDrawn;
}

void TQGame2Form::DrawScene() {
    const plat::Point mouse = gfxDisplay::Pointer();
    const int scene = rm::CurrentScene + 1;
    gfxWrapper::BeginFrame(global::GameConfig.LinearFiltering);
    if (rm::SceneLoading) {
        // While a scene loads only the frame border, the hints and the cursor are shown.
        DrawFrameBorder();
    } else {
        gfxWrapper::DrawSpriteBrightness(0, 50, rm::BackgroundLeft.Picture, rm::SceneBrightness);
        gfxWrapper::DrawSpriteBrightness(509, 50, rm::BackgroundRight.Picture, rm::SceneBrightness);
        // Objects split around the hero by depth (the scale of the previous frame), in number order.
        const int scale = rm::HeroScale;
        auto drawObjects = [scale](bool behind) {
            for (int i = 1; i <= rm::SceneObjectCount; ++i) {
                const TObjectAnimation& o = rm::SceneObjects[i];
                if (o.AnimRow == -1 || !o.Visible || o.PlayerScaled || o.Scaled) continue;
                if ((o.Depth <= scale) == behind) gfxWrapper::DrawObject(i);
            }
        };
        drawObjects(true);
        drawObjects(false);
        DrawFrameBorder();
    }
    // Hints in the cut scenes and the credits.
    static const int SkipScenes[] = {44, 45, 46, 48, 52, 66, 67, 68};
    if (std::find(std::begin(SkipScenes), std::end(SkipScenes), scene) != std::end(SkipScenes))
        gfxWrapper::DrawSpriteUnlit(10, 30, rm::PicSceneCommentSzeneUeberspringen.Picture);
    else if (scene == 49 || scene == 64)
        gfxWrapper::DrawSpriteUnlit(10, 30, rm::PicSceneCommentZurueckZumHauptmenue.Picture);
    if (!rm::SceneLoading)
        gfxWrapper::TextOut({0, 563, 799, 588}, rm::MouseOverText + " ", 400, 0, 6, 0, 0xFFFFFF);
    if (rm::EffectiveHalt == 1 || rm::EffectiveHalt == 2) rm::CursorKind = 7;
    DrawCursor(mouse.X, mouse.Y);
    gfxWrapper::EndFrame();
}

void TQGame2Form::DrawCursor(int mx, int my) {
    const int kind = rm::CursorKind == 15 ? 2 : rm::CursorKind;
    if (kind < 1 || kind > 14) return;
    const TObjectAnimation& c = rm::Cursors[kind];
    const int frame = c.Frame >= 0 && c.Frame < c.FrameCount ? c.Frame : 0;
    gfxWrapper::DrawSpriteUnlit(mx - c.HotX, my - c.HotY, c.Frames[frame].Picture);
}
