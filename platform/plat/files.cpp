// Whole-file reads and writes that never leave a half-written file behind: saves and
// settings are written beside the target and renamed over it in one step.
#include "plat/files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
std::string ErrnoText() {
    return std::strerror(errno);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool IsType(const std::string& path, mode_t type) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

void SyncFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates path with bytes and flushes them to disk (fsync): after a crash a rename of the file
// finds the complete content. "" when done, else the reason.
std::string WriteDurable(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot create " + path + ": " + ErrnoText();
    std::string reason;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) reason = "cannot write " + path + ": " + ErrnoText();
    if (::close(fd) != 0 && reason.empty()) reason = "cannot write " + path + ": " + ErrnoText();
    return reason;
}

// One read, again when a signal interrupted it: the bytes read, 0 at the end, -1 on an error.
ssize_t ReadRetrying(int fd, char* to, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, to, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

std::function<bool(const std::string&)>& ReplaceFault() {
    static std::function<bool(const std::string&)> fault;
    return fault;
}
} // namespace

bool FileExists(const std::string& path) {
    return IsType(path, S_IFREG);
}
bool FolderExists(const std::string& path) {
    return IsType(path, S_IFDIR);
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText());
        return std::nullopt;
    }
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        SetError(error, why);
        ::close(fd);
        return std::nullopt;
    };
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return fail(tooLarge);
    std::string bytes;
    // A regular file is read straight into its full size; what it grew by since, or what a
    // pipe gives, follows in pieces.
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ReadRetrying(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0) return fail(ErrnoText());
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ReadRetrying(fd, buffer, sizeof buffer);
        if (n < 0) return fail(ErrnoText());
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) return fail(tooLarge);
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::uintmax_t> ReadFileInto(const std::string& path, std::uint8_t* buffer, std::size_t size,
                                           std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText());
        return std::nullopt;
    }
    std::uintmax_t total = 0;
    char rest[65536];
    for (;;) {
        // Into the buffer while it has room, then only counted.
        const bool counting = total >= size;
        ssize_t n = counting ? ::read(fd, rest, sizeof rest) : ::read(fd, buffer + total, size - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, ErrnoText());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        total += static_cast<std::uintmax_t>(n);
    }
    ::close(fd);
    return total;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    // Flushed before the rename: after a crash the name points at either the old or the
    // complete new content.
    std::string reason = WriteDurable(temp, bytes);
    if (reason.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        reason = "cannot rename " + temp + ": " + ErrnoText();
    if (reason.empty()) {
        // The rename itself lives in the folder: flushed too, it survives a power cut.
        SyncFolderOf(path);
        return true;
    }
    ::unlink(temp.c_str());
    SetError(error, reason);
    return false;
}

void SetReplaceFault(std::function<bool(const std::string& path)> fault) {
    ReplaceFault() = std::move(fault);
}

