// What the editor mode's windows share on screen: each is an SDL window of its own with Dear
// ImGui, opened once and shown while its model is Visible; drop-down lists, a paint box that
// shows a model's picture and reports the pointer on it, a status bar and the message box.
#pragma once
#include "plat/image.h"
#include "plat/listbox.h"
#include "plat/ui.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace EditorView {

struct WindowState {
    std::unique_ptr<plat::ui::Window> Window;
    bool Failed = false;
    bool JustOpened = false; // the first frame after opening or showing again
};

struct Placement {
    std::string Title;
    int Width = 0, Height = 0, Left = 0, Top = 0;
};

// ---- Where windows go on screen ----------------------------------------------------------------

struct Rect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const Rect&) const = default;
};
// Room kept above a window's client area for its title bar, so a window's frame fits as well.
inline constexpr int TitleBar = 30;
// A window's place inside usable, the part of the screen windows may take: its wanted place
// where it fits and covers none of the windows in taken; else, when at least minimum of it fits
// there, the wanted corner with a smaller size (the window scrolls its contents); else its size,
// up to the screen's, at the place inside the screen that covers the least of them.
Rect Place(const Rect& wanted, const Rect& usable, const std::vector<Rect>& taken, int minimumWidth,
           int minimumHeight);
// The places of the editor windows shown now, but the one titled except.
std::vector<Rect> TakenPlaces(const std::string& except = "");
// The screen's usable part; a 1024 x 768 screen when there is no video.
Rect UsableScreen();
// Where a window of width x height goes beside the editor windows shown now (the game window
// in the editor mode): centred where it fits free, else where it covers least of them.
Rect PlaceBeside(int width, int height);

// Opens (once), shows or hides the window as visible says and starts its frame. False when
// nothing is to be drawn: hidden, cannot be opened, or its close button was pressed (visible
// is then cleared, unless closed says the close is handled elsewhere: it is set then).
bool Begin(WindowState& s, const Placement& p, bool& visible, bool* closed = nullptr);
// Ends the frame begun by a Begin that returned true.
void End(WindowState& s);

// A drop-down list of width pixels; true when the user chose an entry (already selected).
bool List(plat::ComboBox& list, const char* id, float width);

// The pointer over a paint box, in the picture's pixels, this frame.
struct Pointer {
    bool Inside = false; // over the picture
    int X = 0, Y = 0;
    int FromX = 0, FromY = 0; // where it was the frame before
    bool Moved = false;       // since the last frame
    int Pressed = -1;         // 0 left, 1 right: pressed over the picture this frame
    bool Released = false;    // a button came up this frame, anywhere
    bool RightOnly = false;   // exactly the right button is held and no key
};
struct PaintBoxState {
    void* Texture = nullptr;
    int Revision = -1;
    int LastX = -100000, LastY = -100000;
};
// Shows picture (uploaded again when revision changed) and reads the pointer on it.
Pointer PaintBox(WindowState& s, PaintBoxState& box, const plat::Image& picture, int revision);

// A status bar along the window's bottom: panels of the given widths (the last one takes the
// rest).
struct Panel {
    const std::string& Text;
    float Width;
};
void StatusBar(const std::vector<Panel>& panels);
// The height the status bar takes.
float StatusBarHeight();

// A question with "Ja" and "Nein" in a box opened while asked is set; the answer in the frame
// it is given (asked is cleared then), else nothing. Esc answers "Nein".
std::optional<bool> Question(const char* title, const std::string& text, bool& asked);

// Selects the entry text of list, when it has one; false when not.
bool Select(plat::ComboBox& list, const std::string& text);

// A note over the top-left corner of the item drawn last (a paint box that has nothing to show).
void ViewNote(const char* text);
inline constexpr const char* HardwareNote =
    "Mit dem Hardware-Renderer zeigt der Editor keine Bilder der Szene.\n"
    "DIRECTX=FALSE unter [DISPLAY] in config.ini zeigt sie.";

// The first waiting message in a box with "OK", which takes it off the list.
void MessageBox(std::vector<std::string>& messages);

// The dark style and font of the editor windows, set up in a newly opened window.
void Style();

} // namespace EditorView
