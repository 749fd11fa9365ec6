/*
 * Checks how asset paths are mapped to the files stored in Res/. MapFileName looks the path up in
 * the table, ignoring case and the kind of slash; a picture's stored file is renamed to its
 * picture extension for the read, while sounds and the dialog table keep the stored name. The
 * renamed path is kept in rm::RenamedAssetFile, from which RestoreFileName undoes the rename, so
 * reading a picture takes both calls in that order. Paths outside the table lead to the project
 * folder.
 */
#include "engine/QCryptedFilenames.h"

#include "engine/main.h"
#include "engine/rm.h"
#include "plat/paths.h"
#include "plat/zip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using QCryptedFilenames::MapFileName;
using QCryptedFilenames::RestoreFileName;

// The extension of the first name decides the treatment: PNG and BMP are renamed for the read, OGG
// and CSV are not.
const TCryptedFilename Table[] = {
    {"ANIMS\\ANIM1\\FRAME001.PNG", "000001.mvx"},
    {"SOUNDS\\TUER.OGG", "000002.mvx"},
    {"DIALOG\\QDIALOG.CSV", "000003.mvx"},
    {"GFXMISC\\ITEMS_01.BMP", "000004.mvx"},
};

const std::string DialogText = "1;Hallo;J\r\n2;Tsch\xC3\xBC\xC3\x9F;N\r\n";

class AssetMap : public ::testing::Test {
protected:
    void SetUp() override {
        rm::ProjectFolder = dir.Str() + "projects/zorvandel/";
        rm::ResFolder = dir.Str() + "Res/";
        // This global outlives a test. A name left in it would make RestoreFileName act on the
        // folder of an earlier test.
        rm::RenamedAssetFile.clear();
        dir.Write("Res/000001.mvx", "png-bytes");
        dir.Write("Res/000002.mvx", "ogg-bytes");
        dir.Write("Res/000004.mvx", "bmp-bytes");
        ASSERT_TRUE(plat::WriteZip(dir.Str() + "Res/000003.mvx", {{"QDialog.csv", DialogText}}));
        dir.Write("projects/zorvandel/gfxmisc/Save_07.png", "preview");
        QCryptedFilenames::UseCryptedFilenameTable(Table, 4);
        // Paths resolved earlier would no longer fit the files just written, so the cache is
        // dropped last.
        plat::ClearResolveCache();
    }

    // A sorted set makes the comparison independent of the order in which the directory is read.
    std::set<std::string> ResFiles() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path() / "Res")) names.insert(e.path().filename().string());
        return names;
    }

    std::string Res(const std::string& name) const { return dir.Str() + "Res/" + name; }

    testsupport::TempDir dir;
};

TEST_F(AssetMap, PictureIsRenamedForTheReadAndBack) {
    EXPECT_EQ(MapFileName("anims\\anim1\\frame001.png"), Res("000001.png"));
    EXPECT_TRUE(dir.Exists("Res/000001.png"));
    EXPECT_FALSE(dir.Exists("Res/000001.mvx"));
    EXPECT_EQ(rm::RenamedAssetFile, Res("000001.png"));
    RestoreFileName();
    EXPECT_EQ(ResFiles(), (std::set<std::string>{"000001.mvx", "000002.mvx", "000003.mvx", "000004.mvx"}));

    EXPECT_EQ(MapFileName("GfxMisc\\Items_01.BMP"), Res("000004.bmp"));
    RestoreFileName();
    EXPECT_TRUE(dir.Exists("Res/000004.mvx"));
}

TEST_F(AssetMap, MappingTwiceWithoutRestoreReusesTheRenamedFile) {
    EXPECT_EQ(MapFileName("ANIMS\\ANIM1\\FRAME001.PNG"), Res("000001.png"));
    // The .mvx file is already gone here, so the second call has to find the .png instead. One
    // restore is then enough for both calls.
    EXPECT_EQ(MapFileName("anims/anim1/frame001.png"), Res("000001.png"));
    RestoreFileName();
    EXPECT_TRUE(dir.Exists("Res/000001.mvx"));
    EXPECT_FALSE(dir.Exists("Res/000001.png"));
}

