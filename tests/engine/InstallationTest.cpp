// The installation check against the build's manifest, the notices it leaves for the screen, and
// what start-up clears away after a killed run.
#include "engine/QInstallation.h"

#include "engine/global.h"
#include "engine/rm.h"
#include "plat/checksum.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;
using testsupport::CapturedWarnings;
using testsupport::TempDir;

// Bytes as a disk or a careless hand leaves them: NULs and control characters among the rest.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

TEST(Installation, AssetsAreNamedForThePlayer) {
    const std::pair<const char*, const char*> cases[] = {
        {"SCENES\\SCENE1\\SCENE.WSC", "Szene 1, Laufraster"},
        {"scenes\\scene12\\scene.dsc", "Szene 12, Tiefenraster"},
        {"scenes/scene3/scene.csc", "Szene 3, Klickraster"},
        {"SCENES\\SCENE70\\SCENE.LSC", "Szene 70, Lichtraster"},
        {"SCENES\\SCENE2\\SCENE_HOTEL02.PNG", "Szene 2, Bild scene_hotel02.png"},
        {"ANIMS\\ANIM7\\FRAME001.PNG", "Animation 7, Bild frame001.png"},
        {"MUSIC\\TITEL.OGG", "Musik titel.ogg"},
        {"SOUNDS\\HOVER1.OGG", "Geräusch hover1.ogg"},
        {"SPEECH\\L0001.OGG", "Sprachaufnahme l0001.ogg"},
        {"DIALOG\\QDIALOG.CSV", "Dialogtabelle"},
        {"GFXMISC\\ZORVANDELFONT1.MTF", "Schrift zorvandelfont1.mtf"},
        {"GFXMISC\\LOADING.PNG", "Bild loading.png"},
        {"SCENES\\SCENEX\\SCENE.WSC", "Datei scenes\\scenex\\scene.wsc"},
        {"OTHER.BIN", "Datei other.bin"},
    };
    for (const auto& [logical, name] : cases)
        EXPECT_EQ(QInstallation::Describe(logical), name) << logical;
}

TEST(Installation, ManifestLinesRoundTripAndBadOnesAreLeftOut) {
    const std::vector<QInstallation::TManifestEntry> entries = {
        {"000001.mvx", 38400, 0x0123abcdu, "SCENES\\SCENE1\\SCENE.WSC"}, {"000002.mvx", 0, 0, "MUSIC\\A B.OGG"}};
    const std::string text = QInstallation::ManifestText(entries) + "000003.mvx\t12\tnothex!!\tX\n" +
                             "000004.mvx\t-1\t00000000\tX\n" + "000005.mvx\t1\t00000000\n";
    CapturedWarnings warnings;
    const auto back = QInstallation::ParseManifest(text, "manifest.txt");
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Stored, entries[i].Stored);
        EXPECT_EQ(back[i].Size, entries[i].Size);
        EXPECT_EQ(back[i].Checksum, entries[i].Checksum);
        EXPECT_EQ(back[i].Logical, entries[i].Logical);
    }
    EXPECT_EQ(warnings.Lines().size(), 3u);
    EXPECT_TRUE(warnings.Contains("manifest.txt, line 4"));
}

class InstalledFolder : public ::testing::Test {
protected:
    void SetUp() override {
        rm::ProjectFolder = dir.Str() + "projects/zorvandel/";
        QInstallation::Reset();
    }
    void TearDown() override { QInstallation::Reset(); }

    // Stores bytes as the build would and lists them in the manifest.
    void Store(const std::string& stored, const std::string& logical, const std::string& bytes) {
        dir.Write("Res/" + stored, bytes);
        entries.push_back({stored, bytes.size(), plat::Crc32(bytes), logical});
    }
    void WriteManifest() { dir.Write(std::string("Res/") + QInstallation::ManifestFileName, QInstallation::ManifestText(entries)); }
    std::string Res() const { return dir.Str() + "Res/"; }

    TempDir dir;
    std::vector<QInstallation::TManifestEntry> entries;
};

