// Pixel work on 32-bit pictures for the software renderer and the editor windows. Every
// drawing call clips once up front and then runs plain loops over rows. Pictures are blended
// as they are, stretched ones with premultiplied colours (made row by row, or kept); either
// blend gives the same bytes one pixel at a time and four at a time in SSE2 lanes.
#include "plat/image.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
            s = Div255Lanes((s >> 8 & 0x00FF00FFu) * MasterAlpha) << 8 |
                Div255Lanes((s & 0x00FF00FFu) * MasterAlpha);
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

#if defined(__SSE2__)
// The same arithmetic on the four channels of a pixel at once, in 16-bit lanes: no intermediate
// exceeds 65535, so the results are the scalar routines' bytes.
namespace lanes {

// The channels (blue, green, red, alpha) of pixel a in lanes 0-3 and of pixel b in lanes 4-7.
inline __m128i Widen(std::uint32_t a, std::uint32_t b) {
    return _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
        _mm_setzero_si128());
}

// The pixel in lanes 0-3 back in 32 bits.
inline std::uint32_t Narrow(__m128i v) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

// Each lane v / 255 rounded, as Div255Lanes does.
inline __m128i Div255(__m128i v) {
    const __m128i w = _mm_add_epi16(v, _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(w, _mm_set1_epi16(1)), _mm_srli_epi16(w, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
inline __m128i Alphas(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}

// Both pixels with their colours multiplied by their alphas; alphas kept (times 255, / 255).
inline __m128i Premultiply(__m128i v) {
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    return Div255(_mm_mullo_epi16(v, _mm_or_si128(_mm_and_si128(Alphas(v), colourLanes), alphaLanes)));
}

// 256 - f in lanes 0-3 and f in lanes 4-7.
inline __m128i WeightPair(std::uint32_t f) {
    const auto g16 = static_cast<short>(256 - f), f16 = static_cast<short>(f);
    return _mm_set_epi16(f16, f16, f16, f16, g16, g16, g16, g16);
}

// left = (top-left, bottom-left), right = (top-right, bottom-right): across with the weight
// pair of the column (WeightPair), then down with that of the row, rounded after each, into
// lanes 0-3.
inline __m128i Bilinear(__m128i left, __m128i right, __m128i across, __m128i down) {
    const __m128i half = _mm_set1_epi16(128);
    const __m128i keep = _mm_unpacklo_epi64(across, across), take = _mm_unpackhi_epi64(across, across);
    const __m128i mixed = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(left, keep), _mm_mullo_epi16(right, take)), half), 8);
    const __m128i weighted = _mm_mullo_epi16(mixed, down);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), half), 8);
}

// How four source pixels stand: all opaque, all transparent, or anything else.
enum class FourAlphas { Opaque, Transparent, Mixed };
inline FourAlphas AlphasOfFour(__m128i src) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alphas = _mm_and_si128(src, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF) return FourAlphas::Opaque;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF)
        return FourAlphas::Transparent;
    return FourAlphas::Mixed;
}

// Four pixels s over d as Blender<false, false> puts them: (s*a + d*(255-a) + 127) / 255 in
// each channel, with 255 in s's alpha lane for the alpha. The same bytes for every a.
inline void OverFour(std::uint32_t* d, const std::uint32_t* s) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const FourAlphas kind = AlphasOfFour(src);
    if (kind == FourAlphas::Transparent) return;
    if (kind == FourAlphas::Opaque) return _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const auto half = [&](__m128i s16, __m128i d16) {
        const __m128i a = Alphas(s16);
        return Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s16, alphaLanes), a),
                                    _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi16(half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                                      half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero))));
}

