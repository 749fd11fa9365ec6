// ZIP members for saves and the dialog table: round trip, name checks, and damaged
// archives that must give an error instead of a crash.
#include "plat/zip.h"
#include "plat/files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

using testsupport::TempDir;

namespace {

// Archives the platform never writes itself: stored members and members in folders.
std::string MakeArchive(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& members,
                        zip_int32_t method) {
    std::string path = dir.Str() + "made.zip";
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, bytes] : members) {
        zip_int64_t index =
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return *plat::ReadFileBytes(path);
}

const std::string kBig = [] {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i % 37) + ";";
    return text;
}();

TEST(Zip, RoundTrip) {
    TempDir dir;
    std::string path = dir.Str() + "Save1.svx";
    dir.Write("Save1.svx", "previous");
    ASSERT_TRUE(plat::WriteZip(path, {{"Save.dat", kBig}, {"empty", ""}, {"ä.txt", "x"}}));
    EXPECT_EQ(plat::ListZipMembers(path), (std::vector<std::string>{"Save.dat", "empty", "ä.txt"}));
    EXPECT_TRUE(plat::IsZipData(*plat::ReadFileBytes(path)));
    EXPECT_LT(plat::ReadFileBytes(path)->size(), kBig.size() / 4); // deflated

    EXPECT_EQ(plat::ReadZipMember(path, "SAVE.DAT"), kBig);
    EXPECT_EQ(plat::ReadZipMember(path, "empty"), "");
    EXPECT_EQ(plat::ReadZipMember(path, "Ä.TXT"), "x");
    std::string error;
    EXPECT_EQ(plat::ReadZipMember(path, "other", &error), std::nullopt);
    EXPECT_NE(error.find("other"), std::string::npos);
}

TEST(Zip, ReadsStoredMembersAndNeverMembersInFolders) {
    TempDir dir;
    std::string bytes = MakeArchive(dir, {{"Dialog.csv", "a;b"}, {"sub/x.txt", "in folder"}}, ZIP_CM_STORE);
    EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, "dialog.CSV"), "a;b");
    EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, "x.txt"), std::nullopt);
}

TEST(Zip, RefusesNamesWithFolderParts) {
    TempDir dir;
    std::string bytes = MakeArchive(dir, {{"x", "1"}}, ZIP_CM_DEFLATE);
    for (const char* name : {"../x", "..", "sub/x", "sub\\x", "/x", ""}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, name, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(plat::WriteZip(dir.Str() + "out.zip", {{"ok", "1"}, {name, "2"}}));
        EXPECT_FALSE(dir.Exists("out.zip"));
    }
}

TEST(Zip, DamagedArchivesGiveAnError) {
    TempDir dir;
    std::string good = MakeArchive(dir, {{"data.bin", kBig}}, ZIP_CM_DEFLATE);
    std::string badData = good;
    for (std::size_t i = 60; i < 90; ++i) // inside the compressed data
        badData[i] = static_cast<char>(badData[i] ^ 0x5A);
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"directory cut off", good.substr(0, good.size() - 10)},
        {"damaged data", badData},
        {"not a zip", "PK\x03\x04 garbage"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, "data.bin", &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(plat::IsZipData(""));
    EXPECT_FALSE(plat::IsZipData("PK\x05\x06"));

    testsupport::CapturedWarnings warnings;
    std::string path = dir.Write("cut.zip", good.substr(0, 100));
    EXPECT_TRUE(plat::ListZipMembers(path).empty());
    EXPECT_TRUE(warnings.Contains("cut.zip"));
}

} // namespace
