// Fonts through SDL2_ttf (FreeType), system fonts through fontconfig. The Windows fonts the
// game asks for are not on a Debian system; the free families that come closest stand in.
#include "plat/text.h"

#include "plat/log.h"
#include "plat/paths.h"
#include "plat/strings.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstring>
#include <filesystem>

namespace plat {

namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The static initialiser runs once per process, so a failed start is reported a single time and
// not tried again; fonts opened after it come out empty.
bool TtfReady() {
    static const bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Warning(std::string("fonts are not available: ") + TTF_GetError());
        return false;
    }();
    return ready;
}

// Counting starts at 1, which leaves 0 to default-constructed fonts; the atomic keeps ids distinct
// when fonts are opened on several threads.
std::uint64_t NextFontId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Bits are tested in a fixed order, so style 5 (Bold and Underline) always gives " bold
// underline".
std::string StyleSuffix(unsigned style) {
    std::string s;
    if (style & Bold) s += " bold";
    if (style & Italic) s += " italic";
    if (style & Underline) s += " underline";
    return s;
}

int TtfStyle(unsigned style) {
    return (style & Bold ? TTF_STYLE_BOLD : 0) | (style & Italic ? TTF_STYLE_ITALIC : 0) |
           (style & Underline ? TTF_STYLE_UNDERLINE : 0);
}

// The result points either at a literal or into the caller's own text, so it must not outlive
// family; the upper-cased copy serves only the comparison.
std::string_view FreeFamilyFor(std::string_view family) {
    struct Substitute {
        const char* Windows;
        const char* Free;
    };
    static constexpr Substitute substitutes[] = {
        {"LUCIDA SANS", "Sans"},
        {"COMIC SANS MS", "Comic Neue"},
        {"TIMES NEW ROMAN", "Liberation Serif"},
    };
    const std::string upper = UpperCase(family);
    for (const auto& s : substitutes)
        if (upper == s.Windows) return s.Free;
    return family;
}

// An empty File means that nothing usable was found. The two flags describe the face chosen, not
// the one asked for, and FromFamily compares them with the request.
struct FontMatch {
    std::string File;
    int Index = 0;
    bool Bold = false;   // the face itself is bold
    bool Italic = false; // the face itself slants
};

// Fontconfig answers with the nearest font it has, which may differ in family, weight or slant;
// the real weight and slant are therefore read back from the match.
FontMatch MatchFont(std::string_view family, bool bold, bool italic) {
    FontMatch found;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        const std::string name(FreeFamilyFor(family));
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        // Both substitutions must come before FcFontMatch: the first applies the configured
        // aliases and rules, the second fills in properties still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* file = nullptr;
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                // file points into match's own storage, so the name is copied before the pattern
                // is destroyed.
                found.File = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.Index = index;
                // Anything at least as heavy as bold counts as bold; a semi-bold face stays below
                // the limit and still gets synthetic bold when bold was asked for.
                if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
                    found.Bold = weight >= FC_WEIGHT_BOLD;
                if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
                    found.Italic = slant != FC_SLANT_ROMAN;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    std::error_code ec;
    if (found.File.empty() || !std::filesystem::is_regular_file(found.File, ec)) {
        // Resetting everything also clears the index and style flags of the rejected match, so the
        // fallback counts as a plain face and FromFamily adds the styles requested.
        found = {};
        if (std::filesystem::is_regular_file(kFallbackFont, ec)) found.File = kFallbackFont;
    }
    return found;
}

} // namespace

// Owns the SDL_ttf handle and closes it once; defining it here keeps SDL_ttf out of the header.
struct Font::Face {
    TTF_Font* Ttf = nullptr;
    ~Face() { TTF_CloseFont(Ttf); }
};

// These are defaulted here, not in the header, because unique_ptr needs the complete Face to
// destroy it.
Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

// Id, height and description are set before the first early return, so even an empty font can be
// identified. An empty file name returns without a warning, since FromFamily has already given
// one.
Font Font::Open(const std::string& file, int index, int pixelHeight, unsigned style,
                std::string description) {
    Font font;
    font.id_ = NextFontId();
    font.pixelHeight_ = pixelHeight;
    font.description_ = std::move(description);
    if (file.empty() || !TtfReady()) return font;
    if (pixelHeight < 1) {
        Warning("font \"" + file + "\": height " + std::to_string(pixelHeight) + " is no size");
        return font;
    }
    TTF_Font* ttf = TTF_OpenFontIndex(file.c_str(), pixelHeight, index);
    if (!ttf) {
        Warning("font \"" + file + "\" could not be opened: " + TTF_GetError());
        return font;
    }
    TTF_SetFontStyle(ttf, TtfStyle(style));
    font.face_ = std::make_unique<Face>();
    font.face_->Ttf = ttf;
    return font;
}