// Four premultiplied pixels s over d as Blender<UseMaster, UseBrightness>::Premultiplied puts
// them: s scaled by the master alpha (all lanes) and the brightness (colour lanes; 255 in
// alpha lanes), then s + d * (255 - s's alpha) / 255. A premultiplied channel never exceeds its
// alpha, so no lane overflows.
template <bool UseMaster, bool UseBrightness>
inline void OverPremultipliedFour(std::uint32_t* d, const std::uint32_t* s, __m128i master, __m128i bright) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const FourAlphas kind = AlphasOfFour(src);
    if (kind == FourAlphas::Transparent) return;
    if constexpr (!UseMaster && !UseBrightness)
        if (kind == FourAlphas::Opaque) return _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const auto half = [&](__m128i s16, __m128i d16) {
        if constexpr (UseMaster) s16 = Div255(_mm_mullo_epi16(s16, master));
        if constexpr (UseBrightness) s16 = Div255(_mm_mullo_epi16(s16, bright));
        return _mm_add_epi16(s16, Div255(_mm_mullo_epi16(d16, _mm_sub_epi16(full, Alphas(s16)))));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi16(half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                                      half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero))));
}

// PremultipliedBilinear of the pixel pairs from top and from bottom on, read as two 64-bit
// loads: the same checks and arithmetic.
inline std::uint32_t PremultipliedBilinearOfPairs(const std::uint32_t* top, const std::uint32_t* bottom,
                                                  __m128i across, __m128i down) {
    const __m128i four = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)));
    const FourAlphas kind = AlphasOfFour(four);
    if (kind == FourAlphas::Transparent) return 0;
    const __m128i zero = _mm_setzero_si128();
    __m128i left =
        _mm_unpacklo_epi8(_mm_shuffle_epi32(four, _MM_SHUFFLE(3, 1, 2, 0)), zero); // top-left, bottom-left
    __m128i right =
        _mm_unpacklo_epi8(_mm_shuffle_epi32(four, _MM_SHUFFLE(2, 0, 3, 1)), zero); // top-right, bottom-right
    if (kind == FourAlphas::Mixed) {
        left = Premultiply(left);
        right = Premultiply(right);
    }
    return Narrow(Bilinear(left, right, across, down));
}

} // namespace lanes
#endif

// Stretch positions can be billions of pixels out (clipped later); their products need more than 64 bits.
using Wide = __int128;

// One source coordinate per target coordinate of a stretch: the index and, for bilinear, the
// neighbour and the weight (0-256) of the neighbour.
struct Sample {
    int i0, i1, f;
#if defined(__SSE2__)
    __m128i Lanes; // f as lanes::WeightPair has it

    Sample(int index0, int index1, int weight)
        : i0(index0), i1(index1), f(weight), Lanes(lanes::WeightPair(static_cast<std::uint32_t>(weight))) {}
#endif
};

// Samples for the target coordinates first..last-1 of a destination span [destStart, destStart +
// destLength) that shows source coordinates [srcStart, srcStart + srcLength). The source position
// of a target pixel's centre is a quotient n / (2 * destLength) whose numerator grows by the same
// step from pixel to pixel, so it is carried along as quotient and remainder: one wide division
// per draw, not one per pixel.
void Samples(std::vector<Sample>& out, int first, int last, int destStart, long long destLength, int srcStart,
             long long srcLength, StretchFilter filter) {
    out.clear();
    out.reserve(static_cast<std::size_t>(last - first));
    // Nearest: the index is (2 (t - destStart) + 1) srcLength / (2 destLength). Bilinear: the
    // centre in 1/256ths of a source pixel, the same times 256, less half a pixel.
    const long long scale = filter == StretchFilter::Nearest ? srcLength : srcLength * 256;
    const long long divisor = 2 * destLength;
    // first lies inside the destination, so every quotient is below scale.
    const Wide numerator = (Wide(2) * (static_cast<long long>(first) - destStart) + 1) * scale;
    long long quotient = static_cast<long long>(numerator / divisor);
    long long remainder = static_cast<long long>(numerator % divisor);
    const long long stepQuotient = 2 * scale / divisor, stepRemainder = 2 * scale % divisor;
    for (int t = first; t < last; ++t) {
        if (filter == StretchFilter::Nearest) {
            const int i = static_cast<int>(quotient);
            out.push_back(Sample{srcStart + i, srcStart + i, 0});
        } else {
            const long long pos = quotient - 128; // clamped to the edges
            int i = static_cast<int>(std::max(0LL, pos) >> 8);
            int f = pos < 0 ? 0 : static_cast<int>(pos & 255);
            if (i >= srcLength - 1) {
                i = static_cast<int>(srcLength - 1);
                f = 0;
            }
            out.push_back(
                Sample{srcStart + i, srcStart + std::min<int>(i + 1, static_cast<int>(srcLength - 1)), f});
        }
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        }
    }
}

