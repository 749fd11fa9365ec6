// The packer: stored names follow folder rank and natural order, table files are stored as
// one-member archives, and a rerun rewrites only what changed and clears what is stale.
#include "tools/qprlib/Packer.h"

#include "support/TestSupport.h"

#include "plat/zip.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs packer::Pack on a small project tree in a temporary folder and judges it by the report it
// returns and by the files it leaves on disk. The fixture holds the three paths Pack is given, and
// Run packs whatever the project folder contains at that moment, so a test writes or changes files
// first and calls Run afterwards. GoogleTest builds a new fixture for each test; within one test,
// the output of one Run is the starting state of the next, which the rerun checks depend on.
struct PackerTest : ::testing::Test {
    // Must stay the first member, because the three paths below are initialised from it in
    // declaration order.
    testsupport::TempDir dir;
    std::string project = dir.Str() + "project";
    std::string res = dir.Str() + "Res";
    std::string table = dir.Str() + "CryptedFilenameTable.cpp";

    // Nine assets in seven folders, written in an order that differs from the packed one. Each has
    // its own content, so reading a stored file shows which asset got that number.
    void WriteTree() {
        dir.Write("project/zorvandel.qpr", "[GENERAL]\n"); // top-level: not an asset
        dir.Write("project/music/Theme.ogg", "theme");
        dir.Write("project/extra/z.txt", "z");
        dir.Write("project/Aux/x.bin", "x");
        // Plain text comparison would put anim10 before anim2, since '1' sorts below '2'; the
        // expected order compares the digits as numbers.
        dir.Write("project/anims/anim10/frame001.png", "a10f1");
        dir.Write("project/anims/anim2/frame010.png", "a2f10");
        dir.Write("project/anims/anim2/frame002.png", "a2f2");
        dir.Write("project/dialog/QDialog.csv", "1;Hallo;§§\r\n");
        dir.Write("project/speech/Grüße.ogg", "voice");
        dir.Write("project/gfxmisc/loading.png", "png");
    }
    packer::PackReport Run() { return packer::Pack(project, res, table); }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

TEST_F(PackerTest, StoresAssetsInFolderAndNaturalOrder) {
    WriteTree();
    packer::PackReport report = Run();
    ASSERT_TRUE(report.Ok) << Joined(report.Errors);
    // The .qpr file at the top level is not counted, and the table is reported by its own flag
    // rather than in FilesWritten.
    EXPECT_EQ(report.Assets, 9);
    EXPECT_EQ(report.FilesWritten, 9);
    EXPECT_TRUE(report.TableWritten);

    std::vector<std::string> errors;
    std::vector<std::string> order;
    for (const packer::PackedAsset& a : packer::ListAssets(project, errors))
        order.push_back(a.StoredName + " " + a.LogicalPath);
    // The folder order is neither alphabetical nor the order of writing: SPEECH precedes GFXMISC,
    // and MUSIC precedes DIALOG. Logical paths are in upper case with backslashes; ü becomes Ü,
    // but ß stays.
    const std::vector<std::string> expected = {
        "000001.mvx ANIMS\\ANIM2\\FRAME002.PNG",
        "000002.mvx ANIMS\\ANIM2\\FRAME010.PNG",
        "000003.mvx ANIMS\\ANIM10\\FRAME001.PNG",
        "000004.mvx SPEECH\\GRÜßE.OGG",
        "000005.mvx GFXMISC\\LOADING.PNG",
        "000006.mvx MUSIC\\THEME.OGG",
        "000007.mvx DIALOG\\QDIALOG.CSV",
        "000008.mvx AUX\\X.BIN",
        "000009.mvx EXTRA\\Z.TXT",
    };
    EXPECT_EQ(order, expected);

    EXPECT_EQ(dir.Read("Res/000001.mvx"), "a2f2");
    EXPECT_EQ(dir.Read("Res/000004.mvx"), "voice");
    EXPECT_FALSE(dir.Exists("Res/000010.mvx"));
    // The table file: a ZIP archive whose one member has the name on disk.
    EXPECT_EQ(plat::ListZipMembers(res + "/000007.mvx"), std::vector<std::string>{"QDialog.csv"});
    EXPECT_EQ(plat::ReadZipMember(res + "/000007.mvx", "QDialog.csv", 1 << 20), "1;Hallo;§§\r\n");

    const std::string source = dir.Read("CryptedFilenameTable.cpp");
    EXPECT_NE(source.find("#include \"engine/CryptedFilenameTable.h\""), std::string::npos);
    EXPECT_NE(source.find("    {\"ANIMS\\\\ANIM2\\\\FRAME002.PNG\", \"000001.mvx\"},\n"), std::string::npos)
        << source;
    // Ü and ß are two UTF-8 bytes each, emitted in octal. An octal escape ends after three digits,
    // whereas a hexadecimal one would swallow the E that follows.
    EXPECT_NE(source.find("{\"SPEECH\\\\GR\\303\\234\\303\\237E.OGG\", \"000004.mvx\"}"), std::string::npos)
        << source;
    EXPECT_NE(source.find("const int CryptedFilenameTableCount = 9;"), std::string::npos);
}

TEST_F(PackerTest, RerunWritesOnlyChangesAndRemovesStaleFiles) {
    WriteTree();
    ASSERT_TRUE(Run().Ok);
    const std::string archive = dir.Read("Res/000007.mvx");
    // The member's DOS time and date (local header bytes 10-13) are fixed, not the time of packing.
    EXPECT_EQ(archive.substr(10, 4), std::string("\x00\x00\x21\x00", 4));

    packer::PackReport again = Run();
    ASSERT_TRUE(again.Ok) << Joined(again.Errors);
    EXPECT_EQ(again.FilesWritten, 0); // the archive too: its bytes do not depend on the time
    EXPECT_EQ(again.FilesRemoved, 0);
    EXPECT_FALSE(again.TableWritten);
    EXPECT_EQ(dir.Read("Res/000007.mvx"), archive);

    // One asset gone, one changed, leftovers of earlier runs and a file of someone else's.
    std::filesystem::remove(project + "/extra/z.txt");
    dir.Write("project/music/Theme.ogg", "new theme");
    dir.Write("Res/000099.mvx", "old");
    dir.Write("Res/000002.png", "renamed and left");
    dir.Write("Res/notes.txt", "keep");
    packer::PackReport changed = Run();
    ASSERT_TRUE(changed.Ok) << Joined(changed.Errors);
    // Only 000006.mvx is rewritten. z.txt held the last number, so its removal does not renumber
    // the other assets.
    EXPECT_EQ(changed.FilesWritten, 1);
    // The three are 000009.mvx, 000099.mvx and 000002.png: a numbered name is cleared even with
    // another extension, while notes.txt is kept.
    EXPECT_EQ(changed.FilesRemoved, 3);
    EXPECT_TRUE(changed.TableWritten);
    EXPECT_EQ(dir.Read("Res/000006.mvx"), "new theme");
    EXPECT_FALSE(dir.Exists("Res/000009.mvx"));
    EXPECT_FALSE(dir.Exists("Res/000099.mvx"));
    EXPECT_FALSE(dir.Exists("Res/000002.png"));
    EXPECT_TRUE(dir.Exists("Res/000002.mvx"));
    EXPECT_TRUE(dir.Exists("Res/notes.txt"));
}

TEST_F(PackerTest, FailsClearlyAndLeavesTheTableAlone) {
    {
        packer::PackReport report = Run(); // no project folder
        EXPECT_FALSE(report.Ok);
        EXPECT_NE(Joined(report.Errors).find(project + ": no such folder"), std::string::npos);
    }
    // Two files that differ only in case would share one logical path.
    dir.Write("project/music/a.ogg", "1");
    // This needs a file system that tells case apart; otherwise the second write would replace the
    // first and nothing would clash.
    dir.Write("project/MUSIC/A.ogg", "2");
    packer::PackReport report = Run();
    EXPECT_FALSE(report.Ok);
    EXPECT_NE(Joined(report.Errors).find("same logical path MUSIC\\A.OGG"), std::string::npos)
        << Joined(report.Errors);
    // Neither of the two failed runs may have produced a table.
    EXPECT_FALSE(dir.Exists("CryptedFilenameTable.cpp"));
}

TEST_F(PackerTest, ReportsAnUnreadableAsset) {
    // Permission bits do not stop root from reading, so the expected error would not occur.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = dir.Write("project/sounds/locked.ogg", "x");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    packer::PackReport report = Run();
    EXPECT_FALSE(report.Ok);
    EXPECT_NE(Joined(report.Errors).find(path + ": cannot read"), std::string::npos) << Joined(report.Errors);
    EXPECT_FALSE(dir.Exists("CryptedFilenameTable.cpp"));
}

} // namespace
