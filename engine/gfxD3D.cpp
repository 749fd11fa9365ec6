/*
 * Passes the engine's textures, quads and text to the one renderer that gfxDisplay owns, and keeps
 * the four text fonts itself. CreateDevice has to succeed first, since it makes both the renderer
 * and the fonts. After that, textures go into picture slots, and DrawQuad and TextOut draw from
 * them between BeginFrame and EndFrame. The renderer is looked up anew in each call, so without
 * one the drawing calls do nothing. CheckDevice handles device trouble and can rebuild the fonts
 * through a hook.
 */
#include "engine/gfxD3D.h"

#include "engine/QCryptedFilenames.h"
#include "engine/QSound.h"
#include "engine/gfxDisplay.h"
#include "engine/global.h"
#include "plat/log.h"
#include "plat/text.h"

#include <array>

namespace gfxD3D {

namespace {

// The four fonts: 0 the subtitles (italic 20, centred), 1 normal 18, 2 small 14, 3 small
// bold 14. They are the game's private faces; the system's sans stands in when they are absent.
std::array<plat::Font, 4> fonts;

plat::Font PrivateFont(const char* logicalPath, int height, unsigned style, bool italic) {
    const std::string path = QCryptedFilenames::MapFileName(logicalPath);
    plat::Font f = plat::Font::FromFile(path, height, style);
    // The italic flag matters only here: the subtitle file is opened as Regular, while the family
    // face must be asked for italic, so font 0 becomes Regular | Italic.
    if (!f) f = plat::Font::FromFamily("Lucida Sans", height, style | (italic ? plat::Italic : plat::Regular));
    return f;
}

void CreateFonts() {
    global::DebugLog("CreateFonts");
    fonts[0] = PrivateFont("gfxmisc\\ZorvandelFont1 Italic.mtf", 20, plat::Regular, true);
    fonts[1] = PrivateFont("gfxmisc\\ZorvandelFont1.mtf", 18, plat::Regular, false);
    fonts[2] = PrivateFont("gfxmisc\\ZorvandelFont1.mtf", 14, plat::Regular, false);
    fonts[3] = PrivateFont("gfxmisc\\ZorvandelFont1.mtf", 14, plat::Bold, false);
}

plat::Renderer* Device() { return gfxDisplay::GameRenderer(); }

} // namespace

bool CreateDevice() {
    global::DebugLog("InitD3D");
    if (!gfxDisplay::CreateRenderer(true)) return false;
    if (global::GameConfig.FullScreen) gfxDisplay::GameWindow().ConfineCursor(true);
    CreateFonts();
    return true;
}

void CloseDevice() {
    // Only the fonts are emptied; the renderer stays with gfxDisplay.
    for (auto& f : fonts) f = plat::Font{};
}

bool DeviceReady() { return Device() && Device()->State() == plat::DeviceState::Ok; }

plat::PixelOrder TextureOrder() {
    plat::Renderer* device = Device();
    return device ? device->TextureOrder() : plat::PixelOrder::Bgra;
}

// Overwrites the slot's texture without destroying the previous one, so a filled slot goes through
// ReleaseTexture first. False means no device or a failed creation.
bool CreateTexture(TQBMPs& slot, std::shared_ptr<const plat::Image> picture, plat::PixelOrder order) {
    plat::Renderer* device = Device();
    if (!device) return false;
    slot.Texture = device->CreateTexture(std::move(picture), order);
    return slot.Texture != nullptr;
}

void ReleaseTexture(TQBMPs& slot) {
    if (plat::Renderer* device = Device()) device->DestroyTexture(slot.Texture);
    // Cleared even without a device, so DrawQuad skips the slot from now on.
    slot.Texture = nullptr;
}

void BeginFrame() {
    if (plat::Renderer* device = Device()) device->BeginFrame();
}

void EndFrame() {
    if (plat::Renderer* device = Device()) device->EndFrame();
}

void DrawQuad(const TRect& rect, const TQBMPs& slot, int stripLeft, int stripWidth, double brightness) {
    plat::Renderer* device = Device();
    if (!device || !slot.Texture) return;   // a texture that failed draws nothing
    // Clamped to 0..256 and truncated: -3 gives 0, 12.7 gives 12, 300 gives 256.
    const int b = brightness <= 0 ? 0 : brightness >= 256 ? 256 : static_cast<int>(brightness);
    // The source is a full-height strip of the picture: stripLeft 64 and stripWidth 32 take
    // columns 64 up to 96, scaled into rect.
    device->DrawTexture(slot.Texture, {stripLeft, 0, stripLeft + stripWidth, slot.Height}, rect, b);
}

void TextOut(const TRect& rect, const std::string& text, int font, int colour) {
    plat::Renderer* device = Device();
    if (!device || text.empty() || font < 0 || font > 3) return;
    const plat::Font& f = fonts[font];
    // Only the subtitle font is centred; the others start at the rectangle's corner.
    const plat::Point at = font == 0 ? plat::CentreInRect(f.Measure(text), rect) : plat::Point{rect.Left, rect.Top};
    device->DrawText(f, text, at, gfxDisplay::ColourFromBgr(colour));
}

void CheckDevice() {
    plat::Renderer* device = Device();
    if (!device) return;
    plat::DeviceCheckHooks hooks;
    hooks.PauseSound = [] { QSound::PauseAllSound(); };
    hooks.ResumeSound = [] { QSound::ResumeAllSound(); };
    // Holds the pointer fetched above, so this hook must not outlive the renderer.
    hooks.ResetDevice = [device] { device->Reset(); };
    hooks.RebuildFonts = [] { CreateFonts(); };
    hooks.ConfineCursor = [] {
        if (global::GameConfig.FullScreen) gfxDisplay::GameWindow().ConfineCursor(true);
    };
    hooks.RestartFrameClock = [] { gfxWrapper::ResetFrameClock(); };
    hooks.WindowPosition = [] { return gfxDisplay::GameWindow().Position(); };
    hooks.MoveWindow = [](plat::Point p) { gfxDisplay::GameWindow().SetPosition(p); };
    plat::CheckDevice(device->State(), rm::GamePaused, hooks);
}

} // namespace gfxD3D