// p with its colour multiplied by its alpha (/255).
inline std::uint32_t Premultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    return (p & 0xFF000000u) | Div255Lanes((p >> 8 & 0xFFu) * a) << 8 | Div255Lanes((p & 0x00FF00FFu) * a);
}

#if !defined(__SSE2__)

// All four channels of p and q mixed with weight f (0-256) on q, rounded.
inline std::uint32_t Lerp4(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    return (((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f + 0x00800080u) >> 8 & 0x00FF00FFu) |
           (((p >> 8 & 0x00FF00FFu) * g + (q >> 8 & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u);
}
#endif

// The weights (0-256) of a target pixel's right and bottom source neighbours; with SSE2 also
// as weight pairs of lanes, made once per column and per row.
struct Weights {
    std::uint32_t X = 0, Y = 0;
#if defined(__SSE2__)
    __m128i AcrossLanes, DownLanes;
#endif
};

// The four source pixels around a target pixel (top-left, top-right, bottom-left, bottom-right)
// mixed with the weights on the right and bottom ones: across first, then down, rounded after
// each; with Premultiplied, each colour is multiplied by its alpha (/255) first. Four pixels of
// one alpha keep that alpha.
template <bool Premultiplied>
inline std::uint32_t Bilinear(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                              const Weights& w) {
#if defined(__SSE2__)
    __m128i left = lanes::Widen(p0, p2), right = lanes::Widen(p1, p3);
    if constexpr (Premultiplied) {
        left = lanes::Premultiply(left);
        right = lanes::Premultiply(right);
    }
    return lanes::Narrow(lanes::Bilinear(left, right, w.AcrossLanes, w.DownLanes));
#else
    if constexpr (Premultiplied) {
        p0 = Premultiply(p0);
        p1 = Premultiply(p1);
        p2 = Premultiply(p2);
        p3 = Premultiply(p3);
    }
    return Lerp4(Lerp4(p0, p1, w.X), Lerp4(p2, p3, w.X), w.Y);
#endif
}

// The four source pixels around a target pixel mixed, with colours multiplied by alpha, so a
// transparent neighbour only thins the colour out instead of darkening it. Inside an opaque
// shape, the usual case, the colours need no multiplying.
inline std::uint32_t PremultipliedBilinear(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2,
                                           std::uint32_t p3, const Weights& w) {
    if ((p0 & p1 & p2 & p3) >= 0xFF000000u) return Bilinear<false>(p0, p1, p2, p3, w);
    if ((p0 | p1 | p2 | p3) < 0x01000000u) return 0;
    return Bilinear<true>(p0, p1, p2, p3, w);
}

// The columns [first, last) of a source row's part [left, right) that are not fully transparent.
struct Extent {
    int First = 0, Last = 0;
};

// Bit k set where pixel k of the four from row[x] on is not fully transparent.
inline unsigned VisibleOfFour(const std::uint32_t* row, int x) {
#if defined(__SSE2__)
    const __m128i alphas = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)),
                                         _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return ~static_cast<unsigned>(
               _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())))) &
           15u;
#else
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k)
        bits |= (row[x + k] >> 24 != 0 ? 1u : 0u) << k;
    return bits;
#endif
}

// An empty extent is {right, left}, which min and max of the bounds of two rows leave alone.
// A figure's box has transparent margins: they are crossed four pixels at a time, and the edge
// is found inside the four without a loop.
Extent VisibleExtent(const std::uint32_t* row, int left, int right) {
    int first = left;
    for (; first + 4 <= right; first += 4)
        if (const unsigned bits = VisibleOfFour(row, first)) {
            first += std::countr_zero(bits);
            break;
        }
    while (first < right && (row[first] >> 24) == 0)
        ++first;
    if (first == right) return {right, left};
    int last = right;
    for (; last - 4 >= first; last -= 4)
        if (const unsigned bits = VisibleOfFour(row, last - 4)) {
            last -= std::countl_zero(bits) - (32 - 4);
            break;
        }
    while ((row[last - 1] >> 24) == 0)
        --last;
    return {first, last};
}

