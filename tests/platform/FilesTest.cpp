// File operations the save system relies on, and the path resolver that lets the engine's
// "\" paths in any case find the files on a case-sensitive file system.
#include "plat/files.h"
#include "plat/log.h"
#include "plat/paths.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

TEST(Files, WriteFileAtomicReplacesAndLeavesNoTemporaryFile) {
    TempDir dir;
    std::string path = dir.Write("save.svx", "old");
    ASSERT_TRUE(plat::WriteFileAtomic(path, "new content"));
    EXPECT_EQ(plat::ReadFileBytes(path), "new content");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator{}),
        1);

    std::string error;
    EXPECT_FALSE(plat::WriteFileAtomic(dir.Str() + "no/such/folder/x", "x", &error));
    EXPECT_FALSE(error.empty());
}

// A replacement that fails after others succeeded puts those back, a file that was missing
// included; without a fault every file is replaced. Nothing is left beside the files.
// Read straight into a buffer: the bytes the buffer has room for, the rest only counted.
TEST(Files, ReadFileIntoFillsTheBufferAndTellsTheWholeSize) {
    TempDir dir;
    const struct {
        const char* name;
        std::string content;
        std::string buffer; // afterwards
    } cases[] = {{"shorter", "abc", "abc......."},
                 {"as long", "0123456789", "0123456789"},
                 {"longer", std::string(200000, 'x') + "y", std::string(10, 'x')},
                 {"empty", "", ".........."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer(10, '.');
        const auto size = plat::ReadFileInto(dir.Write(c.name, c.content),
                                             reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
        EXPECT_EQ(size, c.content.size());
        EXPECT_EQ(buffer, c.buffer);
    }
    std::string error;
    std::uint8_t byte = 0;
    EXPECT_FALSE(plat::ReadFileInto(dir.Str() + "none", &byte, 1, &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(Files, WriteFilesAtomicReplacesAllFilesOrNone) {
    const struct {
        const char* FaultOn; // the file whose replacement fails; "" none
        bool Replaced;
    } cases[] = {{"a", false}, {"b", false}, {"c", false}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FaultOn);
        TempDir dir;
        dir.Write("a", "old a");
        dir.Write("c", "old c"); // b is not there yet
        plat::SetReplaceFault([&](const std::string& path) { return path == dir.Str() + c.FaultOn; });
        std::string error;
        const bool written = plat::WriteFilesAtomic(
            {{dir.Str() + "a", "new a"}, {dir.Str() + "b", "new b"}, {dir.Str() + "c", "new c"}}, &error);
        plat::SetReplaceFault(nullptr);
        EXPECT_EQ(written, c.Replaced);
        if (c.Replaced) {
            EXPECT_EQ(dir.Read("a") + dir.Read("b") + dir.Read("c"), "new anew bnew c");
        } else {
            EXPECT_EQ(dir.Read("a") + dir.Read("c"), "old aold c");
            EXPECT_FALSE(dir.Exists("b"));
            EXPECT_NE(error.find(dir.Str() + c.FaultOn + " cannot be replaced"), std::string::npos) << error;
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), c.Replaced ? 3 : 2);
    }
}

// The old content an earlier failure left under a backup name survives the next write, which
// takes another name; a path named twice is refused before anything is written; unchanged says
// whether every file is as it was.
TEST(Files, WriteFilesAtomicKeepsAnEarlierBackupAndRefusesAPathTwice) {
    TempDir dir;
    dir.Write("a", "old a");
    const std::string kept = "a.bak" + std::to_string(::getpid());
    dir.Write(kept, "older a");
    std::string error;
    bool unchanged = false;
    EXPECT_TRUE(plat::WriteFilesAtomic({{dir.Str() + "a", "new a"}}, &error, &unchanged)) << error;
    EXPECT_EQ(dir.Read("a"), "new a");
    EXPECT_EQ(dir.Read(kept), "older a");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);

    EXPECT_FALSE(plat::WriteFilesAtomic({{dir.Str() + "a", "x"}, {dir.Str() + "a", "y"}}, &error, &unchanged));
    EXPECT_TRUE(unchanged);
    EXPECT_NE(error.find("named twice"), std::string::npos) << error;
    EXPECT_EQ(dir.Read("a"), "new a");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(Files, LeftoverTemporaryFilesOfEndedProcessesGo) {
    TempDir dir;
    dir.Write("config.ini", "[S]");
    // A process that has ended: a child that exited and was waited for.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = "config.ini.tmp" + std::to_string(ended);
    const std::string running = "config.ini.tmp" + std::to_string(::getpid());
    dir.Write(gone, "half");
    dir.Write(running, "in progress");
    dir.Write("config.ini.tmpx", "not ours");
    dir.Write("other.ini.tmp1", "another file's");
    std::filesystem::create_directory(dir.Path() / ("config.ini.tmp" + std::to_string(ended + 1)));

    EXPECT_EQ(plat::RemoveLeftoverTempFiles(dir.Str() + "config.ini"), 1);
    EXPECT_FALSE(dir.Exists(gone));
    for (const char* kept : {"config.ini", "config.ini.tmpx", "other.ini.tmp1"})
        EXPECT_TRUE(dir.Exists(kept)) << kept;
    EXPECT_TRUE(dir.Exists(running));
    EXPECT_EQ(plat::RemoveLeftoverTempFiles(dir.Str() + "missing/config.ini"), 0);
}

TEST(Files, RenameNoReplaceNeverOverwrites) {
    TempDir dir;
    std::string a = dir.Write("a", "A"), b = dir.Write("b", "B");
    EXPECT_FALSE(plat::RenameNoReplace(a, b));
    EXPECT_EQ(dir.Read("a"), "A");
    EXPECT_EQ(dir.Read("b"), "B");

    EXPECT_TRUE(plat::RenameNoReplace(a, dir.Str() + "c"));
    EXPECT_FALSE(dir.Exists("a"));
    EXPECT_EQ(dir.Read("c"), "A");
    EXPECT_FALSE(plat::RenameNoReplace(a, dir.Str() + "d")); // source gone
}

TEST(Files, ExistenceDeleteAndFolders) {
    TempDir dir;
    std::string file = dir.Write("f", "x");
    EXPECT_TRUE(plat::FileExists(file));
    EXPECT_FALSE(plat::FileExists(dir.Str()));
    EXPECT_TRUE(plat::FolderExists(dir.Str()));
    EXPECT_TRUE(plat::DeleteFileIfExists(file));
    EXPECT_TRUE(plat::DeleteFileIfExists(file)); // already gone: no error
    EXPECT_FALSE(plat::DeleteFileIfExists(dir.Str()));
    EXPECT_TRUE(plat::CreateFolders(dir.Str() + "x/y/z"));
    EXPECT_TRUE(plat::FolderExists(dir.Str() + "x/y/z"));
    std::string blocker = dir.Write("g", "x");
    EXPECT_FALSE(plat::CreateFolders(blocker + "/sub"));
}

TEST(Paths, ResolveMatchesEachComponentInAnyCase) {
    TempDir dir;
    dir.Write("Res/Sub Dir/File.TXT", "x");
    dir.Write("Res/000001.mvx", "x");
    dir.Write("Twins/a.txt", "x");
    dir.Write("Twins/A.txt", "x");
    plat::ClearResolveCache();
    const std::string root = dir.Str();
    const std::pair<std::string, std::string> cases[] = {
        {"res\\SUB DIR\\file.txt", "Res/Sub Dir/File.TXT"},
        {"RES/sub dir\\", "Res/Sub Dir/"},
        {"res\\\\000001.MVX", "Res/000001.mvx"},
        {"res\\missing\\X.txt", "Res/missing/X.txt"}, // the rest kept as given
        {"twins\\a.txt", "Twins/a.txt"},              // exact case preferred
        {"twins\\A.txt", "Twins/A.txt"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(plat::Resolve(root + path), root + expected);
    }
}

// The game renames assets while it runs; cached listings must not hide that.
TEST(Paths, ResolveSeesRenames) {
    TempDir dir;
    dir.Write("Res/000001.mvx", "x");
    const std::string res = dir.Str() + "Res/";
    EXPECT_EQ(plat::Resolve(res + "000001.MVX"), res + "000001.mvx");
    std::filesystem::rename(res + "000001.mvx", res + "000001.PNG");
    EXPECT_EQ(plat::Resolve(res + "000001.png"), res + "000001.PNG");
    std::filesystem::rename(res + "000001.PNG", res + "000001.mvx");
    EXPECT_EQ(plat::Resolve(res + "000001.png"), res + "000001.png");
    EXPECT_EQ(plat::Resolve(res + "000001.MVX"), res + "000001.mvx");
}

// A path resolved before gives the answer of the listings as they are now: once a miss made
// its folder be read again, a file of exactly the asked name that came since is the one.
TEST(Paths, ResolveAnswersFromTheListingsAsTheyAreNow) {
    TempDir dir;
    dir.Write("Twins/A.txt", "x");
    const std::string twins = dir.Str() + "Twins/";
    EXPECT_EQ(plat::Resolve(twins + "a.txt"), twins + "A.txt");
    dir.Write("Twins/a.txt", "x");
    EXPECT_EQ(plat::Resolve(twins + "a.txt"), twins + "A.txt"); // the listing is not read again
    EXPECT_EQ(plat::Resolve(twins + "b.txt"), twins + "b.txt"); // a miss reads it
    EXPECT_EQ(plat::Resolve(twins + "a.txt"), twins + "a.txt");
}

TEST(Paths, PartsAndProgramFolder) {
    EXPECT_EQ(plat::NativeSeparators("a\\b/c\\"), "a/b/c/");
    EXPECT_EQ(plat::FileNamePart("Res\\sub/x.png"), "x.png");
    EXPECT_EQ(plat::FileNamePart("x.png"), "x.png");
    EXPECT_EQ(plat::FolderPart("Res\\sub/x.png"), "Res\\sub/");
    EXPECT_EQ(plat::FolderPart("x.png"), "");

    EXPECT_TRUE(plat::FileExists(plat::ProgramFolder() + "test_platform"));
    plat::SetProgramFolder("/opt/game");
    EXPECT_EQ(plat::ProgramFolder(), "/opt/game/");
    plat::SetProgramFolder("");
    EXPECT_TRUE(plat::FileExists(plat::ProgramFolder() + "test_platform"));
}

TEST(Log, WarningGoesToStderrOrTheSink) {
    testing::internal::CaptureStderr();
    plat::Warning("cannot read x.ini");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zorvandel: cannot read x.ini\n");
    testsupport::CapturedWarnings warnings;
    plat::Warning("bad row 3");
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{"zorvandel: bad row 3"});
}

} // namespace
