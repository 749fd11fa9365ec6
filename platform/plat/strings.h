// Text helpers shared by the engine and the tools. Text is UTF-8 everywhere.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Upper-cases a-z and the Latin-1 letters (ä ö ü à é ... and ÿ); ß stays as it is.
// Invalid UTF-8 bytes are kept unchanged.
std::string UpperCase(std::string_view text);

// Case-insensitive equality under the same folding as UpperCase.
bool SameText(std::string_view a, std::string_view b);

std::string_view Trim(std::string_view text);   // blanks and tabs at both ends
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// n separators give n + 1 fields; empty text gives one empty field.
std::vector<std::string> Split(std::string_view text, char separator);

} // namespace plat
