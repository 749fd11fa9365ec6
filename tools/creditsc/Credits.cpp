/*
 * Splits the credits text into lines, reports the bad ones and compares the tally with the fixed
 * layout. ParseCredits checks encoding, length and control characters in that order and stops at a
 * line's first problem, then passes the finished list to Count. Bad lines keep their place in the
 * result, so callers must look at errors before using it.
 */
#include "tools/creditsc/Credits.h"

namespace credits {

namespace {

// Longer than any line the scroll can show in its half of the screen.
constexpr std::size_t MaxLineBytes = 200;

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of bytes that follow: 0xC2 gives 1. A stray continuation
        // byte gives -1.
        const int n = c < 0x80                  ? 0
                      : (c >= 0xC2 && c < 0xE0) ? 1
                      : (c & 0xF0) == 0xE0      ? 2
                      : (c >= 0xF0 && c < 0xF5) ? 3
                                                : -1;
        // Rejects a sequence cut off by the end of the line: a lone 0xC2 has i + n = 1, which is
        // not below size 1.
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

} // namespace

TCounts Count(const std::vector<std::string>& lines) {
    TCounts c;
    for (const std::string& l : lines) {
        ++c.Lines;
        if (l.empty())
            ++c.Empty;
        else if (l.starts_with(HeadingMark))
            ++c.Headings;
        else
            ++c.Plain;
    }
    return c;
}

std::vector<std::string> ParseCredits(std::string_view text, const std::string& file,
                                      std::vector<std::string>& errors) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line end adds no empty line, but "a\n\nb" yields three.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Numbering relies on every pass storing exactly one line.
        const int number = static_cast<int>(lines.size()) + 1;
        if (!ValidUtf8(line)) {
            errors.push_back(Where(file, number) + "not UTF-8 text");
            // The blanked line counts as empty, so the tally below can report a mismatch as well.
            line = {};
        } else if (line.size() > MaxLineBytes) {
            errors.push_back(Where(file, number) + "longer than " + std::to_string(MaxLineBytes) + " bytes");
        } else {
            for (const char ch : line)
                if (static_cast<unsigned char>(ch) < 0x20) {
                    errors.push_back(Where(file, number) + "holds a control character");
                    break;
                }
        }
        lines.emplace_back(line);
        start = end + 1;
    }
    const TCounts c = Count(lines);
    // The message gives both tallies, found first and expected second, so the wrong kind of line
    // can be spotted.
    if (!(c == Expected))
        errors.push_back(Where(file, 0) + std::to_string(c.Lines) + " lines (" + std::to_string(c.Headings) +
                         " headings, " + std::to_string(c.Plain) + " plain, " + std::to_string(c.Empty) +
                         " empty); the credits need " + std::to_string(Expected.Lines) + " (" +
                         std::to_string(Expected.Headings) + ", " + std::to_string(Expected.Plain) + ", " +
                         std::to_string(Expected.Empty) + ")");
    return lines;
}

} // namespace credits
