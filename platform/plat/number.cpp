// The one strict way to turn text into numbers. Table cells and INI values come from files
// that people edit, so a value is taken only when the whole field is a number.
#include "plat/number.h"

#include "plat/strings.h"

#include <charconv>
#include <cmath>

namespace plat {

namespace {
// from_chars takes no leading '+'; accept one, but not "+-1".
std::string_view Prepare(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return {};
    }
    return text;
}

template <typename T, typename... Format>
std::optional<T> Parse(std::string_view text, Format... format) {
    text = Prepare(text);
    if (text.empty()) return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, format...);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
} // namespace

std::optional<int> ParseInt(std::string_view text) {
    return Parse<int>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    auto value = Parse<double>(text, std::chars_format::general);
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

int IntOr(std::string_view text, int fallback) {
    return ParseInt(text).value_or(fallback);
}

} // namespace plat
