// The game window: 800 x 600 in a window or full screen, its paint box for the software
// back end, and the software back end's text.
#pragma once
#include "engine/gfxWrapper.h"

#include <string>

class TgfxDisplayForm {
public:
    std::string Caption = "Zorvandel - Die Spur im Nebeltal";
    bool Visible = false;
    int Left = 0, Top = 0;
    int ClientWidth = 800, ClientHeight = 600;
};

extern TgfxDisplayForm gfxDisplayForm;

namespace gfxDisplay {

// Shows the software back end's frame in the window.
void PresentSoftwareFrame(const plat::Image& frame);

// Writes text into the software frame: at (left, top) for alignment 0, at (right, top) for 2,
// centred on the rectangle's middle for 6; nothing for other alignments.
void SoftwareTextOut(plat::Image& frame, const TRect& rect, const std::string& text, int weight, int underline,
                     int alignment, int font, int colour);

} // namespace gfxDisplay
