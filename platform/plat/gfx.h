// The game window and the device that draws into it. A Renderer is one small table of
// operations with several back ends: SDL_Renderer (pictures as textures, or the software back
// end's finished frame), a null one that draws nothing and a recording one for tests.
//
// Sections: window · textures and renderers · device loss and reset.
#pragma once
#include "plat/image.h"
#include "plat/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The game draws in these coordinates whatever the window's real size.
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;

// ---- Window ------------------------------------------------------------------------------

struct WindowSettings {
    std::string Title;
    // Full screen covers the desktop in its own mode; the game's picture is scaled to fit,
    // with black bars where the shapes differ.
    bool FullScreen = false;
    // Full screen only: use a 16-bit display mode when the display offers one (else a
    // warning says which depth is used instead).
    bool Colour16 = false;
};

class Window {
public:
    virtual ~Window() = default;

    virtual bool FullScreen() const = 0;
    // Shown windows also take the keyboard focus.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // Top-left corner of the client area on the screen.
    virtual Point Position() const = 0;
    virtual void SetPosition(Point p) = 0;
    virtual void Centre() = 0;
    // Keeps the system pointer inside the window while on.
    virtual void ConfineCursor(bool on) = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    // The pointer in game coordinates (0-799, 0-599 over the picture; beyond that over the
    // black bars or outside the window), read from the system at each call.
    virtual Point Pointer() const = 0;
};

// The SDL window: hidden until Show, centred in a window or covering the desktop. Null, with
// the reason in *error, when there is no video (no display, no SDL_VIDEODRIVER=dummy).
std::unique_ptr<Window> OpenWindow(const WindowSettings& settings, std::string* error = nullptr);

// ---- Display modes (the editor's full-screen switch) ----------------------------------------

struct DisplayMode {
    int Width = 0, Height = 0, BitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};
// The modes the window's display offers; empty without video or for a window in memory.
std::vector<DisplayMode> DisplayModes(const Window& window);
// What a display change came to, in the terms the editor reports.
enum class DisplayChange { Successful, Restart, BadFlags, Failed, BadMode, NotUpdated };
// Whether the display can take mode exactly (nothing changes yet).
DisplayChange TestDisplayMode(const Window& window, const DisplayMode& mode);
// Makes window full screen in mode.
DisplayChange ApplyFullScreenMode(Window& window, const DisplayMode& mode);

// A window that exists only in memory, for running without video; tests place its pointer.
class HeadlessWindow : public Window {
public:
    explicit HeadlessWindow(const WindowSettings& settings = {}, Size screen = {1024, 768});

    bool FullScreen() const override { return fullScreen_; }
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool Visible() const override { return visible_; }
    Point Position() const override { return position_; }
    void SetPosition(Point p) override { position_ = p; }
    void Centre() override;
    void ConfineCursor(bool on) override { confined_ = on; }
    void ShowSystemCursor(bool show) override { cursorShown_ = show; }
    Point Pointer() const override { return pointer_; }

    void SetPointer(Point p) { pointer_ = p; }
    bool CursorConfined() const { return confined_; }
    bool SystemCursorShown() const { return cursorShown_; }

private:
    bool fullScreen_;
    Size screen_;
    bool visible_ = false;
    Point position_;
    bool confined_ = false;
    bool cursorShown_ = true;
    Point pointer_;
};

// Where the game's picture lies in a window (or drawing surface) of the given size: scaled
// by the smaller factor so that it keeps its shape, centred along the other axis.
Rect GameArea(Size window);

// Where window point p (in a window of the given size) lies in the game's picture: the
// inverse of GameArea's scaling.
Point WindowToGame(Point p, Size window);

// ---- Textures and renderers --------------------------------------------------------------

// A picture held by a renderer, made by CreateTexture and freed by DestroyTexture (or with its
// renderer). Back ends derive their own.
class Texture {
public:
    virtual ~Texture() = default;
    int Width() const { return width_; }
    int Height() const { return height_; }

protected:
    Texture(int width, int height) : width_(width), height_(height) {}

private:
    int width_, height_;
};

