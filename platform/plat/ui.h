// Tool and dialog windows drawn with Dear ImGui: each is an SDL window with its own renderer and
// ImGui context, run by the package's two SDL back ends. Any number may be open beside the game
// window; SDL's event source hands every event of such a window to it (DeliverEvent), so the
// game never sees clicks or keys meant for a tool window.
//
// Sections: window · events · fonts.
#pragma once
#include "plat/image.h"

#include <cstdint>
#include <memory>
#include <string>

struct ImFont;
union SDL_Event;

namespace plat::ui {

// ---- Window ------------------------------------------------------------------------------

struct WindowSettings {
    std::string Title;
    int Width = 0, Height = 0; // the client area
    bool ToolWindow = false;   // a utility window, always on top of the others
    bool Hidden = false;       // opened hidden, shown by Show
    bool VSync = false;        // presenting waits for the retrace: only for a program that waits
                               // for events anyway, never beside the game's frame loop
    bool KeepCursor = false;   // ImGui leaves the system cursor alone (as a tool window does)
    bool Placed = false;       // opened with its frame's top-left corner at (Left, Top)
    int Left = 0, Top = 0;
    bool Resizable = false;    // the user may change its size
};

// The part of the first display that windows may take (without task bars and panels); false
// when there is no video.
struct ScreenArea {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
bool UsableArea(ScreenArea& area);

class Window {
public:
    // Opens the window with an accelerated renderer, else SDL's software one, and a fresh ImGui
    // context (no settings file), which is current afterwards so fonts and style can be set up
    // before the first frame. Null, with the reason in *error, when either cannot be made.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Show();
    void Hide();
    bool Shown() const;

    // Makes the window's ImGui context current and starts a frame; the context stays current
    // until another window's frame starts.
    void BeginFrame();
    // Renders the frame onto a background of clear (0xRRGGBB) and shows it.
    void EndFrame(std::uint32_t clear);

    // A texture of picture for ImGui::Image (an SDL_Texture); null for an empty picture or when
    // the renderer refuses it. Freed with the window, or earlier by DestroyTexture.
    void* CreateTexture(const Image& picture);
    void DestroyTexture(void* texture);

    void SetPosition(int left, int top);
    void SetBordered(bool bordered);

    // Each tells whether it happened since the last call: the window became the active one (it
    // got the keyboard focus); its frame's close button was pressed.
    bool TakeActivated();
    bool TakeCloseRequest();

    // Feeds event to the window's ImGui context when it is one of this window's events.
    bool HandleEvent(const SDL_Event& event);

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// ---- Events ------------------------------------------------------------------------------

// Hands event to the open window it belongs to; false when it belongs to none (the game's
// window, or none at all, as a quit request).
bool DeliverEvent(const SDL_Event& event);

// For a program whose windows are all UI windows: waits up to waitMs for an event, then takes
// every pending one, each to its window. Returns how many came; quit is set when the program is
// asked to end.
int PumpEvents(unsigned waitMs, bool& quit);

// The system pointer's shape: the four-way move arrow while on, else the normal arrow.
void SetMoveCursor(bool on);

// ---- Fonts -------------------------------------------------------------------------------

// DejaVu Sans (its bold face for bold) at pixelSize, added to the current context's fonts. Null
// when no TrueType file is found (once, with a warning): ImGui's own font is used then, which
// lacks the German letters.
ImFont* AddFont(float pixelSize, bool bold = false);

} // namespace plat::ui