// The premultiplied pixels of one target row of a stretch for the target columns [begin, end)
// of columns, into out (indexed as columns); s0 and s1 are the source rows above and below,
// fy the weight of s1.
void StretchRow(std::uint32_t* out, const Sample* columns, const Sample* begin, const Sample* end,
                const std::uint32_t* s0, const std::uint32_t* s1, std::uint32_t fy, StretchFilter filter) {
    if (filter == StretchFilter::Nearest) {
        for (const Sample* c = begin; c != end; ++c)
            out[c - columns] = Premultiply(s0[c->i0]);
        return;
    }
    Weights w;
    w.Y = fy;
#if defined(__SSE2__)
    w.DownLanes = lanes::WeightPair(fy);
#endif
    for (const Sample* c = begin; c != end; ++c) {
        w.X = static_cast<std::uint32_t>(c->f);
#if defined(__SSE2__)
        w.AcrossLanes = c->Lanes;
        if (c->i1 == c->i0 + 1) { // not at the right edge: each row's two pixels in one load
            out[c - columns] =
                lanes::PremultipliedBilinearOfPairs(s0 + c->i0, s1 + c->i0, w.AcrossLanes, w.DownLanes);
            continue;
        }
#endif
        out[c - columns] = PremultipliedBilinear(s0[c->i0], s0[c->i1], s1[c->i0], s1[c->i1], w);
    }
}

// count premultiplied pixels put onto d, four at a time where SSE2 is there.
template <bool UseMaster, bool UseBrightness>
void BlendPremultipliedRow(const Blender<UseMaster, UseBrightness>& blend, std::uint32_t* d,
                           const std::uint32_t* s, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i master = _mm_set1_epi16(static_cast<short>(blend.MasterAlpha));
    const auto b = static_cast<short>(blend.Brightness);
    const __m128i bright = _mm_set_epi16(255, b, b, b, 255, b, b, b);
    for (; i + 4 <= count; i += 4)
        lanes::OverPremultipliedFour<UseMaster, UseBrightness>(d + i, s + i, master, bright);
#endif
    for (; i < count; ++i)
        blend.Premultiplied(d[i], s[i]);
}

// count pixels put onto d; the plain draw four at a time where SSE2 is there.
template <class Blend>
void BlendRow(const Blend& blend, std::uint32_t* d, const std::uint32_t* s, int count) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Blend, Blender<false, false>>)
        for (; i + 4 <= count; i += 4)
            lanes::OverFour(d + i, s + i);
#endif
    for (; i < count; ++i)
        blend(d[i], s[i]);
}

