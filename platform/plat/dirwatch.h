// Folder change notification for file names that appear, vanish or are renamed (not in
// subfolders), read without blocking by whoever polls it, on that thread alone: there is no
// watcher thread. One object holds one inotify descriptor and all its watches until it goes.
#pragma once
#include "plat/clock.h"

#include <map>
#include <string>

namespace plat {

class DirWatch {
public:
    // A burst of changes ends once quietMs pass without a further one.
    explicit DirWatch(unsigned quietMs = 100);
    ~DirWatch();
    DirWatch(const DirWatch&) = delete;
    DirWatch& operator=(const DirWatch&) = delete;

    // Starts watching folder (case-insensitive, "\" or "/"). False, with a message naming the
    // folder, when it cannot be watched (a missing folder, say); watching it again is no error.
    bool Add(const std::string& folder);
    // Whether folder is watched; a watched folder that was deleted or moved away is not.
    bool Watching(const std::string& folder) const;

    // Reads what the kernel has queued. True once per burst: on the first poll after a change
    // at which quietMs have passed since the last change seen.
    bool Poll();

private:
    void Drain(Tick now);

    int fd_ = -1;
    unsigned quietMs_;
    std::map<int, std::string> folders_; // watch descriptor -> resolved folder
    bool pending_ = false;               // a burst has begun and not yet been reported
    Tick lastChange_ = 0;
};

} // namespace plat
