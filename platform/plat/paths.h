// Program folder and file paths. The engine writes paths the Windows way ("\" separators,
// any letter case); files on disk keep their own case. Resolve() maps such a path to the
// file that exists, matching each component case-insensitively.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Folder of the running program, ending in "/". Tests may override it.
std::string ProgramFolder();
void SetProgramFolder(std::string folder); // empty restores /proc/self/exe's folder

// "\" becomes "/"; nothing else changes.
std::string NativeSeparators(std::string_view path);

// The existing file or folder that matches path case-insensitively, component by component
// (the first component that has no match and everything after it are kept as given, with "/"
// separators). Folder listings are cached; a miss or a vanished entry re-reads the folder.
std::string Resolve(std::string_view path);

// Forgets the cached folder listings (after a test rebuilt a folder, say).
void ClearResolveCache();

// path with its last four characters (the ".xyz" of the game's file names) replaced by
// extension, e.g. "frame001.bmp" -> "frame001.png".
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// The last component of a "\" or "/" path.
std::string FileNamePart(std::string_view path);
// Everything up to and including the last "\" or "/".
std::string FolderPart(std::string_view path);

} // namespace plat
