#include "engine/gfxWrapper.h"

#include "engine/gfxD3D.h"
#include "engine/QCryptedFilenames.h"
#include "engine/QInstallation.h"
#include "engine/StretchedPictureCache.h"
#include "engine/gfxDisplay.h"
#include "engine/global.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/files.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

namespace gfxWrapper {

namespace {

plat::Image frame = plat::MakeImage(800, 600, plat::Rgb(0, 0, 0));
// The software frame starts black. Opaque pictures copied first (a scene's background, in two
// pieces, and the frame border) are only noted, and the black goes in around them when
// anything else is drawn, so most of a frame's pixels are not written twice.
bool blackPending = false;
std::vector<plat::Rect> copiedWhileBlackPending;
std::vector<std::string>* recorder = nullptr;
bool composing = true;
bool frameLeftUncomposed = false; // the last EndFrame came while composing was off
std::function<void()> redrawLastFrame;
std::vector<std::string>* pictureFileRecorder = nullptr;
bool reportedNoFreeSlot = false;

// A call as a text line, for the tests' call lists; nothing is formatted while no one records.
void Record(const char* format, auto... args) {
    if (!recorder) return;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    recorder->push_back(buffer);
}

// The software frame, with its pending black put in around the opaque copies made so far.
plat::Image& Frame() {
    if (!blackPending) return frame;
    blackPending = false;
    static std::vector<std::pair<int, int>> covered; // the copies' columns in a row, by left edge
    for (int y = 0; y < frame.Height; ++y) {
        covered.clear();
        for (const plat::Rect& r : copiedWhileBlackPending)
            if (r.Top <= y && y < r.Bottom) covered.emplace_back(r.Left, r.Right);
        std::sort(covered.begin(), covered.end());
        int x = 0;
        for (const auto& [left, right] : covered) {
            if (left > x) plat::FillRect(frame, {x, y, left, y + 1}, plat::Rgb(0, 0, 0));
            x = std::max(x, right);
        }
        if (x < frame.Width) plat::FillRect(frame, {x, y, frame.Width, y + 1}, plat::Rgb(0, 0, 0));
    }
    copiedWhileBlackPending.clear();
    return frame;
}

// Where CopyImage puts the part of picture placed at (x, y): clipped to the picture and the frame.
plat::Rect CopiedRect(int x, int y, const plat::Image& picture, const plat::Rect& part) {
    const long long left = std::max(part.Left, 0), top = std::max(part.Top, 0);
    const long long right = std::min(part.Right, picture.Width), bottom = std::min(part.Bottom, picture.Height);
    if (right <= left || bottom <= top) return {};
    const long long tx = static_cast<long long>(x) + (left - part.Left);
    const long long ty = static_cast<long long>(y) + (top - part.Top);
    const auto clampX = [](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, frame.Width)); };
    const auto clampY = [](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, frame.Height)); };
    return {clampX(tx), clampY(ty), clampX(tx + (right - left)), clampY(ty + (bottom - top))};
}

// The software back end's stretched pictures of the last frames. 60 figures of the hero's size
// at full scale take 7 MB; a walking figure leaves a stretch for each size it passes through.
StretchedPictureCache stretchedPictures(16u << 20);

// A stretched draw of the software back end; a stretch of a size a frame can show is kept for
// the next frames.
void StretchSoftware(const TRect& rect, const TQBMPs& s, int masterAlpha, int brightness) {
    if (rect.Right <= 0 || rect.Bottom <= 0 || rect.Left >= frame.Width || rect.Top >= frame.Height) return;
    const plat::Image& picture = s.Bitmap();
    const plat::Rect part{0, 0, std::min(s.Width, picture.Width), std::min(s.Height, picture.Height)};
    const auto filter = StretchFiltered ? plat::StretchFilter::Bilinear : plat::StretchFilter::Nearest;
    const long long width = static_cast<long long>(rect.Right) - rect.Left;
    const long long height = static_cast<long long>(rect.Bottom) - rect.Top;
    if (width > 0 && height > 0 && width <= 4096 && height <= 4096)
        if (const plat::StretchedImage* kept = stretchedPictures.Get(s.Pixels, part, static_cast<int>(width),
                                                                     static_cast<int>(height), filter)) {
            plat::DrawStretchedImage(Frame(), rect.Left, rect.Top, *kept, masterAlpha, brightness);
            return;
        }
    plat::StretchImage(Frame(), rect, picture, part, filter, masterAlpha, brightness);
}

bool UsedSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(rm::TextureSlots.size()) && rm::TextureSlots[slot].Id != -1;
}

