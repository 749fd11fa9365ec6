// Where the project keeps its content: the build records the source tree's content folder
// beside the program (content-source.txt), and the editor mode saves an author's edits there
// as well as into the game folder, so the next build keeps them and the game outside the editor
// mode shows them.
#pragma once
#include <optional>
#include <string>

namespace ContentSource {

inline constexpr const char* RecordName = "content-source.txt";

// The content folder, with a trailing '/'; nothing, with the reason in German in *why, when the
// record is missing or names a folder that cannot be reached (a copied or installed game).
std::optional<std::string> Folder(std::string* why = nullptr);

// The German notice for an edit kept only in the game folder: what was saved, and why it does
// not last.
std::string OnlyInGameFolder(const std::string& what, const std::string& why);

} // namespace ContentSource
