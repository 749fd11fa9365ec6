/*
 * Takes pictures from a file name in the engine's spelling to a slot of rm::TextureSlots and
 * checks what arrives there. The fixture points the file lookup at a temporary folder and selects
 * the software path; a test then writes tiny PNGs, calls a loader and reads the slots back.
 * Colours serve as labels, so a wrong file shows as a wrong red value. The slot, cursor and hero
 * tables are global, so the tests depend on SetUp running first, and what a test plugs into the
 * engine has to be unplugged before its locals die.
 */
#include "engine/QCryptedFilenames.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/main.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/image.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class AssetLoading : public ::testing::Test {
protected:
    // The tests count on CreateLMPs leaving every slot free: the first load is expected in slot 0,
    // and UsedSlots is compared with exact numbers.
    void SetUp() override {
        rm::ProjectFolder = dir.Str();
        rm::CreateLMPs();
        // On the software path a slot keeps its pixels in memory, which is what lets the tests
        // read them through Bitmap(); the hardware test switches this on and off itself.
        gfxWrapper::UseDirect3D = false;
        // The project folder has just changed, so file names resolved in an earlier folder must
        // not answer for this one.
        plat::ClearResolveCache();
    }

    // A tiny picture whose colour tells which file it came from.
    void Picture(const std::string& relative, std::uint32_t colour = plat::Rgb(10, 20, 30)) {
        std::filesystem::create_directories((dir.Path() / relative).parent_path());
        // The relative name is appended without a separator, so dir.Str() has to end in one. A
        // failed assertion here leaves the helper, not the test that called it.
        ASSERT_TRUE(plat::SavePng(dir.Str() + relative, plat::MakeImage(2, 2, colour)));
    }

    int UsedSlots() const {
        // An Id of -1 marks a free slot, and nothing else about the slot is looked at.
        return static_cast<int>(std::count_if(rm::TextureSlots.begin(), rm::TextureSlots.end(),
                                              [](const TQBMPs& s) { return s.Id != -1; }));
    }

    testsupport::TempDir dir;
};

// The result is the smallest power of two that is not below n, held between 4 and 4096: 5 gives 8,
// 126 gives 128, and 10000 is cut to 4096.
TEST(RoundTextureSize, PowersOfTwoFrom4To4096) {
    const std::pair<int, int> cases[] = {{1, 4},     {4, 4},     {5, 8},       {126, 128}, {230, 256}, {291, 512},
                                         {500, 512}, {512, 512}, {2048, 2048}, {2049, 4096}, {10000, 4096}};
    for (auto [n, expected] : cases) EXPECT_EQ(gfxWrapper::RoundTextureSize(n), expected) << n;
}

