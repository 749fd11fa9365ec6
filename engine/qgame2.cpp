#include "engine/qgame2.h"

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
    if (plat::GetTickCount() - rm::LoadingStepTick <= 10) return;
    DoLoadingActions();
    rm::LoadingStepTick = plat::GetTickCount();
}

void TQGame2Form::DoLoadingActions() {
    global::DebugLog("DoLoadingActions: LoadingActionNr=" + std::to_string(rm::LoadingStep));
    switch (rm::LoadingStep) {
    case 0:
        rm::LoadingText = "Szenen";
        MainForm.OpenProjectScripts(0);
        break;
    case 1:
        rm::LoadingText = "Animationen";
        MainForm.OpenProjectScripts(1);
        break;
    case 2:
        rm::LoadingText = "Hotspots";
        MainForm.OpenProjectScripts(2);
        break;
    case 3:
        rm::LoadingText = "Dialoge";
        MainForm.LoadDialogFile();
        break;
    default:
        global::DebugLog("Starting Regular Game");
        MessageLoop().SetIdleHandler({});
        if (MainForm.AutoStartGame) MainForm.Button3Click();
        return;
    }
    ++rm::LoadingStep;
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
