// The animation preview of the editor mode: one animation of the table played over the current
// scene's background, placed with the right mouse button. This is the window's model; its view
// (QAnimationPlayerView.cpp) shows PBTest and hands the user's input to the handlers.
#pragma once
#include "engine/rm.h"
#include "plat/clock.h"
#include "plat/image.h"

#include <array>
#include <string>
#include <vector>

namespace QAnimationPlayer {

inline TObjectAnimation PreviewAnimation; // Fps is plain frames per second here
inline int PreviewX = 0, PreviewY = 0;    // top-left corner of the frame in the view

// The logical file names of frame k (from 1) of animation row: its picture and its alpha
// picture, numbered with three digits.
std::string FrameName(int row, int k);
std::string AlphaName(int row, int k);

} // namespace QAnimationPlayer

class TQAnimationPlayerForm {
public:
    std::string Caption = "AnimationPlayer";
    int ClientWidth = 713, ClientHeight = 410;
    bool Visible = false;
    std::array<std::string, 2> StatusBar1;
    plat::Image PBTest;                // the view, 800 x 600 once drawn
    int PaintRevision = 0;             // counts the changes of PBTest
    bool MoveCursor = false;           // the four-way arrow while the frame is dragged
    std::vector<std::string> Messages; // for the user (each also went to the log)

    // Timer1: a one-shot timer the view runs from its frames (DoTimer).
    bool Timer1Enabled = false;
    unsigned Timer1Interval = 0;

    // Replaces the preview by animation row of the table (its earlier pictures are freed) and
    // starts it at frame 0. A row outside the table does nothing.
    void LoadAnimation(int row);
    void Drawanimation();
    void SpeedButton1Click(); // ">": plays at the animation's rate
    void SpeedButton2Click(); // "o": shows or hides the frame
    void Timer1Timer();
    void TabSheet1Show() { Drawanimation(); }
    void PBTestMouseDown(bool rightButtonOnly, int x, int y);
    void PBTestMouseMove(bool rightButtonOnly, int x, int y);
    void PBTestMouseUp();

    // Runs Timer1Timer once its interval has passed since it was started. Also notices that a
    // scene load freed the preview's pictures and loads the animation again.
    void DoTimer(plat::Tick now);
    // Loads the animation again when a scene load has freed its pictures; true when it did.
    bool Refresh();

private:
    void StartTimer();
    int row_ = -1;
    int generation_ = 0;
    plat::Tick timerStart_ = 0;
};

extern TQAnimationPlayerForm QAnimationPlayerForm;
