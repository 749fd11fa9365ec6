#include "engine/gfxDisplay.h"

TgfxDisplayForm gfxDisplayForm;

namespace gfxDisplay {

void PresentSoftwareFrame(const plat::Image&) {}

void SoftwareTextOut(plat::Image&, const TRect&, const std::string&, int, int, int, int, int) {}

} // namespace gfxDisplay
