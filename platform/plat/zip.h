// ZIP archives through libzip: the dialog table and the save games. Stored and deflated
// members are read; members are written deflated. Member names with folder parts ("/", "\",
// "..") are refused. Every read names the largest member its caller accepts: a small archive
// can unpack to gigabytes.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

bool IsZipData(const std::string& bytes);   // starts with a local file header

// The member's bytes; name compared case-insensitively, must have no folder part. Nothing
// (and *error) when the member unpacks to more than maxSize bytes: reading stops there,
// whatever the archive declares. The file variant also refuses, unread, an archive file
// larger than maxSize + ArchiveOverhead.
constexpr std::size_t ArchiveOverhead = 64 * 1024;
std::optional<std::string> ReadZipMember(const std::string& archivePath, const std::string& memberName,
                                         std::size_t maxSize, std::string* error = nullptr);
std::optional<std::string> ReadZipMemberFromMemory(const std::string& archiveBytes,
                                                   const std::string& memberName, std::size_t maxSize,
                                                   std::string* error = nullptr);
std::vector<std::string> ListZipMembers(const std::string& archivePath);

using ZipMember = std::pair<std::string, std::string>;   // name, bytes
// The bytes of a new archive of the members, or nothing (and *error). With fixedTime the
// members are dated 1980-01-01 00:00 instead of now, so the same members always give the
// same bytes.
std::optional<std::string> MakeZip(const std::vector<ZipMember>& members, std::string* error = nullptr,
                                   bool fixedTime = false);
// Writes a new archive through WriteFileAtomic: flushed to disk before it replaces the old one.
bool WriteZip(const std::string& archivePath, const std::vector<ZipMember>& members, std::string* error = nullptr,
              bool fixedTime = false);

} // namespace plat
