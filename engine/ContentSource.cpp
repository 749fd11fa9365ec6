// The content folder read from the record the build writes beside the program.
#include "engine/ContentSource.h"

#include "plat/files.h"
#include "plat/paths.h"
#include "plat/strings.h"
#include "plat/textfile.h"

namespace ContentSource {

std::optional<std::string> Folder(std::string* why) {
    const std::string record = plat::ProgramFolder() + RecordName;
    // A missing, unreadable or empty record and a blank first line all end as an empty folder, so
    // one message covers them.
    const auto lines = plat::FileExists(record) ? plat::ReadLines(record) : std::nullopt;
    std::string folder = lines && !lines->empty() ? std::string(plat::Trim((*lines)[0])) : std::string();
    if (folder.empty()) {
        if (why)
            *why =
                "neben dem Programm fehlt " + std::string(RecordName) + ", der Verweis auf den Quellordner";
        return std::nullopt;
    }
    if (!plat::FolderExists(folder)) {
        if (why) *why = "der Quellordner " + folder + " ist nicht erreichbar";
        return std::nullopt;
    }
    // The empty case has returned above, so back() has a character to read. "/a/b" becomes
    // "/a/b/"; "/a/b/" stays.
    if (folder.back() != '/') folder += '/';
    return folder;
}

// why goes between a colon and a full stop, so it is passed without a closing full stop, as Folder
// words its reasons.
std::string OnlyInGameFolder(const std::string& what, const std::string& why) {
    return what + " nur im Spielordner gespeichert: " + why +
           ". Der nächste Build kann diese Änderung überschreiben, und das Spiel außerhalb des "
           "Editors sieht sie nicht.";
}

} // namespace ContentSource