// Ok: draw as usual. Lost: the device cannot draw now (the full-screen game is minimised or
// lost the focus); wait. NeedsReset: it can draw again once Reset has run.
enum class DeviceState { Ok, Lost, NeedsReset };

struct RendererSettings {
    bool VSync = false;           // present once per display frame: wait for the retrace
    bool LinearFiltering = false; // scaled pictures are filtered linearly, else nearest pixel
    bool Accelerated = true;      // false: a window gets SDL's software renderer, full screen any driver
};

// Holds presentation to at most one frame per display period where the driver does not wait
// for the retrace itself (a software renderer, a virtual display). It aims a little faster than
// the display, so a driver that does wait is never held back to every second retrace; a late
// frame starts the count afresh instead of hurrying the next ones.
class FramePacer {
public:
    explicit FramePacer(int refreshHz);
    // Milliseconds to wait before presenting at time now (a steady clock, in milliseconds).
    double Wait(double now);

private:
    double period_;
    double next_ = 0;
};

class Renderer {
public:
    virtual ~Renderer();

    // The driver in use: "opengl", "software", ..., "null", "recording".
    virtual std::string Name() const = 0;
    // What an OpenGL driver calls the device that draws (its GL_RENDERER: a graphics card's
    // name, or "llvmpipe (LLVM 15.0.6, 256 bits)" where the processor draws); empty for others.
    virtual std::string Device() const { return {}; }

    // A texture with a copy of picture's pixels (per-pixel alpha, blended when drawn).
    // Can return null: for an empty picture, or when the device refuses it (with a warning).
    virtual Texture* CreateTexture(const Image& picture) = 0;
    // The same for a picture its caller shares, its pixels in the given order: a renderer that
    // keeps the pixels (to make the texture again after the device lost it) keeps this one
    // instead of a copy, and textures of one picture may share the device's copy of it.
    virtual Texture* CreateTexture(std::shared_ptr<const Image> picture, PixelOrder order);
    // The order the device stores textures in: pictures given in it are copied as they are,
    // others are turned on the way (by the driver or by this renderer).
    virtual PixelOrder TextureOrder() const { return PixelOrder::Bgra; }
    // Frees a texture of this renderer; null is ignored.
    virtual void DestroyTexture(Texture* texture) = 0;

    // Starts a frame cleared to opaque black.
    virtual void BeginFrame() = 0;
    // The source part of texture (clipped to the texture, dest shrinking alike) drawn onto
    // dest, scaled when the sizes differ. brightness 0-255 darkens the colours to
    // brightness/255 (0 draws black); 256, the unlit value, draws like 255. A null texture
    // draws nothing.
    virtual void DrawTexture(const Texture* texture, const Rect& source, const Rect& dest,
                             int brightness) = 0;
    // text in colour's RGB with its top-left corner at `at`. Strings drawn again with the same
    // font and colour are not rendered again. An empty font or text draws nothing.
    virtual void DrawText(const Font& font, std::string_view text, Point at, std::uint32_t colour) = 0;
    // Shows the frame. A frame that draws exactly what the shown one drew may leave the screen
    // as it is: a still picture is not drawn again.
    virtual void EndFrame() = 0;

    // The software back end's way to the screen: frame, drawn by the caller, becomes the whole
    // window content (scaled like the game's picture) and is shown at once.
    virtual void PresentFrame(const Image& frame) = 0;

    // The frames shown on the screen so far (EndFrame or PresentFrame), where the back end
    // counts them; 0 otherwise.
    virtual int PresentedFrames() const { return 0; }

    // The pixels of the frame drawn so far (before EndFrame): the window's GameArea, so
    // 800 x 600 in a window. Empty where the back end keeps no pixels (null, recording).
    virtual Image Capture() = 0;

    virtual DeviceState State() const = 0;
    // Makes a device that NeedsReset draw again (textures keep their pictures, rendered
    // strings are dropped). False while it is Lost; true and nothing done when Ok.
    virtual bool Reset() = 0;
};

// Whether an OpenGL device name (Renderer::Device) is one of Mesa's rasterisers that draw on
// the processor: llvmpipe, softpipe or swrast ("Software Rasterizer").
bool DrawsOnTheProcessor(std::string_view device);

