// assetmanifest: writes Res/manifest.txt, the size and checksum of every stored asset, which
// the game checks its installation against. Runs after the packer.
// Usage: assetmanifest <project-tree-dir> <res-dir>.
#include "engine/QInstallation.h"
#include "plat/checksum.h"
#include "plat/files.h"
#include "tools/qprlib/Output.h"
#include "tools/qprlib/Packer.h"

#include <cstdio>

// Stored names come from each asset's position in the sorted tree, so the tree must be the same
// one the packer ran on, or names and contents no longer match.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetmanifest <project-tree-dir> <res-dir>\n");
        return 2;
    }
    std::vector<std::string> errors;
    const std::vector<packer::PackedAsset> assets = packer::ListAssets(argv[1], errors);
    std::string res = argv[2];
    if (!res.ends_with('/')) res += '/';
    std::vector<QInstallation::TManifestEntry> entries;
    for (const packer::PackedAsset& a : assets) {
        std::string error;
        // Size and checksum cover the stored bytes, which for a CSV asset are the archive, not the
        // source table.
        const auto bytes = plat::ReadFileBytes(res + a.StoredName, &error);
        if (!bytes) {
            errors.push_back(res + a.StoredName + ": cannot read: " + error);
            continue;
        }
        entries.push_back({a.StoredName, bytes->size(), plat::Crc32(*bytes), a.LogicalPath});
    }
    std::string error;
    // The error test comes first, so a listing or read failure leaves any earlier manifest
    // untouched instead of replacing it with an incomplete one.
    if (errors.empty() &&
        tools::WriteIfChanged(res + QInstallation::ManifestFileName, QInstallation::ManifestText(entries), &error) ==
            tools::WriteResult::Failed)
        errors.push_back(res + QInstallation::ManifestFileName + ": cannot write: " + error);
    for (const std::string& e : errors)
        std::fprintf(stderr, "assetmanifest: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
