// inotify behind DirWatch: one non-blocking descriptor, drained by Poll on the caller's thread.
#include "plat/dirwatch.h"

#include "plat/log.h"
#include "plat/paths.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace plat {

namespace {

// Writes to an existing file are not in the mask, so they start no burst. IN_ONLYDIR makes adding
// a watch fail when the path is not a folder.
constexpr std::uint32_t NameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

std::string FolderKey(const std::string& folder) {
    std::string path = Resolve(NativeSeparators(folder));
    // The size check keeps the root "/" from being stripped to an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

DirWatch::DirWatch(unsigned quietMs) : quietMs_(quietMs) {}

DirWatch::~DirWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool DirWatch::Add(const std::string& folder) {
    const std::string path = FolderKey(folder);
    if (Watching(path)) return true;
    if (fd_ < 0) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) {
            Warning(path + ": cannot watch the folder (" + std::strerror(errno) + ")");
            return false;
        }
    }
    const int wd = ::inotify_add_watch(fd_, path.c_str(), NameChanges);
    if (wd < 0) {
        Warning(path + ": cannot watch the folder (" + std::strerror(errno) + ")");
        return false;
    }
    folders_[wd] = path;
    return true;
}

bool DirWatch::Watching(const std::string& folder) const {
    const std::string path = FolderKey(folder);
    for (const auto& [wd, watched] : folders_)
        if (watched == path) return true;
    return false;
}

void DirWatch::Drain(Tick now) {
    if (fd_ < 0) return;
    // Aligned for the cast below, and large enough for an event with the longest file name, which
    // read would otherwise refuse.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return; // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Advanced before the checks, so that the continue below still moves on to the next
            // event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                // The folder went away; its listing changed as well.
                folders_.erase(event->wd);
            } else if (event->mask & IN_ISDIR) {
                continue; // only files count
            }
            // A queue overflow event also gets here, so lost events still count as a change.
            pending_ = true;
            lastChange_ = now;
        }
    }
}

bool DirWatch::Poll() {
    const Tick now = GetTickCount();
    Drain(now);
    // Unsigned subtraction survives the wrap: a change at 0xFFFFFFF0 polled at 0x54 gives 100 ms,
    // enough for the default. Time counts from the poll that read the change, so that poll itself
    // reports only when quietMs_ is 0.
    if (!pending_ || now - lastChange_ < quietMs_) return false;
    pending_ = false;
    return true;
}

} // namespace plat
