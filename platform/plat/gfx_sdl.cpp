// The game window and its renderer on SDL2. The renderer draws in game coordinates through
// SDL's logical size, so a full-screen window shows the 800 x 600 picture scaled and centred.
// It watches SDL's events itself to follow the device's state (lost, reset).
#include "plat/gfx.h"

#include "plat/log.h"
#include "plat/sdl_video.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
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
    std::shared_ptr<SDL_Texture> Handle;
    int Width = 0, Height = 0;
};

// ---- Renderer ----------------------------------------------------------------------------

// One copy of a picture into the frame, as the device is asked for it. A frame's copies are
// kept until it ends: a frame that asks for exactly the copies of the frame on the screen is
// neither drawn nor presented again. The copy holds its texture, so that no texture made
// meanwhile can take the address of one the screen shows.
struct FrameCopy {
    std::shared_ptr<SDL_Texture> Texture;
    SDL_Rect From;
    SDL_FRect To;
    Uint8 Level;

    bool operator==(const FrameCopy& o) const {
        return Texture == o.Texture && Level == o.Level && From.x == o.From.x && From.y == o.From.y &&
               From.w == o.From.w && From.h == o.From.h && To.x == o.To.x && To.y == o.To.y &&
               To.w == o.To.w && To.h == o.To.h;
    }
};

// GL_RENDERER of the OpenGL context current on this thread (SDL's renderer makes its own
// current when it is created); empty without one.
std::string CurrentOpenGlDevice() {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    if (!SDL_GL_GetCurrentContext()) return {};
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* device = getString ? getString(GL_RENDERER) : nullptr;
    return device ? reinterpret_cast<const char*>(device) : "";
}

// The refresh rate of the display the window is on; 0 when the display does not say.
int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    return SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
}

