// The credits: the list and its scroll over scene 49, the credits procedure with and without a
// finished story, and the finished-story mark written into config.ini.
#include "ContentFixture.h"

#include "content/QCredits.h"
#include "content/QProcedures.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "plat/files.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

using ::testing::ElementsAre;

class Credits : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        QCredits::BuildCreditsList();
        global::GameConfig.Final = false;
    }
    void TearDown() override {
        global::GameConfig.Final = false;
        ContentFixture::TearDown();
    }
};

TEST_F(Credits, ListHasItsLinesByKindAndStartsBelowTheScreen) {
    const TTextScroll& t = rm::TextScroll;
    ASSERT_EQ(t.Lines.size(), 194u);
    int headings = 0, plain = 0, empty = 0;
    for (const std::string& line : t.Lines)
        (line.empty() ? empty : line.starts_with("\xC2\xB0") ? headings : plain)++;
    EXPECT_EQ(headings, 42);
    EXPECT_EQ(plain, 120);
    EXPECT_EQ(empty, 32);
    EXPECT_EQ(t.Lines.front(), "\xC2\xB0Zorvandel \xE2\x80\x93 Die Spur im Nebeltal");
    EXPECT_EQ(t.Lines.back(), "\xC2\xB0"
                              "Auf Wiedersehen im Nebeltal!");
    EXPECT_EQ(t.StartY, 600);
    EXPECT_EQ(t.Y, 600);
    EXPECT_EQ(t.Position, 600.0);
    EXPECT_EQ(t.X, 447);
    EXPECT_EQ(t.LineHeight, 20);
    EXPECT_EQ(t.TopLimit, -100);
    EXPECT_EQ(t.BottomLimit, 768);
}

TEST_F(Credits, HeadingsInFontThreeWithoutTheirMarkPlainLinesInFontTwoSpacersNothing) {
    // The first lines of the list brought onto the screen: title, spacer, heading, plain.
    rm::TextScroll.Y = 0;
    std::vector<std::string> calls;
    gfxWrapper::SetCallRecorder(&calls);
    QGame2Form.DrawTextScroll();
    gfxWrapper::SetCallRecorder(nullptr);
    ASSERT_GE(calls.size(), 4u);
    EXPECT_THAT(
        std::vector<std::string>(calls.begin(), calls.begin() + 3),
        ElementsAre("TextOut 447 0 800 600 400 0 0 3 C864C8 Zorvandel \xE2\x80\x93 Die Spur im Nebeltal ",
                    "TextOut 447 40 800 600 400 0 0 3 C864C8 Idee, Geschichte und Spieldesign ",
                    "TextOut 447 60 800 600 400 0 0 2 C8C8C8 Das Zorvandel-Projekt "));
    // Only the lines between the limits are drawn: y 0 to 768 holds lines 0 to 38.
    for (const std::string& call : calls)
        EXPECT_EQ(call.find("\xC2\xB0"), std::string::npos) << call;
    int drawnOrEmpty = 0;
    for (int i = 0; i <= 38; ++i)
        drawnOrEmpty += rm::TextScroll.Lines[static_cast<size_t>(i)].empty() ? 0 : 1;
    EXPECT_EQ(static_cast<int>(calls.size()), drawnOrEmpty);
}

TEST_F(Credits, ScrollsTwentyPixelsASecondAndComesRoundFromBelowAfterTheLastLine) {
    TTextScroll& t = rm::TextScroll;
    QGame2Form.DoTextScrollMovement(1000, 800);
    EXPECT_DOUBLE_EQ(t.Position, 580.0);
    EXPECT_EQ(t.Y, 580);
    QGame2Form.DoTextScrollMovement(25, 800); // half a pixel: the whole part, cut toward zero
    EXPECT_EQ(t.Y, 579);
    // 3880 pixels of text: it still shows while its last line's top is at -100 ...
    t.Position = -3979.5;
    QGame2Form.DoTextScrollMovement(0, 800);
    EXPECT_EQ(t.Y, -3979);
    // ... and starts again at the bottom limit once it has passed above.
    t.Position = -3980.0;
    QGame2Form.DoTextScrollMovement(50, 800);
    EXPECT_EQ(t.Y, 768);
    EXPECT_DOUBLE_EQ(t.Position, 768.0);
    // The credits procedure's first line puts the text back where it started.
    Execute("RESTARTTEXTSCROLL_");
    EXPECT_EQ(t.Y, 600);
    EXPECT_DOUBLE_EQ(t.Position, 600.0);
}

