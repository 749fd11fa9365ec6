// Pixel work on 32-bit pictures for the software renderer and the editor windows. Every
// drawing call clips once up front and then runs plain loops over rows; the per-pixel
// blend is one inline routine shared by the straight and the stretched draws.
#include "plat/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}
int Div255(int v) {
    return (v + 127) / 255;
}

// Div255 on both 16-bit lanes of v at once (exact while each lane stays below 65535 - 127),
// so red and blue, or alpha and green, go through one multiply.
inline std::uint32_t Div255Lanes(std::uint32_t v) {
    v += 0x007F007Fu;
    return (v + 0x00010001u + (v >> 8 & 0x00FF00FFu)) >> 8 & 0x00FF00FFu;
}

// The colour scaled by brightness/255; alpha kept.
inline std::uint32_t Darken(std::uint32_t s, std::uint32_t brightness) {
    return (s & 0xFF000000u) | Div255Lanes((s >> 8 & 0xFFu) * brightness) << 8 |
           Div255Lanes((s & 0x00FF00FFu) * brightness);
}

// s over d at alpha a (1-254): colour (s*a + d*(255-a) + 127) / 255, alpha a + d's alpha * (255-a) / 255.
inline std::uint32_t Mix(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    const std::uint32_t ia = 255 - a;
    s |= 0xFF000000u; // 255 in the alpha lane gives a + (da*ia + 127) / 255
    return Div255Lanes((s >> 8 & 0x00FF00FFu) * a + (d >> 8 & 0x00FF00FFu) * ia) << 8 |
           Div255Lanes((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia);
}

// Puts source pixels onto target pixels; master alpha and brightness are compiled in or out,
// so the plain case pays nothing for them.
template <bool UseMaster, bool UseBrightness>
struct Blender {
    std::uint32_t MasterAlpha = 255, Brightness = 255;

    void operator()(std::uint32_t& d, std::uint32_t s) const {
        std::uint32_t a = s >> 24;
        if constexpr (UseMaster) a = static_cast<std::uint32_t>(Div255(static_cast<int>(a * MasterAlpha)));
        if (a == 0) return;
        if constexpr (UseBrightness) s = Darken(s, Brightness);
        d = a == 255 ? s | 0xFF000000u : Mix(s, d, a);
    }

    // The same for a source whose colour is already multiplied by its alpha: d * (255 - a) / 255
    // is added. A premultiplied channel never exceeds its alpha, so no channel overflows.
    void Premultiplied(std::uint32_t& d, std::uint32_t s) const {
        if constexpr (UseMaster)
            s = Div255Lanes((s >> 8 & 0x00FF00FFu) * MasterAlpha) << 8 | Div255Lanes((s & 0x00FF00FFu) * MasterAlpha);
        const std::uint32_t a = s >> 24;
        if (a == 0) return;
        if constexpr (UseBrightness) s = Darken(s, Brightness);
        const std::uint32_t ia = 255 - a;
        d = s + (Div255Lanes((d >> 8 & 0x00FF00FFu) * ia) << 8 | Div255Lanes((d & 0x00FF00FFu) * ia));
    }
};

// Calls body with the Blender for the given master alpha and brightness (0-255 after clamping).
template <class Body>
void WithBlender(int masterAlpha, int brightness, Body&& body) {
    const auto master = static_cast<std::uint32_t>(Clamp255(masterAlpha));
    const auto bright = static_cast<std::uint32_t>(Clamp255(brightness));
    if (master == 0) return;
    if (master == 255 && bright == 255)
        body(Blender<false, false>{});
    else if (bright == 255)
        body(Blender<true, false>{master, 255});
    else if (master == 255)
        body(Blender<false, true>{255, bright});
    else
        body(Blender<true, true>{master, bright});
}

// A placement of source pixels on the target after clipping: w x h pixels from (sx, sy) to (tx, ty).
struct Placement {
    int tx = 0, ty = 0, sx = 0, sy = 0, w = 0, h = 0;
};

// False when nothing of part lands on the target. Positions far outside are handled in 64 bits.
bool Place(const Image& target, int x, int y, const Image& source, const Rect& part, Placement& p) {
    Rect src = Intersect(part, source.Bounds());
    if (src.Empty() || target.Empty()) return false;
    long long tx = static_cast<long long>(x) + (src.Left - part.Left);
    long long ty = static_cast<long long>(y) + (src.Top - part.Top);
    long long left = std::max(0LL, tx), top = std::max(0LL, ty);
    long long right = std::min<long long>(target.Width, tx + src.Width());
    long long bottom = std::min<long long>(target.Height, ty + src.Height());
    if (right <= left || bottom <= top) return false;
    p.tx = static_cast<int>(left);
    p.ty = static_cast<int>(top);
    p.sx = static_cast<int>(src.Left + (left - tx));
    p.sy = static_cast<int>(src.Top + (top - ty));
    p.w = static_cast<int>(right - left);
    p.h = static_cast<int>(bottom - top);
    return true;
}

// Stretch positions can be billions of pixels out (clipped later); their products need more than 64 bits.
using Wide = __int128;

// One source coordinate per target coordinate of a stretch: the index and, for bilinear, the
// neighbour and the weight (0-256) of the neighbour.
struct Sample {
    int i0, i1, f;
};

// Samples for the target coordinates first..last-1 of a destination span [destStart, destStart +
// destLength) that shows source coordinates [srcStart, srcStart + srcLength).
void Samples(std::vector<Sample>& out, int first, int last, int destStart, long long destLength, int srcStart,
             long long srcLength, StretchFilter filter) {
    out.clear();
    out.reserve(static_cast<std::size_t>(last - first));
    for (int t = first; t < last; ++t) {
        Wide centre2 =
            Wide(2) * (static_cast<long long>(t) - destStart) + 1; // twice the target pixel's centre
        if (filter == StretchFilter::Nearest) {
            int i = static_cast<int>(centre2 * srcLength / (2 * destLength));
            out.push_back({srcStart + i, srcStart + i, 0});
            continue;
        }
        // The centre in source pixels, less half a pixel, in 1/256ths; clamped to the edges.
        long long pos = static_cast<long long>(centre2 * srcLength * 256 / (2 * destLength)) - 128;
        int i = static_cast<int>(std::max(0LL, pos) >> 8);
        int f = pos < 0 ? 0 : static_cast<int>(pos & 255);
        if (i >= srcLength - 1) {
            i = static_cast<int>(srcLength - 1);
            f = 0;
        }
        out.push_back({srcStart + i, srcStart + std::min<int>(i + 1, static_cast<int>(srcLength - 1)), f});
    }
}

// Colour of p and q mixed with weight f (0-256) on q, rounded; alpha left 0.
inline std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    return (((p & 0x00FF00FFu) * (256 - f) + (q & 0x00FF00FFu) * f + 0x00800080u) >> 8 & 0x00FF00FFu) |
           (((p & 0xFF00u) * (256 - f) + (q & 0xFF00u) * f + 0x8000u) >> 8 & 0xFF00u);
}

