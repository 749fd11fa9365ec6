// The credits list: one entry a line of credits.txt, checked against the counts the scroll is
// laid out for (entries, headings, plain lines, spacers).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace credits {

// A heading starts with the degree sign (UTF-8); the drawing removes it.
inline constexpr std::string_view HeadingMark = "\xC2\xB0";

struct TCounts {
    int Lines = 0, Headings = 0, Plain = 0, Empty = 0;
    bool operator==(const TCounts&) const = default;
};

// The counts the credits are laid out for.
inline constexpr TCounts Expected{194, 42, 120, 32};

TCounts Count(const std::vector<std::string>& lines);

// Splits the text into its lines (LF or CR LF; a last line without an end counts), checks each
// line and the counts. Errors are "file:line: message" (line 0 for the file as a whole).
std::vector<std::string> ParseCredits(std::string_view text, const std::string& file,
                                      std::vector<std::string>& errors);

} // namespace credits