TEST_F(Credits, BeforeTheStoryIsFinishedOnlyTheScrollingText) {
    Execute("PROC_CREDITS");
    EXPECT_THAT(Queued(), ElementsAre("RESTARTTEXTSCROLL_", "SETMIXERFADERMSEC_10", "LOADSCENE_49",
                                      "POSITION_400_-1000"));
}

TEST_F(Credits, AfterTheStoryTheFourteenPicturesThenBackToTheTitle) {
    global::GameConfig.Final = true;
    Execute("PROC_credits");
    const std::vector<std::string>& q = Queued();
    ASSERT_EQ(q.size(), 93u);
    auto kinds = Kinds(q);
    EXPECT_EQ(kinds["OBJECTBRIGHTNESS"], 28);
    EXPECT_EQ(kinds["SLEEP"], 1 + 14 * 3);
    EXPECT_EQ(kinds["OBJECTHIDE"], 14) << "a faded picture leaves no black box behind";
    EXPECT_EQ(q[5], "OBJECTBRIGHTNESS_1_255");
    EXPECT_THAT(std::vector<std::string>(q.begin() + 7, q.begin() + 11),
                ElementsAre("OBJECTBRIGHTNESS_1_0", "SLEEP_1100", "OBJECTHIDE_1", "SLEEP_900"))
        << "faded within the two seconds before the next picture";
    EXPECT_EQ(q[85], "OBJECTBRIGHTNESS_14_0");
    EXPECT_EQ(q[87], "OBJECTHIDE_14");
    EXPECT_EQ(q[88], "SLEEP_6000000") << "the last picture goes once faded, then the title after 100 minutes";
    EXPECT_THAT(std::vector<std::string>(q.end() - 4, q.end()),
                ElementsAre("ESCAPEPOINT_", "SETMIXERFADERMSEC_10", "LOADSCENE_43", "POSITION_400_-1000"));
}

class WriteFinal : public Credits {
protected:
    testsupport::TempDir dir;
    void SetUp() override {
        Credits::SetUp();
        plat::SetProgramFolder(dir.Str());
        plat::ClearResolveCache();
    }
    void TearDown() override {
        plat::SetProgramFolder("");
        plat::ClearResolveCache();
        Credits::TearDown();
    }
    std::string Config() const { return (dir.Path() / "config.ini").string(); }
    void WriteConfig(const std::string& text) const { std::ofstream(Config(), std::ios::binary) << text; }
};

TEST_F(WriteFinal, KeepsForeignKeysAndCommentsOfTheSettingsFile) {
    const std::string before = "; written by hand\r\n[DISPLAY]\r\nFULLSCREEN=FALSE\r\nMYTOOL=42\r\n"
                               "[SYSTEM]\r\n; the story\r\nFINAL=FALSE\r\nOTHER=x\r\n[FOREIGN]\r\nA=b\r\n";
    WriteConfig(before);
    Execute("PROC_WRITEFINAL");
    EXPECT_TRUE(global::GameConfig.Final);
    const auto after = plat::ReadFileBytes(Config());
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, "; written by hand\r\n[DISPLAY]\r\nFULLSCREEN=FALSE\r\nMYTOOL=42\r\n"
                      "[SYSTEM]\r\n; the story\r\nFINAL=TRUE\r\nOTHER=x\r\n[FOREIGN]\r\nA=b\r\n");
    // Read back at the next start, and a missing key is added to its section.
    global::GameConfig.Final = false;
    global::ReadConfigFile();
    EXPECT_TRUE(global::GameConfig.Final);
    WriteConfig("[SYSTEM]\r\nLANG=de\r\n");
    Execute("PROC_WRITEFINAL");
    EXPECT_EQ(*plat::ReadFileBytes(Config()), "[SYSTEM]\r\nLANG=de\r\nFINAL=TRUE\r\n");
}

TEST_F(WriteFinal, AGameFolderThatCannotBeWrittenKeepsTheMarkInMemoryAndSaysSoOnce) {
    // A folder that does not exist fails every write, for any user.
    plat::SetProgramFolder((dir.Path() / "gone").string() + "/");
    plat::ClearResolveCache();
    testsupport::CapturedWarnings warnings;
    Execute("PROC_WRITEFINAL");
    EXPECT_TRUE(global::GameConfig.Final);
    EXPECT_TRUE(warnings.Contains("config.ini"));
    EXPECT_TRUE(warnings.Contains("remembered only until the game ends"));
    const size_t afterFirst = warnings.Lines().size();
    Execute("PROC_WRITEFINAL");
    EXPECT_EQ(warnings.Lines().size(), afterFirst) << "said once";
    // The credits that follow show the pictures all the same.
    Execute("PROC_CREDITS");
    EXPECT_EQ(Queued().size(), 93u);
}

} // namespace
