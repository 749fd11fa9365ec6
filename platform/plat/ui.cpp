// ImGui windows on SDL2: the window, its renderer and its ImGui context made and torn down
// together, the frame around the caller's drawing, and the routing of SDL's events to the window
// they belong to. Every window keeps its own ImGui context, so a tool window beside the game and
// its back-end state never mix with another window's.
#include "plat/ui.h"

#include "plat/files.h"
#include "plat/log.h"
#include "plat/sdl_video.h"
#include "plat/strings.h"
#include "plat/text.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace plat::ui {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The window an event is meant for; 0 for events of no window (quit, devices, render resets).
Uint32 WindowIdOf(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_TEXTEDITING:
        return e.edit.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
        return e.drop.windowID;
    default:
        return 0;
    }
}

// Runs the calls of one scope in context, then makes the context current again that was.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

} // namespace

struct Window::Impl {
    SDL_Window* Sdl = nullptr;
    SDL_Renderer* Renderer = nullptr;
    ImGuiContext* Context = nullptr;
    Uint32 Id = 0;
    std::vector<SDL_Texture*> Textures;
    bool Activated = false;
    bool CloseRequested = false;
    bool PointerInside = false; // the last motion event's position, until the pointer leaves
    ImVec2 Pointer;

    bool Handle(const SDL_Event& event) {
        if (WindowIdOf(event) != Id) return false;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Activated = true;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseRequested = true;
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) PointerInside = false;
        }
        if (event.type == SDL_MOUSEMOTION) {
            PointerInside = true;
            Pointer = ImVec2(float(event.motion.x), float(event.motion.y));
        }
        ContextScope scope(Context);
        ImGui_ImplSDL2_ProcessEvent(&event);
        return true;
    }
};