bool WriteFilesAtomic(const std::vector<FileContent>& files, std::string* error, bool* unchanged) {
    if (unchanged) *unchanged = true;
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (files[i].Path == files[j].Path) {
                SetError(error, files[i].Path + " is named twice among the files to write");
                return false;
            }
    const std::string pid = std::to_string(::getpid());
    struct Step {
        std::string Temporary, Backup; // set while the file exists
        bool HadOld = false;           // there was a file to put back
    };
    std::vector<Step> steps(files.size());
    const auto removeLeftovers = [&] {
        for (const Step& s : steps)
            for (const std::string* name : {&s.Temporary, &s.Backup})
                if (!name->empty()) ::unlink(name->c_str());
    };
    const auto fail = [&](std::string reason) {
        removeLeftovers();
        SetError(error, std::move(reason));
        return false;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string temporary = files[i].Path + ".tmp" + pid;
        const std::string reason = WriteDurable(temporary, files[i].Bytes);
        if (!reason.empty()) {
            ::unlink(temporary.c_str());
            return fail(files[i].Path + " cannot be written: " + reason);
        }
        steps[i].Temporary = temporary;
    }
    // The old files keep a second name until the new ones are all in place: a hard link, or a
    // flushed copy where the file system has none.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i].Path;
        std::string backup = path + ".bak" + pid;
        int linked = ::link(path.c_str(), backup.c_str());
        for (int n = 1; linked != 0 && errno == EEXIST && n < 100; ++n) {
            backup = path + ".bak" + pid + "." + std::to_string(n);
            linked = ::link(path.c_str(), backup.c_str());
        }
        if (linked != 0) {
            if (errno == ENOENT) continue; // nothing to keep: putting back removes the new file
            if (errno == EEXIST) return fail(path + " cannot be kept while it is replaced: no free backup name");
            struct stat taken {};
            if (::lstat(backup.c_str(), &taken) == 0)
                return fail(path + " cannot be kept while it is replaced: " + backup + " exists");
            std::string why;
            const auto old = ReadFileBytes(path, &why);
            if (old) why = WriteDurable(backup, *old);
            if (!why.empty()) {
                ::unlink(backup.c_str());
                return fail(path + " cannot be kept while it is replaced: " + why);
            }
        }
        steps[i].Backup = backup;
        steps[i].HadOld = true;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i].Path;
        const bool faulted = ReplaceFault() && ReplaceFault()(path);
        if (faulted) errno = EIO;
        if (!faulted && std::rename(steps[i].Temporary.c_str(), path.c_str()) == 0) {
            steps[i].Temporary.clear();
            continue;
        }
        std::string reason = path + " cannot be replaced: " + ErrnoText();
        for (std::size_t j = 0; j < i; ++j) {
            const std::string& done = files[j].Path;
            const bool back = steps[j].HadOld ? std::rename(steps[j].Backup.c_str(), done.c_str()) == 0
                                              : ::unlink(done.c_str()) == 0;
            if (back) {
                steps[j].Backup.clear();
                SyncFolderOf(done);
                continue;
            }
            reason += "; " + done + " could not be put back (" + ErrnoText() + ")";
            if (unchanged) *unchanged = false;
            if (steps[j].HadOld) {
                // Its old content stays under the backup name for the user.
                reason += ", its old content is in " + steps[j].Backup;
                steps[j].Backup.clear();
            }
        }
        return fail(reason);
    }
    removeLeftovers(); // the backups
    for (const FileContent& f : files)
        SyncFolderOf(f.Path);
    return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot rename without replacing; a hard link fails on an existing
    // name just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool DeleteFileIfExists(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool CreateFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return FolderExists(path);
}

namespace {

// The kernel's boot time (seconds since the epoch), or 0 when it cannot be told.
long long BootTime() {
    static const long long boot = [] {
        std::FILE* f = std::fopen("/proc/stat", "r");
        if (!f) return 0LL;
        char line[256];
        long long value = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "btime %lld", &value) == 1) break;
        std::fclose(f);
        return value;
    }();
    return boot;
}

// A process's command name as the kernel keeps it (at most 15 characters), or "".
std::string CommandName(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r");
    if (!f) return "";
    char name[64] = {};
    const bool read = std::fgets(name, sizeof name, f) != nullptr;
    std::fclose(f);
    std::string out = read ? name : "";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::vector<std::string>& Owners() {
    static std::vector<std::string> owners;
    return owners;
}

// Whether a write of process pid may still be going on in a file last changed at modified:
// the process runs, started in this boot, and is this program or one that shares its files.
// A number that a process of another program took over after a crash or a reboot (PID 1
// always is one) owns nothing.
bool WriterAlive(pid_t pid, long long modified) {
    if (pid <= 0) return false;
    const long long boot = BootTime();
    if (boot > 0 && modified < boot) return false;
    if (pid == ::getpid()) return true;
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;   // EPERM: it runs, under another user
    const std::string name = CommandName(pid);
    if (name.empty()) return false;
    if (name == CommandName(::getpid())) return true;
    for (const std::string& owner : Owners())
        if (name == owner.substr(0, 15)) return true;
    return false;
}

// Removes the "<prefix>...tmp<pid>" files in folder (prefix empty: any name) whose writer is
// gone.
int RemoveDeadTemporaries(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::size_t digitsAt = prefix.size();
        if (prefix.empty()) {
            const std::size_t tmp = name.rfind(".tmp");
            if (tmp == std::string::npos || tmp == 0) continue;
            digitsAt = tmp + 4;
        }
        const std::string digits = name.substr(digitsAt);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (WriterAlive(static_cast<pid_t>(std::stol(digits)), static_cast<long long>(st.st_mtime))) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace

void SetTemporaryFileOwners(std::vector<std::string> programs) {
    Owners() = std::move(programs);
}

int RemoveLeftoverTempFiles(const std::string& path) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    return RemoveDeadTemporaries(folder, target.filename().string() + ".tmp");
}

int RemoveLeftoverTempFilesIn(const std::string& folder) {
    return RemoveDeadTemporaries(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder), "");
}

} // namespace plat
