// The asset file-name map: a logical asset path ("gfxmisc\loading.png") becomes the path of
// the stored file in Res/ ("Res/000123.mvx"), or the project-folder path when the table does
// not know it. Pictures are renamed to their ".png"/".bmp" form for the moment they are read;
// RestoreFileName undoes that. The dialog table's archive is read where it is stored.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct TCryptedFilename {
    const char* LogicalPath;   // upper case, "\" separators: "ANIMS\ANIM1\FRAME001.PNG"
    const char* StoredName;    // "000001.mvx"
};

namespace QCryptedFilenames {

// Installs the name table (the program installs the generated one; tests their own).
void UseCryptedFilenameTable(const TCryptedFilename* table, int count);

// The stored name of a logical path (any case), or "" when the table lacks it.
std::string StoredNameOf(std::string_view logicalPath);

std::string MapFileName(std::string_view logicalPath);
// The largest table a stored archive may unpack to.
constexpr std::size_t MaxTableSize = 16 * 1024 * 1024;
void RestoreFileName();

} // namespace QCryptedFilenames
