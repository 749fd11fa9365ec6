// The hardware back end of the renderer: textures with per-pixel alpha, quads with a
// brightness, the game's fonts, and the device check that recovers a lost device.
#pragma once
#include "engine/gfxWrapper.h"
#include "engine/rm.h"

#include <string>

namespace gfxD3D {

bool CreateDevice();     // false (with a message) when no accelerated renderer can be made
void CloseDevice();
bool DeviceReady();

// The order pictures for textures are best decoded in: the device's own.
plat::PixelOrder TextureOrder();
// The slot's texture made from a picture in that order, which the renderer may keep and share.
bool CreateTexture(TQBMPs& slot, std::shared_ptr<const plat::Image> picture, plat::PixelOrder order);
void ReleaseTexture(TQBMPs& slot);

void BeginFrame();
void EndFrame();
void DrawQuad(const TRect& rect, const TQBMPs& slot, int stripLeft, int stripWidth, double brightness);
void TextOut(const TRect& rect, const std::string& text, int font, int colour);
void CheckDevice();

} // namespace gfxD3D