// p with its colour multiplied by its alpha (/255).
inline std::uint32_t Premultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    return (p & 0xFF000000u) | Div255Lanes((p >> 8 & 0xFFu) * a) << 8 | Div255Lanes((p & 0x00FF00FFu) * a);
}

// All four channels of p and q mixed with weight f (0-256) on q, rounded.
inline std::uint32_t Lerp4(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    return (((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f + 0x00800080u) >> 8 & 0x00FF00FFu) |
           (((p >> 8 & 0x00FF00FFu) * g + (q >> 8 & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u);
}

// The four source pixels around a target pixel (top-left, top-right, bottom-left, bottom-right)
// mixed with weights fx and fy (0-256) on the right and bottom ones, put onto d. Inside a shape
// all four have one alpha and their colours mix as they are; at its edges they are mixed
// premultiplied, so a transparent neighbour only thins the colour out instead of darkening it.
template <class Blend>
inline void BlendBilinear(const Blend& blend, std::uint32_t& d, std::uint32_t p0, std::uint32_t p1,
                          std::uint32_t p2, std::uint32_t p3, std::uint32_t fx, std::uint32_t fy) {
    const std::uint32_t a0 = p0 >> 24;
    if (a0 == p1 >> 24 && a0 == p2 >> 24 && a0 == p3 >> 24) {
        if (a0 != 0) blend(d, a0 << 24 | Lerp(Lerp(p0, p1, fx), Lerp(p2, p3, fx), fy));
        return;
    }
    if ((fx | fy) == 0) return blend(d, p0); // on a source pixel: the pixel itself, exactly
    blend.Premultiplied(d, Lerp4(Lerp4(Premultiply(p0), Premultiply(p1), fx),
                                 Lerp4(Premultiply(p2), Premultiply(p3), fx), fy));
}

} // namespace

Image MakeImage(int width, int height, std::uint32_t colour) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return image;
}

void FillRect(Image& target, const Rect& rect, std::uint32_t colour) {
    Rect r = Intersect(rect, target.Bounds());
    if (r.Empty()) return;
    for (int y = r.Top; y < r.Bottom; ++y)
        std::fill(target.Row(y) + r.Left, target.Row(y) + r.Right, colour);
}

void CopyImage(Image& target, int x, int y, const Image& source, const Rect& part) {
    Placement p;
    if (!Place(target, x, y, source, part, p)) return;
    for (int row = 0; row < p.h; ++row)
        std::memmove(target.Row(p.ty + row) + p.tx, source.Row(p.sy + row) + p.sx,
                     p.w * sizeof(std::uint32_t));
}

void BlendImage(Image& target, int x, int y, const Image& source, const Rect& part, int masterAlpha,
                int brightness) {
    Placement p;
    if (!Place(target, x, y, source, part, p)) return;
    WithBlender(masterAlpha, brightness, [&](auto blend) {
        for (int row = 0; row < p.h; ++row) {
            std::uint32_t* d = target.Row(p.ty + row) + p.tx;
            const std::uint32_t* s = source.Row(p.sy + row) + p.sx;
            for (int i = 0; i < p.w; ++i)
                blend(d[i], s[i]);
        }
    });
}

void StretchImage(Image& target, const Rect& dest, const Image& source, const Rect& part,
                  StretchFilter filter, int masterAlpha, int brightness) {
    Rect src = Intersect(part, source.Bounds());
    Rect visible = Intersect(dest, target.Bounds());
    if (src.Empty() || dest.Empty() || visible.Empty()) return;

    // The mapping comes from the whole destination, so clipping never shifts the picture.
    long long destWidth = static_cast<long long>(dest.Right) - dest.Left;
    long long destHeight = static_cast<long long>(dest.Bottom) - dest.Top;
    // Kept between draws, so a frame of many stretched objects allocates nothing.
    thread_local std::vector<Sample> columns, rows;
    Samples(columns, visible.Left, visible.Right, dest.Left, destWidth, src.Left, src.Width(), filter);
    Samples(rows, visible.Top, visible.Bottom, dest.Top, destHeight, src.Top, src.Height(), filter);

    WithBlender(masterAlpha, brightness, [&](auto blend) {
        for (int y = visible.Top; y < visible.Bottom; ++y) {
            const Sample& sy = rows[y - visible.Top];
            std::uint32_t* d = target.Row(y) + visible.Left;
            const std::uint32_t* s0 = source.Row(sy.i0);
            const std::uint32_t* s1 = source.Row(sy.i1);
            if (filter == StretchFilter::Nearest) {
                for (std::size_t i = 0; i < columns.size(); ++i)
                    blend(d[i], s0[columns[i].i0]);
                continue;
            }
            const auto fy = static_cast<std::uint32_t>(sy.f);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const Sample& sx = columns[i];
                BlendBilinear(blend, d[i], s0[sx.i0], s0[sx.i1], s1[sx.i0], s1[sx.i1],
                              static_cast<std::uint32_t>(sx.f), fy);
            }
        }
    });
}

