// The game window and its renderer on SDL2. The renderer draws in game coordinates through
// SDL's logical size, so a full-screen window shows the 800 x 600 picture scaled and centred.
// It watches SDL's events itself to follow the device's state (lost, reset).
#include "plat/gfx.h"

#include "plat/log.h"
#include "plat/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace plat {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// ---- Window ------------------------------------------------------------------------------

class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* window, bool fullScreen) : window_(window), fullScreen_(fullScreen) {}
    ~SdlWindow() override {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return window_; }

    bool FullScreen() const override { return fullScreen_; }
    void Show() override {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }
    void Hide() override { SDL_HideWindow(window_); }
    bool Visible() const override { return SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN; }
    Point Position() const override {
        Point p;
        SDL_GetWindowPosition(window_, &p.X, &p.Y);
        return p;
    }
    void SetPosition(Point p) override { SDL_SetWindowPosition(window_, p.X, p.Y); }
    void Centre() override {
        if (!fullScreen_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    void ConfineCursor(bool on) override { SDL_SetWindowMouseGrab(window_, on ? SDL_TRUE : SDL_FALSE); }
    void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    Point Pointer() const override {
        // Relative to this window even when the pointer is over another of the program's
        // windows or outside all of them, as the system's cursor position would be.
        Point p;
        SDL_Window* focus = SDL_GetMouseFocus();
        if (focus == window_) {
            SDL_GetMouseState(&p.X, &p.Y);
        } else {
            Point origin = Position();
            if (focus) {
                SDL_GetMouseState(&p.X, &p.Y);
                int fx = 0, fy = 0;
                SDL_GetWindowPosition(focus, &fx, &fy);
                p = {p.X + fx - origin.X, p.Y + fy - origin.Y};
            } else {
                SDL_GetGlobalMouseState(&p.X, &p.Y);
                p = {p.X - origin.X, p.Y - origin.Y};
            }
        }
        Size size;
        SDL_GetWindowSize(window_, &size.Width, &size.Height);
        return WindowToGame(p, size);
    }

    void SetFullScreen(bool on) { fullScreen_ = on; }

private:
    SDL_Window* window_;
    bool fullScreen_;
};

// The 16-bit mode full screen asks for, if the display has one.
std::optional<SDL_DisplayMode> SixteenBitMode() {
    SDL_DisplayMode wanted{SDL_PIXELFORMAT_RGB565, kGameWidth, kGameHeight, 0, nullptr};
    SDL_DisplayMode found{};
    if (SDL_GetClosestDisplayMode(0, &wanted, &found) && SDL_BITSPERPIXEL(found.format) == 16) return found;
    return std::nullopt;
}

// ---- Textures ----------------------------------------------------------------------------

struct SdlTextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

// A texture of the game. Textures made from one shared picture share the device's copy, which
// goes with the last of them.
class SdlTexture final : public Texture {
public:
    SdlTexture(std::shared_ptr<SDL_Texture> handle, std::shared_ptr<const Image> picture, PixelOrder order)
        : Texture(picture->Width, picture->Height), Handle(std::move(handle)), Picture(std::move(picture)),
          Order(order) {}
    std::shared_ptr<SDL_Texture> Handle;
    // Kept so that the texture can be made again after the device lost its textures.
    const std::shared_ptr<const Image> Picture;
    const PixelOrder Order;
};

struct TextTexture {
    SdlTexturePtr Handle;
    int Width = 0, Height = 0;
};

// ---- Renderer ----------------------------------------------------------------------------

// The refresh rate of the display the window is on; 0 when the display does not say.
int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    return SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
}

