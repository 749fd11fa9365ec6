// The setup program's window: SDL2 with its renderer, Dear ImGui on top, a font with the German
// letters, and the loop that draws a frame after each batch of events. The loop waits for
// events, so an idle setup window costs no processor time.
#include "setup/SetupView.h"

#include "plat/files.h"
#include "plat/log.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

namespace setup {

namespace {

// A TrueType file of the family and style, through fontconfig; "" when none is found.
std::string FindFont(const char* pattern) {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, p, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(p);
    return path;
}

// DejaVu Sans has every letter the texts use; stb_truetype reads only TrueType files.
std::string FontFile(const char* pattern, const char* debianPath) {
    std::string path = FindFont(pattern);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ttf") == 0 && plat::FileExists(path))
        return path;
    return plat::FileExists(debianPath) ? debianPath : "";
}

void LoadFonts(TSetupViewResources& r) {
    ImGuiIO& io = ImGui::GetIO();
    const std::string regular =
        FontFile("DejaVu Sans:style=Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::string bold =
        FontFile("DejaVu Sans:style=Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    FcFini(); // nothing else here asks fontconfig
    if (regular.empty()) {
        plat::Warning(
            "no TrueType font found (DejaVu Sans, package fonts-dejavu-core); umlauts will be missing");
        io.Fonts->AddFontDefault();
        return;
    }
    // The default ranges are Basic Latin and Latin-1: ä, ö, ü, ß and the rest.
    r.Regular = io.Fonts->AddFontFromFileTTF(regular.c_str(), 13.0f);
    const std::string& heavy = bold.empty() ? regular : bold;
    r.Bold = io.Fonts->AddFontFromFileTTF(heavy.c_str(), 13.0f);
    r.Heading = io.Fonts->AddFontFromFileTTF(heavy.c_str(), 16.0f);
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, const plat::Image& image) {
    if (image.Empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       image.Width, image.Height);
    if (t) SDL_UpdateTexture(t, nullptr, image.Pixels.data(), image.Width * 4);
    return t;
}

// Colours of a plain dialog: grey panels, dark text.
void DialogStyle() {
    ImGui::StyleColorsLight();
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowRounding = s.FrameRounding = s.PopupRounding = s.TabRounding = s.GrabRounding = 2;
    s.FrameBorderSize = 1;
    s.ItemSpacing = ImVec2(6, 4);
}

} // namespace

void InitSetupImGui(TSetupViewResources& resources) {
    ImGui::GetIO().IniFilename = nullptr;
    DialogStyle();
    LoadFonts(resources);
}

int RunSetupWindow(TMainForm& form) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        plat::Warning(std::string("cannot open the setup window: ") + SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         TMainForm::ClientWidth, TMainForm::ClientHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        plat::Warning(std::string("cannot open the setup window: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    TSetupViewResources resources;
    InitSetupImGui(resources);
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
    // Tab, arrows, Enter and Space work as in any dialog (Enter answers the focused "Ja"); the
    // platform back end has mapped the keys this needs.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;

    form.FormActivate();
    SDL_Texture* title = MakeTexture(renderer, form.PictureTitle);
    SDL_Texture* ende = MakeTexture(renderer, form.PictureEnde);
    resources.PictureTitle = title;
    resources.PictureEnde = ende;

    // A few frames after the last event let ImGui settle hover and popup states; then the loop
    // sleeps until the next event (or a quarter second).
    int settleFrames = 3;
    while (!form.CloseRequested) {
        bool quit = false, anyEvent = false;
        auto handle = [&](const SDL_Event& event) {
            anyEvent = true;
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                 event.window.windowID == SDL_GetWindowID(window)))
                quit = true;
        };
        SDL_Event event;
        if (settleFrames <= 0 && SDL_WaitEventTimeout(&event, 250)) handle(event);
        while (SDL_PollEvent(&event))
            handle(event);
        if (quit) break; // the window frame closes without writing
        settleFrames = anyEvent ? 3 : settleFrames - 1;

        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawMainForm(form, resources);
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
    }
    form.FormClose();

    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    if (title) SDL_DestroyTexture(title);
    if (ende) SDL_DestroyTexture(ende);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace setup