TEST_F(AssetMap, UnknownPathFallsBackToTheProjectFolderAndTouchesNothing) {
    const auto before = ResFiles();
    // An existing file is returned in its spelling on disk, Save_07.png, though it was asked for
    // in lower case. Nothing matches save_99.png, so that name comes back in upper case.
    EXPECT_EQ(MapFileName("gfxmisc\\save_07.png"), dir.Str() + "projects/zorvandel/gfxmisc/Save_07.png");
    EXPECT_EQ(MapFileName("gfxmisc\\save_99.png"), dir.Str() + "projects/zorvandel/gfxmisc/SAVE_99.PNG");
    EXPECT_EQ(ResFiles(), before);
    EXPECT_TRUE(rm::RenamedAssetFile.empty());
    RestoreFileName();   // nothing recorded: nothing happens
    EXPECT_EQ(ResFiles(), before);
}

TEST_F(AssetMap, SoundsAreReadUnderTheStoredName) {
    // Leaves a recorded name behind whose file has already been renamed back, so the restore after
    // the sound has something stale to deal with.
    MapFileName("anims\\anim1\\frame001.png");
    RestoreFileName();
    EXPECT_EQ(MapFileName("sounds\\tuer.ogg"), Res("000002.mvx"));
    RestoreFileName();   // acts on the earlier, already restored picture
    EXPECT_EQ(ResFiles(), (std::set<std::string>{"000001.mvx", "000002.mvx", "000003.mvx", "000004.mvx"}));
}

// The dialog table's reader unpacks the stored archive in memory: nothing is written into Res/,
// so a kill at any moment leaves nothing there.
TEST_F(AssetMap, DialogTableIsReadWhereItIsStored) {
    const auto before = ResFiles();
    EXPECT_EQ(MapFileName("dialog\\QDialog.csv"), Res("000003.mvx"));
    EXPECT_TRUE(rm::RenamedAssetFile.empty());
    RestoreFileName();
    EXPECT_EQ(ResFiles(), before);
}

TEST_F(AssetMap, LeftOversOfAnInterruptedRunAreRepaired) {
    // Reproduces a run that ended between rename and restore. The picture is used as found and
    // restored afterwards, while the .zip gets its .mvx name back during the mapping itself.
    fs::rename(dir.Path() / "Res/000001.mvx", dir.Path() / "Res/000001.png");
    fs::rename(dir.Path() / "Res/000003.mvx", dir.Path() / "Res/000003.zip");
    plat::ClearResolveCache();

    EXPECT_EQ(MapFileName("anims\\anim1\\frame001.png"), Res("000001.png"));
    RestoreFileName();
    EXPECT_TRUE(dir.Exists("Res/000001.mvx"));

    EXPECT_EQ(MapFileName("dialog\\qdialog.csv"), Res("000003.mvx"));
    RestoreFileName();
    EXPECT_EQ(ResFiles(), (std::set<std::string>{"000001.mvx", "000002.mvx", "000003.mvx", "000004.mvx"}));
}

TEST_F(AssetMap, HostileArchiveMemberIsNeverWritten) {
    // An archive whose only member tries to climb out of Res/.
    const std::string archive = Res("000003.mvx");
    fs::remove(archive);
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    static const char evil[] = "evil";
    // libzip reads the buffer only in zip_close, so it must live until then; the last argument 0
    // leaves its ownership here. The size excludes the terminating NUL.
    zip_source_t* src = zip_source_buffer(z, evil, sizeof evil - 1, 0);
    ASSERT_GE(zip_file_add(z, "../QDialog.csv", src, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(z), 0);

    testsupport::CapturedWarnings warnings;
    EXPECT_EQ(MapFileName("dialog\\QDialog.csv"), archive);
    MainForm.LoadDialogFile(); // the reader finds no member of the table's name
    // Unpacked into Res/, "../QDialog.csv" would land one level up, so both folders are checked.
    EXPECT_FALSE(dir.Exists("QDialog.csv"));
    EXPECT_FALSE(dir.Exists("Res/QDIALOG.CSV"));
    EXPECT_TRUE(warnings.Contains("000003.mvx"));
}

TEST_F(AssetMap, UnwritableTargetsFallBackToTheStoredFile) {
    // Something in the way of the rename: the reader gets the stored file.
    fs::create_directory(dir.Path() / "Res/000001.png");
    plat::ClearResolveCache();
    EXPECT_EQ(MapFileName("anims\\anim1\\frame001.png"), Res("000001.mvx"));
    EXPECT_EQ(MapFileName("dialog\\QDialog.csv"), Res("000003.mvx"));
    EXPECT_TRUE(dir.Exists("Res/000001.mvx"));
}

} // namespace