// The SDL renderer for window (the null renderer for a HeadlessWindow). Null when the device
// cannot be made; *error then says why, ready to be shown to the player. The renderer must go
// before its window.
std::unique_ptr<Renderer> CreateRenderer(Window& window, const RendererSettings& settings,
                                         std::string* error = nullptr);

// Draws nothing; textures are handed out and freed as usual. The device is always Ok unless a
// test says otherwise.
class NullRenderer : public Renderer {
public:
    NullRenderer();
    ~NullRenderer() override;

    std::string Name() const override { return "null"; }
    Texture* CreateTexture(const Image& picture) override;
    void DestroyTexture(Texture* texture) override;
    void BeginFrame() override {}
    void DrawTexture(const Texture*, const Rect&, const Rect&, int) override {}
    void DrawText(const Font&, std::string_view, Point, std::uint32_t) override {}
    void EndFrame() override {}
    void PresentFrame(const Image&) override {}
    Image Capture() override { return {}; }
    DeviceState State() const override { return state_; }
    bool Reset() override;

    void SetState(DeviceState state) { state_ = state; } // for tests
    std::size_t TextureCount() const { return textures_.size(); }

protected:
    // The number of a texture of this renderer in creation order (from 1), 0 for others.
    int TextureNumber(const Texture* texture) const;

private:
    class NullTexture;
    std::vector<std::unique_ptr<NullTexture>> textures_;
    int nextNumber_ = 1;
    DeviceState state_ = DeviceState::Ok;
};

// Keeps one text line per call, so tests can check what a frame drew:
//   "CreateTexture 64x32 -> 1"        "CreateTexture 0x0 -> none"     "DestroyTexture 1"
//   "BeginFrame"   "EndFrame"   "PresentFrame 800x600"   "Reset"
//   "DrawTexture 1 (0,0,64,32) -> (10,20,74,52) brightness 256"
//   "DrawText \"Hallo\" at (10,20) colour FFFF00 font DejaVuSans.ttf 20 italic"
class RecordingRenderer : public NullRenderer {
public:
    std::string Name() const override { return "recording"; }
    Texture* CreateTexture(const Image& picture) override;
    void DestroyTexture(Texture* texture) override;
    void BeginFrame() override;
    void DrawTexture(const Texture* texture, const Rect& source, const Rect& dest, int brightness) override;
    void DrawText(const Font& font, std::string_view text, Point at, std::uint32_t colour) override;
    void EndFrame() override;
    void PresentFrame(const Image& frame) override;
    bool Reset() override;

    const std::vector<std::string>& Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// ---- Device loss and reset ---------------------------------------------------------------

// What moves the device between its states: a reset of SDL's render targets or of the whole
// device (textures gone), and the window being hidden (minimised, focus lost) or shown again.
enum class DeviceEvent { TargetsReset, DeviceReset, Hidden, Shown };

// A full-screen device is lost while its window is hidden and needs a reset once it is shown
// again; a reset of the device while lost waits for that. A windowed device is never lost.
DeviceState NextDeviceState(DeviceState state, DeviceEvent event, bool fullScreen);

// The game's side of a device check; unset entries are skipped.
struct DeviceCheckHooks {
    std::function<void()> PauseSound;
    std::function<void()> ResumeSound;
    std::function<void()> ResetDevice; // its result is not examined: a failed reset shows next frame
    std::function<void()> RebuildFonts;
    std::function<void()> ConfineCursor;     // the game sets it in full screen only
    std::function<void()> RestartFrameClock; // so the paused time does not count as one step
    std::function<Point()> WindowPosition;
    std::function<void(Point)> MoveWindow;
};

// One frame's check of the device, in state. Lost: the game pauses (gamePaused) and the sound
// is paused, once for the whole loss. NeedsReset: the device is reset, the fonts are rebuilt,
// the cursor confined again, the game and the sound resume, the frame clock restarts, and the
// window is where it was before. Ok: nothing.
void CheckDevice(DeviceState state, bool& gamePaused, const DeviceCheckHooks& hooks);

} // namespace plat
