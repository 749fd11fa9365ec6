// 32-bit pictures (BGRA in memory, one uint32 per pixel: 0xAARRGGBB) and the pixel work the
// software renderer and the editor windows do on them: load PNG/JPEG/BMP, save BMP/PNG, fill,
// copy, blend with per-pixel and master alpha, stretch, and alpha made from grey pictures.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// Pixels from (Left, Top) up to but excluding (Right, Bottom), as Windows rectangles.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const Rect&) const = default;
};

// Leaves the elements a vector grows by uninitialised unless a value is given, so a picture
// that a decoder fills completely is not cleared before.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelVector = std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>>;

struct Image {
    int Width = 0;
    int Height = 0;
    PixelVector Pixels; // row after row from the top; resize leaves new pixels undefined

    bool Empty() const { return Width <= 0 || Height <= 0; }
    Rect Bounds() const { return {0, 0, Width, Height}; }
    std::uint32_t* Row(int y) { return Pixels.data() + static_cast<std::size_t>(y) * Width; }
    const std::uint32_t* Row(int y) const { return Pixels.data() + static_cast<std::size_t>(y) * Width; }
    std::uint32_t& At(int x, int y) { return Row(y)[x]; } // no range check
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
};

// A picture on the hardware back end; owned by the graphics layer.
class Texture;

constexpr std::uint32_t Argb(int a, int r, int g, int b) {
    return std::uint32_t(a & 255) << 24 | std::uint32_t(r & 255) << 16 | std::uint32_t(g & 255) << 8 |
           std::uint32_t(b & 255);
}
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return Argb(255, r, g, b);
} // opaque
constexpr int AlphaOf(std::uint32_t c) {
    return int(c >> 24);
}
constexpr int RedOf(std::uint32_t c) {
    return int(c >> 16 & 255);
}
constexpr int GreenOf(std::uint32_t c) {
    return int(c >> 8 & 255);
}
constexpr int BlueOf(std::uint32_t c) {
    return int(c & 255);
}
// Brightness as the editor's pictures define it; exactly v for the grey (v, v, v).
constexpr int IntensityOf(std::uint32_t c) {
    return (61 * RedOf(c) + 174 * GreenOf(c) + 21 * BlueOf(c)) >> 8;
}

// A width x height picture filled with colour; empty for a size below 1.
Image MakeImage(int width, int height, std::uint32_t colour = 0);

// ---- Files -------------------------------------------------------------------------------
// The format is taken from the content, never from the name (stored assets end in ".mvx").
// A failed load gives an empty Image and the reason in *error; with no error pointer the
// reason goes to plat::Warning together with the file name. Damaged data never crashes.

enum class ImageFormat { Unknown, Png, Jpeg, Bmp };
ImageFormat DetectImageFormat(std::string_view bytes);

Image LoadImage(const std::string& path, std::string* error = nullptr);
Image LoadImageFromMemory(std::string_view bytes, std::string* error = nullptr);

// The byte order of a picture's pixels. An Image holds Bgra (0xAARRGGBB in each uint32); a
// picture meant only for a texture may be decoded in the order the graphics device stores its
// textures in, Rgba (0xAABBGGRR), so that the upload is a plain copy.
enum class PixelOrder { Bgra, Rgba };
struct DecodeOptions {
    PixelOrder Order = PixelOrder::Bgra;
    // Every alpha 255, for a picture drawn without its alpha: set row by row as it is decoded.
    bool Opaque = false;
};
Image LoadImage(const std::string& path, const DecodeOptions& options, std::string* error = nullptr);
Image LoadImageFromMemory(std::string_view bytes, const DecodeOptions& options, std::string* error = nullptr);
// Turns a picture from one order into the other (the swap is its own inverse).
void SwapRedAndBlue(Image& picture);

// BMP: Rgb24 keeps the colours; Grey8 writes the intensity with a grey palette (raster exports).
// PNG: 8-bit RGBA. JPEG: baseline RGB at quality 1-100 (alpha is dropped). The same picture
// always gives the same bytes; an empty picture gives "".
enum class BmpFormat { Rgb24, Grey8 };
std::string EncodeBmp(const Image& image, BmpFormat format = BmpFormat::Rgb24);
std::string EncodePng(const Image& image);
std::string EncodeJpeg(const Image& image, int quality);

// Written through a temporary file and rename; false (and *error, else a warning) on failure.
bool SaveBmp(const std::string& path, const Image& image, BmpFormat format = BmpFormat::Rgb24,
             std::string* error = nullptr);
