// Starting programs: arguments arrive as they were given (no shell splits or expands them), the
// working folder and the new session are set, our own files are not passed on, and a program
// that cannot run is reported at once.
#include "plat/process.h"

#include "support/TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using testsupport::TempDir;

namespace {

// A stub program that writes what it saw to <folder>/<out>, complete or not at all.
std::string WriteStub(const TempDir& dir, const std::string& name, const std::string& out) {
    const std::string path =
        dir.Write(name, "#!/bin/sh\n"
                        "f=\"" +
                            dir.Str() + out +
                            "\"\n"
                            "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done\n"
                            "  echo \"pid=$$ sid=$(cut -d' ' -f6 /proc/$$/stat)\"\n"
                            "  if [ -e /proc/$$/fd/77 ]; then echo fd77; fi; } > \"$f.tmp\"\n"
                            "mv \"$f.tmp\" \"$f\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    return path;
}

std::string WaitForFile(const TempDir& dir, const std::string& name) {
    for (int i = 0; i < 500 && !dir.Exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return dir.Read(name);
}

TEST(Process, StartsWithArgumentVectorFolderAndOwnSession) {
    TempDir dir;
    const std::string stub = WriteStub(dir, "game", "seen");
    std::filesystem::create_directory(dir.Path() / "work folder");
    // An inheritable file of ours that the child must not get.
    const int fd = open(stub.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 77), 77);

    std::string error;
    ASSERT_TRUE(
        plat::StartProcess(stub, {"a b", "\"q\"", "$HOME;*", "Möwe"}, dir.Str() + "work folder", &error))
        << error;
    const std::string seen = WaitForFile(dir, "seen");
    close(77);
    close(fd);

    const std::string head = dir.Str() + "work folder\n4\n[a b]\n[\"q\"]\n[$HOME;*]\n[Möwe]\n";
    ASSERT_EQ(seen.substr(0, head.size()), head);
    const std::string rest = seen.substr(head.size());
    const auto pid = rest.substr(4, rest.find(' ') - 4);
    EXPECT_EQ(rest, "pid=" + pid + " sid=" + pid + "\n") << "own session, fd 77 not inherited";
}

TEST(Process, ProgramThatCannotRunIsReported) {
    TempDir dir;
    const std::string plain = dir.Write("not-executable", "#!/bin/sh\n");
    struct Case {
        std::string program, folder;
    } cases[] = {
        {dir.Str() + "missing", dir.Str()},
        {plain, dir.Str()},
        {WriteStub(dir, "game", "seen"), dir.Str() + "no such folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(plat::StartProcess(c.program, {}, c.folder, &error)) << c.program;
        EXPECT_FALSE(error.empty()) << c.program;
    }
    EXPECT_FALSE(dir.Exists("seen"));
}

TEST(Process, OpenLinkPassesTheLinkAsOneArgumentToXdgOpen) {
    TempDir dir;
    WriteStub(dir, "xdg-open", "opened");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.Str() + ":" + oldPath).c_str(), 1);
    const std::string link =
        "mailto:a@b.example?subject=Zorvandel Feedback&Body=Meine persönlichen Eindrücke:";
    plat::OpenLink(link);
    const std::string seen = WaitForFile(dir, "opened");
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(seen.substr(0, seen.find("pid=")),
              std::filesystem::current_path().string() + "\n1\n[" + link + "]\n");

    setenv("PATH", dir.Str().c_str(), 1); // no xdg-open anywhere: ignored
    std::filesystem::remove(dir.Path() / "xdg-open");
    plat::OpenLink(link);
    setenv("PATH", oldPath.c_str(), 1);
}

} // namespace