// Calls row(y, columns, begin, end, s0, s1, fy) for each row y of visible (inside dest) that
// shows anything of the part src of source stretched onto dest: the target columns [begin, end)
// of columns (visible.Left on) are the ones whose source columns reach a pixel that is not
// fully transparent.
template <class Row>
void ForEachStretchedRow(const Rect& dest, const Rect& visible, const Image& source, const Rect& src,
                         StretchFilter filter, Row&& row) {
    // The mapping comes from the whole destination, so clipping never shifts the picture.
    const long long destWidth = static_cast<long long>(dest.Right) - dest.Left;
    const long long destHeight = static_cast<long long>(dest.Bottom) - dest.Top;
    // Kept between draws, so a frame of many stretched objects allocates nothing.
    thread_local std::vector<Sample> columns, rows;
    thread_local std::vector<Extent> extents;
    Samples(columns, visible.Left, visible.Right, dest.Left, destWidth, src.Left, src.Width(), filter);
    Samples(rows, visible.Top, visible.Bottom, dest.Top, destHeight, src.Top, src.Height(), filter);
    // Each source row's visible columns, found when a target row first needs them: most of a
    // figure's box is transparent, and the target columns that only see those are never visited.
    constexpr Extent kUnknown{-1, -1};
    extents.assign(static_cast<std::size_t>(src.Height()), kUnknown);
    const auto extentOf = [&](int y) {
        Extent& e = extents[static_cast<std::size_t>(y - src.Top)];
        if (e.First < 0) e = VisibleExtent(source.Row(y), src.Left, src.Right);
        return e;
    };
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        const Sample& sy = rows[static_cast<std::size_t>(y - visible.Top)];
        const Extent e0 = extentOf(sy.i0), e1 = extentOf(sy.i1);
        const int first = std::min(e0.First, e1.First), last = std::max(e0.Last, e1.Last);
        if (first >= last) continue;
        const Sample* all = columns.data();
        const Sample* begin =
            std::partition_point(all, all + columns.size(), [&](const Sample& c) { return c.i1 < first; });
        const Sample* end =
            std::partition_point(begin, all + columns.size(), [&](const Sample& c) { return c.i0 < last; });
        if (begin != end)
            row(y, columns.data(), begin, end, source.Row(sy.i0), source.Row(sy.i1),
                static_cast<std::uint32_t>(sy.f));
    }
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
    // The first row by doubling copies, the others copied from it: a handful of block copies
    // instead of a store per pixel, which costs in the unoptimised and instrumented builds.
    const std::size_t width = static_cast<std::size_t>(r.Right - r.Left);
    std::uint32_t* const first = target.Row(r.Top) + r.Left;
    first[0] = colour;
    for (std::size_t done = 1; done < width;) {
        const std::size_t copy = std::min(done, width - done);
        std::memcpy(first + done, first, copy * sizeof colour);
        done += copy;
    }
    for (int y = r.Top + 1; y < r.Bottom; ++y)
        std::memcpy(target.Row(y) + r.Left, first, width * sizeof colour);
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
            BlendRow(blend, d, source.Row(p.sy + row) + p.sx, p.w);
        }
    });
}

// A stretch is made row by row as StretchInto makes it and blended as DrawStretchedImage
// blends, so a stretched picture kept for later draws the same pixels.
void StretchImage(Image& target, const Rect& dest, const Image& source, const Rect& part,
                  StretchFilter filter, int masterAlpha, int brightness) {
    const Rect src = Intersect(part, source.Bounds());
    const Rect visible = Intersect(dest, target.Bounds());
    if (src.Empty() || dest.Empty() || visible.Empty()) return;
    thread_local PixelVector line;
    line.resize(static_cast<std::size_t>(visible.Width()));
    WithBlender(masterAlpha, brightness, [&](auto blend) {
        ForEachStretchedRow(dest, visible, source, src, filter,
                            [&](int y, const Sample* columns, const Sample* begin, const Sample* end,
                                const std::uint32_t* s0, const std::uint32_t* s1, std::uint32_t fy) {
                                StretchRow(line.data(), columns, begin, end, s0, s1, fy, filter);
                                const auto first = begin - columns;
                                BlendPremultipliedRow(blend, target.Row(y) + visible.Left + first,
                                                      line.data() + first, static_cast<int>(end - begin));
                            });
    });
}

namespace {

// Whether the four pixels from p on are all opaque, all transparent, or neither.
enum class Four { Opaque, Transparent, Mixed };
inline Four KindOfFour(const std::uint32_t* p) {
#if defined(__SSE2__)
    switch (lanes::AlphasOfFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))) {
    case lanes::FourAlphas::Opaque:
        return Four::Opaque;
    case lanes::FourAlphas::Transparent:
        return Four::Transparent;
    default:
        return Four::Mixed;
    }
#else
    const std::uint32_t all = p[0] & p[1] & p[2] & p[3], any = p[0] | p[1] | p[2] | p[3];
    return all >= 0xFF000000u ? Four::Opaque : any < 0x01000000u ? Four::Transparent : Four::Mixed;
#endif
}

// The runs of the premultiplied pixels [first, last) of a row, found four pixels at a time
// from first: opaque stretches of at least four fours are copied, transparent ones skipped, and
// the rest, whole fours but at the row's end, is blended.
void AppendRuns(std::vector<StretchedImage::Run>& runs, const std::uint32_t* row, int first, int last) {
    int blendFrom = first; // the start of the blended run not yet closed
    for (int x = first; x + 4 <= last;) {
        const Four kind = KindOfFour(row + x);
        int end = x + 4;
        if (kind != Four::Mixed)
            while (end + 4 <= last && KindOfFour(row + end) == kind)
                end += 4;
        if (kind != Four::Mixed && end - x >= 16) {
            if (x > blendFrom) runs.push_back({blendFrom, x, false});
            if (kind == Four::Opaque) runs.push_back({x, end, true});
            blendFrom = end;
        }
        x = end;
    }
    if (last > blendFrom) runs.push_back({blendFrom, last, false});
}

} // namespace