TEST_F(InstalledFolder, StartUpNamesEveryStoredFileOfTheWrongSizeInOneNotice) {
    const std::string walk(38400, '\1');
    Store("000001.mvx", "SCENES\\SCENE1\\SCENE.WSC", walk);
    Store("000002.mvx", "SCENES\\SCENE1\\SCENE.CSC", std::string(19200, '\0'));
    Store("000003.mvx", "MUSIC\\TITEL.OGG", "ogg");
    Store("000004.mvx", "GFXMISC\\LOADING.PNG", "png");
    Store("000005.mvx", "SOUNDS\\HOVER1.OGG", "ogg");
    WriteManifest();
    dir.Write("Res/000001.mvx", "");                      // emptied
    dir.Write("Res/000002.mvx", std::string(100, '\0'));  // cut short
    fs::remove(dir.Path() / "Res/000003.mvx");            // gone
    fs::rename(dir.Path() / "Res/000004.mvx", dir.Path() / "Res/000004.png"); // left renamed: intact

    CapturedWarnings warnings;
    EXPECT_EQ(QInstallation::CheckInstallation(Res()), 3);
    EXPECT_TRUE(warnings.Contains("000001.mvx (SCENES\\SCENE1\\SCENE.WSC): holds 0 bytes instead of 38400"));
    EXPECT_TRUE(warnings.Contains("000003.mvx (MUSIC\\TITEL.OGG): missing"));
    ASSERT_TRUE(QInstallation::NoticeWaiting());
    EXPECT_EQ(QInstallation::TakeNotice(), "Spieldaten beschädigt:\nSzene 1, Laufraster; Szene 1, Klickraster und 1 "
                                           "weitere.\nBitte das Spiel neu installieren.");
    EXPECT_FALSE(QInstallation::NoticeWaiting()) << "one notice for all that start-up found";
    QInstallation::ReportDamaged("scenes\\scene1\\scene.wsc");
    EXPECT_FALSE(QInstallation::NoticeWaiting()) << "each file once per run";
}

TEST_F(InstalledFolder, AFileIsCheckedOnceWhenFirstReadAndNamedWhenItDiffers) {
    Store("000001.mvx", "SCENES\\SCENE2\\SCENE.WSC", std::string(38400, '\1'));
    Store("000002.mvx", "SOUNDS\\HOVER1.OGG", "ogg bytes");
    WriteManifest();
    ASSERT_EQ(QInstallation::CheckInstallation(Res()), 0);
    dir.Write("Res/000001.mvx", std::string(38400, '\0')); // zeroed: the size still fits

    CapturedWarnings warnings;
    EXPECT_TRUE(QInstallation::VerifyFile("sounds\\hover1.ogg", Res() + "000002.mvx"));
    EXPECT_TRUE(QInstallation::VerifyFile("sounds\\unknown.ogg", Res() + "000002.mvx")) << "not in the manifest";
    EXPECT_TRUE(QInstallation::VerifyFile("sounds\\hover1.ogg", Res() + "missing.mvx")) << "its reader reports it";
    EXPECT_FALSE(QInstallation::VerifyFile("scenes\\scene2\\scene.wsc", Res() + "000001.mvx"));
    EXPECT_FALSE(QInstallation::VerifyFile("scenes\\scene2\\scene.wsc", Res() + "000001.mvx"));
    ASSERT_EQ(warnings.Lines().size(), 1u) << "checked once";
    EXPECT_TRUE(warnings.Contains("checksum"));
    EXPECT_EQ(QInstallation::TakeNotice(),
              "Spieldaten beschädigt:\nSzene 2, Laufraster.\nBitte das Spiel neu installieren.");

    // A reader that cannot decode a file of the manifest names it too, in Res/ or the project
    // folder; files the manifest does not know stay the reader's own warning.
    QInstallation::ReportUnreadable(Res() + "000002.mvx");
    QInstallation::ReportUnreadable(rm::ProjectFolder + "sounds/other.ogg");
    EXPECT_EQ(QInstallation::TakeNotice(),
              "Spieldaten beschädigt:\nGeräusch hover1.ogg.\nBitte das Spiel neu installieren.");
    EXPECT_FALSE(QInstallation::NoticeWaiting());
}

