// 32-bit pictures (BGRA in memory, one uint32 per pixel: 0xAARRGGBB).
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;   // row after row from the top

    bool Empty() const { return Width <= 0 || Height <= 0; }
};

// A picture on the hardware back end; owned by the graphics layer.
class Texture;

} // namespace plat
