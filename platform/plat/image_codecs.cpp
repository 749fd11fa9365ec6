// Picture files: PNG through libpng, JPEG through libjpeg, BMP by hand. Readers take their
// input from memory and treat it as untrusted: both libraries report errors by longjmp, so
// each decode keeps every C++ object it owns outside the frame that calls setjmp.
#include "plat/files.h"
#include "plat/image.h"
#include "plat/log.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace plat {

// The PNG code hands rows of uint32 to libpng as raw bytes. 0xAARRGGBB lies in memory as B, G, R,
// A on a little-endian machine alone, so elsewhere the channels would come out reversed.
static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes");

namespace {

// Larger pictures are refused as damaged: the game's largest is the 800 x 600 frame.
constexpr long long kMaxSide = 16384;
// 2^25 is 33,554,432 pixels, 128 MiB at four bytes each. A picture of the full width 16384 may
// therefore be at most 2048 rows high.
constexpr long long kMaxPixels = 1LL << 25;

// Both sides are checked before the product, which is then at most 2^28. The limits also make the
// later casts of width and height to int lossless.
bool SizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// ---- PNG ---------------------------------------------------------------------------------

struct PngReadState {
    // A view, not a copy: the caller's buffer has to outlive the decode.
    std::string_view Bytes;
    // Never passes Bytes.size(), so the subtraction in PngReadBytes cannot wrap.
    std::size_t Position = 0;
    char Message[200] = {};
    Image Picture;
    // One pointer per row into Picture.Pixels, so they hold only while that vector is not resized.
    std::vector<png_bytep> Rows;
};

// libpng requires that an error handler does not return. The text is copied into the state first,
// cut to 199 characters if need be, because the jump ends in DecodePng, which no longer has the
// message.
void PngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    std::snprintf(state->Message, sizeof state->Message, "%s", message);
    png_longjmp(png, 1);
}

// Complaints about ancillary chunks; the pixels are still good.
void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // Comparing with what is left, rather than adding count to Position, cannot overflow.
    // png_error does not return, so the copy below runs only when the bytes are there.
    if (count > state->Bytes.size() - state->Position) png_error(png, "the file ends too early");
    std::memcpy(out, state->Bytes.data() + state->Position, count);
    state->Position += count;
}

// Works for both pixel orders, since alpha is the top byte in each.
void MakeOpaque(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}

// libpng allocates a chunk's buffer from its stated length before it reads the chunk: a few
// bytes claiming a 2 GB text chunk would take 2 GB. So no chunk up to the end chunk may claim
// more bytes than the file has left; "" or what is wrong (a file cut short is libpng's to judge).
const char* ChunkPastTheEnd(std::string_view bytes) {
    constexpr std::size_t Signature = 8, Frame = 12; // length, type, CRC
    // The first test keeps the subtraction from wrapping, and the second leaves the loop when
    // fewer than the 12 bytes of an empty chunk remain. Input shorter than the signature is not
    // entered at all.
    for (std::size_t at = Signature; at <= bytes.size() && bytes.size() - at >= Frame;) {
        // Goes through unsigned char because a signed char of 0xFF would widen to 0xFFFFFFFF and
        // spoil the length.
        const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(bytes[at + i])}; };
        const std::size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        // For a chunk at 8 in a 100-byte file, 100 - 8 - 12 = 80 bytes can be data, so a length of
        // 80 passes and 81 is refused. A length that passes leaves the next position at or before
        // the end.
        if (length > bytes.size() - at - Frame) return "a chunk claims more bytes than the file has";
        if (bytes.substr(at + 4, 4) == "IEND") break;
        at += Frame + length;
    }
    return "";
}