class SdlRenderer final : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlWindow& window, const RendererSettings& settings)
        : renderer_(renderer), window_(window), settings_(settings),
          device_(Name().starts_with("opengl") ? CurrentOpenGlDevice() : "") {
        SDL_AddEventWatch(&SdlRenderer::Watch, this);
    }
    ~SdlRenderer() override {
        SDL_DelEventWatch(&SdlRenderer::Watch, this);
        frameCopies_.clear();
        shownCopies_.clear();
        canvasCopies_.clear();
        canvas_.reset();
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

    std::string Device() const override { return device_; }

    Texture* CreateTexture(const Image& picture) override {
        return CreateTexture(std::make_shared<const Image>(picture), PixelOrder::Bgra);
    }

    Texture* CreateTexture(std::shared_ptr<const Image> picture, PixelOrder order) override {
        if (!picture) return nullptr;
        // A picture shared by several slots (an animation on several objects) is uploaded once.
        Upload& uploaded = uploads_[{picture.get(), order}];
        std::shared_ptr<SDL_Texture> handle = uploaded.Of(picture.get());
        if (!handle) {
            handle = MakeTexture(*picture, SDL_TEXTUREACCESS_STATIC, order);
            if (!handle) {
                uploads_.erase({picture.get(), order});
                return nullptr;
            }
            uploaded = {handle, picture};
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
        if (const auto upload = uploads_.find(picture);
            upload != uploads_.end() && !upload->second.Of(picture.first))
            uploads_.erase(upload);
    }

    // The copies are only noted until the frame ends (or is read back).
    void BeginFrame() override {
        frameCopies_.clear();
        frameDrawn_ = false;
    }

    void DrawTexture(const Texture* texture, const Rect& source, const Rect& dest, int brightness) override {
        const auto* t = dynamic_cast<const SdlTexture*>(texture);
        if (!t || !t->Handle || source.Empty() || dest.Empty()) return;
        Copy(t->Handle, {0, 0, t->Width(), t->Height()}, source, dest, Uint8(std::clamp(brightness, 0, 255)));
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
        const Rect whole{0, 0, entry.Width, entry.Height};
        Copy(entry.Handle, whole, whole, {at.X, at.Y, at.X + entry.Width, at.Y + entry.Height}, 255);
    }

    // A still picture costs nothing but the wait for the next display frame: a frame equal to
    // the one on the screen is not drawn, and the screen keeps showing it. Where the picture is
    // shown unscaled, only the parts of the frame that changed are drawn again.
    void EndFrame() override {
        const bool unchanged = !frameDrawn_ && screen_ == Screen::Copies && frameCopies_ == shownCopies_;
        if (!unchanged && !frameDrawn_ && !DrawChangesOnCanvas()) DrawCopies();
        Pace();
        if (unchanged) return;
        SDL_RenderPresent(renderer_);
        shownCopies_.swap(frameCopies_);
        frameCopies_.clear();
        frameDrawn_ = true;
        screen_ = Screen::Copies;
        ++presented_;
    }

    // A frame equal to the one on the screen is neither copied nor shown again, as above.
    void PresentFrame(const Image& frame) override {
        const std::size_t count = std::size_t(std::max(frame.Width, 0)) * std::max(frame.Height, 0);
        const bool drawn = !frame.Empty() && frame.Pixels.size() >= count;
        if (drawn && screen_ == Screen::Frame && shownSize_ == Size{frame.Width, frame.Height} &&
            std::equal(shownFrame_.begin(), shownFrame_.end(), frame.Pixels.begin())) {
            Pace();
            return;
        }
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
        if (!drawn || !frame_ || output != Size{kGameWidth, kGameHeight}) Clear();
        const SDL_Rect whole{0, 0, kGameWidth, kGameHeight};
        if (drawn && frame_) SDL_RenderCopy(renderer_, frame_.get(), nullptr, &whole);
        Pace();
        SDL_RenderPresent(renderer_);
        shownCopies_.clear();
        frameCopies_.clear();
        frameDrawn_ = true;
        ++presented_;
        screen_ = drawn && frame_ ? Screen::Frame : Screen::Unknown;
        if (screen_ == Screen::Frame) {
            shownFrame_.assign(frame.Pixels.begin(), frame.Pixels.begin() + std::ptrdiff_t(count));
            shownSize_ = {frame.Width, frame.Height};
        }
    }

    int PresentedFrames() const override { return presented_; }

    Image Capture() override {
        if (!frameDrawn_) DrawCopies();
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
        // The frames kept hold textures of the device before its reset.
        frameCopies_.clear();
        shownCopies_.clear();
        canvasCopies_.clear();
        canvasValid_ = false;
        if (texturesLost_) {
            // The old copies are gone with the device; each picture is uploaded once again.
            for (auto& entry : textures_)
                entry.second->Handle.reset();
            for (auto& entry : textures_) {
                SdlTexture& t = *entry.second;
                Upload& uploaded = uploads_[{t.Picture.get(), t.Order}];
                t.Handle = uploaded.Of(t.Picture.get());
                if (!t.Handle) {
                    t.Handle = MakeTexture(*t.Picture, SDL_TEXTUREACCESS_STATIC, t.Order);
                    uploaded = {t.Handle, t.Picture};
                }
            }
            frame_.reset();
            canvas_.reset();
            texturesLost_ = false;
        }
        text_.Clear();
        screen_ = Screen::Unknown;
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
        // A picture without transparent pixels (a background, a frame border) looks the same
        // copied as blended, and a copy spares the device reading every pixel beneath it.
        const std::size_t count = std::size_t(picture.Width) * picture.Height;
        const bool opaque =
            std::all_of(picture.Pixels.begin(), picture.Pixels.begin() + std::ptrdiff_t(count),
                        [](std::uint32_t p) { return (p >> 24) == 255; });
        SDL_SetTextureBlendMode(texture.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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

    void Clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    // The frame's copies so far, onto black; later ones of the frame are drawn as they come.
    void DrawCopies() {
        Clear();
        for (const FrameCopy& c : frameCopies_)
            DrawCopy(c);
        frameDrawn_ = true;
    }

    void DrawCopy(const FrameCopy& c) {
        SDL_SetTextureColorMod(c.Texture.get(), c.Level, c.Level, c.Level);
        SDL_RenderCopyF(renderer_, c.Texture.get(), &c.From, &c.To);
    }

    // The frame drawn through the canvas, a picture of the game's size that keeps the last
    // frame: only where its copies differ from the canvas's is it drawn again, and the canvas
    // is then copied to the window. The pixels come out as drawn in full; the canvas is used
    // only where it is shown unscaled (in a window), with OpenGL, where drawing costs most.
    // False where there is no canvas.
    bool DrawChangesOnCanvas() {
        Size output;
        SDL_GetRendererOutputSize(renderer_, &output.Width, &output.Height);
        if (output != Size{kGameWidth, kGameHeight} || !Name().starts_with("opengl") || canvasRefused_) {
            canvasCopies_.clear();
            canvasValid_ = false;
            return false;
        }
        if (!canvas_) {
            canvas_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            kGameWidth, kGameHeight));
            canvasRefused_ = !canvas_;
            if (!canvas_) return false;
            SDL_SetTextureBlendMode(canvas_.get(), SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(canvas_.get(), SDL_ScaleModeNearest);
            canvasValid_ = false;
        }
        if (SDL_SetRenderTarget(renderer_, canvas_.get()) != 0) {
            canvasRefused_ = true;
            return false;
        }
        const std::vector<SDL_Rect> changed = canvasValid_
                                                  ? ChangedParts(canvasCopies_, frameCopies_)
                                                  : std::vector<SDL_Rect>{{0, 0, kGameWidth, kGameHeight}};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        for (const SDL_Rect& part : changed) {
            SDL_RenderSetClipRect(renderer_, &part);
            SDL_RenderFillRect(renderer_, &part);
            for (const FrameCopy& c : frameCopies_)
                if (Overlaps(Bounds(c.To), part)) DrawCopy(c);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        const SDL_Rect whole{0, 0, kGameWidth, kGameHeight};
        SDL_RenderCopy(renderer_, canvas_.get(), nullptr, &whole);
        canvasCopies_ = frameCopies_;
        canvasValid_ = true;
        frameDrawn_ = true;
        return true;
    }

    // The pixels a copy may touch.
    static SDL_Rect Bounds(const SDL_FRect& r) {
        const int left = int(std::floor(r.x)), top = int(std::floor(r.y));
        return {left, top, int(std::ceil(r.x + r.w)) - left, int(std::ceil(r.y + r.h)) - top};
    }
    static bool Overlaps(const SDL_Rect& a, const SDL_Rect& b) { return SDL_HasIntersection(&a, &b); }

    // Where the frame of copies `after` differs from the frame of copies `before`: the places
    // of the copies that differ (at both places where one moved), and of all copies from the
    // first that the two frames do not share in the same order, when they differ in number.
    // Overlapping places are joined; many are taken together as one.
    static std::vector<SDL_Rect> ChangedParts(const std::vector<FrameCopy>& before,
                                              const std::vector<FrameCopy>& after) {
        std::vector<SDL_Rect> parts;
        const SDL_Rect screen{0, 0, kGameWidth, kGameHeight};
        const auto add = [&](const FrameCopy& c) {
            const SDL_Rect bounds = Bounds(c.To);
            SDL_Rect r;
            if (!SDL_IntersectRect(&screen, &bounds, &r)) return;
            for (SDL_Rect& p : parts)
                if (Overlaps(p, r)) {
                    SDL_UnionRect(&p, &r, &p);
                    return;
                }
            parts.push_back(r);
        };
        std::size_t first = 0;
        while (first < before.size() && first < after.size() && before[first] == after[first])
            ++first;
        if (before.size() == after.size()) {
            for (std::size_t i = first; i < after.size(); ++i)
                if (!(before[i] == after[i])) {
                    add(before[i]);
                    add(after[i]);
                }
        } else {
            for (std::size_t i = first; i < before.size(); ++i)
                add(before[i]);
            for (std::size_t i = first; i < after.size(); ++i)
                add(after[i]);
        }
        if (parts.size() > 16) {
            SDL_Rect all = parts.front();
            for (const SDL_Rect& p : parts)
                SDL_UnionRect(&all, &p, &all);
            parts = {all};
        }
        return parts;
    }

    // Waits for the next display frame where the driver does not.
    void Pace() {
        if (!settings_.VSync) return;
        const double now = SDL_GetPerformanceCounter() * 1000.0 / SDL_GetPerformanceFrequency();
        if (const double wait = pacer_.Wait(now); wait >= 1) SDL_Delay(static_cast<Uint32>(wait));
    }

    // The part of source inside bounds, copied onto the matching part of dest.
    void Copy(const std::shared_ptr<SDL_Texture>& texture, const Rect& bounds, const Rect& source,
              const Rect& dest, Uint8 level) {
        const Rect clipped{std::max(source.Left, bounds.Left), std::max(source.Top, bounds.Top),
                           std::min(source.Right, bounds.Right), std::min(source.Bottom, bounds.Bottom)};
        if (clipped.Empty()) return;
        const float sx = float(dest.Width()) / float(source.Width());
        const float sy = float(dest.Height()) / float(source.Height());
        const SDL_Rect from{clipped.Left, clipped.Top, clipped.Width(), clipped.Height()};
        const SDL_FRect to{dest.Left + (clipped.Left - source.Left) * sx,
                           dest.Top + (clipped.Top - source.Top) * sy, clipped.Width() * sx,
                           clipped.Height() * sy};
        frameCopies_.push_back({texture, from, to, level});
        if (frameDrawn_) DrawCopy(frameCopies_.back());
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
            screen_ = Screen::Unknown;
            canvasValid_ = false;
            break;
        case SDL_RENDER_DEVICE_RESET:
            change = DeviceEvent::DeviceReset;
            texturesLost_ = true;
            screen_ = Screen::Unknown;
            canvasValid_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_.Handle())) break;
            // Whatever the window system did to the window, the next frame is drawn in full.
            screen_ = Screen::Unknown;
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
    const std::string device_;
    FramePacer pacer_{RefreshRate(window_.Handle())};
    // By their address: a scene change frees hundreds of them one by one.
    std::unordered_map<const Texture*, std::unique_ptr<SdlTexture>> textures_;
    // The device's copy of each picture that textures show, by picture and pixel order.
    struct PictureHash {
        std::size_t operator()(const std::pair<const Image*, PixelOrder>& key) const {
            return std::hash<const Image*>()(key.first) ^ static_cast<std::size_t>(key.second);
        }
    };
    // The picture is kept in view too: the frames shown may hold a texture after its picture
    // went, and a new picture at the same address must not take that texture.
    struct Upload {
        std::weak_ptr<SDL_Texture> Texture;
        std::weak_ptr<const Image> Picture;
        // The device's copy of picture, when it is still there.
        std::shared_ptr<SDL_Texture> Of(const Image* picture) const {
            const auto kept = Picture.lock();
            return kept && kept.get() == picture ? Texture.lock() : nullptr;
        }
    };
    std::unordered_map<std::pair<const Image*, PixelOrder>, Upload, PictureHash> uploads_;
    TextCache<TextTexture> text_;
    SdlTexturePtr frame_; // the software back end's frame
    std::vector<FrameCopy> frameCopies_; // the frame being drawn
    // What the screen shows: the copies of shownCopies_, the software frame shownFrame_, or
    // something else (nothing yet, or what the window system made of it).
    enum class Screen { Unknown, Copies, Frame };
    Screen screen_ = Screen::Unknown;
    std::vector<FrameCopy> shownCopies_;
    std::vector<std::uint32_t> shownFrame_;
    Size shownSize_;
    // The device holds the frame's copies already (read back before its end, or shown).
    bool frameDrawn_ = false;
    // The canvas and the copies it holds, while canvasValid_.
    SdlTexturePtr canvas_;
    std::vector<FrameCopy> canvasCopies_;
    bool canvasValid_ = false;
    bool canvasRefused_ = false; // the device cannot draw into a texture
    int presented_ = 0;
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
