// One member of a ZIP archive in memory, through libzip. Archives come from save folders
// that players copy around, so a damaged archive is an error text, and member names are
// plain file names: a name with a folder part could point outside the archive's meaning.
#include "plat/zip.h"

#include "plat/files.h"
#include "plat/log.h"
#include "plat/strings.h"

#include <cstdint>
#include <memory>
#include <zip.h>

namespace plat {

namespace {

// Two dots are refused anywhere in the name, so "a..b" fails just as "../a" does. An empty name
// passes, which is why the callers test for that separately.
bool HasFolderPart(std::string_view name) {
    return name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The text libzip returns belongs to the error object; copying it into a string lets it outlive
// zip_error_fini, zip_fclose or zip_discard.
std::string ErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// Discarding closes an archive without writing anything back and also releases the source it was
// opened from.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The archive over bytes (which must outlive it), or nothing with the reason.
Archive OpenInMemory(const std::string& bytes, std::string* error) {
    zip_error_t zerror;
    zip_error_init(&zerror);
    // The 0 tells libzip not to free the buffer: the bytes stay the caller's and are not copied.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerror);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zerror) : nullptr;
    if (!archive) {
        SetError(error, "not a readable ZIP archive: " + ErrorText(&zerror));
        // An archive takes over its source only when opening succeeds; after a failure the source
        // is still ours to release.
        if (source) zip_source_free(source);
    }
    zip_error_fini(&zerror);
    return Archive(archive);
}

// Entries without folder parts, exact name first, else the first one that matches in any case.
std::optional<zip_uint64_t> FindMember(zip_t* archive, const std::string& name) {
    // An exact match ends the search even after a looser one: for "save.dat" among "SAVE.DAT",
    // "save.dat", index 0 is remembered but index 1 is returned.
    std::optional<zip_uint64_t> found;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry || std::string_view(entry).find_first_of("/\\") != std::string_view::npos) continue;
        if (entry == name) return static_cast<zip_uint64_t>(i);
        if (!found && SameText(entry, name)) found = static_cast<zip_uint64_t>(i);
    }
    return found;
}

std::optional<std::string> ReadMember(zip_t* archive, zip_uint64_t index, std::size_t maxSize,
                                      std::string* error) {
    const std::string tooLarge = "member larger than " + std::to_string(maxSize) + " bytes";
    // The declared size refuses an honest bomb before any work; the read below is bounded
    // anyway, since a hostile archive may declare less than it holds.
    zip_stat_t st;
    zip_stat_init(&st);
    // A failed stat or an undeclared size is no error here; opening and reading the member then
    // decide.
    if (zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > maxSize) {
        SetError(error, tooLarge);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        SetError(error, "cannot open member: " + ErrorText(zip_get_error(archive)));
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    zip_int64_t n;
    bool over = false;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        // bytes never grows beyond maxSize, so the subtraction cannot wrap, whereas adding n to
        // the size could. With maxSize 100000 and 65536 bytes gathered, 34464 more are accepted
        // and 34465 are not.
        if (static_cast<std::size_t>(n) > maxSize - bytes.size()) {
            over = true;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // The error text is taken before zip_fclose, because it lives in the open member. A negative n
    // means that reading or unpacking failed, and the part gathered so far is dropped.
    if (over)
        SetError(error, tooLarge);
    else if (n < 0)
        SetError(error, "damaged member: " + ErrorText(zip_file_get_error(file)));
    zip_fclose(file);
    if (over || n < 0) return std::nullopt;
    return bytes;
}

} // namespace

// Only the first four bytes are looked at, so true does not promise a readable archive. An archive
// without members begins with its end record and gives false, as does input shorter than four
// bytes.
bool IsZipData(const std::string& bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

std::optional<std::string> ReadZipMember(const std::string& archivePath, const std::string& memberName,
                                         std::size_t maxSize, std::string* error) {
    // The sum stops at SIZE_MAX instead of wrapping to a tiny limit; a maxSize of 1000000 gives
    // 1065536. The limit covers the whole archive, so its other members count against it too.
    const std::size_t maxArchive =
        maxSize > SIZE_MAX - ArchiveOverhead ? SIZE_MAX : maxSize + ArchiveOverhead;
    auto bytes = ReadFileBytes(archivePath, error, maxArchive);
    if (!bytes) return std::nullopt;
    return ReadZipMemberFromMemory(*bytes, memberName, maxSize, error);
}

std::optional<std::string> ReadZipMemberFromMemory(const std::string& archiveBytes,
                                                   const std::string& memberName, std::size_t maxSize,
                                                   std::string* error) {
    if (memberName.empty() || HasFolderPart(memberName)) {
        SetError(error, "member name \"" + memberName + "\" is not a plain file name");
        return std::nullopt;
    }
    Archive archive = OpenInMemory(archiveBytes, error);
    if (!archive) return std::nullopt;
    auto index = FindMember(archive.get(), memberName);
    if (!index) {
        SetError(error, "no member \"" + memberName + "\"");
        return std::nullopt;
    }
    return ReadMember(archive.get(), *index, maxSize, error);
}

// Failures are only logged, so an empty list can mean an unreadable archive or one without
// members. Names are listed as stored, including those with folder parts, which ReadZipMember
// would refuse.
std::vector<std::string> ListZipMembers(const std::string& archivePath) {
    std::string error;
    auto bytes = ReadFileBytes(archivePath, &error);
    // The archive reads from bytes, so it is declared after it and thereby destroyed first.
    Archive archive = bytes ? OpenInMemory(*bytes, &error) : nullptr;
    if (!archive) {
        Warning("cannot read " + archivePath + ": " + error);
        return {};
    }
    std::vector<std::string> names;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0))
            names.emplace_back(name);
    return names;
}

std::optional<std::string> MakeZip(const std::vector<ZipMember>& members, std::string* error,
                                   bool fixedTime) {
    // libzip writes no archive at all without members.
    if (members.empty()) {
        SetError(error, "no members to write");
        return std::nullopt;
    }
    // All names are checked before libzip allocates anything, so these returns have nothing to
    // release.
    for (const auto& [name, bytes] : members) {
        if (name.empty() || HasFolderPart(name)) {
            SetError(error, "member name \"" + name + "\" is not a plain file name");
            return std::nullopt;
        }
    }
    // The archive is built in memory; the caller decides how it reaches the disk.
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zerror) : nullptr;
    if (!archive) {
        SetError(error, "cannot create an archive: " + ErrorText(&zerror));
        if (target) zip_source_free(target);
        zip_error_fini(&zerror);
        return std::nullopt;
    }
    zip_error_fini(&zerror);
    // zip_close and zip_discard each drop the archive's reference to target. This extra one keeps
    // the built bytes readable afterwards, and every path below must release it.
    zip_source_keep(target);
    auto fail = [&](const std::string& text) {
        SetError(error, text);
        zip_discard(archive);
        zip_source_free(target);
        return std::nullopt;
    };
    for (const auto& [name, bytes] : members) {
        // The member's bytes are not copied, and libzip reads them only in zip_close, so members
        // must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // Without an overwrite flag, adding a name already in the archive fails, so duplicate
        // members end in the error below.
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
        // 1980-01-01 as a DOS date, set directly: a time_t would go through the local time zone.
        constexpr zip_uint16_t dosDate1980 = (1 << 5) | 1;
        // The index is tested first, so the casts never see -1. The date value is 33: year offset
        // 0, month 1, day 1.
        if (index < 0 ||
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0 ||
            (fixedTime &&
             zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, dosDate1980, 0) < 0)) {
            // A successful add hands the source to the archive, and discarding the archive then
            // frees it; only a failed add leaves it to be freed here.
            if (source && index < 0) zip_source_free(source);
            return fail("cannot add \"" + name + "\": " + ErrorText(zip_get_error(archive)));
        }
    }
    // Compression and writing into target happen here. On success the archive handle is gone,
    // leaving only target to release; on failure it is still open, so fail can discard it.
    if (zip_close(archive) < 0) return fail("cannot build the archive: " + ErrorText(zip_get_error(archive)));
    std::string out;
    bool read = zip_source_open(target) == 0;
    if (read) {
        char buffer[65536];
        zip_int64_t n;
        while ((n = zip_source_read(target, buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        // Zero is the proper end of the data; a negative count means the copy is incomplete and
        // must not be returned.
        read = n == 0;
        zip_source_close(target);
    }
    zip_source_free(target);
    if (!read) {
        SetError(error, "cannot read the built archive back");
        return std::nullopt;
    }
    return out;
}

bool WriteZip(const std::string& archivePath, const std::vector<ZipMember>& members, std::string* error,
              bool fixedTime) {
    auto bytes = MakeZip(members, error, fixedTime);
    // When building fails nothing is written, so an existing file at archivePath stays as it was.
    return bytes && WriteFileAtomic(archivePath, *bytes, error);
}

} // namespace plat
