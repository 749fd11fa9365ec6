// The parts of the graphics layer that need no SDL: the in-memory window, the null and
// recording renderers, the full-screen pointer mapping and the device-loss rules.
#include "plat/gfx.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace plat {

// ---- Window ------------------------------------------------------------------------------

HeadlessWindow::HeadlessWindow(const WindowSettings& settings, Size screen)
    : fullScreen_(settings.FullScreen), screen_(screen) {}

void HeadlessWindow::Centre() {
    // On the default 1024 x 768 screen this gives (112, 84).
    position_ = {(screen_.Width - kGameWidth) / 2, (screen_.Height - kGameHeight) / 2};
}

namespace {
// Whether the window is narrower than the game's shape, so that its width sets the scale.
bool WidthLimited(Size window) {
    // Cross-multiplying compares the two shapes without rounding, and 64 bits keep the products
    // from overflowing int. Equal shapes count as width-limited, where both scales agree anyway.
    return std::int64_t(window.Width) * kGameHeight <= std::int64_t(window.Height) * kGameWidth;
}
// Needs a window with positive sides: a zero side would give scale 0, by which WindowToGame
// divides.
double GameScale(Size window) {
    return WidthLimited(window) ? double(window.Width) / kGameWidth : double(window.Height) / kGameHeight;
}
} // namespace

// The same viewport as SDL's logical size sets up, so that pointer and picture agree. Integer
// arithmetic keeps the full side exact.
Rect GameArea(Size window) {
    if (window.Width <= 0 || window.Height <= 0) return {};
    const bool byWidth = WidthLimited(window);
    // A 1920 x 1080 window is limited by its height: width is 1080 * 800 / 600 = 1440 and left is
    // 240, so the area is (240, 0, 1680, 1080).
    const int width = byWidth ? window.Width : int(std::int64_t(window.Height) * kGameWidth / kGameHeight);
    const int height = byWidth ? int(std::int64_t(window.Width) * kGameHeight / kGameWidth) : window.Height;
    const int left = (window.Width - width) / 2;
    const int top = (window.Height - height) / 2;
    return {left, top, left + width, top + height};
}

Point WindowToGame(Point p, Size window) {
    if (window.Width <= 0 || window.Height <= 0) return p;
    const double scale = GameScale(window);
    const Rect area = GameArea(window);
    // Floor, not a plain cast, which rounds towards zero and would pull points just outside the
    // picture onto its edge. At 1920 x 1080 the scale is 1.8, so x = 239 gives -0.56 and becomes
    // -1 rather than 0, while x = 1679 gives 799.
    return {int(std::floor((p.X - area.Left) / scale)), int(std::floor((p.Y - area.Top) / scale))};
}

bool DrawsOnTheProcessor(std::string_view device) {
    std::string lower(device);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

// ---- Null and recording renderers --------------------------------------------------------

Renderer::~Renderer() = default;

// At 60 Hz the period is 0.95 * 16.67 = 15.83 ms. A rate of zero or less counts as 60.
FramePacer::FramePacer(int refreshHz) : period_(0.95 * 1000.0 / (refreshHz > 0 ? refreshHz : 60)) {}

// next_ is the earliest time for the next frame. The caller has to sleep for the returned time
// itself; calls that don't wait push next_ ever further ahead.
double FramePacer::Wait(double now) {
    if (now >= next_) {
        next_ = now + period_;
        return 0;
    }
    const double wait = next_ - now;
    // Steps from the planned time, not from now, so small errors in sleeping don't add up. At 60
    // Hz a frame at 100 sets next_ to 115.83; a call at 105 then waits 10.83 and sets it to
    // 131.67.
    next_ += period_;
    return wait;
}

class NullRenderer::NullTexture : public Texture {
public:
    NullTexture(int width, int height, int number) : Texture(width, height), Number(number) {}
    const int Number;
};

Texture* Renderer::CreateTexture(std::shared_ptr<const Image> picture, PixelOrder order) {
    if (!picture) return nullptr;
    if (order == PixelOrder::Bgra) return CreateTexture(*picture);
    // The shared picture is const and may be in use elsewhere, so the colours are swapped in a
    // copy. Both paths end in the virtual overload for a plain Image, so a back end that overrides
    // only that one still sees the call.
    Image turned = *picture;
    SwapRedAndBlue(turned);
    return CreateTexture(turned);
}

NullRenderer::NullRenderer() = default;
// Defined here because destroying textures_ needs the complete NullTexture, which the header only
// declares.
NullRenderer::~NullRenderer() = default;

Texture* NullRenderer::CreateTexture(const Image& picture) {
    if (picture.Empty()) return nullptr;
    // An empty picture uses up no number, and numbers of destroyed textures are not given out
    // again. Each texture has its own allocation, so its pointer stays valid when the vector
    // grows.
    textures_.push_back(std::make_unique<NullTexture>(picture.Width, picture.Height, nextNumber_++));
    return textures_.back().get();
}

void NullRenderer::DestroyTexture(Texture* texture) {
    // Null or another renderer's texture matches nothing and is ignored.
    std::erase_if(textures_, [texture](const auto& t) { return t.get() == texture; });
}

int NullRenderer::TextureNumber(const Texture* texture) const {
    for (const auto& t : textures_)
        if (t.get() == texture) return t->Number;
    return 0;
}

bool NullRenderer::Reset() {
    if (state_ == DeviceState::Lost) return false;
    state_ = DeviceState::Ok;
    return true;
}

namespace {
std::string RectText(const Rect& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
}
std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}
} // namespace

