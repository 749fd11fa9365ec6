#include "engine/qgame2.h"

#include "engine/QObjektInspektor.h"
#include "engine/QSoundManagement.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"

#include <cstdio>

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
    // The frame loop takes over here once the renderer exists; until then the start-up
    // reports what it loaded and ends.
    const auto& s = StorageForm;
    std::printf("Zorvandel - Die Spur im Nebeltal: %d Szenen, %d Animationen, %d Hotspots, %d Dialogzeilen; "
                "Startszene %d\n",
                s.SGQScene.RowCount(), s.SGQAnimation.RowCount(), s.SGQHotspot.RowCount(),
                s.SGDialog.RowCount(), MainForm.StartScene);
    MessageLoop().Quit();
}