class SdlRenderer final : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlWindow& window, const RendererSettings& settings)
        : renderer_(renderer), window_(window), settings_(settings) {
        SDL_AddEventWatch(&SdlRenderer::Watch, this);
    }
    ~SdlRenderer() override {
        SDL_DelEventWatch(&SdlRenderer::Watch, this);
        text_.Clear();
        textures_.clear();
        frame_.reset();
        SDL_DestroyRenderer(renderer_);
    }
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    std::string Name() const override {
        SDL_RendererInfo info{};
        return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "sdl";
    }

    Texture* CreateTexture(const Image& picture) override {
        return CreateTexture(std::make_shared<const Image>(picture), PixelOrder::Bgra);
    }

    Texture* CreateTexture(std::shared_ptr<const Image> picture, PixelOrder order) override {
        if (!picture) return nullptr;
        // A picture shared by several slots (an animation on several objects) is uploaded once.
        std::weak_ptr<SDL_Texture>& uploaded = uploads_[{picture.get(), order}];
        std::shared_ptr<SDL_Texture> handle = uploaded.lock();
        if (!handle) {
            handle = MakeTexture(*picture, SDL_TEXTUREACCESS_STATIC, order);
            if (!handle) {
                uploads_.erase({picture.get(), order});
                return nullptr;
            }
            uploaded = handle;
        }
        auto texture = std::make_unique<SdlTexture>(std::move(handle), std::move(picture), order);
        Texture* made = texture.get();
        textures_.emplace(made, std::move(texture));
        return made;
    }

    // OpenGL drivers keep 8-bit textures as R, G, B, A bytes (Mesa for GL_RGBA8 and OpenGL ES
    // knows no other); B, G, R, A pictures would be turned pixel by pixel on every upload.
    PixelOrder TextureOrder() const override { return textureOrder_; }

    void DestroyTexture(Texture* texture) override {
        const auto found = textures_.find(texture);
        if (found == textures_.end()) return;
        const std::pair<const Image*, PixelOrder> picture{found->second->Picture.get(), found->second->Order};
        textures_.erase(found);
        if (const auto upload = uploads_.find(picture); upload != uploads_.end() && upload->second.expired())
            uploads_.erase(upload);
    }

    void BeginFrame() override {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    void DrawTexture(const Texture* texture, const Rect& source, const Rect& dest, int brightness) override {
        const auto* t = dynamic_cast<const SdlTexture*>(texture);
        if (!t || !t->Handle || source.Empty() || dest.Empty()) return;
        const Uint8 level = Uint8(std::clamp(brightness, 0, 255));
        SDL_SetTextureColorMod(t->Handle.get(), level, level, level);
        Copy(t->Handle.get(), {0, 0, t->Width(), t->Height()}, source, dest);
    }

    void DrawText(const Font& font, std::string_view text, Point at, std::uint32_t colour) override {
        if (!font || text.empty()) return;
        TextTexture& entry =
            text_.Get({font.Id(), colour & 0xFFFFFFu, std::string(text)}, [&](const TextKey&) {
                const Image picture = font.Render(text, colour);
                return TextTexture{MakeTexture(picture, SDL_TEXTUREACCESS_STATIC), picture.Width,
                                   picture.Height};
            });
        if (!entry.Handle) return;
        const SDL_Rect dest{at.X, at.Y, entry.Width, entry.Height};
        SDL_RenderCopy(renderer_, entry.Handle.get(), nullptr, &dest);
    }

    void EndFrame() override {
        if (settings_.VSync) {
            const double now = SDL_GetPerformanceCounter() * 1000.0 / SDL_GetPerformanceFrequency();
            if (const double wait = pacer_.Wait(now); wait >= 1) SDL_Delay(static_cast<Uint32>(wait));
        }
        SDL_RenderPresent(renderer_);
    }

    void PresentFrame(const Image& frame) override {
        const bool drawn = !frame.Empty() && frame.Pixels.size() >= std::size_t(frame.Width) * frame.Height;
        if (drawn) {
            if (!frame_ || frameSize_ != Size{frame.Width, frame.Height}) {
                frame_ = MakeFrameTexture(frame);
                frameSize_ = {frame.Width, frame.Height};
            } else {
                SDL_UpdateTexture(frame_.get(), nullptr, frame.Pixels.data(), frame.Width * 4);
            }
        }
        // In a window the frame covers every pixel; only the borders around a scaled one need
        // clearing.
        Size output;
        SDL_GetRendererOutputSize(renderer_, &output.Width, &output.Height);
        if (!drawn || !frame_ || output != Size{kGameWidth, kGameHeight}) BeginFrame();
        const SDL_Rect whole{0, 0, kGameWidth, kGameHeight};
        if (drawn && frame_) SDL_RenderCopy(renderer_, frame_.get(), nullptr, &whole);
        EndFrame();
    }

    Image Capture() override {
        Size output;
        SDL_GetRendererOutputSize(renderer_, &output.Width, &output.Height);
        const Rect area = GameArea(output);
        Image image;
        if (area.Empty()) return image;
        image.Width = area.Width();
        image.Height = area.Height();
        image.Pixels.resize(std::size_t(image.Width) * image.Height);
        const SDL_Rect rect{area.Left, area.Top, image.Width, image.Height};
        if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, image.Pixels.data(),
                                 image.Width * 4) != 0) {
            Warning(std::string("the frame could not be read back: ") + SDL_GetError());
            return {};
        }
        return image;
    }

    DeviceState State() const override { return state_; }

    bool Reset() override {
        if (state_ == DeviceState::Lost) return false;
        if (state_ == DeviceState::Ok) return true;
        if (texturesLost_) {
            // The old copies are gone with the device; each picture is uploaded once again.
            for (auto& entry : textures_)
                entry.second->Handle.reset();
            for (auto& entry : textures_) {
                SdlTexture& t = *entry.second;
                std::weak_ptr<SDL_Texture>& uploaded = uploads_[{t.Picture.get(), t.Order}];
                t.Handle = uploaded.lock();
                if (!t.Handle) {
                    t.Handle = MakeTexture(*t.Picture, SDL_TEXTUREACCESS_STATIC, t.Order);
                    uploaded = t.Handle;
                }
            }
            frame_.reset();
            texturesLost_ = false;
        }
        text_.Clear();
        state_ = DeviceState::Ok;
        return true;
    }