// Leaves the result in state.Picture. After a failure that picture may be partly filled, so the
// caller may take it only when this returns true. The locals png and info are set before setjmp
// and not changed until they are destroyed, so they still hold after the jump.
bool DecodePng(PngReadState& state, const DecodeOptions& options) {
    if (const char* fault = ChunkPastTheEnd(state.Bytes); *fault) {
        std::snprintf(state.Message, sizeof state.Message, "%s", fault);
        return false;
    }
    // The state is passed as the error pointer, which is how PngError finds it again.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngIgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failed allocations: info stays null when png is null, and the destroy call
    // accepts a null png.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(state.Message, sizeof state.Message, "out of memory");
        return false;
    }
    // setjmp gives 0 the first time. Any png_error after this point, including those raised below,
    // comes back here with another value, and this is the one place that cleans up after them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state, PngReadBytes);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked; the checksum of the inflated data costs a pass over
    // the pixels and guards the same bytes again.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Tested before the pixels are allocated, so a header alone cannot demand a huge picture.
    if (!SizeAllowed(width, height)) png_error(png, "picture size out of range");
    // Whatever the stored kind, deliver 8-bit BGRA.
    png_set_expand(png);
    // Keeps the high byte of each 16-bit sample.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (options.Order == PixelOrder::Bgra) png_set_bgr(png);
    // Adds 255 after the colours only where the picture has no alpha by now; real alpha and alpha
    // expanded from a transparent colour stay.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Has to be requested before png_read_update_info. It gives 1 for a plain picture and 7 for an
    // interlaced one.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows are spaced exactly Width pixels apart, so a wider layout would make libpng write
    // into the next row and, on the last one, past the buffer.
    if (png_get_rowbytes(png, info) != width * 4) png_error(png, "unexpected row layout");
    // Every pixel is written by the decode, so none is cleared first.
    state.Picture.Width = static_cast<int>(width);
    state.Picture.Height = static_cast<int>(height);
    state.Picture.Pixels.resize(std::size_t(width) * height);
    // Filled only after Pixels has its final size, because that resize may move the storage.
    state.Rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.Rows[y] = reinterpret_cast<png_bytep>(state.Picture.Row(static_cast<int>(y)));
    // An interlaced row is complete only after the last pass, and a later pass would write alpha
    // again. Such pictures therefore take the other branch and are made opaque at the end.
    if (options.Opaque && passes == 1) {
        // Each row made opaque while it is still in the cache.
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, state.Rows[y], nullptr);
            MakeOpaque(reinterpret_cast<std::uint32_t*>(state.Rows[y]), width);
        }
    } else {
        // Runs all the passes itself.
        png_read_image(png, state.Rows.data());
        if (options.Opaque) MakeOpaque(state.Picture.Pixels.data(), state.Picture.Pixels.size());
    }
    // Nothing after the pixel data is parsed, as png_read_end is not called.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct PngWriteState {
    std::string Bytes;
    char Message[200] = {};
    // Points into the picture being written, which has to stay alive and unresized until WritePng
    // returns.
    std::vector<png_bytep> Rows;
};

void PngWriteBytes(png_structp png, png_bytep data, std::size_t count) {
    static_cast<PngWriteState*>(png_get_io_ptr(png))
        ->Bytes.append(reinterpret_cast<const char*>(data), count);
}

// Bytes go straight into a string, so there is nothing to flush. A function is still given,
// because with null libpng may fall back to its own, which takes the io pointer for a FILE.
void PngFlush(png_structp) {}

void PngWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    std::snprintf(state->Message, sizeof state->Message, "%s", message);
    png_longjmp(png, 1);
}