// Within a scene load one file is decoded once: its loads share the pixels (an opaque load and
// one with alpha apart), each keeps slots of its own, and freeing one leaves the others whole.
TEST_F(AssetLoading, LoadsOfOneFileShareThePixelsNotTheSlots) {
    // Half transparent on purpose: an alpha of 128 tells a load that keeps the alpha from an
    // opaque one, which must read 255.
    Picture("anims/a/frame001.png", plat::Argb(128, 10, 20, 30));
    const auto load = [](const char* alphaMarker) {
        int slot = -1, alpha = -1;
        // The name has backslashes and ends in .bmp, while the file on disk is a .png in folders
        // with forward slashes; the loader has to bridge both.
        gfxWrapper::LoadTexture(false, 5, "anims\\a\\frame001.bmp", alphaMarker, slot, alpha, 2, 2);
        return slot;
    };
    int first = -1, second = -1, opaque = -1;
    {
        // Sharing lasts as long as this object lives, so the inner braces end it before the later
        // load further down.
        const gfxWrapper::SharedPictures shared;
        first = load("yes");
        second = load("yes");
        opaque = load("");
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(rm::TextureSlots[first].Pixels, rm::TextureSlots[second].Pixels);
    EXPECT_NE(rm::TextureSlots[opaque].Pixels, rm::TextureSlots[first].Pixels);
    EXPECT_EQ(plat::AlphaOf(rm::TextureSlots[opaque].Bitmap().At(0, 0)), 255);
    EXPECT_EQ(plat::AlphaOf(rm::TextureSlots[second].Bitmap().At(0, 0)), 128);

    // The second slot still shows the same pixels, so freeing the first may give up its own hold
    // on them and no more.
    gfxWrapper::FreeTextureSlot(first);
    EXPECT_EQ(rm::TextureSlots[first].Id, -1);
    EXPECT_TRUE(rm::TextureSlots[first].Bitmap().Empty());
    EXPECT_EQ(plat::RedOf(rm::TextureSlots[second].Bitmap().At(1, 1)), 10) << "the other load keeps its pixels";

    // Outside a scene load every load reads its file again.
    Picture("anims/a/frame001.png", plat::Argb(128, 90, 20, 30));
    // The file now holds red 90. A picture kept from the finished scene load would still give 10.
    const int later = load("yes");
    EXPECT_NE(rm::TextureSlots[later].Pixels, rm::TextureSlots[second].Pixels);
    EXPECT_EQ(plat::RedOf(rm::TextureSlots[later].Bitmap().At(0, 0)), 90);
}

TEST_F(AssetLoading, SlotsAreTakenFreedAndNeverOverrun) {
    Picture("gfxmisc/a.png");
    // Both start at -2, a value no load returns, so an output left unwritten cannot pass for the
    // -1 of a failure.
    int slot = -2, alpha = -2;
    // The lookup ignores case and extension: A.JPG finds a.png. The leading true comes back as the
    // slot's Locked flag.
    gfxWrapper::LoadTexture(true, 1000, "gfxmisc\\A.JPG", "", slot, alpha, 2, 2);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(rm::TextureSlots[0].Id, 1000);
    EXPECT_TRUE(rm::TextureSlots[0].Locked);
    // The picture is 2 wide, and RoundTextureSize raises that to its minimum of 4.
    EXPECT_EQ(rm::TextureSlots[0].TextureWidth, 4);
    EXPECT_EQ(plat::AlphaOf(rm::TextureSlots[0].Bitmap().At(0, 0)), 255) << "no alpha marker: opaque";

    gfxWrapper::LoadTexture(false, 7, "gfxmisc\\a.png", "yes", slot, alpha, 2, 2);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(alpha, 2) << "the alpha copy takes the next free slot";

    {
        testsupport::CapturedWarnings warnings;
        gfxWrapper::LoadTexture(false, 7, "gfxmisc\\missing.bmp", "yes", slot, alpha, 2, 2);
        EXPECT_EQ(slot, -1);
        EXPECT_TRUE(warnings.Contains("missing.png"));
        // One slot from the opaque load and two from the load with alpha make 3; the failed load
        // must hand back whatever it took.
        EXPECT_EQ(UsedSlots(), 3) << "a failed picture leaves no slot behind";
    }

    // Setting the Ids is enough to fill the table, because a slot counts as free by its Id alone.
    for (auto& s : rm::TextureSlots) s.Id = 5;
    testsupport::CapturedWarnings warnings;
    gfxWrapper::LoadTexture(false, 7, "gfxmisc\\a.png", "", slot, alpha, 2, 2);
    gfxWrapper::LoadTexture(false, 7, "gfxmisc\\a.png", "", slot, alpha, 2, 2);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(warnings.Lines().size(), 1u) << "the full table is reported once";

    gfxWrapper::FreeTextureSlot(4);
    EXPECT_EQ(rm::TextureSlots[4].Id, -1);
    gfxWrapper::DrawSprite(0, 0, -1, -1, 0, 255);   // drawing slot -1 draws nothing
}

TEST_F(AssetLoading, CursorTable) {
    const struct {
        int Kind;
        const char* Stem;
        int Frames, Rate, HotX, HotY, Size;
    } expected[] = {{1, "zeiger_normal", 8, 6000, 1, 1, 32},          {2, "zeiger_highlighted", 1, 6000, 1, 1, 32},
                    {4, "zeiger_exitleft", 8, 12000, 2, 8, 32},       {7, "zeiger_hourglass", 8, 12000, 8, 8, 32},
                    {9, "zeiger_exitleft_green", 8, 12000, 2, 8, 32}, {12, "zeiger_exitup", 8, 12000, 8, 8, 32},
                    {14, "spielhilfe_hotspot_green", 12, 12000, 8, 8, 64}};
    for (const auto& e : expected)
        for (int n = 1; n <= e.Frames; ++n) Picture("gfxmisc/" + std::string(e.Stem) + std::to_string(n) + ".png");
    // Both values are deliberately wrong beforehand, so the checks below prove that LoadCursors
    // resets them, even for kind 3, whose pictures this test does not write.
    rm::CursorKind = 0;
    rm::Cursors[3].Frame = 5;

    testsupport::CapturedWarnings warnings;   // the kinds not written above are missing
    MainForm.LoadCursors();
    EXPECT_EQ(rm::CursorKind, 1);
    for (const auto& e : expected) {
        const TObjectAnimation& c = rm::Cursors[e.Kind];
        EXPECT_EQ(c.FrameCount, e.Frames) << e.Kind;
        EXPECT_EQ(c.Fps, e.Rate) << e.Kind;
        EXPECT_EQ(c.HotX, e.HotX) << e.Kind;
        EXPECT_EQ(c.HotY, e.HotY) << e.Kind;
        EXPECT_EQ(c.Frame, 0) << e.Kind;
        // Files are numbered from 1 and frames from 0, so Frames[0] holds the picture whose name
        // ends in 1.
        for (int n = 0; n < e.Frames; ++n) {
            ASSERT_GE(c.Frames[n].Picture, 0) << e.Kind << " frame " << n;
            // The files are 2x2, so Width is the size the cursor is drawn at, not the size of the
            // picture read.
            EXPECT_EQ(rm::TextureSlots[c.Frames[n].Picture].Width, e.Size);
        }
    }
    EXPECT_EQ(rm::Cursors[3].Frame, 0);
    EXPECT_TRUE(warnings.Contains("zeiger_exitright1.png"));
}

TEST_F(AssetLoading, HeroStandingPicturesComeFromTheirRowsWithTheirIds) {
    auto& g = StorageForm.SGQAnimation;
    TStorageForm::ClearStringGrid(g);
    g.SetColCount(10);
    g.SetRowCount(450);
    // Rows count from 0 and folders from 1: row 8 names anim9. Column 2 holds the picture's name
    // and column 3 that of its alpha picture.
    for (int r = 0; r < 450; ++r) {
        g.SetCell(0, r, "anim" + std::to_string(r + 1));
        g.SetCell(2, r, "frame001.png");
        g.SetCell(3, r, "frame001alpha.png");
    }
    // Each standing row's picture gets a colour of its own: red = row.
    for (int row : {8, 9, 30, 31, 32, 33, 34, 35})
        Picture("anims/anim" + std::to_string(row + 1) + "/frame001.png", plat::Rgb(row, 0, 0));
    Picture("anims/anim1/frame001.png");
    // With just the first and the twelfth frame present, the test sees that a gap leaves -1 in its
    // place and does not stop the frames after it.
    Picture("anims/anim1/frame012.png");

    testsupport::CapturedWarnings warnings;
    MainForm.LoadPlayerAnimations();

    // Neither rows nor Ids follow the direction number. Direction 3, for example, takes row 30, so
    // its picture comes from anim31, has red 30 and gets Id 9.
    const struct {
        int Direction, Row, Id;
    } standing[] = {{1, 32, 8}, {3, 30, 9}, {2, 31, 10}, {4, 8, 11}, {5, 9, 12}, {6, 35, 13}, {7, 33, 14}, {8, 34, 15}};
    for (const auto& s : standing) {
        const int slot = rm::HeroStanding[s.Direction].Frames[0].Picture;
        ASSERT_GE(slot, 0) << s.Direction;
        EXPECT_EQ(rm::TextureSlots[slot].Id, s.Id) << s.Direction;
        EXPECT_EQ(plat::RedOf(rm::TextureSlots[slot].Bitmap().At(0, 0)), s.Row) << s.Direction;
        EXPECT_EQ(rm::TextureSlots[slot].Width, 126);
    }
    EXPECT_GE(rm::HeroWalk[1].Frames[0].Picture, 0);
    EXPECT_GE(rm::HeroWalk[1].Frames[11].Picture, 0) << "frame012 of direction 1";
    EXPECT_EQ(rm::TextureSlots[rm::HeroWalk[1].Frames[0].Picture].Id, 0);
    EXPECT_EQ(rm::HeroWalk[1].Frames[1].Picture, -1) << "frame002 is missing";
    EXPECT_TRUE(warnings.Contains("anims/anim2/frame001.png")) << "direction 2's folder is anim2";
    EXPECT_TRUE(warnings.Contains("anims/anim109/frame001.png")) << "speaking head, direction 1";
    EXPECT_TRUE(warnings.Contains("anims/anim320/frame005.png")) << "the sample device";
    EXPECT_EQ(rm::HeroSpeakingHead[2].FrameCount, 0) << "only directions 1 and 3 speak";
    EXPECT_TRUE(rm::VerbCoin.TalkOffered);
}

TEST_F(AssetLoading, PreviewReplacesItsOwnSlotsOnly) {
    Picture("gfxmisc/SaveSystem_OldPic5.png");
    // Save slot 3 reports scene index 4, and the preview's file number is one higher, hence
    // OldPic5 above. Other slots report -1, meaning no save.
    MainForm.SavedSceneIndex = [](int slot) { return slot == 3 ? 4 : -1; };
    MainForm.LoadPreviewPic(3);
    const int used = UsedSlots();
    EXPECT_EQ(used, 2) << "picture and its alpha copy";
    // Loading again must release the earlier preview's two slots first, otherwise the count would
    // grow to 4.
    MainForm.LoadPreviewPic(3);
    EXPECT_EQ(UsedSlots(), used);
    MainForm.LoadPreviewPic(10);
    MainForm.LoadPreviewPic(0);   // an empty save slot: no preview, no message
    EXPECT_EQ(UsedSlots(), used);
    EXPECT_EQ(rm::PicSavePreviews[0].Picture, -1);
    MainForm.SavedSceneIndex = [](int) { return -1; };
}

// The hardware back end reads a picture's stored file in Res/ directly and gives it to the
// device; a stored file that is not there is read as the asset map gives it (here the copy an
// interrupted run left renamed); a damaged one is reported under both names and leaves no slot.
TEST_F(AssetLoading, HardwarePicturesAreReadFromTheirStoredFiles) {
    // The keys are in capitals with backslashes, while the loads below ask in small letters and
    // with .bmp, so the name is normalised before the table is searched.
    static const TCryptedFilename names[] = {{"ANIMS\\A\\FRAME001.PNG", "000001.mvx"},
                                             {"ANIMS\\A\\FRAME002.PNG", "000002.mvx"},
                                             {"ANIMS\\A\\FRAME003.PNG", "000003.mvx"}};
    QCryptedFilenames::UseCryptedFilenameTable(names, 3);
    rm::ResFolder = dir.Str() + "Res/";
    rm::RenamedAssetFile.clear();
    Picture("Res/000001.mvx");
    // The second picture exists under its .png name alone, so opening 000002.mvx directly finds
    // nothing and the asset map has to step in.
    Picture("Res/000002.png");
    dir.Write("Res/000003.mvx", "damaged");
    auto device = std::make_unique<plat::RecordingRenderer>();
    // The form takes ownership of the device in the next line; this reference stays valid until
    // Renderer.reset() at the end, so the record must be read before that.
    const plat::RecordingRenderer& recorded = *device;
    gfxDisplayForm.Renderer = std::move(device);
    gfxWrapper::UseDirect3D = true;
    std::vector<std::string> read;
    gfxWrapper::SetPictureFileRecorder(&read);
    const auto load = [](const char* file) {
        int slot = -1, alpha = -1;
        gfxWrapper::LoadTexture(false, 5, file, "yes", slot, alpha, 2, 2);
        return slot;
    };

    const int stored = load("anims\\a\\frame001.bmp");
    const int renamed = load("anims\\a\\frame002.bmp");
    testsupport::CapturedWarnings warnings;
    const int damaged = load("anims\\a\\frame003.bmp");

    ASSERT_GE(stored, 0);
    EXPECT_NE(rm::TextureSlots[stored].Texture, nullptr);
    ASSERT_GE(renamed, 0);
    EXPECT_NE(rm::TextureSlots[renamed].Texture, nullptr);
    EXPECT_TRUE(dir.Exists("Res/000002.mvx")) << "the renamed file is put back";
    EXPECT_EQ(damaged, -1);
    // Although "yes" asks for alpha, each picture takes one slot here; the software path needs a
    // second one for the alpha copy.
    EXPECT_EQ(UsedSlots(), 2);
    EXPECT_TRUE(warnings.Contains("000003.mvx (anims\\a\\frame003.png)"))
        << testing::PrintToString(warnings.Lines());
    EXPECT_EQ(recorded.Lines(),
              (std::vector<std::string>{"CreateTexture 2x2 -> 1", "CreateTexture 2x2 -> 2"}));
    ASSERT_EQ(read.size(), 3u) << "each file read once, the missing stored file not at all";
    EXPECT_EQ(read[0], dir.Str() + "Res/000001.mvx");
    EXPECT_EQ(read[2], dir.Str() + "Res/000003.mvx");

    // The recorder points to a local vector and has to be detached before that vector goes.
    gfxWrapper::SetPictureFileRecorder(nullptr);
    // The textures belong to the device, so their slots are freed while it still exists and the
    // hardware path is still selected.
    for (int slot : {stored, renamed})
        gfxWrapper::FreeTextureSlot(slot);
    gfxWrapper::UseDirect3D = false;
    gfxDisplayForm.Renderer.reset();
    QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0);
}

} // namespace
