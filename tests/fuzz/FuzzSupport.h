// What the fuzz targets share: the input as text, the input as a file for readers that take a
// path, and silence for the warnings every broken input gives.
#pragma once
#include "plat/log.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Bad input is reported by design; millions of lines on stderr would only slow the run.
inline void QuietWarnings() {
    static const bool quiet = [] {
        plat::SetWarningSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
}

// The bytes as a file: one memory file per process, rewritten for each input, named by its
// /proc path so every open starts at its beginning.
inline std::string MemoryFile(std::string_view bytes) {
    static const int fd = [] {
        const int created = ::memfd_create("fuzz-input", 0);
        if (created < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return created;
    }();
    if (::ftruncate(fd, 0) != 0 ||
        (!bytes.empty() && ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))) {
        std::perror("memory file");
        std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

// The input cut at its first line end: the head line (a name, a choice) and the rest.
inline std::string_view HeadLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view head = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return head;
}

} // namespace fuzz