// The caller fills state.Rows with image.Height row pointers beforehand; the encoded file gathers
// in state.Bytes, which is complete only when this returns true.
bool WritePng(const Image& image, PngWriteState& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngWriteError, PngIgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, PngWriteBytes, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Tells libpng that the rows come as B, G, R, A, so it stores them as R, G, B, A.
    png_set_bgr(png);
    // libpng copies each row before reordering it, so the picture itself is not written to.
    png_write_image(png, state.Rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---- JPEG --------------------------------------------------------------------------------

struct JpegReadState {
    // libjpeg keeps pointers to Errors and, through client_data, to the whole state, so the state
    // must not be moved or copied during a decode.
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Errors{};
    // libjpeg offers no jump buffer of its own, unlike libpng.
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
    Image Picture;
    // One scanline as libjpeg delivers it, with 3 or 4 bytes per pixel.
    std::vector<unsigned char> Row;
};

JpegReadState& StateOf(j_common_ptr info) {
    return *static_cast<JpegReadState*>(info->client_data);
}

// Replaces libjpeg's default handler, which would end the process. It must not return, for libjpeg
// carries on as if the error had not happened.
void JpegError(j_common_ptr info) {
    JpegReadState& state = StateOf(info);
    info->err->format_message(info, state.Message);
    std::longjmp(state.Jump, 1);
}

// Warnings mean damaged data (a file that ends early, a broken code): refuse the picture
// rather than show grey or garbage. Trace messages (level 0 and up) are ignored.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) JpegError(info);
}

bool DecodeJpeg(JpegReadState& state, std::string_view bytes) {
    jpeg_decompress_struct& info = state.Info;
    // Fills in every handler, so the two replacements have to follow it.
    info.err = jpeg_std_error(&state.Errors);
    state.Errors.error_exit = JpegError;
    state.Errors.emit_message = JpegMessage;
    info.client_data = &state; // kept by jpeg_create_decompress
    // Set before jpeg_create_decompress, because that call can fail too. Info starts zeroed, so
    // destroying it is harmless even when nothing was created yet.
    if (setjmp(state.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The size is known once the header is read, while the large buffers come only with
    // jpeg_start_decompress.
    if (!SizeAllowed(info.image_width, info.image_height)) {
        std::snprintf(state.Message, sizeof state.Message, "picture size out of range");
        // Jumps directly, since JpegError would overwrite the message with libjpeg's own text.
        std::longjmp(state.Jump, 1);
    }
    // libjpeg converts CMYK (and YCCK, to CMYK) no further; the step to RGB is ours.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Grey and YCbCr pictures are converted to RGB by libjpeg, so everything but the CMYK kinds
    // arrives as three bytes.
    const int components = cmyk ? 4 : 3;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    // The loop below steps through the row by components, so a different count would misread it or
    // run past its end.
    if (info.output_components != components) {
        std::snprintf(state.Message, sizeof state.Message, "unsupported colour layout");
        std::longjmp(state.Jump, 1);
    }
    // Adobe's programs, and those that follow them, store CMYK inverted (255 = no ink).
    const bool inverted = info.saw_Adobe_marker;
    state.Picture = MakeImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    state.Row.resize(std::size_t(info.output_width) * components);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = state.Row.data();
        jpeg_read_scanlines(&info, &row, 1);
        std::uint32_t* out = state.Picture.Row(y);
        for (int x = 0; x < state.Picture.Width; ++x) {
            const unsigned char* p = row + components * x;
            if (!cmyk) {
                out[x] = Rgb(p[0], p[1], p[2]);
                continue;
            }
            // Each channel is what neither its ink nor the black takes away.
            const auto clear = [inverted](unsigned char v) { return inverted ? v : 255 - v; };
            const int k = clear(p[3]);
            // With inverted storage, a cyan byte of 200 and a black byte of 128 give red 200 * 128
            // / 255 = 100. Stored the other way, 55 and 127 are first turned into 200 and 128 and
            // give the same.
            out[x] = Rgb(clear(p[0]) * k / 255, clear(p[1]) * k / 255, clear(p[2]) * k / 255);
        }
    }
    // Reads on to the end marker. A warning raised here still jumps back and refuses the picture,
    // although all rows are done.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The writer shares the reader's error handling: libjpeg's errors jump back with the message.
struct JpegWriteState {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Errors{};
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
    // Null makes libjpeg allocate the output itself and store its address and length here.
    // EncodeJpeg frees it.
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    std::vector<unsigned char> Row;
};

void JpegWriteError(j_common_ptr info) {
    auto& state = *static_cast<JpegWriteState*>(info->client_data);
    info->err->format_message(info, state.Message);
    std::longjmp(state.Jump, 1);
}

bool WriteJpeg(const Image& image, int quality, JpegWriteState& state) {
    jpeg_compress_struct& info = state.Info;
    info.err = jpeg_std_error(&state.Errors);
    // Only errors are taken over; libjpeg's warnings keep their default handling and do not stop
    // the encode.
    state.Errors.error_exit = JpegWriteError;
    info.client_data = &state;
    if (setjmp(state.Jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &state.Buffer, &state.Size);
    info.image_width = static_cast<JDIMENSION>(image.Width);
    info.image_height = static_cast<JDIMENSION>(image.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set before it. It also resets quality and transform, so both are chosen
    // after it.
    jpeg_set_defaults(&info);
    // TRUE holds the quantisation values to 255, which baseline JPEG needs at low qualities.
    jpeg_set_quality(&info, quality, TRUE);
    // The integer transform gives the same bytes on every machine.
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    state.Row.resize(std::size_t(image.Width) * 3);
    while (info.next_scanline < info.image_height) {
        // next_scanline is advanced by jpeg_write_scanlines, which is what ends this loop.
        const std::uint32_t* in = image.Row(static_cast<int>(info.next_scanline));
        for (int x = 0; x < image.Width; ++x) {
            state.Row[3 * x] = static_cast<unsigned char>(RedOf(in[x]));
            state.Row[3 * x + 1] = static_cast<unsigned char>(GreenOf(in[x]));
            state.Row[3 * x + 2] = static_cast<unsigned char>(BlueOf(in[x]));
        }
        JSAMPROW row = state.Row.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// ---- BMP ---------------------------------------------------------------------------------

std::uint32_t U16(std::string_view b, std::size_t at) {
    // Little-endian, through uint8_t because a signed char would smear its sign over the high
    // bits. There is no range check here or in U32: callers test the size first.
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// A refused file gives an empty picture and the reason in error. All offsets count from the start
// of the file, so the info header begins at 14, and each group of fields is read only after the
// size check that covers it.
Image DecodeBmp(std::string_view b, std::string& error) {
    constexpr std::size_t fileHeader = 14;
    if (b.size() < fileHeader + 40) {
        error = "BMP header is cut short";
        return {};
    }
    const std::uint32_t dataOffset = U32(b, 10), headerSize = U32(b, 14);
    // The file has at least 54 bytes here, so the subtraction cannot wrap. Passing this also means
    // the whole header lies inside the file.
    if (headerSize < 40 || headerSize > b.size() - fileHeader) {
        error = "unsupported BMP header (" + std::to_string(headerSize) + " bytes)";
        return {};
    }
    const long long width = static_cast<std::int32_t>(U32(b, 18));
    // Widened to 64 bits before the sign is turned, so even the lowest 32-bit height can be
    // negated.
    const long long signedHeight = static_cast<std::int32_t>(U32(b, 22));
    const bool topDown = signedHeight < 0;
    const long long height = topDown ? -signedHeight : signedHeight;
    const std::uint32_t bits = U16(b, 28), compression = U32(b, 30), coloursUsed = U32(b, 46);
    if (!SizeAllowed(width, height)) {
        error = "BMP size out of range";
        return {};
    }
    constexpr std::uint32_t kRgb = 0, kBitFields = 3;
    if (bits != 8 && bits != 24 && bits != 32) {
        error = "unsupported BMP: " + std::to_string(bits) + " bits per pixel";
        return {};
    }
    // Bit fields are accepted in the one layout that equals plain BGRA.
    bool keepAlpha = bits == 32 && compression == kRgb;
    if (compression == kBitFields && bits == 32) {
        // The size test has to stand first: the three masks occupy bytes 54 to 65.
        if (b.size() < fileHeader + 40 + 12 || U32(b, 54) != 0x00FF0000u || U32(b, 58) != 0x0000FF00u ||
            U32(b, 62) != 0x000000FFu) {
            error = "unsupported BMP colour masks";
            return {};
        }
        // The alpha mask exists only in headers of 56 bytes or more, which then reach at least to
        // byte 70. Without it every alpha is taken as 255.
        keepAlpha = headerSize >= 56 && U32(b, 66) == 0xFF000000u;
    } else if (compression != kRgb) {
        error = "unsupported BMP compression " + std::to_string(compression);
        return {};
    }

    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        // A count of 0 stands for the full 256 entries.
        std::size_t count = coloursUsed ? coloursUsed : 256;
        std::size_t at = fileHeader + headerSize;
        if (count > 256 || at + 4 * count > b.size()) {
            error = "BMP palette is damaged";
            return {};
        }
        // Entries are stored blue, green, red and an unused byte.
        for (std::size_t i = 0; i < count; ++i)
            palette.push_back(Rgb(std::uint8_t(b[at + 4 * i + 2]), std::uint8_t(b[at + 4 * i + 1]),
                                  std::uint8_t(b[at + 4 * i])));
        palette.resize(256, Rgb(0, 0, 0)); // indexes past the palette show black
    }
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes for 15 of colour.
    const long long stride = (width * bits + 31) / 32 * 4;
    // The offset is tested first, as the unsigned subtraction would wrap if it lay past the end.
    if (dataOffset > b.size() || stride * height > static_cast<long long>(b.size() - dataOffset)) {
        error = "BMP pixel data is cut short";
        return {};
    }

    Image image = MakeImage(static_cast<int>(width), static_cast<int>(height));
    bool anyAlpha = false;
    for (int y = 0; y < image.Height; ++y) {
        // In a bottom-up file of 3 rows, picture row 0 is file row 2.
        const long long fileRow = topDown ? y : image.Height - 1 - y;
        const auto* in = reinterpret_cast<const std::uint8_t*>(b.data() + dataOffset + fileRow * stride);
        std::uint32_t* out = image.Row(y);
        for (int x = 0; x < image.Width; ++x) {
            if (bits == 8) {
                out[x] = palette[in[x]];
            } else if (bits == 24) {
                out[x] = Rgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            } else {
                out[x] = Argb(keepAlpha ? in[4 * x + 3] : 255, in[4 * x + 2], in[4 * x + 1], in[4 * x]);
                // Gathered over the whole picture, because a single zero byte may be a truly
                // transparent pixel; only when all are zero is alpha taken as unused.
                anyAlpha |= in[4 * x + 3] != 0;
            }
        }
    }
    // Most writers leave the fourth byte of plain 32-bit pixels at 0: such a picture is opaque.
    if (bits == 32 && !anyAlpha)
        for (std::uint32_t& p : image.Pixels)
            p |= 0xFF000000u;
    return image;
}

void Put16(std::string& out, std::uint32_t v) {
    out += char(v & 255);
    out += char(v >> 8 & 255);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

// Looks at the first bytes only, so a match does not promise a whole file; the decoder chosen by
// it does the checking. Input shorter than a signature does not match it.
ImageFormat DetectImageFormat(std::string_view bytes) {
    if (bytes.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) return ImageFormat::Png;
    if (bytes.starts_with("\xFF\xD8\xFF")) return ImageFormat::Jpeg;
    if (bytes.starts_with("BM")) return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

Image LoadImageFromMemory(std::string_view bytes, std::string* error) {
    return LoadImageFromMemory(bytes, DecodeOptions{}, error);
}

// Picks the decoder by content and then applies whatever options the decoder did not. *error is
// written only on failure, so a success leaves the caller's text as it was.
Image LoadImageFromMemory(std::string_view bytes, const DecodeOptions& options, std::string* error) {
    std::string reason;
    Image image;
    // libpng delivers either order and opaque pixels as it goes; the other decoders give Bgra
    // with alpha, seen to after.
    bool turn = options.Order != PixelOrder::Bgra, opaque = options.Opaque;
    switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png: {
        PngReadState state;
        state.Bytes = bytes;
        // DecodePng has applied both options itself, and a second swap would undo the first.
        turn = opaque = false;
        if (DecodePng(state, options))
            image = std::move(state.Picture);
        else
            reason = std::string("damaged PNG: ") + state.Message;
        break;
    }
    case ImageFormat::Jpeg: {
        JpegReadState state;
        if (DecodeJpeg(state, bytes))
            image = std::move(state.Picture);
        else
            reason = std::string("damaged JPEG: ") + state.Message;
        break;
    }
    case ImageFormat::Bmp:
        image = DecodeBmp(bytes, reason);
        break;
    case ImageFormat::Unknown:
        reason = bytes.empty() ? "the file is empty" : "not a PNG, JPEG or BMP picture";
        break;
    }
    if (image.Empty() && reason.empty()) reason = "no picture";
    if (!image.Empty()) {
        if (turn) SwapRedAndBlue(image);
        if (opaque) MakeOpaque(image.Pixels.data(), image.Pixels.size());
        return image;
    }
    if (error)
        *error = reason;
    else
        Warning("cannot decode picture: " + reason);
    return {};
}

Image LoadImage(const std::string& path, std::string* error) {
    return LoadImage(path, DecodeOptions{}, error);
}

// The decoder is always given a place for its reason, so it does not warn on its own. A failure
// then yields one warning, which names the path.
Image LoadImage(const std::string& path, const DecodeOptions& options, std::string* error) {
    std::string reason;
    auto bytes = ReadFileBytes(path, &reason);
    Image image = bytes ? LoadImageFromMemory(*bytes, options, &reason) : Image{};
    if (image.Empty()) {
        if (error)
            *error = reason;
        else
            Warning("cannot load " + path + ": " + reason);
    }
    return image;
}

void SwapRedAndBlue(Image& picture) {
    // 0x80112233 keeps 0x80002200, 0x11 moves to the bottom and 0x33 to the third byte:
    // 0x80332211.
    for (std::uint32_t& p : picture.Pixels)
        p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
}

std::string EncodeBmp(const Image& image, BmpFormat format) {
    if (image.Empty()) return {};
    const bool grey = format == BmpFormat::Grey8;
    // Rounded up to a multiple of 4: a width of 5 gives 15 bytes padded to 16 in colour, and 5
    // padded to 8 in grey.
    const std::uint32_t stride = (static_cast<std::uint32_t>(image.Width) * (grey ? 1 : 3) + 3) & ~3u;
    const std::uint32_t paletteSize = grey ? 256 * 4 : 0;
    const std::uint32_t dataOffset = 14 + 40 + paletteSize;
    const std::uint32_t dataSize = stride * static_cast<std::uint32_t>(image.Height);
    std::string out;
    // The final size is known beforehand, so the string does not grow while rows are added.
    out.reserve(dataOffset + dataSize);
    out += "BM";
    Put32(out, dataOffset + dataSize);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image.Width));
    Put32(out, static_cast<std::uint32_t>(image.Height)); // positive: rows from the bottom
    Put16(out, 1);
    Put16(out, grey ? 8 : 24);
    Put32(out, 0); // no compression
    Put32(out, dataSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, grey ? 256 : 0);
    Put32(out, 0);
    // Entry v is the grey (v, v, v) with a zero fourth byte, such as 0x808080 for 128. A pixel's
    // index is thus its intensity. The colour format has no palette and skips this.
    for (std::uint32_t v = 0; v < paletteSize / 4; ++v)
        Put32(out, v * 0x010101u);
    for (int y = image.Height - 1; y >= 0; --y) {
        const std::uint32_t* row = image.Row(y);
        // Remembers where the row begins, so that the resize after it can pad the row to stride
        // with zeros.
        std::size_t start = out.size();
        for (int x = 0; x < image.Width; ++x) {
            if (grey) {
                out += char(IntensityOf(row[x]));
            } else {
                out += char(BlueOf(row[x]));
                out += char(GreenOf(row[x]));
                out += char(RedOf(row[x]));
            }
        }
        out.resize(start + stride, '\0');
    }
    return out;
}

std::string EncodePng(const Image& image) {
    if (image.Empty()) return {};
    PngWriteState state;
    state.Rows.resize(static_cast<std::size_t>(image.Height));
    // libpng's row type is not const, hence the cast; the rows are only read.
    for (int y = 0; y < image.Height; ++y)
        state.Rows[y] = reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(image.Row(y)));
    if (!WritePng(image, state)) {
        Warning(std::string("cannot encode PNG: ") + state.Message);
        return {};
    }
    // A member is not moved implicitly on return, so without std::move the whole file would be
    // copied.
    return std::move(state.Bytes);
}

std::string EncodeJpeg(const Image& image, int quality) {
    if (image.Empty()) return {};
    JpegWriteState state;
    // Out-of-range qualities are pulled in: 0 becomes 1 and 150 becomes 100.
    const bool ok = WriteJpeg(image, std::clamp(quality, 1, 100), state);
    std::string bytes;
    // Copied before the buffer is freed. Size is final only once jpeg_finish_compress has run,
    // hence the test of ok.
    if (ok && state.Buffer) bytes.assign(reinterpret_cast<const char*>(state.Buffer), state.Size);
    std::free(state.Buffer); // libjpeg allocates the memory destination with malloc
    if (!ok) Warning(std::string("cannot encode JPEG: ") + state.Message);
    return bytes;
}

namespace {

bool SaveBytes(const std::string& path, const std::string& bytes, std::string* error) {
    // Stays the reason when there are no bytes, since WriteFileAtomic is then not called and no
    // file is touched. An encoder that failed also arrives here as empty bytes; its own reason has
    // gone to Warning.
    std::string reason = "empty picture";
    if (!bytes.empty() && WriteFileAtomic(path, bytes, &reason)) return true;
    if (error)
        *error = reason;
    else
        Warning("cannot write " + path + ": " + reason);
    return false;
}

} // namespace

// Like the two below, encodes the whole file in memory first, so a picture that cannot be encoded
// leaves an existing file alone.
bool SaveBmp(const std::string& path, const Image& image, BmpFormat format, std::string* error) {
    return SaveBytes(path, EncodeBmp(image, format), error);
}

bool SavePng(const std::string& path, const Image& image, std::string* error) {
    return SaveBytes(path, EncodePng(image), error);
}

bool SaveJpeg(const std::string& path, const Image& image, int quality, std::string* error) {
    return SaveBytes(path, EncodeJpeg(image, quality), error);
}

} // namespace plat