Font Font::FromFile(const std::string& path, int pixelHeight, unsigned style) {
    return Open(path, 0, pixelHeight, style,
                FileNamePart(path) + " " + std::to_string(pixelHeight) + StyleSuffix(style));
}

Font Font::FromFamily(std::string_view family, int pixelHeight, unsigned style) {
    std::string description = std::string(family) + " " + std::to_string(pixelHeight) + StyleSuffix(style);
    const FontMatch match = MatchFont(family, style & Bold, style & Italic);
    if (match.File.empty()) {
        Warning("no font file found for \"" + std::string(family) + "\"");
        return Open("", 0, pixelHeight, style, std::move(description));
    }
    // FreeType draws only what the chosen face lacks (a bold face is not made bolder).
    unsigned synthetic = style & Underline;
    // With Bold and Underline requested (5), a face that is already bold gets only Underline (4),
    // while a regular face gets both (5).
    if ((style & Bold) && !match.Bold) synthetic |= Bold;
    if ((style & Italic) && !match.Italic) synthetic |= Italic;
    return Open(match.File, match.Index, pixelHeight, synthetic, std::move(description));
}

// The view need not end in a zero byte, hence the string copy for SDL_ttf. A failed measurement
// looks the same as empty text.
Size Font::Measure(std::string_view text) const {
    if (!face_ || text.empty()) return {};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(face_->Ttf, std::string(text).c_str(), &w, &h) != 0) return {};
    return {w, h};
}

// The top byte of colour plays no part: the text is drawn fully opaque, and only glyph coverage
// sets the alpha. Each failure returns an empty picture.
Image Font::Render(std::string_view text, std::uint32_t colour) const {
    Image image;
    if (!face_ || text.empty()) return image;
    const SDL_Color fg{Uint8(RedOf(colour)), Uint8(GreenOf(colour)), Uint8(BlueOf(colour)), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face_->Ttf, std::string(text).c_str(), fg);
    if (!rendered) {
        Warning("text \"" + std::string(text) + "\" could not be drawn in " + description_ + ": " +
                TTF_GetError());
        return image;
    }
    // 0xAARRGGBB in a uint32 is SDL's ARGB8888; convert anything else first.
    SDL_Surface* surface = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                               ? rendered
                               : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    if (surface && SDL_LockSurface(surface) == 0) {
        image.Width = surface->w;
        image.Height = surface->h;
        image.Pixels.resize(static_cast<std::size_t>(surface->w) * surface->h);
        // Rows are copied one by one because a surface's pitch may exceed its width times four
        // bytes.
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(image.Row(y),
                        static_cast<const char*>(surface->pixels) + std::size_t(y) * surface->pitch,
                        std::size_t(surface->w) * 4);
        SDL_UnlockSurface(surface);
    }
    // Without a conversion both pointers name the same surface, which must be freed only once.
    if (surface != rendered) SDL_FreeSurface(surface);
    SDL_FreeSurface(rendered);
    return image;
}

// Only the path is passed on; the face index inside a font collection is dropped, so FromFamily
// calls MatchFont itself.
std::string FindFontFile(std::string_view family, bool bold, bool italic) {
    return MatchFont(family, bold, italic).File;
}

// For a text 51 wide at x = 100, Right gives 49 and Centre gives 75, as the half is rounded down
// to 25.
Point AlignText(Size text, int x, int y, TextAlign align) {
    switch (align) {
    case TextAlign::Right:
        return {x - text.Width, y};
    case TextAlign::Centre:
        return {x - text.Width / 2, y};
    case TextAlign::Left:
        break;
    }
    return {x, y};
}

// A text wider than the rectangle sticks out on both sides: 120 in a width of 100 starts 10 left
// of the edge.
Point CentreInRect(Size text, const Rect& rect) {
    return {rect.Left + (rect.Width() - text.Width) / 2, rect.Top};
}

// Covers the same three fields as TextKey's equality, so equal keys hash alike; the shifts make
// the result depend on the order of mixing.
std::size_t TextKeyHash::operator()(const TextKey& key) const {
    std::size_t h = std::hash<std::string>{}(key.Text);
    h ^= std::hash<std::uint64_t>{}(key.FontId) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<std::uint32_t>{}(key.Colour) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The reference points into the cache's list and holds until that entry is evicted by a later miss
// or Clear runs; copy the picture to keep it longer.
const Image& TextImageCache::Get(const Font& font, std::string_view text, std::uint32_t colour) {
    static const Image empty;
    if (!font || text.empty()) return empty;
    // Masking lets 0xFF102030 and 0x00102030 share one entry. A failed rendering is stored too, as
    // an empty picture, so its warning does not return while the entry stays.
    return cache_.Get({font.Id(), colour & 0xFFFFFFu, std::string(text)},
                      [&](const TextKey&) { return font.Render(text, colour); });
}

} // namespace plat
