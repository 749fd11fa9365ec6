// Text helpers on UTF-8 strings. Upper-casing covers ASCII and the Latin-1 letters, which is
// what asset names, section names and file names in the game use.
#include "plat/strings.h"

namespace plat {

std::string UpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 0x20);
            continue;
        }
        // U+00E0..U+00FF are 0xC3 0xA0..0xBF; their capitals sit 0x20 lower, except ÷ (no
        // letter) and ÿ, whose capital Ÿ is U+0178. ß (0xC3 0x9F) is below the range.
        unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
            out += static_cast<char>(c);
            out += static_cast<char>(next - 0x20);
            ++i;
        } else if (c == 0xC3 && next == 0xBF) {
            out += "\xC5\xB8";
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return UpperCase(a) == UpperCase(b);
}

std::string_view Trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out += text.substr(pos, hit - pos);
        out += to;
    }
    out += text.substr(pos);
    return out;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(separator, pos)) != std::string_view::npos; pos = hit + 1)
        fields.emplace_back(text.substr(pos, hit - pos));
    fields.emplace_back(text.substr(pos));
    return fields;
}

} // namespace plat
