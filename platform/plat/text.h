// Fonts and text for both drawing back ends: TrueType faces opened from a file or found by
// family name, strings rendered into pictures, a bounded cache so that text which stays the
// same is not rendered again each frame, and the placement rules of the game's text calls.
#pragma once
#include "plat/image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace plat {

struct Point {
    int X = 0, Y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int Width = 0, Height = 0;
    bool operator==(const Size&) const = default;
};

// ---- Fonts -------------------------------------------------------------------------------

enum FontStyle : unsigned { Regular = 0, Bold = 1, Italic = 2, Underline = 4 };

// One face at one character height in pixels (the em height, as a negative Windows font
// height gives it). A font that could not be opened is empty: it measures nothing and
// renders nothing, and the reason went to plat::Warning once.
class Font {
public:
    Font();
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // A TTF/OTF file (the name's extension does not matter).
    static Font FromFile(const std::string& path, int pixelHeight, unsigned style = Regular);
    // A family as the system knows it, found with FindFontFile.
    static Font FromFamily(std::string_view family, int pixelHeight, unsigned style = Regular);

    explicit operator bool() const { return face_ != nullptr; }
    // Unique for the run, also after the font is gone: the cache key of its rendered strings.
    std::uint64_t Id() const { return id_; }
    // The file's name (or the family asked for), height and style, as test records show it.
    const std::string& Description() const { return description_; }
    int PixelHeight() const { return pixelHeight_; }

    // The size of the picture Render gives for text ({0, 0} for empty text or an empty font).
    Size Measure(std::string_view text) const;
    // text (UTF-8, one line) in colour's RGB on a transparent picture, glyph edges as alpha.
    Image Render(std::string_view text, std::uint32_t colour) const;

private:
    static Font Open(const std::string& file, int index, int pixelHeight, unsigned style,
                     std::string description);

    struct Face;
    std::unique_ptr<Face> face_;
    std::uint64_t id_ = 0;
    std::string description_;
    int pixelHeight_ = 0;
};

// The font file fontconfig picks for family with that weight and slant. The Windows families
// the game names are first replaced by free ones ("Lucida Sans" by "Sans", "Comic Sans MS" by
// "Comic Neue", "Times New Roman" by "Liberation Serif"). When fontconfig finds nothing the
// result is Debian's DejaVu Sans, and "" if that is missing too.
std::string FindFontFile(std::string_view family, bool bold = false, bool italic = false);

// ---- Placement ---------------------------------------------------------------------------

// How a text stands to its reference point: starting there, ending there or centred on it,
// with its top at the point's y (the Windows text-align values 0, 2 and 6).
enum class TextAlign { Left, Right, Centre };

// Top-left corner of a text of the given size placed at (x, y) with that alignment.
Point AlignText(Size text, int x, int y, TextAlign align);

// Top-left corner of a text centred across rect, its top on the rect's top.
Point CentreInRect(Size text, const Rect& rect);

// ---- Cache -------------------------------------------------------------------------------

struct TextKey {
    std::uint64_t FontId = 0;
    std::uint32_t Colour = 0; // RGB only
    std::string Text;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& key) const;
};

// Rendered strings by (font, colour, text), the least recently used dropped first once
// capacity entries are held. T is what a back end keeps per string (a picture, a texture).
template <class T>
class TextCache {
public:
    explicit TextCache(std::size_t capacity = 256) : capacity_(capacity < 1 ? 1 : capacity) {}

    // The entry for key; make(key) builds it on a miss.
    T& Get(const TextKey& key, const std::function<T(const TextKey&)>& make) {
        if (auto it = index_.find(key); it != index_.end()) {
            entries_.splice(entries_.begin(), entries_, it->second);
            return it->second->second;
        }
        ++misses_;
        if (entries_.size() >= capacity_) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        entries_.emplace_front(key, make(key));
        index_.emplace(key, entries_.begin());
        return entries_.front().second;
    }

    void Clear() {
        index_.clear();
        entries_.clear();
    }
    std::size_t Count() const { return entries_.size(); }
    std::size_t Misses() const { return misses_; } // strings rendered since construction

private:
    using Entry = std::pair<TextKey, T>;
    std::size_t capacity_;
    std::size_t misses_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<TextKey, typename std::list<Entry>::iterator, TextKeyHash> index_;
};

// The software back end's strings as pictures.
class TextImageCache {
public:
    explicit TextImageCache(std::size_t capacity = 256) : cache_(capacity) {}
    // The picture of text in font and colour; empty for empty text or an empty font.
    const Image& Get(const Font& font, std::string_view text, std::uint32_t colour);
    void Clear() { cache_.Clear(); }
    std::size_t Misses() const { return cache_.Misses(); }

private:
    TextCache<Image> cache_;
};

} // namespace plat
