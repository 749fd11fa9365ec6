// Fonts: system families through fontconfig (with the free stand-ins for the game's Windows
// fonts), font files, rendered strings, the string cache and the placement rules.
#include "plat/text.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using plat::Point;
using plat::Size;
using plat::TextAlign;

// Drops the folders, so that a family name found in a folder's name does not count as a match:
// "/fonts/ComicNeue/Other.ttf" gives "Other.ttf".
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

TEST(FindFontFile, FindsAnExistingFileForSans) {
    const std::string file = plat::FindFontFile("Sans");
    if (file.empty()) GTEST_SKIP() << "fontconfig finds no font";
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

TEST(FindFontFile, TheGameSystemFontsGetTheirFreeStandIns) {
    struct Case {
        const char* Asked;
        bool Bold, Italic;
        const char* Family; // the free family that stands in for it
    };
    // The lower-case entry checks that the case of the asked name does not matter.
    const Case cases[] = {
        {"Times New Roman", false, false, "Liberation Serif"},
        {"times new roman", false, true, "Liberation Serif"},
        {"Comic Sans MS", false, false, "Comic Neue"},
        {"Comic Sans MS", true, false, "Comic Neue"},
        {"Lucida Sans", false, false, "Sans"},
        {"Lucida Sans", true, false, "Sans"},
    };
    std::string missing;
    for (const auto& c : cases) {
        // Fontconfig answers with its nearest match even for a family that is not installed, so a
        // path alone proves nothing. The file name has to be looked at as well.
        const std::string standIn = plat::FindFontFile(c.Family, c.Bold, c.Italic);
        std::string squeezed = c.Family;
        // Font files are named without spaces: "Liberation Serif" becomes "LiberationSerif", as in
        // LiberationSerif-Regular.ttf.
        std::erase(squeezed, ' ');
        // "Sans" is an alias that fontconfig resolves to some other family, so its file name
        // cannot be checked. A family that is missing is noted and passed over, and the remaining
        // cases still run.
        if (squeezed != "Sans" && FileName(standIn).find(squeezed) == std::string::npos) {
            missing += std::string(" ") + c.Family;
            continue;
        }
        EXPECT_EQ(plat::FindFontFile(c.Asked, c.Bold, c.Italic), standIn) << c.Asked;
    }
    // The italic flag has to reach the lookup, or both styles would come from one file.
    EXPECT_NE(plat::FindFontFile("Times New Roman", false, true), plat::FindFontFile("Times New Roman"));
    // The skip comes last, after the installed families have been compared. A mismatch found above
    // still fails the test.
    if (!missing.empty()) GTEST_SKIP() << "not installed (scripts/install-deps installs them):" << missing;
}

class Fonts : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests of this fixture can rely on a
    // file name that is not empty.
    void SetUp() override {
        file = plat::FindFontFile("Sans");
        if (file.empty()) GTEST_SKIP() << "fontconfig finds no font";
    }
    std::string file;
};

TEST_F(Fonts, RenderedTextIsMeasuredAndInTheAskedColour) {
    const plat::Font font = plat::Font::FromFile(file, 20);
    ASSERT_TRUE(font);
    const Size size = font.Measure("Die Spur im Nebeltal");
    // The colour is given with alpha 0, yet opaque pixels are expected below: the alpha of the
    // asked colour plays no part.
    const plat::Image text = font.Render("Die Spur im Nebeltal", plat::Argb(0, 255, 128, 0));
    // Callers place text by its measured size, so the picture must have exactly that size.
    EXPECT_EQ(text.Width, size.Width);
    EXPECT_EQ(text.Height, size.Height);
    EXPECT_GE(size.Height, 20);
    int opaque = 0;
    for (std::uint32_t c : text.Pixels) {
        // Pixels the glyphs do not touch are left out, as their colour is never seen.
        if (plat::AlphaOf(c) == 0) continue;
        EXPECT_EQ(c & 0xFFFFFFu, 0xFF8000u); // the colour stays; glyph edges are in the alpha
        opaque += plat::AlphaOf(c) == 255;
    }
    EXPECT_GT(opaque, 50);
    EXPECT_TRUE(font.Render("", 0xFFFFFF).Empty());
    EXPECT_EQ(font.Measure(""), (Size{0, 0}));
    // Umlauts come through as UTF-8, wider than the plain letter.
    EXPECT_GT(font.Measure("Über").Width, font.Measure("ber").Width);
}

TEST_F(Fonts, StylesChangeTheRenderedText) {
    const plat::Font regular = plat::Font::FromFamily("Sans", 24);
    const plat::Font bold = plat::Font::FromFamily("Sans", 24, plat::Bold);
    const plat::Font underlined = plat::Font::FromFile(file, 24, plat::Underline);
    ASSERT_TRUE(regular && bold && underlined);
    EXPECT_GT(bold.Measure("Nebeltal").Width, regular.Measure("Nebeltal").Width);
    // An underline need not change the width, so the pixels are compared instead.
    EXPECT_NE(regular.Render("Nebeltal", 0xFFFFFF).Pixels, underlined.Render("Nebeltal", 0xFFFFFF).Pixels);
    EXPECT_NE(regular.Id(), bold.Id());
    EXPECT_EQ(bold.Description(), "Sans 24 bold");
}

