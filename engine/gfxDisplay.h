// The game window: 800 x 600 in a window or full screen (letterboxed), the device that draws
// into it, the software back end's way to the screen and its text.
#pragma once
#include "engine/gfxWrapper.h"
#include "plat/gfx.h"

#include <memory>
#include <string>

class TgfxDisplayForm {
public:
    std::string Caption = "Zorvandel - Die Spur im Nebeltal";
    std::unique_ptr<plat::Window> Window;       // a headless one when no window was opened
    std::unique_ptr<plat::Renderer> Renderer;   // made by gfxWrapper_CreateGraphicsInterface
};

// Never destroyed: the window and its device are closed by gfxDisplay::Close() while the display
// is there, never by a static destructor at exit.
extern TgfxDisplayForm& gfxDisplayForm;

namespace gfxDisplay {

// Opens the (hidden) game window as the settings say. False, with the reason on stderr, when
// there is no display to open it on.
bool OpenGameWindow();
// The game window; a headless one is made on first use when none was opened (tests).
plat::Window& GameWindow();
// Makes the device that draws into the window: accelerated for the hardware back end, any
// renderer for the software back end's presentation. False with a message when it fails.
bool CreateRenderer(bool accelerated);
// Frees the device (and its textures); the window stays for another one.
void CloseRenderer();
plat::Renderer* GameRenderer();
void Show();
void Close();

// The pointer in game coordinates.
plat::Point Pointer();

// Shows the software back end's frame in the window.
void PresentSoftwareFrame(const plat::Image& frame);

// Writes text into the software frame: at (left, top) for alignment 0, ending at (right, top)
// for 2, centred on the rectangle's middle for 6; nothing for other alignments.
void SoftwareTextOut(plat::Image& frame, const TRect& rect, const std::string& text, int weight, int underline,
                     int alignment, int font, int colour);

// 0x00BBGGRR (the game's colours) as 0xAARRGGBB, opaque.
std::uint32_t ColourFromBgr(int colour);

} // namespace gfxDisplay