int FirstFreeSlot() {
    for (int i = 0; i < static_cast<int>(rm::TextureSlots.size()); ++i)
        if (rm::TextureSlots[i].Id == -1) return i;
    if (!reportedNoFreeSlot) {
        plat::Warning("all " + std::to_string(rm::TextureSlots.size()) +
                      " texture slots are in use; further pictures are not loaded");
        reportedNoFreeSlot = true;
    }
    return -1;
}

void Claim(int slot, bool locked, int id, int width, int height) {
    TQBMPs& s = rm::TextureSlots[slot];
    s.Id = id;
    s.Locked = locked;
    s.Width = width;
    s.Height = height;
    s.TextureWidth = RoundTextureSize(width);
    s.TextureHeight = RoundTextureSize(height);
}

// The pictures decoded during the SharedPictures scope now alive, by file (and, in the
// software back end, by whether they were made opaque).
int sharingScopes = 0;
std::unordered_map<std::string, std::shared_ptr<const plat::Image>> sharedPictures;

// The picture of a file, decoded unless a picture of the same key was decoded in this scope;
// null (with a warning) when it cannot be read.
template <class Decode>
std::shared_ptr<const plat::Image> SharedPicture(const std::string& key, Decode decode) {
    if (sharingScopes > 0)
        if (auto found = sharedPictures.find(key); found != sharedPictures.end()) return found->second;
    plat::Image picture = decode();
    if (picture.Empty()) return nullptr;
    auto shared = std::make_shared<const plat::Image>(std::move(picture));
    if (sharingScopes > 0) sharedPictures.emplace(key, shared);
    return shared;
}

// A failed read names the file read and, where that is a stored name, the picture it holds.
// With onlyIfThere, a file that is not there is neither reported nor counted as read: the
// result is then null.
std::optional<plat::Image> ReadPicture(const std::string& path, const std::string& picture,
                                       const plat::DecodeOptions& options, bool onlyIfThere) {
    std::string error;
    plat::Image read = plat::LoadImage(path, options, &error);
    // Asked only after a failure, which spares the good reads a look at the disk.
    if (read.Empty() && onlyIfThere && !plat::FileExists(path)) return std::nullopt;
    if (pictureFileRecorder) pictureFileRecorder->push_back(path);
    if (read.Empty()) {
        plat::Warning(path + (picture.empty() ? "" : " (" + picture + ")") + ": " + error);
        plat::ReportUnreadableFile(path);
    }
    return read;
}

plat::Image ReadPicture(const std::string& path, const std::string& picture = "",
                        const plat::DecodeOptions& options = {}) {
    return *ReadPicture(path, picture, options, false);
}

// The software back end reads pictures from the project folder directly. Without an alpha
// marker the picture is drawn opaque (its alpha set as it is decoded); with one, a second slot
// is claimed for its alpha, which the picture's own alpha serves, so that slot holds no copy.
bool LoadSoftware(const std::string& fileName, bool withAlpha, int slot, int& alphaSlot, bool locked, int id,
                  int width, int height) {
    const std::string png = plat::ReplaceExtension(fileName, ".png");
    const std::string path = plat::Resolve(rm::ProjectFolder + png);
    auto picture = SharedPicture((withAlpha ? "alpha " : "opaque ") + path, [&] {
        // The project folder's copy of a stored picture has the stored bytes.
        if (!global::GameConfig.Editor) QInstallation::VerifyFile(png, path);
        return ReadPicture(path, "", {.Opaque = !withAlpha});
    });
    if (!picture) return false;
    if (withAlpha) {
        alphaSlot = FirstFreeSlot();
        if (alphaSlot >= 0) Claim(alphaSlot, locked, id, width, height);
    }
    rm::TextureSlots[slot].Opaque = !withAlpha;
    rm::TextureSlots[slot].Pixels = std::move(picture);
    return true;
}

// The hardware back end reads the stored file of the picture; the decoder takes the format
// from the content, so the file is read under its stored name. A picture the name table lacks,
// or one an interrupted run left renamed, is read as the asset map gives it. The pixels are
// decoded in the device's order and serve only the texture.
bool LoadHardware(const std::string& fileName, int slot) {
    const std::string png = plat::ReplaceExtension(fileName, ".png");
    const plat::PixelOrder order = gfxD3D::TextureOrder();
    auto picture = SharedPicture(png, [&] {
        const std::string stored = QCryptedFilenames::StoredNameOf(png);
        if (!stored.empty()) {
            const std::string path = plat::Resolve(rm::ResFolder + stored);
            QInstallation::VerifyFile(png, path);
            if (auto read = ReadPicture(path, png, {.Order = order}, true)) return std::move(*read);
        }
        plat::Image read = ReadPicture(QCryptedFilenames::MapFileName(png), png, {.Order = order});
        QCryptedFilenames::RestoreFileName();
        return read;
    });
    return picture && gfxD3D::CreateTexture(rm::TextureSlots[slot], std::move(picture), order);
}