private:
    SdlTexturePtr MakeTexture(const Image& picture, SDL_TextureAccess access,
                              PixelOrder order = PixelOrder::Bgra) {
        if (picture.Empty() || picture.Pixels.size() < std::size_t(picture.Width) * picture.Height) return {};
        // SDL names formats by the packed 32-bit value: B, G, R, A bytes are ARGB8888.
        const Uint32 format = order == PixelOrder::Rgba ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
        SdlTexturePtr texture(SDL_CreateTexture(renderer_, format, access, picture.Width, picture.Height));
        if (!texture ||
            SDL_UpdateTexture(texture.get(), nullptr, picture.Pixels.data(), picture.Width * 4) != 0) {
            Warning("a " + std::to_string(picture.Width) + "x" + std::to_string(picture.Height) +
                    " picture could not be made a texture: " + SDL_GetError());
            return {};
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(),
                                settings_.LinearFiltering ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return texture;
    }

    // The software back end's frame: opaque, so it is copied, not blended. SDL's software
    // renderer copies it into the window's own image, which is X, R, G, B on a 32-bit display:
    // a frame texture of that format has the same bytes and is copied row by row, where one with
    // alpha would be converted pixel by pixel. OpenGL drivers take the frame as it is.
    SdlTexturePtr MakeFrameTexture(const Image& frame) {
        SdlTexturePtr texture;
        if (Name() == "software" && SDL_GetWindowPixelFormat(window_.Handle()) == SDL_PIXELFORMAT_RGB888) {
            texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                            frame.Width, frame.Height));
            if (texture && SDL_UpdateTexture(texture.get(), nullptr, frame.Pixels.data(), frame.Width * 4) != 0)
                texture.reset();
            if (texture)
                SDL_SetTextureScaleMode(texture.get(),
                                        settings_.LinearFiltering ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        if (!texture) texture = MakeTexture(frame, SDL_TEXTUREACCESS_STREAMING);
        if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
        return texture;
    }

    // The part of source inside bounds, drawn onto the matching part of dest.
    void Copy(SDL_Texture* texture, const Rect& bounds, const Rect& source, const Rect& dest) {
        const Rect clipped{std::max(source.Left, bounds.Left), std::max(source.Top, bounds.Top),
                           std::min(source.Right, bounds.Right), std::min(source.Bottom, bounds.Bottom)};
        if (clipped.Empty()) return;
        const float sx = float(dest.Width()) / float(source.Width());
        const float sy = float(dest.Height()) / float(source.Height());
        const SDL_Rect from{clipped.Left, clipped.Top, clipped.Width(), clipped.Height()};
        const SDL_FRect to{dest.Left + (clipped.Left - source.Left) * sx,
                           dest.Top + (clipped.Top - source.Top) * sy, clipped.Width() * sx,
                           clipped.Height() * sy};
        SDL_RenderCopyF(renderer_, texture, &from, &to);
    }

    // Runs inside SDL's event pump, on the thread that pumps (the main thread).
    static int SDLCALL Watch(void* self, SDL_Event* event) {
        static_cast<SdlRenderer*>(self)->Observe(*event);
        return 0;
    }

    void Observe(const SDL_Event& event) {
        std::optional<DeviceEvent> change;
        switch (event.type) {
        case SDL_RENDER_TARGETS_RESET:
            change = DeviceEvent::TargetsReset;
            break;
        case SDL_RENDER_DEVICE_RESET:
            change = DeviceEvent::DeviceReset;
            texturesLost_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_.Handle())) break;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                change = DeviceEvent::Hidden;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                change = DeviceEvent::Shown;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        if (change) state_ = NextDeviceState(state_, *change, window_.FullScreen());
    }

    SDL_Renderer* renderer_;
    SdlWindow& window_;
    RendererSettings settings_;
    FramePacer pacer_{RefreshRate(window_.Handle())};
    // By their address: a scene change frees hundreds of them one by one.
    std::unordered_map<const Texture*, std::unique_ptr<SdlTexture>> textures_;
    // The device's copy of each picture that textures show, by picture and pixel order.
    struct PictureHash {
        std::size_t operator()(const std::pair<const Image*, PixelOrder>& key) const {
            return std::hash<const Image*>()(key.first) ^ static_cast<std::size_t>(key.second);
        }
    };
    std::unordered_map<std::pair<const Image*, PixelOrder>, std::weak_ptr<SDL_Texture>, PictureHash> uploads_;
    TextCache<TextTexture> text_;
    SdlTexturePtr frame_; // the software back end's frame
    Size frameSize_;
    DeviceState state_ = DeviceState::Ok;
    bool texturesLost_ = false;
    PixelOrder textureOrder_ = Name().starts_with("opengl") ? PixelOrder::Rgba : PixelOrder::Bgra;
};

} // namespace