TEST_F(InstalledFolder, WithoutAManifestNothingIsCheckedOrShown) {
    dir.Write("Res/000001.mvx", "");
    CapturedWarnings warnings;
    EXPECT_EQ(QInstallation::CheckInstallation(Res()), 0);
    EXPECT_TRUE(warnings.Contains("no manifest"));
    QInstallation::ReportDamaged("scenes\\scene1\\scene.wsc");
    EXPECT_FALSE(QInstallation::NoticeWaiting());
}

// A config.ini of binary garbage: every setting its default, one line on stderr naming the
// file and one notice for the screen. A text file with umlauts and tabs is still text.
TEST_F(InstalledFolder, ASettingsFileThatIsNoTextGivesTheDefaultsAndOneNotice) {
    plat::SetProgramFolder(dir.Str());
    const struct {
        std::string Text;
        bool NoText;
    } cases[] = {
        {Garbage(4096) + "\r\n[DISPLAY]\r\nDIRECTX=FALSE\r\n", true},
        {"; Einstellungen für Zorvandel\r\n[DISPLAY]\r\n\tDIRECTX=FALSE\r\n", false},
    };
    for (const auto& c : cases) {
        QInstallation::Reset();
        dir.Write("config.ini", c.Text);
        CapturedWarnings warnings;
        global::ReadConfigFile();
        EXPECT_EQ(global::GameConfig.DirectX, c.NoText) << "garbage gives the default TRUE";
        EXPECT_EQ(warnings.Contains("config.ini: not a text file"), c.NoText);
        EXPECT_EQ(warnings.Lines().size(), c.NoText ? 1u : 0u);
        EXPECT_EQ(QInstallation::TakeNotice(), c.NoText ? global::ConfigNotTextNotice : "");
    }
    plat::SetProgramFolder("");
}

// What a killed run of either program left: "*.tmp<pid>" in Res/, Saves/ and beside config.ini.
// A file stays only while a process of one of the two programs (or this one) with its number
// runs and the file is younger than the boot.
TEST_F(InstalledFolder, LeftoversOfInterruptedRunsGoAtStartUp) {
    plat::SetProgramFolder(dir.Str());
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const pid_t same = ::fork(); // a process of this program
    if (same == 0) {
        ::pause();
        ::_exit(0);
    }
    const pid_t other = ::fork(); // a process of another program
    if (other == 0) {
        ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(1);
    }
    ASSERT_GT(same, 0);
    ASSERT_GT(other, 0);
    ::usleep(200 * 1000); // until the exec has renamed the process
    const auto tmp = [](const std::string& name, pid_t pid) { return name + ".tmp" + std::to_string(pid); };
    const struct {
        std::string File;
        bool Stays;
    } cases[] = {
        {tmp("Res/QDIALOG.CSV", ended), false},
        {tmp("Res/QDIALOG.CSV", other), false},
        {tmp("Res/000012.mvx", 1), false},
        {tmp("Saves/Save3.svx", 1), false},
        {tmp("Saves/Save4.svx", other), false},
        {tmp("config.ini", ended), false},
        {tmp("Saves/Save5.svx", same), true},
        {tmp("config.ini", ::getpid()), true},
        {"Res/QDIALOG.CSV", false}, // the plain-text table an older build unpacked
        {"Res/000001.mvx", true},
        {"Res/notes.tmp", true},
        {"Saves/Save1.svx", true},
    };
    for (const auto& c : cases)
        dir.Write(c.File, "x");
    // A number this program holds now, but the file is older than the boot.
    const std::string old = tmp("Saves/Save6.svx", same);
    dir.Write(old, "x");
    utimbuf longAgo{1000, 1000};
    ASSERT_EQ(::utime((dir.Str() + old).c_str(), &longAgo), 0);

    CapturedWarnings warnings;
    EXPECT_EQ(global::RemoveLeftoverTemporaries(), 8);
    for (const auto& c : cases)
        EXPECT_EQ(dir.Exists(c.File), c.Stays) << c.File;
    EXPECT_FALSE(dir.Exists(old));
    EXPECT_EQ(warnings.Lines().size(), 1u);

    ::kill(same, SIGKILL);
    ::kill(other, SIGKILL);
    ::waitpid(same, nullptr, 0);
    ::waitpid(other, nullptr, 0);
    plat::SetProgramFolder("");
}

} // namespace
