// FreeType reads the glyph outlines in font units (no scaling, no hinting); the curves are
// flattened here at the size they are drawn, so small captions stay smooth.
#include "tools/assetgen/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace assetgen {

// Turns text into outlines measured in pixels. Each character's glyph is decomposed once, through
// the callbacks below, into contours in font units and kept in glyphs_, so later uses skip
// FreeType. Layout and Advance both walk the decoded text with a pen, adding kerning and spacing
// and scaling by size / unitsPerEm_; the two must stay in step, or measured widths will not match
// the drawn text. Face holds the FreeType handles and releases them with the font.
struct Font::Face {
    FT_Library Library = nullptr;
    FT_Face Handle = nullptr;
    ~Face() {
        // A face belongs to its library, so it goes first; in the other order Handle would point
        // at freed memory.
        if (Handle) FT_Done_Face(Handle);
        if (Library) FT_Done_FreeType(Library);
    }
};

namespace {

// Glyph outlines are flattened once, at a size fine enough for the largest captions.
constexpr double FlattenScale = 0.2;

struct Decomposer {
    Outline* Out;
    Point Last;
};

Point ToPoint(const FT_Vector* v) {
    return {static_cast<double>(v->x), static_cast<double>(v->y)};
}

// Opens a new contour. The other callbacks append to the last contour, so they rely on a move
// coming first. Returning 0 tells FreeType to go on.
int MoveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->Out->Contours.emplace_back().push_back(ToPoint(to));
    d->Last = ToPoint(to);
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->Out->Contours.back().push_back(ToPoint(to));
    d->Last = ToPoint(to);
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    AppendQuadratic(d->Out->Contours.back(), ToPoint(control), ToPoint(to), FlattenScale);
    d->Last = ToPoint(to);
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    AppendCubic(d->Out->Contours.back(), ToPoint(c1), ToPoint(c2), ToPoint(to), FlattenScale);
    d->Last = ToPoint(to);
    return 0;
}

} // namespace

// The lead byte tells how many continuation bytes follow, each adding six bits: C3 A9 gives 3,
// then 3 << 6 | 0x29 = 0xE9. A stray continuation byte (80 to BF) gets extra = -1 and so counts as
// invalid.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && c < 0xC0) extra = -1;
        char32_t cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
        bool ok = extra >= 0 && i + extra < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (n & 63);
        }
        // Only this one byte is consumed, so the bytes after a broken sequence are decoded afresh.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// On a failure the half-built font is destroyed on return, and Face frees just the handles that
// were opened.
std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::unique_ptr<Font> font(new Font());
    font->face_ = std::make_unique<Face>();
    if (FT_Init_FreeType(&font->face_->Library) != 0) {
        if (error) *error = "cannot start FreeType";
        return nullptr;
    }
    if (FT_New_Face(font->face_->Library, path.c_str(), 0, &font->face_->Handle) != 0) {
        if (error) *error = "not a font file this generator can read";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(font->face_->Handle)) {
        if (error) *error = "the font has no outlines";
        return nullptr;
    }
    font->unitsPerEm_ = font->face_->Handle->units_per_EM;
    return font;
}

Font::~Font() = default;

// A glyph that fails to load is stored too, empty and with no advance, so it is not tried again.
// The returned reference stays valid while the map grows.
const Font::Glyph& Font::GlyphOf(unsigned cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = face_->Handle;
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        g.Advance = static_cast<double>(face->glyph->advance.x);
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Funcs funcs{};
            funcs.move_to = MoveTo;
            funcs.line_to = LineTo;
            funcs.conic_to = ConicTo;
            funcs.cubic_to = CubicTo;
            Decomposer d{&g.Shape, {}};
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
        }
    }
    return glyphs_.emplace(cp, std::move(g)).first->second;
}

double Font::Kerning(unsigned left, unsigned right) const {
    FT_Face face = face_->Handle;
    if (!FT_HAS_KERNING(face)) return 0;
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNSCALED,
                   &k);
    return static_cast<double>(k.x);
}

Outline Font::Layout(const std::string& text, double size, double spacing) {
    Outline out;
    const double k = size / unitsPerEm_;
    double pen = 0;
    unsigned previous = 0;
    for (char32_t cp : DecodeUtf8(text)) {
        // Kerning shifts this glyph against the one before it, so it is added before placing. At
        // size 20 with 1000 units per em, k is 0.02 and an advance of 600 moves the pen 12 pixels.
        if (previous) pen += Kerning(previous, cp) * k;
        const Glyph& g = GlyphOf(cp);
        // Font units have y upward; the picture has it downward.
        out.Append(g.Shape.Transformed({k, 0, 0, -k, pen, 0}));
        pen += g.Advance * k + spacing;
        previous = cp;
    }
    return out;
}

double Font::Advance(const std::string& text, double size, double spacing) {
    const double k = size / unitsPerEm_;
    double pen = 0;
    unsigned previous = 0;
    bool first = true;
    for (char32_t cp : DecodeUtf8(text)) {
        if (previous) pen += Kerning(previous, cp) * k;
        // Spacing counts between glyphs only: three glyphs get two gaps.
        pen += GlyphOf(cp).Advance * k + (first ? 0 : spacing);
        first = false;
        previous = cp;
    }
    return pen;
}

double Font::Ascent(double size) const {
    return face_->Handle->ascender * size / unitsPerEm_;
}

double Font::CapHeight(double size) {
    // In font units y runs upward, so Bottom, the largest y, is the top of the H: 700 of 1000
    // units at size 20 gives 14 pixels. If the outline is empty, 0.7 of the ascent stands in.
    const Bounds b = BoundsOf(GlyphOf('H').Shape);
    return b.Valid ? b.Bottom * size / unitsPerEm_ : Ascent(size) * 0.7;
}

} // namespace assetgen