std::unique_ptr<Window> OpenWindow(const WindowSettings& settings, std::string* error) {
    if (std::string why; !StartVideo(&why)) {
        SetError(error, "no video output for the game window: " + why);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    std::optional<SDL_DisplayMode> mode;
    if (settings.FullScreen) {
        if (settings.Colour16) mode = SixteenBitMode();
        if (mode) {
            flags |= SDL_WINDOW_FULLSCREEN;
        } else {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            if (settings.Colour16) {
                SDL_DisplayMode desktop{};
                SDL_GetDesktopDisplayMode(0, &desktop);
                Warning("the display offers no 16-bit colour mode; full screen keeps the desktop's " +
                        std::to_string(SDL_BITSPERPIXEL(desktop.format)) + "-bit colour");
            }
        }
    }
    SDL_Window* window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kGameWidth, kGameHeight, flags);
    if (!window) {
        SetError(error, std::string("the game window could not be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (mode && SDL_SetWindowDisplayMode(window, &*mode) != 0)
        Warning(std::string("the 16-bit colour mode could not be set: ") + SDL_GetError());
    return std::make_unique<SdlWindow>(window, settings.FullScreen);
}

std::vector<DisplayMode> DisplayModes(const Window& window) {
    std::vector<DisplayMode> modes;
    const auto* sdl = dynamic_cast<const SdlWindow*>(&window);
    if (!sdl) return modes;
    const int display = std::max(SDL_GetWindowDisplayIndex(sdl->Handle()), 0);
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0)
            modes.push_back({m.w, m.h, int(SDL_BITSPERPIXEL(m.format))});
    }
    return modes;
}

namespace {

// The display's own mode record for mode, when it offers exactly that one.
std::optional<SDL_DisplayMode> OfferedMode(const SdlWindow& window, const DisplayMode& mode) {
    const int display = std::max(SDL_GetWindowDisplayIndex(window.Handle()), 0);
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w == mode.Width && m.h == mode.Height &&
            int(SDL_BITSPERPIXEL(m.format)) == mode.BitsPerPixel)
            return m;
    }
    return std::nullopt;
}

} // namespace

