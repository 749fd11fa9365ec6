// The game runtime window: the action queue, the scene choice of the editor shell, the
// loading sequence run from the idle handler, and (as the engine grows) the loop and the
// input handlers that drive a running game.
#pragma once
#include "plat/listbox.h"

class TQGame2Form {
public:
    plat::ListBox LBActionScripts;   // the action queue
    plat::ListBox LBWaypoints;       // the hero's way points, "x,y;d", head first
    plat::ComboBox CBScenes;         // scene choice of the editor shell
    bool LineRunning = false;        // the head of the queue has been started

    // Runs the pointer-move handling once at the pointer's current position.
    void RefreshPointer();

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
    void DrawScene2();
    // The animated cursor at the pointer.
    void DrawCursor(int mx, int my);

    int FramesDrawn = 0;
};

extern TQGame2Form QGame2Form;
