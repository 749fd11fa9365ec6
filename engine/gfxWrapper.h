// The renderer's back-end independent calls: texture slots, frames, sprites, stretched
// pictures and text. Two back ends: the hardware one (gfxD3D, on the platform's accelerated
// renderer) and the software one, which draws into the game window's 800 x 600 buffer.
#pragma once
#include "plat/image.h"

#include <functional>
#include <string>
#include <vector>

using TRect = plat::Rect;

namespace gfxWrapper {

inline bool UseDirect3D = false;     // the back end, fixed at start-up
inline bool StretchFiltered = false; // the flag of the last BeginFrame

// Creates the renderer for the back end in UseDirect3D. False when the hardware back end
// cannot be created; the start-up then ends with a message.
bool gfxWrapper_CreateGraphicsInterface();
void gfxWrapper_Close();

// The smallest power of two from 4 to 4096 that is at least n (4096 above that).
int RoundTextureSize(int n);

// Loads a picture into the first free slot. The last four characters of fileName are
// replaced by ".png". A non-empty alphaMarker makes the software back end keep the alpha.
// slot is -1 when every slot is in use; a picture that cannot be read leaves the slot free.
void LoadTexture(bool locked, int id, const std::string& fileName, const std::string& alphaMarker, int& slot,
                 int& alphaSlot, int width, int height);
// While one lives, pictures loaded again from a file already read share its decoded pixels;
// each load still takes slots of its own, and freeing a slot frees only that slot. A scene
// load holds one: its objects often show the same animation.
class SharedPictures {
public:
    SharedPictures();
    ~SharedPictures();
    SharedPictures(const SharedPictures&) = delete;
    SharedPictures& operator=(const SharedPictures&) = delete;
};
// Frees a slot: id -1, unlocked, no picture.
void FreeTextureSlot(int slot);

void BeginFrame(bool filtered);
void EndFrame();

// brightness 0-255, 256 = unlit; stripLeft -1 = the whole picture.
void DrawSprite(int x, int y, int slot, int stripLeft, int stripWidth, double brightness);
void DrawSpriteBrightness(int x, int y, int slot, double brightness);
void DrawSpriteUnlit(int x, int y, int slot);
void DrawObject(int index);
void DrawStretched(const TRect& rect, int slot, int brightness);
// alignment 0 left, 2 right, 6 centred; font 0-3; colour 0x00BBGGRR.
void TextOut(const TRect& rect, const std::string& text, int weight, int underline, int alignment, int font,
             int colour);

// The hero at (HeroX, HeroY), scaled by the depth raster and lit by the light raster at his
// sample point, with the objects attached to him; refreshes HeroScale.
void DrawHero(bool walking);
// The software back end's shading of the hero: the picture's shape in black over rect with
// opacity 0-255. The hardware back end lights by brightness instead and draws nothing here.
void DrawSilhouette(const TRect& rect, int slot, int opacity);

// The software back end keeps the stretched pictures of recent frames; this drops them all
// (the frame benchmark's case of a scene in which every figure changes its size).
void ForgetStretchedPictures();

void CheckDevice();
void ResetFrameClock();

// The software back end's frame buffer (the game window's paint box).
plat::Image& SoftwareFrame();

// Records every draw call as a text line while set (tests compare the call list of a frame).
void SetCallRecorder(std::vector<std::string>* recorder);
// While off, frames are not composed: every draw call still runs and records, and the drawing
// code still updates what it keeps for the game (the hero's scale, the texts and the pointer
// under the pointer), but no pixel is written or presented. A player that looks only at some
// frames turns it off for the others. SoftwareFrame() then composes the last frame when it is
// asked for, by redraw (the game's drawing of the frame, run again with composing on).
void SetComposing(bool on, std::function<void()> redraw = nullptr);
bool Composing();
// Records the file of every picture LoadTexture reads while set (the load benchmark decodes
// the same files alone).
void SetPictureFileRecorder(std::vector<std::string>* recorder);

} // namespace gfxWrapper
