// Number parsing, upper-casing and line splitting: the text rules every table reader uses.
#include "plat/number.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include "support/TestSupport.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Feeds literal inputs to the plat text functions and compares the whole result, so a refused
// number has to come back as nullopt, not as a partial value. Larger sets of cases sit in tables
// of input and expected output. The tests share no state and can run in any order; only the last
// one touches the disk, in a temporary folder.
TEST(Number, ParseInt) {
    // Blanks and tabs may surround the number, a line break may not. One past either end of int is
    // refused rather than clamped: 2147483647 parses, 2147483648 does not.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},
        {" \t12 \t", 12},
        {"-7", -7},
        {"+5", 5},
        {"0", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"12\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(plat::ParseInt(text), expected);
    }
    EXPECT_EQ(plat::IntOr("x", 7), 7);
    EXPECT_EQ(plat::IntOr(" 3 ", 7), 3);
}

TEST(Number, ParseDouble) {
    // Overflow is refused instead of becoming infinity, and so are the nan, inf and hexadecimal
    // forms that strtod accepts.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1.5", 1.5},
        {" -2.5e3 ", -2500.0},
        {"+.5", 0.5},
        {"3", 3.0},
        {"1E-2", 0.01},
        {"1,5", std::nullopt},
        {"1.5x", std::nullopt},
        {"", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(plat::ParseDouble(text), expected);
    }
}

TEST(Strings, UpperCase) {
    // Some literals are split after \xFF or \xA4 because the hex escape would take the following b
    // or a as another digit. A lead byte without its partner, as in \xC3(x, is kept and the text
    // after it still changes.
    const std::pair<std::string, std::string> cases[] = {
        {"abc xyz 09_", "ABC XYZ 09_"},
        {"ä", "Ä"},
        {"ö ü", "Ö Ü"},
        {"é à ñ þ", "É À Ñ Þ"},
        {"ß", "ß"}, // no one-letter capital
        {"ÿ", "Ÿ"}, // U+00FF -> U+0178
        {"÷", "÷"}, // not a letter
        {"ÄÖÜ", "ÄÖÜ"},
        {"€ ł", "€ ł"}, // outside Latin-1: unchanged
        {"a\xFF"
         "b",
         "A\xFF"
         "B"}, // invalid byte kept
        {"\xC3(x", "\xC3(X"},
        {"x\xC3", "X\xC3"},
        {"\xA4"
         "a",
         "\xA4"
         "A"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(plat::UpperCase(text), expected);
    }
}

TEST(Strings, SameText) {
    EXPECT_TRUE(plat::SameText("Straße", "STRAßE"));
    EXPECT_TRUE(plat::SameText("ärger.PNG", "ÄRGER.png"));
    EXPECT_TRUE(plat::SameText("ÿ", "Ÿ"));
    EXPECT_FALSE(plat::SameText("ß", "SS"));
    EXPECT_FALSE(plat::SameText("a", "ab"));
    EXPECT_FALSE(plat::SameText("\xE4", "\xC3\xA4")); // a Latin-1 byte is not the UTF-8 letter
}

TEST(Strings, SplitAndReplace) {
    using V = std::vector<std::string>;
    EXPECT_EQ(plat::Split("a;b;;c;", ';'), (V{"a", "b", "", "c", ""}));
    // Empty text is one empty field, whereas SplitLines gives no line for it.
    EXPECT_EQ(plat::Split("", ';'), V{""});
    EXPECT_EQ(plat::ReplaceAll("a§§b§§", "§§", "\n"), "a\nb\n");
    // One pass that does not rescan its own output: the first two letters become "a" and the third
    // stays, giving "aa"; scanning again would shrink it to "a".
    EXPECT_EQ(plat::ReplaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(plat::ReplaceAll("abc", "", "x"), "abc");
}

TEST(TextFile, SplitLines) {
    using V = std::vector<std::string>;
    const std::pair<std::string, V> cases[] = {
        {"", V{}},
        {"a", V{"a"}},
        {"a\n", V{"a"}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"a\rb\r", V{"a", "b"}},
        {"a\nb", V{"a", "b"}},
        {"a\n\nb", V{"a", "", "b"}},
        {"\r\n", V{""}},
        {"a\r\r\nb", V{"a", "", "b"}}, // CR, then one CR LF
        {"a\n\rb", V{"a", "", "b"}},   // LF CR is two breaks
        {"a;b§§c\r\n", V{"a;b§§c"}},
        {"\xEF\xBB\xBF[DISPLAY]\r\n", V{"[DISPLAY]"}}, // byte-order mark dropped
    };
    for (const auto& [text, expected] : cases) {
        // Escapes the control characters, so CR and LF can be told apart in the trace.
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(plat::SplitLines(text), expected);
    }
}

TEST(TextFile, WriteAndReadLines) {
    testsupport::TempDir dir;
    std::string path = dir.Str() + "list.txt";
    ASSERT_TRUE(plat::WriteLines(path, {"one", "", "three"}));
    EXPECT_EQ(dir.Read("list.txt"), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(plat::ReadLines(path), (std::vector<std::string>{"one", "", "three"}));

    std::string error;
    // A missing file gives nullopt, not an empty list, and a message in error.
    EXPECT_EQ(plat::ReadLines(dir.Str() + "missing.txt", &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

} // namespace
