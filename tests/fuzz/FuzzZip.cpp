// The ZIP layer (dialog table, save games) on arbitrary archives. The input's first line is
// the member name asked for, any text at all; the rest is the archive, read from memory and
// from a file, and listed.
#include "FuzzSupport.h"

#include "plat/zip.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    std::string_view rest = fuzz::Text(data, size);
    const std::string member(fuzz::HeadLine(rest));
    const std::string archive(rest);
    // The callers' limits are a few megabytes at most.
    constexpr std::size_t limit = 1 << 20;
    std::string error;
    (void)plat::IsZipData(archive);
    const auto fromMemory = plat::ReadZipMemberFromMemory(archive, member, limit, &error);
    const std::string path = fuzz::MemoryFile(archive);
    const auto fromFile = plat::ReadZipMember(path, member, limit, &error);
    if (fromMemory != fromFile) {
        std::fprintf(stderr, "FuzzZip: the archive reads differently from memory and from a file\n");
        std::abort();
    }
    for (const std::string& name : plat::ListZipMembers(path))
        (void)plat::ReadZipMember(path, name, limit, &error);
    return 0;
}