plat::Rect PictureRect(const TQBMPs& s) {
    return {0, 0, s.Bitmap().Width, s.Bitmap().Height};
}

// The depth (percent) and the light of the scene at pixel (x, y); a point off the screen
// takes the nearest one on it, so no raster is read outside its bounds.
int DepthAt(int x, int y) {
    return rm::DepthRaster.Get(std::clamp(x, 0, 799), std::clamp(y, 0, 599), TDepthRaster::InitialValue);
}
int LightAt(int x, int y) {
    return rm::LightRaster.Get(std::clamp(x, 0, 799) / 5, std::clamp(y, 0, 599) / 5,
                               TLightRaster::InitialValue);
}
double SceneLit(double light) {
    return rm::SceneBrightness < 255 ? light / 255.0 * rm::SceneBrightness : light;
}

// The hardware back end's device. Where the settings leave the back end open and OpenGL turns
// out to draw on the processor (no graphics card, a virtual machine), the software back end
// takes over: the same picture for a fraction of the processor's time.
bool CreateHardwareDevice() {
    if (!gfxD3D::CreateDevice()) return false;
    const plat::Renderer* device = gfxDisplay::GameRenderer();
    if (global::GameConfig.DirectXGiven || !device || !plat::DrawsOnTheProcessor(device->Device()))
        return true;
    plat::Warning(
        "OpenGL draws on the processor here (" + device->Device() +
        "): the software back end draws the game instead; DIRECTX=TRUE under [DISPLAY] in config.ini "
        "keeps the hardware back end");
    gfxD3D::CloseDevice();
    gfxDisplay::CloseRenderer();
    if (global::GameConfig.FullScreen) gfxDisplay::GameWindow().ConfineCursor(false);
    UseDirect3D = false;
    return gfxDisplay::CreateRenderer(false);
}

} // namespace

bool gfxWrapper_CreateGraphicsInterface() {
    reportedNoFreeSlot = false;
    // The software back end draws itself and needs the device only to show its frame.
    const bool created = UseDirect3D ? CreateHardwareDevice() : gfxDisplay::CreateRenderer(false);
    if (!created) return false;
    if (!global::GameConfig.FullScreen) gfxDisplay::GameWindow().Centre();
    return true;
}

void gfxWrapper_Close() {
    gfxD3D::CloseDevice();
    gfxDisplay::Close();
}

int RoundTextureSize(int n) {
    int size = 4;
    while (size < n && size < 4096)
        size *= 2;
    return size;
}

void LoadTexture(bool locked, int id, const std::string& fileName, const std::string& alphaMarker, int& slot,
                 int& alphaSlot, int width, int height) {
    slot = FirstFreeSlot();
    if (slot < 0) return;
    Claim(slot, locked, id, width, height);
    const bool loaded = UseDirect3D ? LoadHardware(fileName, slot)
                                    : LoadSoftware(fileName, !alphaMarker.empty(), slot, alphaSlot, locked, id,
                                                   width, height);
    if (!loaded) {
        FreeTextureSlot(slot);
        slot = -1;
    }
}

void FreeTextureSlot(int slot) {
    if (slot < 0 || slot >= static_cast<int>(rm::TextureSlots.size())) return;
    TQBMPs& s = rm::TextureSlots[slot];
    if (s.Texture) gfxD3D::ReleaseTexture(s);
    if (s.Pixels) stretchedPictures.Forget(s.Pixels.get());
    s.Id = -1;
    s.Locked = false;
    s.Opaque = false;
    s.Pixels.reset();
}

void BeginFrame(bool filtered) {
    StretchFiltered = filtered;
    Record("BeginFrame %d", filtered ? 1 : 0);
    if (!composing) return;
    if (UseDirect3D)
        gfxD3D::BeginFrame();
    else {
        blackPending = true;
        copiedWhileBlackPending.clear();
    }
}

void EndFrame() {
    Record("%s", "EndFrame");
    frameLeftUncomposed = !composing;
    if (!composing) return;
    if (UseDirect3D)
        gfxD3D::EndFrame();
    else
        gfxDisplay::PresentSoftwareFrame(Frame());
}

