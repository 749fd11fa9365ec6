// Maps the engine's Windows-style paths ("Res\000001.MVX") onto the files as they are named
// on disk. Folder listings are cached because the engine resolves paths every frame; the
// game renames files while it runs, so a miss or a stale entry re-reads the folder.
#include "plat/paths.h"

#include "plat/strings.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

// A folder's entries by their upper-cased name (names that differ only in case share a key).
using Listing = std::unordered_map<std::string, std::vector<std::string>>;

std::unordered_map<std::string, Listing>& Cache() {
    static std::unordered_map<std::string, Listing> cache;
    return cache;
}

// Whole paths that the cached listings resolve completely, with what they resolve to: a path
// asked for again costs one look-up and the one look at the disk. Any listing read again may
// change such an answer, so that forgets them all.
std::unordered_map<std::string, std::string>& Resolved() {
    static std::unordered_map<std::string, std::string> resolved;
    return resolved;
}

const Listing& ReadListing(const std::string& folder) {
    Resolved().clear();
    Listing& listing = Cache()[folder];
    listing.clear();
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") listing[UpperCase(name)].push_back(std::move(name));
        }
        ::closedir(dir);
    }
    return listing;
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// The entry of the listing that matches name, exact case first; "" when there is none.
std::string FindEntry(const Listing& listing, std::string_view name) {
    auto it = listing.find(UpperCase(name));
    if (it == listing.end()) return {};
    const auto& entries = it->second;
    if (std::find(entries.begin(), entries.end(), name) != entries.end()) return std::string(name);
    return *std::min_element(entries.begin(), entries.end()); // same pick whatever order readdir gave
}

std::string Lookup(const std::string& folder, std::string_view name) {
    const std::string key = folder.empty() ? "." : folder;
    auto cached = Cache().find(key);
    if (cached != Cache().end()) {
        std::string entry = FindEntry(cached->second, name);
        if (!entry.empty() && EntryExists(Join(folder, entry))) return entry;
    }
    return FindEntry(ReadListing(key), name);
}

} // namespace

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    static const std::string folder = [] {
        std::string exe(4096, '\0');
        ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
        if (n <= 0) return std::string("./");
        exe.resize(static_cast<std::size_t>(n));
        return FolderPart(exe);
    }();
    return folder;
}

void SetProgramFolder(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    ProgramFolderOverride() = std::move(folder);
}

std::string NativeSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

namespace {

// path resolved component by component with lookup(folder, name), which gives the entry or ""
// (then that component and the rest are kept as given). complete tells whether every
// component was found.
template <class LookupEntry>
std::string Walk(const std::string& native, LookupEntry lookup, bool& complete) {
    complete = true;
    std::string resolved = native.starts_with('/') ? "/" : "";
    std::size_t pos = resolved.size();
    while (pos < native.size()) {
        std::size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string_view name = std::string_view(native).substr(pos, end - pos);
        if (name.empty() || name == "." || name == "..") {
            if (!name.empty()) resolved = Join(resolved, name);
        } else {
            std::string entry = lookup(resolved, name);
            if (entry.empty()) {
                complete = false;
                return Join(resolved, std::string_view(native).substr(pos));
            }
            resolved = Join(resolved, entry);
        }
        pos = end + 1;
    }
    if (native.ends_with('/') && !resolved.ends_with('/')) resolved += '/';
    return resolved;
}

// The entry from the cached listing alone; "" when the folder is not cached or lacks it.
std::string CachedEntry(const std::string& folder, std::string_view name) {
    auto cached = Cache().find(folder.empty() ? "." : folder);
    return cached == Cache().end() ? std::string() : FindEntry(cached->second, name);
}

} // namespace

std::string Resolve(std::string_view path) {
    std::string native = NativeSeparators(path);
    // Most paths are found in the cached listings; the path existing as a whole shows that
    // none of its entries went stale, with one look at the disk instead of one per component.
    auto& known = Resolved();
    if (const auto it = known.find(native); it != known.end() && EntryExists(it->second)) return it->second;
    bool complete = false;
    std::string resolved = Walk(native, CachedEntry, complete);
    if (!complete || !EntryExists(resolved)) resolved = Walk(native, Lookup, complete);
    if (complete) known.insert_or_assign(std::move(native), resolved);
    return resolved;
}

void ClearResolveCache() {
    Resolved().clear();
    Cache().clear();
}

std::string FileNamePart(std::string_view path) {
    auto slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderPart(std::string_view path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    std::string out(path.substr(0, path.size() >= 4 ? path.size() - 4 : 0));
    out += extension;
    return out;
}

} // namespace plat
