// What the build-time tools write: C++ string literals for generated sources, and files that
// are rewritten only when their bytes change, so the build system sees no change when there is none.
#pragma once
#include <string>
#include <string_view>

namespace tools {

// text as a C++ string literal, quotes included; bytes outside printable ASCII as octal escapes.
std::string CppLiteral(std::string_view text);

enum class WriteResult { Unchanged, Written, Failed };

// Writes bytes to path (through a temporary file) unless the file already holds exactly them.
WriteResult WriteIfChanged(const std::string& path, const std::string& bytes, std::string* error = nullptr);

} // namespace tools