bool SavePng(const std::string& path, const Image& image, std::string* error = nullptr);
bool SaveJpeg(const std::string& path, const Image& image, int quality, std::string* error = nullptr);

// ---- Drawing -----------------------------------------------------------------------------
// Every call clips to the target and to the source, so any position and size is safe.
// Blending treats the target as the backdrop: colour = (src*a + dst*(255-a) + 127) / 255 with
// a = src alpha * masterAlpha / 255, alpha = a + dst alpha * (255-a) / 255 (an opaque target
// stays opaque). Brightness 0-255 scales the source colour first (0 black, 255 unchanged).

void FillRect(Image& target, const Rect& rect, std::uint32_t colour); // sets the pixels, no blending

// The part of source placed with its top-left corner at (x, y), pixels copied as they are.
void CopyImage(Image& target, int x, int y, const Image& source, const Rect& part);

// The same placement, blended by the source's alpha.
void BlendImage(Image& target, int x, int y, const Image& source, const Rect& part, int masterAlpha = 255,
                int brightness = 255);

// The part of source scaled onto dest and blended by alpha. Nearest takes the pixel under each
// target pixel's centre; Bilinear weighs the four nearest (alpha-weighted, so transparent
// pixels lend no colour), clamped at the part's edges. The scaled pixels are blended with their
// colours multiplied by alpha, which may round a translucent pixel one step apart from BlendImage.
enum class StretchFilter { Nearest, Bilinear };
void StretchImage(Image& target, const Rect& dest, const Image& source, const Rect& part,
                  StretchFilter filter, int masterAlpha = 255, int brightness = 255);

// A part of a picture stretched once to a size, to be put onto targets again and again. Putting
// it at (x, y) gives exactly the pixels StretchImage gives for a destination of that size there.
struct StretchedImage {
    int Width = 0;
    int Height = 0;
    PixelVector Pixels; // colours multiplied by alpha; transparent outside the runs
    // The columns [First, Last) of a row that show anything: all opaque (copied in a plain draw)
    // or blended. Longer transparent stretches lie between runs.
    struct Run {
        int First = 0, Last = 0;
        bool Opaque = false;
    };
    std::vector<Run> Runs;    // row after row
    std::vector<int> RowRuns; // row y's runs: Runs[RowRuns[y]] up to Runs[RowRuns[y + 1]]

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::size_t Bytes() const {
        return Pixels.capacity() * sizeof(std::uint32_t) + Runs.capacity() * sizeof(Run) +
               RowRuns.capacity() * sizeof(int);
    }
};

// out := the part of source stretched to width x height (empty for an empty part or size);
// out's storage is reused. The caller bounds the size: width x height pixels are allocated.
void StretchInto(StretchedImage& out, const Image& source, const Rect& part, int width, int height,
                 StretchFilter filter);

// The stretched picture with its top-left corner at (x, y), blended as StretchImage blends.
void DrawStretchedImage(Image& target, int x, int y, const StretchedImage& picture, int masterAlpha = 255,
                        int brightness = 255);

// ---- Alpha from pictures -----------------------------------------------------------------

// Each pixel's alpha := the intensity of the same pixel of alphaPicture; colours stay. Where
// the two sizes differ, pixels outside alphaPicture keep their alpha.
void SetAlphaFromIntensity(Image& picture, const Image& alphaPicture);

// The picture's alpha as an opaque grey picture (a, a, a): the software renderer's alpha picture.
Image AlphaToGrey(const Image& picture);

// colour (its RGB) over the grey picture's size, with the grey picture's intensity as alpha.
Image IntensityToAlpha(const Image& grey, std::uint32_t colour);

// The picture's shape in black: every pixel's alpha kept, its colour black.
Image Silhouette(const Image& picture);

// ---- Comparison (golden frames) ----------------------------------------------------------

struct ImageDifference {
    bool SameSize = false;
    int MaxChannelDifference = 0; // largest difference of any channel of any pixel
    int DifferingPixels = 0;      // pixels with a channel differing by more than the tolerance
};
ImageDifference CompareImages(const Image& a, const Image& b, int tolerance);

// Same size and no pixel beyond the tolerance.
inline bool ImagesMatch(const Image& a, const Image& b, int tolerance) {
    ImageDifference d = CompareImages(a, b, tolerance);
    return d.SameSize && d.DifferingPixels == 0;
}

} // namespace plat
