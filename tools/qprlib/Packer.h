// The packer: copies the project tree's assets into Res/ under numbered stored names and
// writes the name table (logical path -> stored name) as C++ source for the asset map.
// Only files whose bytes changed are written, so a rebuild touches nothing it need not.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace packer {

struct PackedAsset {
    std::string LogicalPath; // upper case, "\" separators: "ANIMS\ANIM1\FRAME001.PNG"
    std::string StoredName;  // "000001.mvx"
    std::string SourcePath;  // the file in the project tree
};

// Every file in the tree's folders (files at the top, such as the project file, are no
// assets), in stored order: by top folder ANIMS, SPEECH, SCENES, GFXMISC, SOUNDS, MUSIC,
// DIALOG, then any other folder, and in natural order within ("ANIM2" before "ANIM10").
// Problems (an unreadable folder, two files with one logical path) go to errors.
std::vector<PackedAsset> ListAssets(const std::string& projectDir, std::vector<std::string>& errors);

// The source defining CryptedFilenameTable and CryptedFilenameTableCount.
std::string EmitNameTable(const std::vector<PackedAsset>& assets);

struct PackReport {
    bool Ok = false;
    int Assets = 0;
    int FilesWritten = 0; // stored files that were new or had changed
    int FilesRemoved = 0; // numbered files of an earlier run that the table no longer names
    bool TableWritten = false;
    std::vector<std::string> Errors;
};

// Stores the tree's assets in resDir and writes the table source to tablePath. ".CSV" files
// are stored as a ZIP archive with one member, named as the file on disk; every other file
// unchanged. On any error nothing is removed and the table is left as it was.
PackReport Pack(const std::string& projectDir, const std::string& resDir, const std::string& tablePath);

} // namespace packer
