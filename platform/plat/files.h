// Whole-file reads and safe writes. Writes go to a temporary file beside the target and
// are renamed into place, so an interrupted write never leaves a half-written file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

bool FileExists(const std::string& path);      // a regular file
bool FolderExists(const std::string& path);

// The file's bytes, or nothing (with the reason in *error when given). A file larger than
// maxBytes is refused without reading it.
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error = nullptr,
                                         std::size_t maxBytes = SIZE_MAX);

// The file's first bytes read straight into buffer, up to size of them (what lies beyond is
// only counted). Returns the file's whole size, or nothing (with the reason in *error when
// given); buffer may then be partly written.
std::optional<std::uintmax_t> ReadFileInto(const std::string& path, std::uint8_t* buffer, std::size_t size,
                                           std::string* error = nullptr);

// Writes through "<path>.tmp<pid>", flushes it to disk, renames it over path and flushes the
// folder. False (and *error) when it failed; the old file stays.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// One file of WriteFilesAtomic: its path and its whole new content.
struct FileContent {
    std::string Path;
    std::string Bytes;
};

// Writes several files as one: afterwards either every file holds its new bytes or every file
// is as it was (a file that did not exist is again missing). Each new content goes to a flushed
// "<path>.tmp<pid>" first; each old file is kept as "<path>.bak<pid>" until all new ones are in
// place, and put back when one of them cannot be (a backup name already taken, say by the kept
// content of an earlier failure, is left alone: the next free "<path>.bak<pid>.<n>" serves).
// False (and *error, naming the file) when the new content is not in place; *unchanged then
// tells whether every file is as it was, or whether one could not be put back (its old content
// stays under its backup name, which *error names).
bool WriteFilesAtomic(const std::vector<FileContent>& files, std::string* error = nullptr,
                      bool* unchanged = nullptr);

// For tests: while set, the rename that puts WriteFilesAtomic's new content onto a path fails
// (as with EIO) for every path the function returns true for. Empty: no fault.
void SetReplaceFault(std::function<bool(const std::string& path)> fault);

// Renames from to to, but never replaces an existing to. False when to exists or the rename failed.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Deletes a file; a missing file is no error. False only when an existing file stayed.
bool DeleteFileIfExists(const std::string& path);

bool CreateFolders(const std::string& path);   // like mkdir -p

// Deletes the "<path>.tmp<pid>" files of WriteFileAtomic that a process killed between create
// and rename left behind. A file is a write in progress, and stays, only while its process runs,
// started in this boot (the file is not older than the boot) and is this program or one of the
// owners set below; a number that another program took over after a reboot owns nothing.
// Returns how many went.
int RemoveLeftoverTempFiles(const std::string& path);
// The same for every "<name>.tmp<pid>" file in folder.
int RemoveLeftoverTempFilesIn(const std::string& folder);
// The other programs (by file name) that write the same files, e.g. the setup program for the
// game.
void SetTemporaryFileOwners(std::vector<std::string> programs);

} // namespace plat