void DrawSprite(int x, int y, int slot, int stripLeft, int stripWidth, double brightness) {
    Record("DrawSprite %d %d %d %d %d %.1f", x, y, slot, stripLeft, stripWidth, brightness);
    if (!composing || !UsedSlot(slot)) return;
    const TQBMPs& s = rm::TextureSlots[slot];
    if (UseDirect3D) {
        TRect rect{x, y, x + s.Width, y + s.Height};
        int left = 0, width = s.Width;
        if (stripLeft != -1) {
            rect.Right = x + stripWidth;
            left = stripLeft;
            width = stripWidth;
        }
        gfxD3D::DrawQuad(rect, s, left, width, brightness);
        return;
    }
    plat::Rect part = PictureRect(s);
    if (stripLeft != -1) {
        part.Left = stripLeft;
        part.Right = stripLeft + stripWidth;
    }
    if (s.Opaque && blackPending && copiedWhileBlackPending.size() < 8) {
        plat::CopyImage(frame, x, y, s.Bitmap(), part);
        copiedWhileBlackPending.push_back(CopiedRect(x, y, s.Bitmap(), part));
    } else if (s.Opaque) {
        plat::CopyImage(Frame(), x, y, s.Bitmap(), part);
    } else {
        plat::BlendImage(Frame(), x, y, s.Bitmap(), part);
    }
}

void DrawSpriteBrightness(int x, int y, int slot, double brightness) {
    DrawSprite(x, y, slot, -1, 0, brightness);
}

void DrawSpriteUnlit(int x, int y, int slot) {
    DrawSprite(x, y, slot, -1, 0, 256);
}

void DrawObject(int index) {
    const TObjectAnimation& o = rm::SceneObjects[index];
    double b = o.Brightness;
    if (o.SceneBrightness) b = SceneLit(b);
    const int frameIndex = o.Frame >= 0 && o.Frame < static_cast<int>(o.Frames.size()) ? o.Frame : 0;
    DrawSprite(o.X, o.Y, o.Frames[frameIndex].Picture, 0, o.FrameWidth, b);
}

void DrawStretched(const TRect& rect, int slot, int brightness) {
    Record("DrawStretched %d %d %d %d %d %d", rect.Left, rect.Top, rect.Right, rect.Bottom, slot, brightness);
    if (!composing || !UsedSlot(slot)) return;
    const TQBMPs& s = rm::TextureSlots[slot];
    if (UseDirect3D) {
        gfxD3D::DrawQuad(rect, s, 0, s.Width, brightness);
        return;
    }
    StretchSoftware(rect, s, 255, 255);
}

void TextOut(const TRect& rect, const std::string& text, int weight, int underline, int alignment, int font,
             int colour) {
    Record("TextOut %d %d %d %d %d %d %d %d %06X ", rect.Left, rect.Top, rect.Right, rect.Bottom, weight,
           underline, alignment, font, colour);
    if (recorder) recorder->back() += text;
    if (!composing) return;
    if (UseDirect3D) {
        gfxD3D::TextOut(rect, text, font, colour);
        return;
    }
    if (text.empty()) return;
    gfxDisplay::SoftwareTextOut(Frame(), rect, text, weight, underline, alignment, font, colour);
}