void StretchInto(StretchedImage& out, const Image& source, const Rect& part, int width, int height,
                 StretchFilter filter) {
    const Rect src = Intersect(part, source.Bounds());
    out.Runs.clear();
    out.RowRuns.clear();
    if (src.Empty() || width <= 0 || height <= 0) {
        out.Width = out.Height = 0;
        out.Pixels.clear();
        return;
    }
    out.Width = width;
    out.Height = height;
    out.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    out.RowRuns.resize(static_cast<std::size_t>(height) + 1);
    std::size_t nextRow = 0; // rows that show nothing get no runs
    const auto startRowsUpTo = [&](std::size_t y) {
        for (; nextRow <= y; ++nextRow)
            out.RowRuns[nextRow] = static_cast<int>(out.Runs.size());
    };
    const Rect whole{0, 0, width, height};
    ForEachStretchedRow(whole, whole, source, src, filter,
                        [&](int y, const Sample* columns, const Sample* begin, const Sample* end,
                            const std::uint32_t* s0, const std::uint32_t* s1, std::uint32_t fy) {
                            std::uint32_t* row = out.Pixels.data() + static_cast<std::size_t>(y) * width;
                            StretchRow(row, columns, begin, end, s0, s1, fy, filter);
                            startRowsUpTo(static_cast<std::size_t>(y));
                            AppendRuns(out.Runs, row, static_cast<int>(begin - columns),
                                       static_cast<int>(end - columns));
                        });
    startRowsUpTo(static_cast<std::size_t>(height));
}

void DrawStretchedImage(Image& target, int x, int y, const StretchedImage& picture, int masterAlpha,
                        int brightness) {
    if (picture.Empty() || target.Empty()) return;
    const long long left = std::max(0LL, static_cast<long long>(x));
    const long long right = std::min<long long>(target.Width, static_cast<long long>(x) + picture.Width);
    const long long top = std::max(0LL, static_cast<long long>(y));
    const long long bottom = std::min<long long>(target.Height, static_cast<long long>(y) + picture.Height);
    if (left >= right || top >= bottom) return;
    WithBlender(masterAlpha, brightness, [&](auto blend) {
        constexpr bool plain = std::is_same_v<decltype(blend), Blender<false, false>>;
        for (long long ty = top; ty < bottom; ++ty) {
            const auto sy = static_cast<std::size_t>(ty - y);
            std::uint32_t* row = target.Row(static_cast<int>(ty));
            const std::uint32_t* s = picture.Pixels.data() + sy * static_cast<std::size_t>(picture.Width);
            for (int r = picture.RowRuns[sy]; r < picture.RowRuns[sy + 1]; ++r) {
                const StretchedImage::Run& run = picture.Runs[static_cast<std::size_t>(r)];
                const long long first = std::max<long long>(run.First, left - x);
                long long last = std::min<long long>(run.Last, right - x);
                if (first >= last) continue;
                std::uint32_t* d = row + (x + first); // inside the row: first is clipped
                if (plain && run.Opaque) {
                    std::memcpy(d, s + first, static_cast<std::size_t>(last - first) * sizeof(std::uint32_t));
                } else if (plain) {
                    // Blended in whole fours: the up to three pixels more belong to the opaque
                    // or transparent run (sixteen or more) that follows, or to the transparent
                    // rest of the row, and come out the same from the blend.
                    const long long rounded = first + ((last - first + 3) & ~3LL);
                    last = std::min({rounded, right - x, static_cast<long long>(picture.Width)});
                    BlendPremultipliedRow(blend, d, s + first, static_cast<int>(last - first));
                } else {
                    BlendPremultipliedRow(blend, d, s + first, static_cast<int>(last - first));
                }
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
