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

// The first waiting message in a box with "OK", which takes it off the list.
void MessageBox(std::vector<std::string>& messages);

// The dark style and font of the editor windows, set up in a newly opened window.
void Style();

} // namespace EditorView