Texture* RecordingRenderer::CreateTexture(const Image& picture) {
    // Created first, since the line needs the number the base class assigns.
    Texture* texture = NullRenderer::CreateTexture(picture);
    lines_.push_back("CreateTexture " + SizeText(picture.Width, picture.Height) + " -> " +
                     (texture ? std::to_string(TextureNumber(texture)) : "none"));
    return texture;
}

void RecordingRenderer::DestroyTexture(Texture* texture) {
    if (!texture) return;
    // The number has to be read before the base class frees the texture; afterwards the lookup
    // would give 0.
    lines_.push_back("DestroyTexture " + std::to_string(TextureNumber(texture)));
    NullRenderer::DestroyTexture(texture);
}

void RecordingRenderer::BeginFrame() {
    lines_.push_back("BeginFrame");
}

void RecordingRenderer::DrawTexture(const Texture* texture, const Rect& source, const Rect& dest,
                                    int brightness) {
    lines_.push_back("DrawTexture " + (texture ? std::to_string(TextureNumber(texture)) : "none") + " " +
                     RectText(source) + " -> " + RectText(dest) + " brightness " +
                     std::to_string(brightness));
}

void RecordingRenderer::DrawText(const Font& font, std::string_view text, Point at, std::uint32_t colour) {
    char rgb[8];
    // Six hex digits and the terminator fit in rgb because the mask drops the top byte: 0x80FFFF00
    // is written as FFFF00.
    std::snprintf(rgb, sizeof rgb, "%06X", unsigned(colour & 0xFFFFFFu));
    lines_.push_back("DrawText \"" + std::string(text) + "\" at (" + std::to_string(at.X) + "," +
                     std::to_string(at.Y) + ") colour " + rgb + " font " + font.Description());
}

void RecordingRenderer::EndFrame() {
    lines_.push_back("EndFrame");
}

void RecordingRenderer::PresentFrame(const Image& frame) {
    lines_.push_back("PresentFrame " + SizeText(frame.Width, frame.Height));
}

bool RecordingRenderer::Reset() {
    // Recorded before the outcome is known, so a reset refused while Lost leaves a line too.
    lines_.push_back("Reset");
    return NullRenderer::Reset();
}

// ---- Device loss and reset ---------------------------------------------------------------

DeviceState NextDeviceState(DeviceState state, DeviceEvent event, bool fullScreen) {
    switch (event) {
    case DeviceEvent::TargetsReset:
    case DeviceEvent::DeviceReset:
        return state == DeviceState::Lost ? DeviceState::Lost : DeviceState::NeedsReset;
    case DeviceEvent::Hidden:
        // A full-screen device already waiting for a reset becomes Lost as well; Shown brings it
        // back to NeedsReset, so the pending reset is not forgotten.
        return fullScreen ? DeviceState::Lost : state;
    case DeviceEvent::Shown:
        return state == DeviceState::Lost ? DeviceState::NeedsReset : state;
    }
    return state;
}

namespace {
void Call(const std::function<void()>& hook) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (hook) hook();
}
} // namespace

void CheckDevice(DeviceState state, bool& gamePaused, const DeviceCheckHooks& hooks) {
    switch (state) {
    case DeviceState::Ok:
        break;
    case DeviceState::Lost:
        // A game that is already paused gets no PauseSound call. Ok does not end the pause; that
        // happens only under NeedsReset.
        if (!gamePaused) {
            gamePaused = true;
            Call(hooks.PauseSound);
        }
        break;
    case DeviceState::NeedsReset: {
        // Read before ResetDevice, so that whatever the hooks do to the window, the old place is
        // known. Without a WindowPosition hook the window is not moved back.
        const std::optional<Point> position =
            hooks.WindowPosition ? std::optional<Point>(hooks.WindowPosition()) : std::nullopt;
        Call(hooks.ResetDevice);
        Call(hooks.RebuildFonts);
        Call(hooks.ConfineCursor);
        // Runs even when no Lost came first, as after a render target reset, so ResumeSound can be
        // called for sound that was never paused.
        gamePaused = false;
        Call(hooks.ResumeSound);
        Call(hooks.RestartFrameClock);
        if (position && hooks.MoveWindow) hooks.MoveWindow(*position);
        break;
    }
    }
}

} // namespace plat
