// Line lists and the game's table text files (";" fields, "§§" for a line break in a field).
// Reads accept CR LF, LF or CR; a final line break adds no line; writes use CR LF.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Splits text into lines. Empty text gives no lines; a leading UTF-8 byte-order mark is dropped.
std::vector<std::string> SplitLines(std::string_view text);

// Whether bytes can be a text file: no NUL byte, and control characters other than tab, line
// and page breaks at most one in 32 bytes (binary garbage has about one in eight).
bool LooksLikeText(std::string_view bytes);

// The file's lines, or nothing (with the reason in *error) when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& path, std::string* error = nullptr);

// The lines with CR LF after each, as the game's text files hold them.
std::string JoinLines(const std::vector<std::string>& lines);

// Writes the lines with CR LF after each, through a temporary file.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);

} // namespace plat