namespace {

// The open windows, for the routing of events. Never destroyed: a window held in a static may
// close after every other static has gone.
std::vector<Window*>& OpenWindows() {
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
    const std::string what = "the window \"" + settings.Title + "\" cannot be opened: ";
    if (std::string why; !StartVideo(&why)) {
        SetError(error, what + why);
        return nullptr;
    }
    Uint32 flags = settings.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.ToolWindow) flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_UTILITY;
    if (settings.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A tool window is left where the window manager puts it, off the game's centre.
    const int position = settings.ToolWindow ? SDL_WINDOWPOS_UNDEFINED : SDL_WINDOWPOS_CENTERED;
    SDL_Window* sdl = SDL_CreateWindow(settings.Title.c_str(), settings.Placed ? settings.Left : position,
                                       settings.Placed ? settings.Top : position, settings.Width,
                                       settings.Height, flags);
    SDL_Renderer* renderer = nullptr;
    if (sdl) {
        renderer = SDL_CreateRenderer(
            sdl, -1, SDL_RENDERER_ACCELERATED | (settings.VSync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!renderer) renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        SetError(error, what + SDL_GetError());
        if (sdl) SDL_DestroyWindow(sdl);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    auto impl = std::make_unique<Impl>();
    impl->Sdl = sdl;
    impl->Renderer = renderer;
    impl->Id = SDL_GetWindowID(sdl);
    IMGUI_CHECKVERSION();
    impl->Context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl->Context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini beside the programs
    ImGui_ImplSDL2_InitForSDLRenderer(sdl);
    ImGui_ImplSDLRenderer_Init(renderer);
    // The back end sets the system cursor every frame; beside the game that is the game's to set.
    if (settings.ToolWindow || settings.KeepCursor) io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    OpenWindows().push_back(this);
}

Window::~Window() {
    auto& open = OpenWindows();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(impl_->Context);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(impl_->Context);
    ImGui::SetCurrentContext(previous == impl_->Context ? nullptr : previous);
    for (SDL_Texture* t : impl_->Textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(impl_->Renderer);
    SDL_DestroyWindow(impl_->Sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool UsableArea(ScreenArea& area) {
    if (std::string why; !StartVideo(&why)) return false;
    SDL_Rect r{};
    const bool ok = SDL_GetDisplayUsableBounds(0, &r) == 0 || SDL_GetDisplayBounds(0, &r) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!ok || r.w <= 0 || r.h <= 0) return false;
    area = {r.x, r.y, r.w, r.h};
    return true;
}

void Window::Show() {
    SDL_ShowWindow(impl_->Sdl);
}

void Window::Hide() {
    SDL_HideWindow(impl_->Sdl);
}

bool Window::Shown() const {
    return SDL_GetWindowFlags(impl_->Sdl) & SDL_WINDOW_SHOWN;
}

void Window::BeginFrame() {
    ImGui::SetCurrentContext(impl_->Context);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The back end reads the pointer from SDL's state, and only while SDL reports the window
    // hovered or focused; where the driver reports neither (the dummy driver does), or keeps a
    // stale global position (X servers without raw input do), the window follows its own
    // motion and button events.
    ImGuiIO& io = ImGui::GetIO();
    if (impl_->PointerInside) io.MousePos = impl_->Pointer;
    ImGui::NewFrame();
}

void Window::EndFrame(std::uint32_t clear) {
    ImGui::Render();
    SDL_SetRenderDrawColor(impl_->Renderer, Uint8(clear >> 16), Uint8(clear >> 8), Uint8(clear), 255);
    SDL_RenderClear(impl_->Renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(impl_->Renderer);
}

void* Window::CreateTexture(const Image& picture) {
    if (picture.Empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(impl_->Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       picture.Width, picture.Height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, picture.Pixels.data(), picture.Width * 4);
    impl_->Textures.push_back(t);
    return t;
}

void Window::DestroyTexture(void* texture) {
    auto& textures = impl_->Textures;
    const auto it = std::find(textures.begin(), textures.end(), static_cast<SDL_Texture*>(texture));
    if (it == textures.end()) return;
    SDL_DestroyTexture(*it);
    textures.erase(it);
}

void Window::SetPosition(int left, int top) {
    SDL_SetWindowPosition(impl_->Sdl, left, top);
}

void Window::SetBordered(bool bordered) {
    SDL_SetWindowBordered(impl_->Sdl, bordered ? SDL_TRUE : SDL_FALSE);
}

void SetMoveCursor(bool on) {
    // Made once and kept: a cursor in use may not be freed.
    static SDL_Cursor* move = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    static bool shown = false;
    if (on == shown) return;
    shown = on;
    if (SDL_Cursor* c = on ? move : arrow) SDL_SetCursor(c);
}

bool Window::TakeActivated() {
    return std::exchange(impl_->Activated, false);
}

bool Window::TakeCloseRequest() {
    return std::exchange(impl_->CloseRequested, false);
}

bool Window::HandleEvent(const SDL_Event& event) {
    return impl_->Handle(event);
}

bool DeliverEvent(const SDL_Event& event) {
    const Uint32 id = WindowIdOf(event);
    if (id == 0) return false;
    for (Window* w : OpenWindows())
        if (w->HandleEvent(event)) return true;
    return false;
}

int PumpEvents(unsigned waitMs, bool& quit) {
    int count = 0;
    auto take = [&](const SDL_Event& e) {
        ++count;
        if (e.type == SDL_QUIT) quit = true;
        DeliverEvent(e);
    };
    SDL_Event e;
    if (waitMs > 0 && SDL_WaitEventTimeout(&e, int(std::min(waitMs, 1u << 30)))) take(e);
    while (SDL_PollEvent(&e))
        take(e);
    return count;
}

ImFont* AddFont(float pixelSize, bool bold) {
    // stb_truetype, ImGui's font reader, takes TrueType files only.
    std::string file = FindFontFile("DejaVu Sans", bold);
    if (!EndsWith(UpperCase(file), ".TTF")) {
        const char* debian = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                  : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        file = FileExists(debian) ? debian : "";
    }
    if (file.empty()) {
        static bool warned = false;
        if (!std::exchange(warned, true))
            Warning(
                "no TrueType font found (DejaVu Sans, package fonts-dejavu-core); umlauts will be missing");
        return nullptr;
    }
    // The default ranges are Basic Latin and Latin-1: ä, ö, ü, ß and the rest.
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(file.c_str(), pixelSize);
}

} // namespace plat::ui
