#include "engine/QCryptedFilenames.h"

#include "engine/QInstallation.h"
#include "engine/rm.h"
#include "plat/files.h"
#include "plat/log.h"
#include "plat/paths.h"
#include "plat/strings.h"

#include <unordered_map>

namespace QCryptedFilenames {

namespace {

const TCryptedFilename* table = nullptr;
int tableCount = 0;
std::unordered_map<std::string, int> byLogicalPath;

std::string LogicalKey(std::string_view logicalPath) {
    return plat::UpperCase(plat::ReplaceAll(logicalPath, "/", "\\"));
}

// A picture is read under its ".png"/".bmp" name: rename the stored file for the read.
// A file of that name left by an earlier run is used as it is.
std::string MapPicture(const std::string& stored, const char* extension) {
    const std::string renamed = plat::ReplaceExtension(stored, extension);
    if (!plat::FileExists(renamed) && !plat::RenameNoReplace(stored, renamed))
        return stored; // read-only Res/, say: the reader takes the stored file by its content
    rm::RenamedAssetFile = renamed;
    return renamed;
}

// The dialog table is stored as a ZIP archive, which its reader unpacks in memory: nothing is
// written beside it.
std::string MapTable(const std::string& stored) {
    // An interrupted run of an older build may have left the archive under ".zip".
    const std::string leftOver = plat::ReplaceExtension(stored, ".zip");
    if (plat::FileExists(leftOver) && !plat::FileExists(stored)) plat::RenameNoReplace(leftOver, stored);
    return stored;
}

} // namespace

void UseCryptedFilenameTable(const TCryptedFilename* newTable, int count) {
    table = newTable;
    tableCount = newTable ? count : 0;
    byLogicalPath.clear();
    for (int i = 0; i < tableCount; ++i)
        byLogicalPath.emplace(table[i].LogicalPath, i); // first pair wins
}

std::string StoredNameOf(std::string_view logicalPath) {
    auto it = byLogicalPath.find(LogicalKey(logicalPath));
    return it == byLogicalPath.end() ? std::string() : std::string(table[it->second].StoredName);
}

std::string MapFileName(std::string_view logicalPath) {
    const std::string key = LogicalKey(logicalPath);
    auto it = byLogicalPath.find(key);
    if (it == byLogicalPath.end()) return plat::Resolve(rm::ProjectFolder + key);

    const std::string stored = plat::Resolve(rm::ResFolder + table[it->second].StoredName);
    std::string path = stored;
    if (plat::EndsWith(key, ".PNG"))
        path = MapPicture(stored, ".png");
    else if (plat::EndsWith(key, ".BMP"))
        path = MapPicture(stored, ".bmp");
    else if (plat::EndsWith(key, ".CSV"))
        path = MapTable(stored);
    QInstallation::VerifyFile(key, path); // a damaged file is reported; the reader decides what it can use
    return path;
}

void RestoreFileName() {
    const std::string& file = rm::RenamedAssetFile;
    if (file.empty()) return;
    const std::string stored = plat::ReplaceExtension(file, ".mvx");
    if (!plat::FileExists(stored) && plat::FileExists(file)) plat::RenameNoReplace(file, stored);
}

} // namespace QCryptedFilenames
