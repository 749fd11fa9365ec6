// Shared by the table compiler and the packer.
#include "tools/qprlib/Output.h"

#include "plat/files.h"

#include <cstdio>
#include <filesystem>

namespace tools {

std::string CppLiteral(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Always three digits, so a digit that follows is not taken into the escape.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    out += '"';
    return out;
}

WriteResult WriteIfChanged(const std::string& path, const std::string& bytes, std::string* error) {
    std::error_code ec;
    // Comparing sizes first spares reading large assets that plainly changed.
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size == bytes.size()) {
        std::optional<std::string> old = plat::ReadFileBytes(path);
        if (old && *old == bytes) return WriteResult::Unchanged;
    }
    return plat::WriteFileAtomic(path, bytes, error) ? WriteResult::Written : WriteResult::Failed;
}

} // namespace tools
