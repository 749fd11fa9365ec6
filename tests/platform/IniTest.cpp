// INI reading and writing: the profile-function rules the settings and the project file
// depend on, and the promise that a failed write leaves the old file alone.
#include "plat/ini.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using plat::IniFile;
using testsupport::CapturedWarnings;
using testsupport::TempDir;

namespace {

// Takes the INI code through two tables and then through its failures. A read case stays in
// memory: SetText gets the text and one key is looked up. A write case puts the text in a real
// file, writes one key, compares the whole file and reads the value back. The last tests cover a
// missing file, an empty file name, a folder in the file's place and a write that cannot be
// completed, with warnings captured so that a test can demand one or demand none.
struct ReadCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    // nullopt means the key was not found; an empty string means it is there without a value. Read
    // keeps the two apart.
    std::optional<std::string> expected;
};

TEST(Ini, ReadRules) {
    // The search stops at the first section that matches in any case. With [S] a=1, [T], [s] a=2
    // b=3, asking for b in S finds nothing, although the later [s] has it. Quotes go only as one
    // matching outer pair: ""x"" becomes "x" with its inner quotes, and "x' stays whole.
    const ReadCase cases[] = {
        {"first duplicate key wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"repeated section is not seen", "[S]\na=1\n[T]\n[s]\na=2\nb=3\n", "S", "a", "1"},
        {"keys of a repeated section are not seen", "[S]\na=1\n[T]\n[s]\na=2\nb=3\n", "S", "b", std::nullopt},
        {"empty value is present", "[S]\nk=\n", "S", "k", ""},
        {"blank value is present", "[S]\nk=  \t\n", "S", "k", ""},
        {"double quotes removed, inner blanks kept", "[S]\nk= \" a b \" \n", "S", "k", " a b "},
        {"single quotes removed", "[S]\nk='x'\n", "S", "k", "x"},
        {"only one pair of quotes", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
        {"unmatched quotes stay", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
        {"lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
        {"comment lines", "[S]\n;k=1\n \t;k=2\nk=3\n", "S", "k", "3"},
        {"no inline comment", "[S]\nk=TRUE ;x\n", "S", "k", "TRUE ;x"},
        {"mixed case", "[SeCtIoN]\nKeY=v\n", "section", "KEY", "v"},
        {"Latin-1 case", "[Größe]\nÄpfel=v\n", "GRößE", "äPFEL", "v"},
        {"CR LF", "[S]\r\nk=v\r\nx=1\r\n", "S", "k", "v"},
        {"LF", "[S]\nk=v\nx=1\n", "S", "k", "v"},
        {"CR", "[S]\rk=v\rx=1\r", "S", "k", "v"},
        {"no final line end", "[S]\nk=v", "S", "k", "v"},
        {"blanks around names", "  [ S ]  trailing text\n  k \t=  v  \n", "S", "k", "v"},
        {"'=' in the value", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"line without '=' ignored", "[S]\njunk\nk=v\n", "S", "k", "v"},
        {"key before any section is in none", "k=v\n[S]\n", "S", "k", std::nullopt},
        {"key of another section", "[S]\n[T]\nk=v\n", "S", "k", std::nullopt},
        {"missing section", "[S]\nk=v\n", "X", "k", std::nullopt},
        {"empty file", "", "S", "k", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile ini;
        ini.SetText(c.text);
        EXPECT_EQ(ini.Read(c.section, c.key), c.expected);
    }
}

TEST(Ini, ReadStringFallsBackOnlyWhenMissing) {
    IniFile ini;
    ini.SetText("[S]\nempty=\n");
    // The key exists, so its empty value wins over the default.
    EXPECT_EQ(ini.ReadString("S", "empty", "dflt"), "");
    EXPECT_EQ(ini.ReadString("S", "missing", "dflt"), "dflt");
    // A default comes back without trailing blanks, leading ones stay.
    EXPECT_EQ(ini.ReadString("S", "missing", " FRONT WIHTOUT CENTER \t "), " FRONT WIHTOUT CENTER");
    EXPECT_EQ(ini.ReadString("S", "missing", "   "), "");
    EXPECT_TRUE(ini.SectionExists("s"));
    EXPECT_FALSE(ini.SectionExists("T"));
}

// One write and the complete file expected after it, so a change to any other line or line end
// fails the case as well.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(Ini, WriteRules) {
    // A new key goes below the section's last line that is not blank, which keeps the blank lines
    // in front of the next header: in the [A] case c=3 lands under ;note, with both blank lines
    // after it. Added lines take the line end the file uses, and an empty file gets CR LF. A
    // replaced line keeps its own, so j=2 ending in CR becomes j=5 ending in CR between neighbours
    // that end differently.
    const WriteCase cases[] = {
        {"replace in place, key spelling kept", "; head\n[S]\n  Key = old \nother=1\n", "s", "KEY", "new",
         "; head\n[S]\nKey=new\nother=1\n"},
        {"first of duplicate keys replaced", "[S]\nk=1\nk=2\n", "S", "k", "9", "[S]\nk=9\nk=2\n"},
        {"empty value replaced", "[S]\nk=\n", "S", "k", "x", "[S]\nk=x\n"},
        {"new key after the section's last line", "[A]\na=1\n;note\n\n\n[B]\nb=1\n", "a", "c", "3",
         "[A]\na=1\n;note\nc=3\n\n\n[B]\nb=1\n"},
        {"new key in an empty section", "[A]\n\n[B]\n", "A", "k", "v", "[A]\nk=v\n\n[B]\n"},
        {"writes go to the first of repeated sections", "[S]\na=1\n\n[S]\nb=2\n", "S", "b", "3",
         "[S]\na=1\nb=3\n\n[S]\nb=2\n"},
        {"missing section appended after a blank line", "[A]\na=1", "B", "b", "2", "[A]\na=1\n\n[B]\nb=2\n"},
        {"no second blank line", "[A]\r\na=1\r\n\r\n", "B", "b", "2", "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n"},
        {"each line keeps its own line end", "\xEF\xBB\xBF[S]\r\nk=1\nj=2\rl=3", "S", "j", "5",
         "\xEF\xBB\xBF[S]\r\nk=1\nj=5\rl=3"},
        {"CR alone", "[S]\rk=1\r", "S", "m", "2", "[S]\rk=1\rm=2\r"},
        {"empty file", "", "B", "b", "2", "[B]\r\nb=2\r\n"},
        {"other lines kept as they are", "x=0\n ;c\t\n[S] tail\n  junk line\nz = ' q '\n\n", "S", "k", "v",
         "x=0\n ;c\t\n[S] tail\n  junk line\nz = ' q '\nk=v\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.Write("config.ini", c.before);
        CapturedWarnings warnings;
        EXPECT_TRUE(plat::WriteProfileString(path, c.section, c.key, c.value));
        EXPECT_EQ(dir.Read("config.ini"), c.after);
        // No case writes "?", so a key that cannot be found again does not pass unnoticed.
        EXPECT_EQ(plat::ReadProfileString(path, c.section, c.key, "?"), c.value);
        EXPECT_TRUE(warnings.Lines().empty());
    }
}

TEST(Ini, MissingFileReadsEmptyAndIsCreatedByAWrite) {
    TempDir dir;
    CapturedWarnings warnings;
    IniFile ini(dir.Str() + "config.ini");
    // A missing file is a normal start: Loaded tells of it, but there is no warning, and the
    // object can be read and written like an empty one.
    EXPECT_FALSE(ini.Loaded());
    EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
    EXPECT_TRUE(ini.WriteString("S", "k", "v"));
    EXPECT_EQ(dir.Read("config.ini"), "[S]\r\nk=v\r\n");
    EXPECT_TRUE(warnings.Lines().empty());
}

TEST(Ini, AWriteWithoutAFileNameFails) {
    CapturedWarnings warnings;
    // There is no file to name, so the warning has to name the key whose value was lost.
    EXPECT_FALSE(plat::WriteProfileString("", "SYSTEM", "FINAL", "TRUE"));
    EXPECT_TRUE(warnings.Contains("FINAL"));
}

TEST(Ini, UnreadableFileIsReported) {
    TempDir dir;
    // A folder of that name exists but cannot be read as a file. Unlike a missing file this gives
    // a warning, though the caller still gets the default.
    std::filesystem::create_directory(dir.Path() / "config.ini");
    CapturedWarnings warnings;
    EXPECT_EQ(plat::ReadProfileString(dir.Str() + "config.ini", "S", "k", "d"), "d");
    EXPECT_TRUE(warnings.Contains("config.ini"));
}

// The write must fail as a whole: false, a message naming the file, the old bytes in place.
TEST(Ini, FailedWriteLeavesTheOldFile) {
    const std::string old = "[S]\r\nk=old\r\n";
    for (bool readOnlyFolder : {true, false}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "temporary name taken");
        if (readOnlyFolder && geteuid() == 0) continue; // permission bits do not stop root
        TempDir dir;
        std::string path = dir.Write("config.ini", old);
        IniFile ini(path);
        // Both ways stop the write before the old file is touched. Without write permission on the
        // folder no temporary file can be created in it; in the other case a folder already
        // occupies the temporary name, which is the path, .tmp and the process id.
        if (readOnlyFolder)
            std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
        else
            std::filesystem::create_directory(path + ".tmp" + std::to_string(getpid()));

        CapturedWarnings warnings;
        EXPECT_FALSE(ini.WriteString("S", "k", "new"));
        EXPECT_TRUE(warnings.Contains(path));
        // After a failed write the object and the file differ: the object answers with the new
        // value while the disk still has the old one.
        EXPECT_EQ(ini.ReadString("S", "k", ""), "new"); // memory keeps the change
        // Nothing inside the folder can be deleted without write permission, so it is given back
        // before the test ends.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(dir.Read("config.ini"), old);
    }
}

} // namespace
