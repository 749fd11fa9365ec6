// Starting the game: the settings are written first, the game program beside the setup runs
// with no arguments in the setup's folder, and the window closes; a game that cannot start
// leaves the window open with a message. Links go to the desktop's opener as they stand.
#include "SetupFixture.h"

#include "plat/files.h"
#include "plat/ini.h"

#include <cstdlib>

namespace {

using setup::TMainForm;
using setuptest::SetupTest;

// The program folder as the started program sees it (pwd prints no trailing "/").
std::string Folder(const testsupport::TempDir& dir) {
    return dir.Path().string();
}

TEST_F(SetupTest, JetztSpielenWritesStartsTheGameAndCloses) {
    for (plat::Button TMainForm::*button :
         {&TMainForm::BtnMainJetztSpielen, &TMainForm::BtnWizardJetztSpielen}) {
        Fresh();
        std::filesystem::remove(dir.Path() / "started");
        WriteRecordingProgram("zorvandel", "started");
        Activate();
        form->ShowTutorialPage(setup::PageEnde);
        ((*form).*button).UserClick();
        EXPECT_EQ(WaitForFile("started"), Folder(dir) + "\n0\n");
        EXPECT_TRUE(form->CloseRequested);
        EXPECT_TRUE(form->Messages.empty());
        EXPECT_EQ(plat::IniFile(dir.Str() + "config.ini").ReadString("DISPLAY", "FULLSCREEN", ""), "TRUE");
    }
}

TEST_F(SetupTest, SoundIsClosedBeforeTheGameStarts) {
    WriteRecordingProgram("zorvandel", "started");
    Activate();
    form->BtnTesten.UserClick();
    form->BtnMainJetztSpielen.UserClick();
    WaitForFile("started");
    EXPECT_EQ(sound.Calls.back(), "CloseSoundsystem");
    EXPECT_FALSE(form->SoundTestForm.Visible);
}

TEST_F(SetupTest, GameThatCannotStartLeavesTheWindowOpenWithAMessage) {
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "not executable" : "missing");
        Fresh();
        if (present) dir.Write("zorvandel", "not a program");
        Activate();
        form->BtnMainJetztSpielen.UserClick();
        EXPECT_FALSE(form->CloseRequested);
        ASSERT_EQ(form->Messages.size(), 1u);
        EXPECT_EQ(form->Messages.front().rfind(
                      "Das Spiel konnte nicht gestartet werden:\n" + dir.Str() + "zorvandel\n", 0),
                  0u)
            << form->Messages.front();
        EXPECT_TRUE(dir.Exists("config.ini"));
    }
}

TEST_F(SetupTest, HiddenEditorButtonAddsItsTwoKeysAndStartsTheGame) {
    WriteRecordingProgram("zorvandel", "started");
    Activate("[DISPLAY]\r\nDIRECTX=TRUE\r\n");
    EXPECT_FALSE(form->BtnEditor.Visible);
    form->BtnEditorClick();
    EXPECT_EQ(WaitForFile("started"), Folder(dir) + "\n0\n");
    EXPECT_EQ(ConfigText(),
              "[DISPLAY]\r\nDIRECTX=FALSE\r\nFULLSCREEN=TRUE\r\n32BIT=TRUE\r\nVSYNC=TRUE\r\n\r\n"
              "[CONTROL]\r\nORIENTATION=RIGHT\r\nSCHEME=SIMPLE\r\n\r\n"
              "[SOUND]\r\nSYSTEM=SOFTWARE\r\nVOICES=CENTER\r\nMUSIC=ALL\r\nSFX=FRONT WITHOUT CENTER\r\n\r\n"
              "[HELP]\r\nEXITS=TRUE\r\nHOTSPOTS=TRUE\r\nCOMBINATIONS=FALSE\r\n\r\n"
              "[DEBUG]\r\nEDITOR=TRUE\r\n");
    EXPECT_TRUE(form->CloseRequested);
}

TEST_F(SetupTest, ContactLinksGoToTheOpenerAsOneArgument) {
    WriteRecordingProgram("xdg-open", "opened");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.Str() + ":" + oldPath).c_str(), 1);
    Activate();
    form->LbleMail.UserClick();
    const std::string mail = WaitForFile("opened");
    std::filesystem::remove(dir.Path() / "opened");
    form->LblGaestebuch.UserClick();
    const std::string guestbook = WaitForFile("opened");
    setenv("PATH", oldPath.c_str(), 1);

    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(mail, cwd + "\n1\n[" + setup::FeedbackMailLink(setup::ContactMail) + "]\n");
    EXPECT_EQ(guestbook, cwd + "\n1\n[" + std::string(setup::GuestbookAddress) + "]\n");
}

// The terms page sends the player to the README's section on licences: that section exists
// and names the project's own licence situation, each font and the sound and picture libraries.
TEST(TermsPage, PointsToTheLicencesSectionThatExists) {
    const std::string terms = setup::TermsOfUse;
    EXPECT_NE(terms.find("\"Licences\""), std::string::npos);
    EXPECT_NE(terms.find("README.md"), std::string::npos);
    const auto readme = plat::ReadFileBytes(std::string(ZORVANDEL_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.has_value());
    const std::size_t section = readme->find("\n## Licences\n");
    ASSERT_NE(section, std::string::npos);
    const std::string text = readme->substr(section, readme->find("\n## ", section + 1) - section);
    for (const char* name : {"no licence", "EB Garamond", "DejaVu", "Liberation", "Comic Neue", "SDL2", "FFmpeg",
                             "libzip", "zlib", "libpng", "libjpeg-turbo", "libsndfile", "libsoxr", "libvorbis",
                             "Dear ImGui", "fontconfig", "FreeType"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

} // namespace
