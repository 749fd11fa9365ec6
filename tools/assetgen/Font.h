// Text as outlines: glyphs of a font file (through FreeType, unhinted) become polygons that
// the rasteriser fills like any other shape, so captions get the same anti-aliasing,
// gradients and strokes as the pictures around them.
#pragma once
#include "tools/assetgen/Geometry.h"

#include <map>
#include <memory>
#include <string>

namespace assetgen {

class Font {
public:
    // An empty pointer (and the reason in *error) when the file is no usable font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The UTF-8 text at the given pixel size, its baseline starting at (0, 0), y downward.
    Outline Layout(const std::string& text, double size, double letterSpacing = 0);
    double Advance(const std::string& text, double size, double letterSpacing = 0);
    double Ascent(double size) const; // above the baseline, positive
    double CapHeight(double size);    // height of "H"

private:
    struct Glyph {
        Outline Shape; // in font units, y upward
        double Advance = 0;
    };
    Font() = default;
    const Glyph& GlyphOf(unsigned codepoint);
    double Kerning(unsigned left, unsigned right) const;

    struct Face;
    std::unique_ptr<Face> face_;
    double unitsPerEm_ = 1000;
    std::map<unsigned, Glyph> glyphs_;
};

// Code points of UTF-8 text; an invalid byte stands for itself (Latin-1).
std::u32string DecodeUtf8(const std::string& text);

} // namespace assetgen