void SetAlphaFromIntensity(Image& picture, const Image& alphaPicture) {
    Rect r = Intersect(picture.Bounds(), alphaPicture.Bounds());
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint32_t* d = picture.Row(y);
        const std::uint32_t* s = alphaPicture.Row(y);
        for (int x = r.Left; x < r.Right; ++x)
            d[x] = (d[x] & 0x00FFFFFFu) | static_cast<std::uint32_t>(IntensityOf(s[x])) << 24;
    }
}

Image AlphaToGrey(const Image& picture) {
    Image out = picture;
    for (std::uint32_t& p : out.Pixels)
        p = 0xFF000000u | (p >> 24) * 0x010101u;
    return out;
}

Image IntensityToAlpha(const Image& grey, std::uint32_t colour) {
    Image out = MakeImage(grey.Width, grey.Height, colour & 0x00FFFFFFu);
    SetAlphaFromIntensity(out, grey);
    return out;
}

Image Silhouette(const Image& picture) {
    Image out = picture;
    for (std::uint32_t& p : out.Pixels)
        p &= 0xFF000000u;
    return out;
}

ImageDifference CompareImages(const Image& a, const Image& b, int tolerance) {
    ImageDifference result;
    result.SameSize = a.Width == b.Width && a.Height == b.Height && a.Pixels.size() == b.Pixels.size();
    if (!result.SameSize) return result;
    for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
        std::uint32_t p = a.Pixels[i], q = b.Pixels[i];
        if (p == q) continue;
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int(p >> shift & 255) - int(q >> shift & 255)));
        result.MaxChannelDifference = std::max(result.MaxChannelDifference, worst);
        if (worst > tolerance) ++result.DifferingPixels;
    }
    return result;
}

} // namespace plat
