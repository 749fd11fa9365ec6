// Strict number parsing: a value or nothing, never an exception.
// Surrounding blanks are allowed; anything else that is not part of the number fails.
#pragma once
#include <optional>
#include <string_view>

namespace plat {

std::optional<int> ParseInt(std::string_view text);        // [+-]digits, must fit in 32 bits
std::optional<double> ParseDouble(std::string_view text);  // decimal with '.', optional exponent; finite only

// The number, or fallback when the text is not one.
int IntOr(std::string_view text, int fallback);

} // namespace plat