TEST(Font, MissingOrBrokenFilesGiveAnEmptyFontAndAMessage) {
    testsupport::TempDir dir;
    const std::string broken = dir.Write("ZorvandelFont1.mtf", "not a font at all");
    // One path cannot be opened and the other opens but cannot be read as a font; both must end
    // the same way.
    for (const std::string& path : {dir.Str() + "missing.ttf", broken}) {
        testsupport::CapturedWarnings warnings;
        const plat::Font font = plat::Font::FromFile(path, 20);
        EXPECT_FALSE(font);
        EXPECT_TRUE(warnings.Contains(path)) << path;
        // An empty font can still be used: it measures nothing and draws nothing, so callers need
        // no check of their own.
        EXPECT_EQ(font.Measure("text"), (Size{0, 0}));
        EXPECT_TRUE(font.Render("text", 0).Empty());
    }
    testsupport::CapturedWarnings warnings;
    EXPECT_FALSE(plat::Font::FromFile(plat::FindFontFile("Sans"), 0));
}

TEST_F(Fonts, TextThatStaysTheSameIsRenderedOnce) {
    const plat::Font font = plat::Font::FromFile(file, 18);
    plat::TextImageCache cache;
    const plat::Image& first = cache.Get(font, "Lade Titel...", 0xFFFF00);
    const plat::Image& again = cache.Get(font, "Lade Titel...", 0xFFFF00);
    // The same address means the stored picture was handed out again, not an equal one made anew.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(cache.Misses(), 1u);
    EXPECT_FALSE(first.Empty());
    cache.Get(font, "Lade Titel...", 0x00FF00);                           // another colour is another picture
    cache.Get(plat::Font::FromFile(file, 18), "Lade Titel...", 0xFFFF00); // another font too
    EXPECT_EQ(cache.Misses(), 3u);
    EXPECT_TRUE(cache.Get(font, "", 0xFFFF00).Empty());
    // Neither an empty string nor an empty font counts as a miss, so the number stays at 3.
    EXPECT_TRUE(cache.Get(plat::Font{}, "x", 0xFFFF00).Empty());
    EXPECT_EQ(cache.Misses(), 3u);
}

TEST(TextCache, DropsTheLeastRecentlyUsedString) {
    plat::TextCache<int> cache(2);
    int made = 0;
    // Each call returns the next number, so a value tells whether it was stored or made just now.
    auto make = [&](const plat::TextKey&) { return ++made; };
    auto key = [](const char* text) { return plat::TextKey{1, 0, text}; };
    EXPECT_EQ(cache.Get(key("a"), make), 1);
    EXPECT_EQ(cache.Get(key("b"), make), 2);
    EXPECT_EQ(cache.Get(key("a"), make), 1); // a is now the most recent
    EXPECT_EQ(cache.Get(key("c"), make), 3); // drops b
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Get(key("a"), make), 1);
    // b had been dropped, so it is made again as 4. That pushes out c, because a was asked for in
    // between.
    EXPECT_EQ(cache.Get(key("b"), make), 4);
    // The misses are a, b, c and b again.
    EXPECT_EQ(cache.Misses(), 4u);
    cache.Clear();
    EXPECT_EQ(cache.Get(key("a"), make), 5);
}

TEST(TextPlacement, AlignsOnThePointOrCentresInTheRect) {
    const Size text{100, 20};
    EXPECT_EQ(plat::AlignText(text, 400, 50, TextAlign::Left), (Point{400, 50}));
    // The point is the right edge here: 400 - 100 = 300. Centred, half the width goes to the left:
    // 400 - 50 = 350.
    EXPECT_EQ(plat::AlignText(text, 400, 50, TextAlign::Right), (Point{300, 50}));
    EXPECT_EQ(plat::AlignText(text, 400, 50, TextAlign::Centre), (Point{350, 50}));
    // Half of an odd width is rounded down, 101 / 2 = 50, so the text stays on whole pixels.
    EXPECT_EQ(plat::AlignText({101, 20}, 400, 50, TextAlign::Centre), (Point{350, 50}));
    // Centring is across only: (800 - 100) / 2 = 350, while y stays at the top of the rect.
    // Centred down as well it would be 570.
    EXPECT_EQ(plat::CentreInRect(text, {0, 560, 800, 600}), (Point{350, 560}));
    // The result is not held at 0: (800 - 900) / 2 = -50, so the text sticks out equally on both
    // sides.
    EXPECT_EQ(plat::CentreInRect({900, 20}, {0, 0, 800, 600}), (Point{-50, 0})); // wider than the rect
}

} // namespace
