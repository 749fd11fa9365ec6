// The packer. Stored names follow the order of the assets, so the order must not depend on
// the file system's listing: it is fixed by folder rank and a natural comparison of names.
#include "tools/qprlib/Packer.h"

#include "tools/qprlib/Output.h"

#include "plat/files.h"
#include "plat/strings.h"
#include "plat/zip.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <set>

namespace packer {

namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Runs of digits compare by their value, everything else byte by byte; names that differ only
// in leading zeros fall back to plain order, so no two names compare equal.
int NaturalCompare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && IsDigit(a[iEnd]))
                ++iEnd;
            while (jEnd < b.size() && IsDigit(b[jEnd]))
                ++jEnd;
            std::string_view x = a.substr(i, iEnd - i), y = b.substr(j, jEnd - j);
            x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
            y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            if (int c = x.compare(y)) return c;
            i = iEnd;
            j = jEnd;
        } else {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
            ++i;
            ++j;
        }
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return a.compare(b);
}

// The known top folders in the order the shipped table has them; others follow.
int FolderRank(std::string_view topFolder) {
    static constexpr std::array<std::string_view, 7> order = {"ANIMS",  "SPEECH", "SCENES", "GFXMISC",
                                                              "SOUNDS", "MUSIC",  "DIALOG"};
    return static_cast<int>(std::find(order.begin(), order.end(), topFolder) - order.begin());
}

struct Found {
    std::vector<std::string> Parts; // upper-cased path components
    std::string SourcePath;
};

bool StoredOrder(const Found& a, const Found& b) {
    int rankA = FolderRank(a.Parts.front()), rankB = FolderRank(b.Parts.front());
    if (rankA != rankB) return rankA < rankB;
    for (size_t k = 0; k < a.Parts.size() && k < b.Parts.size(); ++k)
        if (int c = NaturalCompare(a.Parts[k], b.Parts[k])) return c < 0;
    if (a.Parts.size() != b.Parts.size()) return a.Parts.size() < b.Parts.size();
    return a.SourcePath < b.SourcePath;
}

// "000123.mvx" and its renamed forms ("000123.png"): names of the packer's own files.
bool IsNumberedName(std::string_view name) {
    if (name.size() < 7 || name[6] != '.') return false;
    return std::all_of(name.begin(), name.begin() + 6, IsDigit);
}

// The bytes to store for an asset, or nothing with the reason in error.
std::optional<std::string> StoredBytes(const PackedAsset& asset, const std::string& resDir,
                                       std::string& error) {
    std::optional<std::string> bytes = plat::ReadFileBytes(asset.SourcePath, &error);
    if (!bytes || !asset.LogicalPath.ends_with(".CSV")) return bytes;
    // The game unpacks table files from a one-member archive; the member keeps the name on disk.
    const std::string temp = resDir + "packer-zip.tmp";
    std::vector<plat::ZipMember> members = {
        {fs::path(asset.SourcePath).filename().string(), std::move(*bytes)}};
    if (!plat::WriteZip(temp, members, &error, /*fixedTime=*/true)) return std::nullopt;
    bytes = plat::ReadFileBytes(temp, &error);
    plat::DeleteFileIfExists(temp);
    return bytes;
}

} // namespace

std::vector<PackedAsset> ListAssets(const std::string& projectDir, std::vector<std::string>& errors) {
    const fs::path root(projectDir);
    std::vector<Found> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it.depth() == 0 || !it->is_regular_file(typeError)) continue;
        Found f;
        for (const fs::path& part : it->path().lexically_relative(root))
            f.Parts.push_back(plat::UpperCase(part.string()));
        f.SourcePath = it->path().string();
        found.push_back(std::move(f));
    }
    if (ec) {
        errors.push_back(projectDir + ": cannot read the project folder: " + ec.message());
        return {};
    }
    std::sort(found.begin(), found.end(), StoredOrder);

    std::vector<PackedAsset> assets;
    for (const Found& f : found) {
        std::string logical = f.Parts.front();
        for (size_t k = 1; k < f.Parts.size(); ++k)
            logical += "\\" + f.Parts[k];
        if (!assets.empty() && assets.back().LogicalPath == logical) {
            errors.push_back(f.SourcePath + ": same logical path " + logical + " as " +
                             assets.back().SourcePath);
            continue;
        }
        char stored[16];
        std::snprintf(stored, sizeof stored, "%06zu.mvx", assets.size() + 1);
        assets.push_back({std::move(logical), stored, f.SourcePath});
    }
    return assets;
}

std::string EmitNameTable(const std::vector<PackedAsset>& assets) {
    std::string out =
        "// Generated by the packer: each asset's logical path and its stored name in Res/. Do not edit.\n"
        "#include \"engine/CryptedFilenameTable.h\"\n\n"
        "const TCryptedFilename CryptedFilenameTable[] = {\n";
    for (const PackedAsset& a : assets)
        out += "    {" + tools::CppLiteral(a.LogicalPath) + ", " + tools::CppLiteral(a.StoredName) + "},\n";
    if (assets.empty()) out += "    {\"\", \"\"},  // an array needs one element; the count says none\n";
    out += "};\n\nconst int CryptedFilenameTableCount = " + std::to_string(assets.size()) + ";\n";
    return out;
}

PackReport Pack(const std::string& projectDir, const std::string& resDir, const std::string& tablePath) {
    PackReport report;
    if (!plat::FolderExists(projectDir)) {
        report.Errors.push_back(projectDir + ": no such folder");
        return report;
    }
    std::vector<PackedAsset> assets = ListAssets(projectDir, report.Errors);
    if (!report.Errors.empty()) return report;
    report.Assets = static_cast<int>(assets.size());
    if (!plat::CreateFolders(resDir)) {
        report.Errors.push_back(resDir + ": cannot create the folder");
        return report;
    }
    const std::string res = resDir.ends_with('/') ? resDir : resDir + "/";

    std::set<std::string, std::less<>> storedNames;
    for (const PackedAsset& asset : assets) {
        storedNames.insert(asset.StoredName);
        std::string error;
        std::optional<std::string> bytes = StoredBytes(asset, res, error);
        if (!bytes) {
            report.Errors.push_back(asset.SourcePath + ": cannot read: " + error);
            continue;
        }
        switch (tools::WriteIfChanged(res + asset.StoredName, *bytes, &error)) {
        case tools::WriteResult::Unchanged:
            break;
        case tools::WriteResult::Written:
            ++report.FilesWritten;
            break;
        case tools::WriteResult::Failed:
            report.Errors.push_back(res + asset.StoredName + ": cannot write: " + error);
            break;
        }
    }
    if (!report.Errors.empty()) return report;

    std::vector<std::string> stale;
    std::error_code ec;
    for (fs::directory_iterator it(res, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (IsNumberedName(name) && !storedNames.contains(name) && it->is_regular_file(typeError))
            stale.push_back(it->path().string());
    }
    if (ec) report.Errors.push_back(resDir + ": cannot list the folder: " + ec.message());
    for (const std::string& path : stale) {
        if (plat::DeleteFileIfExists(path))
            ++report.FilesRemoved;
        else
            report.Errors.push_back(path + ": cannot remove the stale file");
    }

    std::string error;
    switch (tools::WriteIfChanged(tablePath, EmitNameTable(assets), &error)) {
    case tools::WriteResult::Unchanged:
        break;
    case tools::WriteResult::Written:
        report.TableWritten = true;
        break;
    case tools::WriteResult::Failed:
        report.Errors.push_back(tablePath + ": cannot write: " + error);
        break;
    }
    report.Ok = report.Errors.empty();
    return report;
}

} // namespace packer
