// Picture files: PNG, JPEG and BMP as other programs write them, our own PNG and BMP
// output read back, and damaged or truncated input that must give an empty picture and a
// reason instead of a crash.
#include "plat/files.h"
#include "plat/image.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>

using plat::Argb;
using plat::Image;
using plat::Rgb;
using testsupport::TempDir;

namespace {

// Every pixel different in every channel, with a range of alphas.
Image Sample(int width, int height, bool opaque) {
    // At 5 x 3 the values stay inside a byte: alpha runs from 0 to 174, red from 10 to 210 and
    // blue from 0 to 192. The colours do not depend on opaque, so the opaque form is what a
    // picture must look like once a format has dropped its alpha.
    Image image = plat::MakeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = Argb(opaque ? 255 : 40 * x + 7 * y, 10 + 50 * x, 200 - 30 * y, 3 * x + 90 * y);
    return image;
}

// ---- PNG, JPEG and BMP written by others --------------------------------------------------

// libpng's own writer, from RGBA, grey or grey+alpha bytes, or indexes into an RGBA palette.
std::string LibpngWrite(int width, int height, png_uint_32 format, const std::vector<unsigned char>& pixels,
                        const std::vector<unsigned char>& colourMap = {}) {
    // The struct must start zeroed, because libpng refuses one whose internal pointer is already
    // set, and it checks the version before it does anything else.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    // A palette entry is four bytes, so the eight bytes of the palette case make 2 entries;
    // without a palette the count is 0.
    image.colormap_entries = static_cast<png_uint_32>(colourMap.size() / 4);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the length and stores it in size; the second call
    // writes the file. A row stride of 0 means rows packed without gaps, which is how the pixel
    // vectors are laid out.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                                          colourMap.empty() ? nullptr : colourMap.data()));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0,
                                          colourMap.empty() ? nullptr : colourMap.data()));
    // The second call sets size to the number of bytes it wrote, so a spare tail would be cut off
    // here.
    bytes.resize(size);
    return bytes;
}

// Each case is one row of two pixels. A kind without alpha must come back with alpha 255, and grey
// must fill all three colours. In the palette case the indexes are 1 and 0, so the first pixel
// takes the second entry, transparent black, and the second takes 9, 8, 7.
TEST(ImageCodec, ReadsPngKindsInChannelOrder) {
    struct {
        const char* name;
        png_uint_32 format;
        std::vector<unsigned char> pixels, colourMap;
        std::uint32_t first, second;
    } cases[] = {
        {"RGBA", PNG_FORMAT_RGBA, {255, 0, 0, 128, 1, 2, 3, 255}, {}, Argb(128, 255, 0, 0), Rgb(1, 2, 3)},
        {"RGB", PNG_FORMAT_RGB, {0, 255, 0, 4, 5, 6}, {}, Rgb(0, 255, 0), Rgb(4, 5, 6)},
        {"grey", PNG_FORMAT_GRAY, {77, 200}, {}, Rgb(77, 77, 77), Rgb(200, 200, 200)},
        {"grey and alpha", PNG_FORMAT_GA, {77, 0, 200, 99}, {}, Argb(0, 77, 77, 77), Argb(99, 200, 200, 200)},
        {"palette",
         PNG_FORMAT_RGBA_COLORMAP,
         {1, 0},
         {9, 8, 7, 255, 0, 0, 0, 0},
         Argb(0, 0, 0, 0),
         Rgb(9, 8, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        Image image = plat::LoadImageFromMemory(LibpngWrite(2, 1, c.format, c.pixels, c.colourMap), &error);
        // The size is asserted before the pixels are looked at, since a failed load gives an empty
        // picture and At would have nothing to read.
        ASSERT_EQ(image.Width, 2) << error;
        ASSERT_EQ(image.Height, 1);
        EXPECT_EQ(image.At(0, 0), c.first);
        EXPECT_EQ(image.At(1, 0), c.second);
    }
}

// Reads our PNG with libpng alone, so a mistake shared by our writer and reader cannot hide. The
// four channels differ, which shows a wrong order, and red must come back as 255 beside alpha 128,
// which shows that colours are not multiplied by alpha.
TEST(ImageCodec, PngWeWriteIsRgbaForOthers) {
    Image image = plat::MakeImage(1, 1, Argb(128, 255, 2, 3));
    std::string bytes = plat::EncodePng(image);
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, bytes.data(), bytes.size()));
    read.format = PNG_FORMAT_RGBA;
    unsigned char pixel[4] = {};
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixel, 0, nullptr));
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{255, 2, 3, 128}));
}

