// ZIP members for saves and the dialog table: round trip, name checks, and damaged
// archives that must give an error instead of a crash.
#include "plat/zip.h"
#include "plat/files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

using testsupport::TempDir;

// Writes archives through plat or directly with libzip, then reads members back by name from a
// file or from memory. Each read passes a cap on the unpacked size, mostly this one of 1048576
// bytes, and a refused read gives nullopt with a message in error. The damage tests edit the bytes
// MakeArchive returns at fixed offsets, so they depend on the layout libzip writes.
constexpr std::size_t Limit = 1 << 20;

namespace {

// Archives the platform never writes itself: stored members and members in folders.
std::string MakeArchive(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& members,
                        zip_int32_t method) {
    std::string path = dir.Str() + "made.zip";
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, bytes] : members) {
        // The source neither copies nor frees the bytes, and libzip reads them only in zip_close,
        // so members must stay alive until then.
        zip_int64_t index =
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return *plat::ReadFileBytes(path);
}

// The numbers repeat every 37 entries, so these 15458 bytes deflate well enough for the size check
// in RoundTrip.
const std::string kBig = [] {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i % 37) + ";";
    return text;
}();

TEST(Zip, RoundTrip) {
    TempDir dir;
    std::string path = dir.Str() + "Save1.svx";
    // A file already at the path must be replaced, even one that is no archive.
    dir.Write("Save1.svx", "previous");
    ASSERT_TRUE(plat::WriteZip(path, {{"Save.dat", kBig}, {"empty", ""}, {"ä.txt", "x"}}));
    EXPECT_EQ(plat::ListZipMembers(path), (std::vector<std::string>{"Save.dat", "empty", "ä.txt"}));
    EXPECT_TRUE(plat::IsZipData(*plat::ReadFileBytes(path)));
    EXPECT_LT(plat::ReadFileBytes(path)->size(), kBig.size() / 4); // deflated

    EXPECT_EQ(plat::ReadZipMember(path, "SAVE.DAT", Limit), kBig);
    EXPECT_EQ(plat::ReadZipMember(path, "empty", Limit), "");
    EXPECT_EQ(plat::ReadZipMember(path, "Ä.TXT", Limit), "x");
    std::string error;
    EXPECT_EQ(plat::ReadZipMember(path, "other", Limit, &error), std::nullopt);
    EXPECT_NE(error.find("other"), std::string::npos);
}

TEST(Zip, ReadsStoredMembersAndNeverMembersInFolders) {
    TempDir dir;
    std::string bytes = MakeArchive(dir, {{"Dialog.csv", "a;b"}, {"sub/x.txt", "in folder"}}, ZIP_CM_STORE);
    EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, "dialog.CSV", Limit), "a;b");
    // The name itself is acceptable; a lookup that ignored folders would wrongly find sub/x.txt.
    EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, "x.txt", Limit), std::nullopt);
}

TEST(Zip, RefusesNamesWithFolderParts) {
    TempDir dir;
    std::string bytes = MakeArchive(dir, {{"x", "1"}}, ZIP_CM_DEFLATE);
    for (const char* name : {"../x", "..", "sub/x", "sub\\x", "/x", ""}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, name, Limit, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
        // The bad name comes second, so a writer that checked names while writing could leave an
        // archive holding only "ok".
        EXPECT_FALSE(plat::WriteZip(dir.Str() + "out.zip", {{"ok", "1"}, {name, "2"}}));
        EXPECT_FALSE(dir.Exists("out.zip"));
    }
}

TEST(Zip, DamagedArchivesGiveAnError) {
    TempDir dir;
    std::string good = MakeArchive(dir, {{"data.bin", kBig}}, ZIP_CM_DEFLATE);
    std::string badData = good;
    // The local header takes 30 bytes and the name 8, so these offsets lie behind both. The
    // headers stay intact: the member is found and only unpacking can fail.
    for (std::size_t i = 60; i < 90; ++i) // inside the compressed data
        badData[i] = static_cast<char>(badData[i] ^ 0x5A);
    // The end record is 22 bytes without a comment, so cutting 10 breaks it while the member's
    // data is still complete.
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
        EXPECT_EQ(plat::ReadZipMemberFromMemory(bytes, "data.bin", Limit, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(plat::IsZipData(""));
    EXPECT_FALSE(plat::IsZipData("PK\x05\x06"));

    testsupport::CapturedWarnings warnings;
    std::string path = dir.Write("cut.zip", good.substr(0, 100));
    EXPECT_TRUE(plat::ListZipMembers(path).empty());
    EXPECT_TRUE(warnings.Contains("cut.zip"));
}

// A small archive that unpacks to far more than its caller accepts: refused, also when the
// archive lies about the member's size, and an oversized archive file is not even read.
TEST(Zip, AMemberIsReadOnlyUpToTheCallersLimit) {
    TempDir dir;
    // Zeros deflate about a thousand to one, so the archive itself stays below Limit and only the
    // unpacked size can cause the refusal.
    const std::string bomb = MakeArchive(dir, {{"Save1.mvx", std::string(48 << 20, '\0')}}, ZIP_CM_DEFLATE);
    ASSERT_LT(bomb.size(), Limit);
    std::string error;
    EXPECT_EQ(plat::ReadZipMemberFromMemory(bomb, "Save1.mvx", Limit, &error), std::nullopt);
    EXPECT_NE(error.find("larger than 1048576 bytes"), std::string::npos) << error;
    // With a higher cap the same bytes unpack in full, which shows that the archive is intact.
    EXPECT_EQ(plat::ReadZipMemberFromMemory(bomb, "Save1.mvx", 64 << 20)->size(), 48u << 20);

    // The same archive declaring 100 bytes in its local and central headers.
    std::string liar = bomb;
    // The explicit length 4 keeps the zero bytes; 0x64 first is 100 in little-endian order.
    auto declare100 = [&liar](std::size_t at) { liar.replace(at, 4, std::string("\x64\0\0\0", 4)); };
    // The unpacked size is at offset 22 of a local header and at offset 24 of a central one.
    declare100(22);
    const std::size_t central = liar.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    declare100(central + 24);
    const auto read = plat::ReadZipMemberFromMemory(liar, "Save1.mvx", Limit, &error);
    // Refusing and returning a short result are both accepted; going past Limit is not.
    EXPECT_TRUE(!read || read->size() <= Limit);

    // The padding alone equals Limit plus ArchiveOverhead, so the file exceeds that sum by the
    // size of the archive.
    const std::string big = dir.Write("big.svx", bomb + std::string(Limit + plat::ArchiveOverhead, 'x'));
    EXPECT_EQ(plat::ReadZipMember(big, "Save1.mvx", Limit, &error), std::nullopt);
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

} // namespace