namespace {

// A frame of frameWidth x frameHeight scaled to scale percent with its feet, bottomDistance
// pixels above its lower edge (before scaling), at (x, y).
TRect FeetRect(int x, int y, int frameWidth, int frameHeight, int bottomDistance, int scale) {
    const int w = static_cast<int>(std::trunc(frameWidth * scale / 100.0));
    const int h = static_cast<int>(std::trunc(frameHeight * scale / 100.0));
    const int b = static_cast<int>(std::trunc(bottomDistance * scale / 100.0));
    return {x - w + w / 2, y - h + b, x + w / 2, y + b};
}

template <int Lo, int Hi>
const TObjectAnimation* SetOf(const RangeArray<TObjectAnimation, Lo, Hi>& sets, int direction) {
    return sets.InRange(direction) ? &sets[direction] : nullptr;
}

int FrameSlot(const TObjectAnimation* set, int frame) {
    if (!set || frame < 0 || frame >= static_cast<int>(set->Frames.size())) return -1;
    return set->Frames[frame].Picture;
}

// BOTTOMDISTANCE of the south-facing walk frame: the row its slot was loaded from holds it.
int HeroBottomDistance() {
    const int slot = FrameSlot(SetOf(rm::HeroWalk, 2), rm::HeroFrame);
    if (!UsedSlot(slot)) return 0;
    return plat::IntOr(StorageForm.SGQAnimation.Cell(8, rm::TextureSlots[slot].Id), 0);
}

// The hero's pictures of this frame, bottom first.
std::vector<int> HeroPictures(bool walking) {
    const int d = rm::HeroDirection;
    if (walking) return {FrameSlot(SetOf(rm::HeroWalk, d), rm::HeroFrame)};
    if (rm::HeroHidden) return {};
    const TObjectAnimation* mouth = SetOf(rm::HeroSpeakingHead, d);
    // Only some directions have a speaking set; the others speak standing.
    if (rm::Speaking.Active && !rm::Speaking.PersonSpeaks && mouth && mouth->FrameCount > 0)
        return {FrameSlot(SetOf(rm::HeroSpeakingBody, d), rm::HeroIdleFrame),
                FrameSlot(mouth, rm::HeroFrame)};
    if (rm::HeroAtDevice) return {FrameSlot(SetOf(rm::HeroProbengeraet, 1), rm::HeroIdleFrame)};
    return {FrameSlot(SetOf(rm::HeroStanding, d), 0)};
}

int ObjectSlot(const TObjectAnimation& o) {
    return o.Frame >= 0 && o.Frame < static_cast<int>(o.Frames.size()) ? o.Frames[o.Frame].Picture : -1;
}

} // namespace

void DrawHero(bool walking) {
    const int rawLight = LightAt(rm::HeroSampleX, rm::HeroSampleY);
    const int brightness = static_cast<int>(std::trunc(SceneLit(rawLight)));
    rm::HeroScale = DepthAt(rm::HeroSampleX, rm::HeroSampleY);
    const int bd = HeroBottomDistance();
    const TRect rect = FeetRect(rm::HeroX, rm::HeroY, 126, 230, bd, rm::HeroScale);

    const std::vector<int> pictures = HeroPictures(walking);
    for (int slot : pictures)
        DrawStretched(rect, slot, UseDirect3D ? brightness : 255);
    if (!UseDirect3D && !pictures.empty()) DrawSilhouette(rect, pictures.front(), 255 - rawLight);

    for (int i = 1; i <= rm::SceneObjectCount; ++i) {
        const TObjectAnimation& o = rm::SceneObjects[i];
        if (o.AnimRow == -1 || !o.Visible) continue;
        if (o.PlayerScaled)
            DrawStretched(FeetRect(rm::HeroX, rm::HeroY, o.FrameWidth, o.FrameHeight, bd, rm::HeroScale),
                          ObjectSlot(o), brightness);
        if (o.Scaled) {
            const int light = static_cast<int>(std::trunc(SceneLit(LightAt(o.X, o.Y))));
            DrawStretched(FeetRect(o.X, o.Y, o.FrameWidth, o.FrameHeight, bd, DepthAt(o.X, o.Y)),
                          ObjectSlot(o), light);
        }
    }
}

void DrawSilhouette(const TRect& rect, int slot, int opacity) {
    Record("DrawSilhouette %d %d %d %d %d %d", rect.Left, rect.Top, rect.Right, rect.Bottom, slot, opacity);
    if (!composing || UseDirect3D || !UsedSlot(slot) || opacity <= 0) return;
    const TQBMPs& s = rm::TextureSlots[slot];
    // Brightness 0 darkens the picture to black and keeps its alpha: the silhouette, without a copy.
    StretchSoftware(rect, s, std::min(opacity, 255), 0);
}

void ForgetStretchedPictures() {
    stretchedPictures.Clear();
}

void CheckDevice() {
    if (UseDirect3D) gfxD3D::CheckDevice();
}

void ResetFrameClock() {
    rm::FrameTick = plat::GetTickCount();
}

plat::Image& SoftwareFrame() {
    if (frameLeftUncomposed && redrawLastFrame) {
        composing = true;
        redrawLastFrame();
        composing = false;
    }
    return Frame();
}

void SetCallRecorder(std::vector<std::string>* r) {
    recorder = r;
}

void SetComposing(bool on, std::function<void()> redraw) {
    composing = on;
    redrawLastFrame = std::move(redraw);
    if (on) frameLeftUncomposed = false;
}

bool Composing() {
    return composing;
}

SharedPictures::SharedPictures() {
    ++sharingScopes;
}

SharedPictures::~SharedPictures() {
    if (--sharingScopes == 0) sharedPictures.clear();
}

void SetPictureFileRecorder(std::vector<std::string>* r) {
    pictureFileRecorder = r;
}

} // namespace gfxWrapper