// A baseline JPEG from libjpeg, without chroma subsampling so flat blocks stay flat. CMYK is
// written as Adobe's programs do: inverted (255 = no ink), with their marker.
enum class JpegKind { Rgb, Grey, Cmyk };
// Hands libjpeg one row at a time and copies the finished file into a string. The number of
// components must agree with the colour space: 1 for grey, 4 for CMYK, 3 for RGB.
std::string LibjpegWrite(const Image& image, JpegKind kind) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, jpeg_mem_dest allocates one with malloc and replaces it as the file
    // grows. The caller owns the result, hence the free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image.Width;
    info.image_height = image.Height;
    info.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : kind == JpegKind::Cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set before this call. The call
    // also resets quality and sampling factors, so those come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // For colour pictures the default samples brightness at 2 x 2 against 1 x 1 for the colour
    // parts, which would blend neighbouring blocks. With 1 x 1 everywhere each block keeps its own
    // colour.
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int y = 0; y < image.Height; ++y) {
        row.clear();
        for (int x = 0; x < image.Width; ++x) {
            std::uint32_t p = image.At(x, y);
            const int r = plat::RedOf(p), g = plat::GreenOf(p), b = plat::BlueOf(p);
            // Grey pictures from Blocks have equal channels, so any one of them can serve as the
            // grey value.
            if (kind == JpegKind::Grey) {
                row.push_back(static_cast<unsigned char>(b));
            } else if (kind == JpegKind::Cmyk) {
                // The black takes the darkness all three share; inverted, k is the brightest channel.
                const int k = std::max({r, g, b, 1});
                // Rgb(200, 30, 30) gives k = 200 and the bytes 255, 38, 38, 200. A reader that
                // multiplies each ink by k / 255 gets 200 and about 30 back, inside the tolerance
                // of 3. The 1 in the maximum keeps a black pixel from dividing by zero.
                for (int c : {r * 255 / k, g * 255 / k, b * 255 / k, k})
                    row.push_back(static_cast<unsigned char>(c));
            } else {
                for (int c : {r, g, b})
                    row.push_back(static_cast<unsigned char>(c));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // The last bytes are flushed here and the final address and length stored in buffer and size,
    // so both are read only afterwards. Destroying the compressor leaves the buffer alone.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// Four flat 8 x 8 blocks (or flat grey).
Image Blocks(bool grey) {
    // JPEG transforms 8 x 8 pixels at a time, so with one colour to a block there are no edges
    // inside it to blur. Pixel (9, 3) has index 0 * 2 + 1 and takes the second colour, pixel (3,
    // 9) has index 1 * 2 + 0 and takes the third.
    const std::uint32_t colours[4] = {Rgb(200, 30, 30), Rgb(30, 200, 30), Rgb(30, 30, 200),
                                      Rgb(240, 240, 20)};
    Image image = plat::MakeImage(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.At(x, y) = grey ? Rgb(77, 77, 77) : colours[(y / 8) * 2 + x / 8];
    return image;
}

TEST(ImageCodec, ReadsJpegWithinTolerance) {
    for (JpegKind kind : {JpegKind::Rgb, JpegKind::Grey, JpegKind::Cmyk}) {
        SCOPED_TRACE(kind == JpegKind::Rgb ? "colour" : kind == JpegKind::Grey ? "grey" : "CMYK");
        Image original = Blocks(kind == JpegKind::Grey);
        std::string error;
        Image image = plat::LoadImageFromMemory(LibjpegWrite(original, kind), &error);
        ASSERT_FALSE(image.Empty()) << error;
        // Lossy coding may shift a channel a little, so a pixel counts as differing only beyond 3;
        // the message below tells how far the worst one went.
        plat::ImageDifference d = plat::CompareImages(image, original, 3);
        EXPECT_TRUE(d.SameSize);
        EXPECT_EQ(d.DifferingPixels, 0) << "largest difference " << d.MaxChannelDifference;
    }
}

// ImageMagick's CMYK JPEG of a gradient from yellow at the top to green at the bottom.
TEST(ImageCodec, ReadsCmykJpegOfOtherPrograms) {
    const auto bytes = plat::ReadFileBytes(ZORVANDEL_SOURCE_DIR "/tests/fuzz/corpus/FuzzImage/cmyk.jpg");
    ASSERT_TRUE(bytes);
    std::string error;
    const Image image = plat::LoadImageFromMemory(*bytes, &error);
    ASSERT_FALSE(image.Empty()) << error;
    EXPECT_EQ(image.Width, 16);
    EXPECT_EQ(image.Height, 10);
    // The limits are wide, since lossy coding and the conversion from CMYK both move the values.
    // Yellow needs strong red and green with little blue, and green needs little red, so inks read
    // the wrong way round would fail here.
    const std::uint32_t top = image.At(8, 0), bottom = image.At(8, 9);
    EXPECT_GT(plat::RedOf(top), 200);
    EXPECT_GT(plat::GreenOf(top), 200);
    EXPECT_LT(plat::BlueOf(top), 60);
    EXPECT_LT(plat::RedOf(bottom), 60);
    EXPECT_GT(plat::GreenOf(bottom), 90);
    EXPECT_LT(plat::BlueOf(bottom), 60);
}

// The low byte goes first, the order in which BMP stores numbers: 0x1234 becomes 34 12. Bits above
// the lowest sixteen are dropped.
void Put16(std::string& out, std::uint32_t v) {
    out += char(v & 255);
    out += char(v >> 8 & 255);
}
// The low half goes first as well, so 0x12345678 becomes 78 56 34 12.
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BMP the way other programs lay it out; rows are given in file order, without padding.
struct BmpLayout {
    // Both the size stated in the header and the length BuildBmp pads it to. A value below 40
    // changes only the stated size, because the 40 bytes of fields are written in any case.
    int headerSize = 40;
    int bits = 24;
    int width = 2;
    int height = 2; // negative: rows from the top
    // The cases use 0 for plain pixels, 1 for run-length coding and 3 for bit fields, which go
    // with masks.
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks = {}; // R, G, B(, A) for bit fields
    // Red is in the third byte and blue in the lowest, so 0x00102030 is stored as 30 20 10 00 and
    // means Rgb(0x10, 0x20, 0x30).
    std::vector<std::uint32_t> palette = {};
    // Not checked against width, height or bits, so a layout can contradict itself on purpose.
    std::vector<std::string> rows = {};
};

// Header and pixels are built first, because the 14-byte file header in front of them states the
// total length and where the pixels begin. The fields are written as given, which lets the damaged
// cases reuse this function.
std::string BuildBmp(const BmpLayout& l) {
    std::string info;
    Put32(info, l.headerSize);
    Put32(info, static_cast<std::uint32_t>(l.width));
    // A height of -2 is written as 0xFFFFFFFE, which reads back as -2 when taken as a signed
    // number and marks rows stored from the top.
    Put32(info, static_cast<std::uint32_t>(l.height));
    Put16(info, 1);
    Put16(info, l.bits);
    Put32(info, l.compression);
    Put32(info, 0);
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<std::uint32_t>(l.palette.size()));
    Put32(info, 0);
    for (std::uint32_t m : l.masks) // inside a larger header, or right after a 40-byte one
        Put32(info, m);
    // A 124-byte header has 56 bytes by now with four masks, and zeros fill the rest. A 40-byte
    // header with three masks has already reached 52 and is left alone, so the masks stay between
    // header and pixels.
    if (info.size() < static_cast<std::size_t>(l.headerSize)) info.resize(l.headerSize, '\0');
    for (std::uint32_t c : l.palette)
        Put32(info, c);
    std::string pixels;
    for (const std::string& row : l.rows) {
        pixels += row;
        // Rows end on a multiple of four bytes: a row of 6 grows to 8. Rounding the running total
        // is enough, because every earlier row already ended on such a multiple.
        pixels.resize((pixels.size() + 3) / 4 * 4, '\0');
    }
    std::string file = "BM";
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    // The pixel offset, at byte 10 of the file. For the default layout without masks or palette it
    // is 14 + 40 = 54.
    Put32(file, static_cast<std::uint32_t>(14 + info.size()));
    return file + info + pixels;
}

// Builds binary strings that may hold zero bytes, which would end a string made from a plain
// literal. Values above 127 keep their bit pattern, so 200 becomes the byte C8.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += char(v);
    return out;
}

// Pixel bytes lie as blue, green, red, so 7, 8, 9 is Rgb(9, 8, 7), and in a bottom-up file the
// second row given is the top one. The two plain 32-bit cases differ in one byte: if every fourth
// byte is 0 the picture is opaque, but a single 200 makes them all count as alpha, and the pixel
// with 0 becomes transparent.
TEST(ImageCodec, ReadsBmpLayouts) {
    struct {
        const char* name;
        BmpLayout layout;
        plat::PixelVector expected;       // rows from the top
    } cases[] = {
        {"24 bits, bottom-up",
         {.rows = {Bytes({1, 2, 3, 4, 5, 6}), Bytes({7, 8, 9, 10, 11, 12})}},
         {Rgb(9, 8, 7), Rgb(12, 11, 10), Rgb(3, 2, 1), Rgb(6, 5, 4)}},
        {"24 bits, top-down",
         {.height = -2, .rows = {Bytes({1, 2, 3, 4, 5, 6}), Bytes({7, 8, 9, 10, 11, 12})}},
         {Rgb(3, 2, 1), Rgb(6, 5, 4), Rgb(9, 8, 7), Rgb(12, 11, 10)}},
        {"32 bits with the fourth byte unused: opaque",
         {.bits = 32, .width = 1, .rows = {Bytes({1, 2, 3, 0}), Bytes({4, 5, 6, 0})}},
         {Rgb(6, 5, 4), Rgb(3, 2, 1)}},
        {"32 bits carrying alpha",
         {.bits = 32, .width = 1, .rows = {Bytes({1, 2, 3, 0}), Bytes({4, 5, 6, 200})}},
         {Argb(200, 6, 5, 4), Argb(0, 3, 2, 1)}},
        {"32 bits, bit fields with alpha in a version 5 header",
         {.headerSize = 124,
          .bits = 32,
          .width = 1,
          .height = -1,
          .compression = 3,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
          .rows = {Bytes({1, 2, 3, 99})}},
         {Argb(99, 3, 2, 1)}},
        {"32 bits, bit fields without alpha",
         {.bits = 32,
          .width = 1,
          .height = 1,
          .compression = 3,
          .masks = {0xFF0000, 0xFF00, 0xFF},
          .rows = {Bytes({1, 2, 3, 99})}},
         {Rgb(3, 2, 1)}},
        {"8 bits, short palette; an index past it is black",
         {.bits = 8,
          .width = 3,
          .height = 1,
          .palette = {0x00102030, 0x00405060},
          .rows = {Bytes({1, 0, 5})}},
         {Rgb(0x40, 0x50, 0x60), Rgb(0x10, 0x20, 0x30), Rgb(0, 0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        Image image = plat::LoadImageFromMemory(BuildBmp(c.layout), &error);
        ASSERT_FALSE(image.Empty()) << error;
        // Comparing the whole vector checks the number of pixels and the order of rows along with
        // the colours.
        EXPECT_EQ(image.Pixels, c.expected);
    }
}

// ---- Our own files -------------------------------------------------------------------------

TEST(ImageCodec, RoundTrips) {
    const Image withAlpha = Sample(5, 3, false); // odd width: BMP rows are padded
    // Pixel (0, 0) has alpha 0 and the colour 10, 200, 0, so this also demands that PNG keeps the
    // colour of fully transparent pixels.
    EXPECT_EQ(plat::LoadImageFromMemory(plat::EncodePng(withAlpha)).Pixels, withAlpha.Pixels);
    // Encoding must give the same bytes each time for the same picture.
    EXPECT_EQ(plat::EncodePng(withAlpha), plat::EncodePng(withAlpha));

    const Image opaque = Sample(5, 3, true);
    Image bmp = plat::LoadImageFromMemory(plat::EncodeBmp(withAlpha));
    EXPECT_EQ(bmp.Pixels, opaque.Pixels); // 24 bits: alpha dropped

    // The grey BMP stores intensity; a grey picture comes back unchanged.
    Image grey = plat::MakeImage(3, 2);
    for (int i = 0; i < 6; ++i)
        grey.Pixels[i] = Rgb(i * 50, i * 50, i * 50);
    std::string greyBytes = plat::EncodeBmp(grey, plat::BmpFormat::Grey8);
    // File header, info header, 256 palette entries of four bytes, and two rows of 3 pixels padded
    // to 4: 1086 bytes in all.
    EXPECT_EQ(greyBytes.size(), 14u + 40 + 1024 + 2 * 4);
    EXPECT_EQ(plat::LoadImageFromMemory(greyBytes).Pixels, grey.Pixels);

    // An empty picture gives no bytes at all, not a header for a picture of size zero.
    EXPECT_EQ(plat::EncodePng(Image{}), "");
    EXPECT_EQ(plat::EncodeBmp(Image{}), "");
}

// JPEG is lossy: a smooth picture comes back close, opaque, and the same picture always gives
// the same bytes; the quality trades size for closeness.
TEST(ImageCodec, JpegWeWriteReadsBackClose) {
    Image smooth = plat::MakeImage(48, 32);
    // No channel leaves the range of a byte: red ends at 228, green at 45 and blue at 246, so no
    // wrap-around puts a hard edge into the picture. The first eight columns have alpha 0 and must
    // still keep their colours, as JPEG has no alpha to hide them.
    for (int y = 0; y < smooth.Height; ++y)
        for (int x = 0; x < smooth.Width; ++x)
            smooth.At(x, y) = Argb(x < 8 ? 0 : 128, 40 + 4 * x, 200 - 5 * y, 90 + 2 * x + 2 * y);
    Image opaque = smooth;
    for (std::uint32_t& p : opaque.Pixels)
        p |= 0xFF000000u;

    const std::string fine = plat::EncodeJpeg(smooth, 95), coarse = plat::EncodeJpeg(smooth, 20);
    ASSERT_EQ(plat::DetectImageFormat(fine), plat::ImageFormat::Jpeg);
    EXPECT_EQ(plat::EncodeJpeg(smooth, 95), fine);
    EXPECT_LT(coarse.size(), fine.size());
    const Image back = plat::LoadImageFromMemory(fine);
    ASSERT_EQ(back.Width, 48);
    ASSERT_EQ(back.Height, 32);
    EXPECT_TRUE(plat::ImagesMatch(back, opaque, 8));
    // Five times the tolerance of the fine file, to match the much lower quality.
    EXPECT_TRUE(plat::ImagesMatch(plat::LoadImageFromMemory(coarse), opaque, 40));
    EXPECT_EQ(plat::EncodeJpeg(smooth, 500), plat::EncodeJpeg(smooth, 100)) << "quality is clamped";
    EXPECT_EQ(plat::EncodeJpeg(Image{}, 90), "");

    TempDir dir;
    std::string error;
    ASSERT_TRUE(plat::SaveJpeg(dir.Str() + "SetupTitle.jpg", smooth, 95, &error)) << error;
    EXPECT_EQ(dir.Read("SetupTitle.jpg"), fine);
    // The picture is empty and the folder is missing too, so the save has to fail whichever is
    // looked at first.
    EXPECT_FALSE(plat::SaveJpeg(dir.Str() + "none/x.jpg", Image{}, 95, &error));
}

// An RGBA picture written interlaced (Adam7), which libpng decodes in seven passes.
std::string InterlacedPng(const Image& picture) {
    // libpng writes through plain function pointers, so the callbacks are static and find the
    // output string through the pointer given to png_set_write_fn. Flush has nothing to do, since
    // appended bytes are already in place.
    struct Out {
        static void Write(png_structp png, png_bytep data, std::size_t count) {
            static_cast<std::string*>(png_get_io_ptr(png))
                ->append(reinterpret_cast<const char*>(data), count);
        }
        static void Flush(png_structp) {}
    };
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, Out::Write, Out::Flush);
    png_set_IHDR(png, info, picture.Width, picture.Height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Pixels are 32-bit words with blue in the lowest byte, so on a little-endian machine they lie
    // as B, G, R, A. Without this call the file would have red and blue exchanged. It follows
    // png_write_info, where libpng expects its transformations.
    png_set_bgr(png);
    std::vector<png_bytep> rows;
    // libpng's row pointers are not const, but it copies each row before transforming it, so the
    // picture stays unchanged.
    for (int y = 0; y < picture.Height; ++y)
        rows.push_back(reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(picture.Row(y))));
    // Interlacing goes over the picture seven times, and png_write_image does all the passes
    // itself, which is why it gets every row at once.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Pictures for textures may come in R, G, B, A byte order, and pictures drawn without alpha
// opaque: every format gives the usual picture with red and blue exchanged, or every alpha
// 255, or both, from memory and from a file.
TEST(ImageCodec, DecodesInEitherPixelOrderAndOpaque) {
    const Image picture = Sample(5, 3, false);
    Image smooth = plat::MakeImage(16, 16, Rgb(200, 120, 40));
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"PNG with alpha", plat::EncodePng(picture)},
                 {"PNG interlaced", InterlacedPng(Sample(9, 9, false))},
                 {"PNG from others", LibpngWrite(2, 1, PNG_FORMAT_RGB, {0, 255, 9, 4, 5, 6})},
                 {"BMP with alpha", plat::EncodeBmp(picture)},
                 {"JPEG", plat::EncodeJpeg(smooth, 90)}};
    // The three combinations other than the default, whose result serves as the reference below.
    const plat::DecodeOptions options[] = {{.Order = plat::PixelOrder::Rgba},
                                           {.Opaque = true},
                                           {.Order = plat::PixelOrder::Rgba, .Opaque = true}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const Image usual = plat::LoadImageFromMemory(file.bytes);
        ASSERT_FALSE(usual.Empty());
        for (const plat::DecodeOptions& o : options) {
            SCOPED_TRACE(std::to_string(int(o.Order)) + (o.Opaque ? " opaque" : ""));
            // The expected picture is made by changing the default result step by step, so
            // decoding with options must equal decoding first and converting afterwards, even for
            // lossy JPEG.
            Image expected = usual;
            if (o.Order == plat::PixelOrder::Rgba) plat::SwapRedAndBlue(expected);
            if (o.Opaque)
                for (std::uint32_t& p : expected.Pixels)
                    p |= 0xFF000000u;
            const Image read = plat::LoadImageFromMemory(file.bytes, o);
            EXPECT_EQ(read.Width, expected.Width);
            EXPECT_EQ(read.Pixels, expected.Pixels);
        }
    }
    // The loop only compares loads with one another; these two checks tie them to known pixels.
    // The RGB file starts with 0, 255, 9, which in R, G, B, A order reads as Rgb(9, 255, 0).
    EXPECT_EQ(plat::LoadImageFromMemory(files[1].bytes).Pixels, Sample(9, 9, false).Pixels);
    EXPECT_EQ(plat::LoadImageFromMemory(files[2].bytes, {.Order = plat::PixelOrder::Rgba}).At(0, 0),
              Rgb(9, 255, 0));

    TempDir dir;
    std::string error;
    ASSERT_TRUE(plat::SavePng(dir.Str() + "000017.mvx", picture, &error)) << error;
    Image turned = picture;
    plat::SwapRedAndBlue(turned);
    EXPECT_EQ(plat::LoadImage(dir.Str() + "000017.mvx", {.Order = plat::PixelOrder::Rgba}, &error).Pixels,
              turned.Pixels);
    EXPECT_TRUE(plat::LoadImage(dir.Str() + "none.mvx", {.Opaque = true}, &error).Empty());
    EXPECT_FALSE(error.empty());
}

// The names mislead on purpose: a PNG has an ending of its own and a BMP is called .png. Both must
// load by their first bytes, and the BMP comes back opaque because its 24 bits hold no alpha.
TEST(ImageCodec, FilesAreRecognisedByContent) {
    TempDir dir;
    const Image picture = Sample(4, 4, false);
    std::string error;
    ASSERT_TRUE(plat::SavePng(dir.Str() + "000017.mvx", picture, &error)) << error;
    ASSERT_TRUE(plat::SaveBmp(dir.Str() + "depth.png", picture, plat::BmpFormat::Rgb24, &error)) << error;

    EXPECT_EQ(plat::LoadImage(dir.Str() + "000017.mvx", &error).Pixels, picture.Pixels);
    EXPECT_EQ(plat::LoadImage(dir.Str() + "depth.png", &error).Pixels, Sample(4, 4, true).Pixels);
    EXPECT_EQ(plat::DetectImageFormat(dir.Read("000017.mvx")), plat::ImageFormat::Png);
    EXPECT_EQ(plat::DetectImageFormat(dir.Read("depth.png")), plat::ImageFormat::Bmp);
}

TEST(ImageCodec, FileErrorsAreReportedWithTheName) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(plat::LoadImage(dir.Str() + "missing.png", &error).Empty());
    EXPECT_FALSE(error.empty());

    std::string garbage = dir.Write("garbage.mvx", "hello, not a picture");
    {
        // Without an error string to fill, a failure must be reported as a warning that names the
        // file. Each block captures its own warnings, so the first cannot satisfy the second.
        testsupport::CapturedWarnings warnings;
        EXPECT_TRUE(plat::LoadImage(garbage).Empty());
        EXPECT_TRUE(warnings.Contains(garbage)) << (warnings.Lines().empty() ? "" : warnings.Lines()[0]);
    }
    {
        testsupport::CapturedWarnings warnings;
        std::string target = dir.Str() + "no/such/folder/out.png";
        EXPECT_FALSE(plat::SavePng(target, Sample(2, 2, false)));
        EXPECT_TRUE(warnings.Contains(target));
    }
    EXPECT_FALSE(plat::SaveBmp(dir.Str() + "empty.bmp", Image{}, plat::BmpFormat::Rgb24, &error));
    // A refused save must not leave an empty file behind.
    EXPECT_FALSE(dir.Exists("empty.bmp"));
}

// ---- Damaged input --------------------------------------------------------------------------

TEST(ImageCodec, BrokenFilesGiveAnEmptyPictureAndAReason) {
    const std::string png = plat::EncodePng(Sample(6, 6, false));
    std::string badCrc = png;
    // Exclusive-or with a value other than 0 changes the byte whatever it was.
    badCrc[png.size() / 2] ^= 0x55;
    BmpLayout base{.rows = {Bytes({1, 2, 3, 4, 5, 6}), Bytes({7, 8, 9, 10, 11, 12})}};
    // Every variant starts from a fresh copy of a layout that loads, so only the change named in
    // its case can be the reason for refusing it.
    auto bmp = [&](auto change) {
        BmpLayout l = base;
        change(l);
        return BuildBmp(l);
    };
    std::string bmpBadOffset = BuildBmp(base);
    // Byte 10 is the low byte of the pixel offset. It turns 54 into 240, while the file has only
    // 14 + 40 + 16 = 70 bytes.
    bmpBadOffset[10] = char(0xF0);

    // The first 33 bytes kept in the chunk case are the PNG signature of 8 and the complete header
    // chunk of 25. The BMP with its pixels cut lacks just one byte, the last padding byte of its
    // final row, and must still be refused.
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, not a picture"},
        {"PNG signature only", png.substr(0, 8)},
        {"PNG cut in its pixel data", png.substr(0, png.size() / 2)},
        {"PNG with a damaged byte", badCrc},
        // Its buffer would be allocated from the stated length before the read fails.
        {"PNG chunk claiming 2 GB", png.substr(0, 33) + std::string("\x74\x64\x61\x75tEXtdate", 12)},
        {"JPEG cut in half",
         [] {
             std::string jpeg = LibjpegWrite(Blocks(false), JpegKind::Rgb);
             return jpeg.substr(0, jpeg.size() / 2);
         }()},
        {"JPEG marker only", "\xFF\xD8\xFF"},
        {"BMP header cut", BuildBmp(base).substr(0, 30)},
        {"BMP pixels cut", BuildBmp(base).substr(0, BuildBmp(base).size() - 1)},
        {"BMP pixel offset past the end", bmpBadOffset},
        {"BMP 4 bits", bmp([](BmpLayout& l) { l.bits = 4; })},
        {"BMP run-length", bmp([](BmpLayout& l) { l.compression = 1; })},
        {"BMP old small header", bmp([](BmpLayout& l) { l.headerSize = 12; })},
        {"BMP zero width", bmp([](BmpLayout& l) { l.width = 0; })},
        {"BMP huge", bmp([](BmpLayout& l) { l.width = l.height = 100000; })},
        {"BMP palette too long", bmp([](BmpLayout& l) {
             // Eight-bit indexes reach 256 entries at most; BuildBmp states the 300 in the header
             // and writes them all.
             l.bits = 8;
             l.palette.assign(300, 0);
         })},
        {"BMP 16-bit masks", bmp([](BmpLayout& l) {
             // These masks are 5, 6 and 5 bits wide, not whole bytes like those in the layouts
             // that load.
             l.bits = 32;
             l.compression = 3;
             l.masks = {0xF800, 0x7E0, 0x1F};
         })},
    };
    for (const auto& c : cases) {
        std::string error;
        Image image = plat::LoadImageFromMemory(c.bytes, &error);
        EXPECT_TRUE(image.Empty()) << c.name;
        // Checked beside Empty so that no half-read pixels stay behind in a picture that counts as
        // failed.
        EXPECT_TRUE(image.Pixels.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Every cut and every single damaged byte either fails cleanly or still gives the picture
// (a cut after the last pixel data); run under the sanitizers this also finds bad reads.
TEST(ImageCodec, EveryCutAndDamagedByteIsSafe) {
    const Image picture = Sample(9, 7, false);
    const std::string files[] = {
        plat::EncodePng(picture),
        plat::EncodeBmp(picture),
        plat::EncodeBmp(picture, plat::BmpFormat::Grey8),
        LibjpegWrite(Blocks(false), JpegKind::Rgb),
    };
    for (const std::string& file : files) {
        const Image whole = plat::LoadImageFromMemory(file);
        ASSERT_FALSE(whole.Empty());
        for (std::size_t n = 0; n < file.size(); ++n) {
            std::string error;
            Image cut = plat::LoadImageFromMemory(std::string_view(file).substr(0, n), &error);
            // A shortened file may load only if the result equals the whole picture; one with its
            // missing rows left blank fails the comparison.
            if (cut.Empty())
                EXPECT_FALSE(error.empty());
            else
                EXPECT_EQ(cut.Pixels, whole.Pixels) << "cut at " << n;
        }
        for (std::size_t i = 0; i < file.size(); ++i) {
            // A fresh copy for each position keeps the damage to a single byte.
            std::string damaged = file;
            damaged[i] ^= 0xA5;
            std::string error;
            Image image = plat::LoadImageFromMemory(damaged, &error);
            // Damage inside pixel data can give a different picture without any complaint, so the
            // pixels are not compared. What must hold is that an empty picture and a reason come
            // together, and neither without the other.
            EXPECT_EQ(image.Empty(), !error.empty()) << "damaged at " << i;
            // Damage may hit the stated width or height, so the number of pixels must still agree
            // with the size the picture claims, which is 0 after a failure.
            EXPECT_EQ(image.Pixels.size(), static_cast<std::size_t>(std::max(0, image.Width * image.Height)));
        }
    }
}

} // namespace