DisplayChange TestDisplayMode(const Window& window, const DisplayMode& mode) {
    const auto* sdl = dynamic_cast<const SdlWindow*>(&window);
    if (!sdl) return DisplayChange::Failed;
    return OfferedMode(*sdl, mode) ? DisplayChange::Successful : DisplayChange::BadMode;
}

DisplayChange ApplyFullScreenMode(Window& window, const DisplayMode& mode) {
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    if (!sdl) return DisplayChange::Failed;
    const auto m = OfferedMode(*sdl, mode);
    if (!m) return DisplayChange::BadMode;
    if (SDL_SetWindowDisplayMode(sdl->Handle(), &*m) != 0) {
        Warning(std::string("the display mode cannot be set: ") + SDL_GetError());
        return DisplayChange::BadFlags;
    }
    if (SDL_SetWindowFullscreen(sdl->Handle(), SDL_WINDOW_FULLSCREEN) != 0) {
        Warning(std::string("the window cannot go full screen: ") + SDL_GetError());
        return DisplayChange::Failed;
    }
    sdl->SetFullScreen(true);
    return DisplayChange::Successful;
}

std::unique_ptr<Renderer> CreateRenderer(Window& window, const RendererSettings& settings,
                                         std::string* error) {
    auto* sdlWindow = dynamic_cast<SdlWindow*>(&window);
    if (!sdlWindow) return std::make_unique<NullRenderer>();
    const Uint32 vsync = settings.VSync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = nullptr;
    if (!settings.Accelerated && !sdlWindow->FullScreen()) {
        // The software back end in a window shows its frame 1:1, which needs no graphics card:
        // SDL's software renderer copies it into the window's own shared-memory image. Through
        // OpenGL the frame would be uploaded and drawn again as a texture, which on a software
        // rasteriser (Mesa's, as under Xvfb) costs milliseconds and several cores a frame.
        // Full screen keeps OpenGL, which scales the frame on the card. Without the hint SDL
        // would keep the window's image in an OpenGL texture of its own; SDL decides that once,
        // with the first window image, so the hint is needed only while the renderer is made.
        const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        const std::optional<std::string> before = hint ? std::optional<std::string>(hint) : std::nullopt;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(sdlWindow->Handle(), -1, SDL_RENDERER_SOFTWARE | vsync);
        if (before)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, before->c_str());
        else
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(sdlWindow->Handle(), -1,
                                      (settings.Accelerated ? SDL_RENDERER_ACCELERATED : 0) | vsync);
    if (!renderer) {
        SetError(error,
                 std::string("no graphics device could be created for the game window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RenderSetLogicalSize(renderer, kGameWidth, kGameHeight);
    return std::make_unique<SdlRenderer>(renderer, *sdlWindow, settings);
}

} // namespace plat
