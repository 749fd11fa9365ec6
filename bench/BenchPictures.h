// Pictures for the drawing benchmarks: soft-edged sprites with an alpha ramp at the rim.
#pragma once
#include "plat/image.h"

#include <algorithm>

inline plat::Image SoftSprite(int w, int h) {
    plat::Image p = plat::MakeImage(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            p.At(x, y) = plat::Argb(std::min(255, edge * 40), x * 255 / w, y * 255 / h, 128);
        }
    return p;
}
