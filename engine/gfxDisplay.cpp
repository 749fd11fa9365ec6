#include "engine/gfxDisplay.h"

#include "engine/global.h"
#include "plat/log.h"
#include "plat/text.h"

#include <map>
#include <tuple>

TgfxDisplayForm& gfxDisplayForm = *new TgfxDisplayForm;

namespace gfxDisplay {

namespace {

// The software back end has fonts only for 0 ("Comic Sans MS" 24) and 1 ("Times New Roman" 20
// italic), with weight and underline from each call; 2 and 3 use the hardware back end's
// small sans faces so that every index writes something.
plat::TextImageCache softwareStrings;
std::map<std::tuple<int, bool, bool>, plat::Font> softwareFonts;

const plat::Font& SoftwareFont(int font, int weight, int underline) {
    const bool bold = weight >= 600, under = underline != 0;
    auto key = std::make_tuple(font, bold, under);
    auto it = softwareFonts.find(key);
    if (it != softwareFonts.end()) return it->second;
    unsigned style = (bold ? plat::Bold : plat::Regular) | (under ? plat::Underline : plat::Regular);
    plat::Font f;
    switch (font) {
    case 0: f = plat::Font::FromFamily("Comic Sans MS", 24, style); break;
    case 1: f = plat::Font::FromFamily("Times New Roman", 20, style | plat::Italic); break;
    case 3: f = plat::Font::FromFamily("Lucida Sans", 14, style | plat::Bold); break;
    default: f = plat::Font::FromFamily("Lucida Sans", 14, style); break;
    }
    return softwareFonts.emplace(key, std::move(f)).first->second;
}

} // namespace

bool OpenGameWindow() {
    plat::WindowSettings settings;
    settings.Title = gfxDisplayForm.Caption;
    settings.FullScreen = global::GameConfig.FullScreen;
    settings.Colour16 = !global::GameConfig.Color32Bit;
    std::string error;
    gfxDisplayForm.Window = plat::OpenWindow(settings, &error);
    if (!gfxDisplayForm.Window) {
        plat::Warning("the game window cannot be opened: " + error);
        return false;
    }
    return true;
}

plat::Window& GameWindow() {
    if (!gfxDisplayForm.Window) {
        plat::WindowSettings settings;
        settings.Title = gfxDisplayForm.Caption;
        gfxDisplayForm.Window = std::make_unique<plat::HeadlessWindow>(settings);
    }
    return *gfxDisplayForm.Window;
}

bool CreateRenderer(bool accelerated) {
    plat::RendererSettings settings;
    // In a window the frames are paced to the display too, so the loop does not spin a core
    // on frames nobody sees; the game's timing runs on elapsed milliseconds either way.
    settings.VSync = global::GameConfig.VSync || !global::GameConfig.FullScreen;
    settings.LinearFiltering = global::GameConfig.LinearFiltering;
    settings.Accelerated = accelerated;
    std::string error;
    gfxDisplayForm.Renderer = plat::CreateRenderer(GameWindow(), settings, &error);
    if (!gfxDisplayForm.Renderer) {
        plat::Warning("the renderer cannot be created: " + error);
        return false;
    }
    return true;
}

plat::Renderer* GameRenderer() { return gfxDisplayForm.Renderer.get(); }

void CloseRenderer() {
    gfxDisplayForm.Renderer.reset();
}

void Show() { GameWindow().Show(); }

void Close() {
    softwareFonts.clear();
    softwareStrings.Clear();
    gfxDisplayForm.Renderer.reset();   // the device before its window
    gfxDisplayForm.Window.reset();
}

plat::Point Pointer() { return GameWindow().Pointer(); }

void PresentSoftwareFrame(const plat::Image& frame) {
    if (auto* r = GameRenderer()) r->PresentFrame(frame);
}

std::uint32_t ColourFromBgr(int colour) {
    const int r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
    return plat::Argb(255, r, g, b);
}

void SoftwareTextOut(plat::Image& frame, const TRect& rect, const std::string& text, int weight, int underline,
                     int alignment, int font, int colour) {
    plat::TextAlign align;
    int x;
    switch (alignment) {
    case 0: align = plat::TextAlign::Left; x = rect.Left; break;
    case 2: align = plat::TextAlign::Right; x = rect.Right; break;
    case 6: align = plat::TextAlign::Centre; x = rect.Left + (rect.Right - rect.Left) / 2; break;
    default: return;
    }
    const plat::Image& picture = softwareStrings.Get(SoftwareFont(font, weight, underline), text, ColourFromBgr(colour));
    if (picture.Empty()) return;
    const plat::Point at = plat::AlignText({picture.Width, picture.Height}, x, rect.Top, align);
    plat::BlendImage(frame, at.X, at.Y, picture, picture.Bounds());
}

} // namespace gfxDisplay
