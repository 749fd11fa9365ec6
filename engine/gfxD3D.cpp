#include "engine/gfxD3D.h"

#include "plat/log.h"

namespace gfxD3D {

// The accelerated renderer is wired to the platform's window in the next step; until then
// there is no hardware device and the start-up says so.
bool CreateDevice() {
    plat::Warning("no accelerated renderer is available");
    return false;
}
void CloseDevice() {}
bool DeviceReady() { return false; }
bool LoadTexture(TQBMPs&, const std::string&) { return false; }
void ReleaseTexture(TQBMPs& slot) { slot.Texture = nullptr; }
void BeginFrame() {}
void EndFrame() {}
void DrawQuad(const TRect&, const TQBMPs&, int, int, double) {}
void TextOut(const TRect&, const std::string&, int, int) {}
void CheckDevice() {}

} // namespace gfxD3D
