// ZIP archives through libzip: the dialog table and the save games. Stored and deflated
// members are read; members are written deflated. Member names with folder parts ("/", "\",
// "..") are refused.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

bool IsZipData(const std::string& bytes);   // starts with a local file header

// The member's bytes; name compared case-insensitively, must have no folder part.
std::optional<std::string> ReadZipMember(const std::string& archivePath, const std::string& memberName,
                                         std::string* error = nullptr);
std::optional<std::string> ReadZipMemberFromMemory(const std::string& archiveBytes, const std::string& memberName,
                                                   std::string* error = nullptr);
std::vector<std::string> ListZipMembers(const std::string& archivePath);

using ZipMember = std::pair<std::string, std::string>;   // name, bytes
// Writes a new archive through a temporary file and rename. With fixedTime the members are
// dated 1980-01-01 00:00 instead of now, so the same members always give the same bytes.
bool WriteZip(const std::string& archivePath, const std::vector<ZipMember>& members, std::string* error = nullptr,
              bool fixedTime = false);

} // namespace plat
