// Line lists as the engine's tables and logs use them. Files may come from any editor, so
// reads take every line-end style; writes use CR LF like the files the game ships with.
#include "plat/textfile.h"

#include "plat/files.h"

namespace plat {

std::vector<std::string> SplitLines(std::string_view text) {
    // Editors on other systems may put a byte-order mark in front; it is no part of line 1.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path, std::string* error) {
    auto bytes = ReadFileBytes(path, error);
    if (!bytes) return std::nullopt;
    return SplitLines(*bytes);
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    return WriteFileAtomic(path, JoinLines(lines), error);
}

bool LooksLikeText(std::string_view bytes) {
    std::size_t controls = 0;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0) return false;
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A) || u == 0x7F) ++controls;
    }
    return controls * 32 <= bytes.size();
}

} // namespace plat
