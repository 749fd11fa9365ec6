// The recipe reader: what a well-formed file defines, and one clear "file:line:" message for
// each kind of mistake, also inside defines (with the place they were used).
#include "tools/assetgen/Recipe.h"
#include "tools/assetgen/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace assetgen;

// Returns only the messages and drops whatever was read. The fixed name "test.rcp" is the prefix
// that the expected messages below begin with.
std::vector<std::string> Errors(const std::string& text) {
    Recipes r;
    std::vector<std::string> errors;
    ParseRecipe(text, "test.rcp", r, errors);
    return errors;
}

// One picture takes its values by several routes: the radius from a let, position and colour from
// define arguments, a fill from a gradient, and f from the frame being built.
TEST(RecipeTest, ReadsPicturesFramesDefinesAndGradients) {
    const std::string text = "; a comment\n"
                             "colour sea #3F9C7E\n"
                             "let R 4\n"
                             "gradient fade linear 0 0 0 1\n"
                             "  stop 0 #FFFFFF\n"
                             "  stop 1 #00000000\n"
                             "end\n"
                             "define dot X COL\n"
                             "  circle $X 8 R fill=$COL ; radius from let\n"
                             "end\n"
                             "picture gfxmisc/blink{}.png 16 16 frames=3\n"
                             "  use dot (4 + f * 4) sea translate=0,1\n"
                             "  rect 0 0 16 16 fill=fade opacity=0.5 walk=1 depth=20:80\n"
                             "end\n";
    Recipes r;
    std::vector<std::string> errors;
    ParseRecipe(text, "test.rcp", r, errors);
    // The streamed text is evaluated only when the check fails, so errors[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(r.Pictures.size(), 1u);
    const PictureDef& p = r.Pictures[0];
    EXPECT_EQ(p.Frames, 3);
    // Frame indices start at 0 but file numbers at 1, so index 2 gives blink3.
    EXPECT_EQ(p.FramePath(2), "gfxmisc/blink3.png");

    // The picture has no text, but BuildPicture takes a font set all the same.
    FontSet fonts(r, "");
    const DisplayList frame = BuildPicture(p, 2, r, fonts, errors);
    // One operation comes from the circle inside the define and one from the rect. The walk= and
    // depth= settings add raster shapes, not further operations.
    ASSERT_EQ(frame.Ops.size(), 2u);
    const Bounds dot = BoundsOf(frame.Ops[0].Shape);
    EXPECT_NEAR(dot.Left, 12 - 4, 0.15); // x = 4 + 2 * 4, radius 4 (a polygon inside the circle)
    EXPECT_NEAR(dot.Top, 9 - 4, 0.15);   // y = 8, moved down by 1
    // "sea" arrives as the argument COL and is looked up as a colour: 3F, 9C and 7E are 63, 156
    // and 126.
    EXPECT_EQ(frame.Ops[0].Fill.Base, (Colour{63, 156, 126, 255}));
    // fill= takes a gradient's name in the same place as a colour's.
    EXPECT_EQ(frame.Ops[1].Fill.PaintKind, Paint::Linear);
    EXPECT_EQ(frame.Ops[1].Opacity, 0.5);
    // The rect is drawn and also recorded for the depth raster; depth=20:80 becomes the two ends
    // of its ramp.
    ASSERT_EQ(frame.RasterShapes.at(RasterKind::Depth).size(), 1u);
    EXPECT_EQ(frame.RasterShapes.at(RasterKind::Depth)[0].Value.From, 20);
    EXPECT_EQ(frame.RasterShapes.at(RasterKind::Depth)[0].Value.To, 80);
}

TEST(RecipeTest, NumberedPathsUseThreeDigitsOnRequest) {
    PictureDef p;
    p.Path = "anims/anim1/frame{000}.png";
    // Index 11 is the twelfth frame, padded to three digits: 012.
    EXPECT_EQ(p.FramePath(11), "anims/anim1/frame012.png");
}

// Each case looks at the first message only, so later messages caused by the same mistake are not
// checked.
TEST(RecipeTest, MistakesAreReportedWithFileAndLine) {
    struct Case {
        std::string Text;
        // Part of the first message, or empty where the text must be read without errors.
        std::string Expected;
    };
    const std::string pic = "picture a.png 8 8\n";
    const Case cases[] = {
        {"colour sea #12345\n", "test.rcp:1: \"#12345\" is no colour"},
        {"\ncolour sea #123456\ncolour sea #654321\n", "test.rcp:3: \"sea\" is already defined"},
        {"fill #123456\n", "test.rcp:1: unknown statement \"fill\""},
        {pic + "  rect 0 0 8\nend\n", "test.rcp:2: rect takes 4 numbers, not 3"},
        {pic + "  circle 1 1 1 fill=teal\nend\n", "test.rcp:2: unknown colour \"teal\""},
        {pic + "  circle 1 1 (2 * q) fill=#FFFFFF\nend\n", "test.rcp:2: unknown name \"q\""},
        {pic + "  circle 1 1 (2 * 3 fill=#FFFFFF\nend\n", "test.rcp:2: missing \")\""},
        {pic + "  text 1 1 \"Ja fill=#FFFFFF\nend\n", "test.rcp:2: a text has no closing quote"},
        {pic + "  line 0 0 4 4\nend\n", "test.rcp:2: line is open: it needs stroke="},
        {pic + "  circle 1 1 1 glow=2\nend\n", "test.rcp:2: unknown shape setting \"glow\""},
        {pic + "  path L 1 1\nend\n", "test.rcp:2: a path starts with M"},
        {pic + "  rect 0 0 8 8 fill=#FFFFFF\n", "test.rcp:1: block has no \"end\""},
        {"picture a{}.png 8 8 frames=2\nend\n", ""},
        {"picture a.png 8 8 frames=2\nend\n", "test.rcp:1: a picture of several frames needs {} or {000}"},
        {"picture a.png 0 8\nend\n", "test.rcp:1: picture sizes run from 1 to 4096"},
        {"picture a.png 8 8\nend\npicture A.png 8 8\nend\n",
         "test.rcp:3: picture \"A.png\" is defined twice"},
        {"gradient g linear 0 0 0 1\n  stop 0 #FFFFFF\nend\n",
         "test.rcp:1: a gradient needs at least two stops"},
        {"gradient g linear 0 0 0 1\n  stop 0.5 #FFFFFF\n  stop 0.2 #000000\nend\n",
         "test.rcp:3: stop offsets run from 0 to 1 in ascending order"},
        {"let a (f * 2)\n", "test.rcp:1: let cannot use f, n or t"},
        {pic + "  use nothing\nend\n", "test.rcp:2: unknown define \"nothing\""},
        {"define d X\n  circle $X 1 1\nend\n" + pic + "  use d 1 2\nend\n",
         "test.rcp:5: \"d\" takes 1 arguments, not 2"},
        {"define d C\n  circle 1 1 1\n  circle 1 1 1 fill=$C\nend\n" + pic + "  use d nocolour\nend\n",
         "test.rcp:3: unknown colour \"nocolour\" (in \"d\" used at test.rcp:6)"},
        {"define d\n  use d\nend\n" + pic + "  use d\nend\n", "defines nest deeper than 16"},
        {"figure hero\n  size 126 230\n  colour cape #FFFFFF\nend\n",
         "test.rcp:3: the figure has no colour \"cape\""},
        {"figure hero\n  part tail length=3\nend\n", "test.rcp:2: the figure has no part \"tail\""},
        {"figure hero\n  part leg hoof=3\nend\n", "test.rcp:2: part leg has no setting \"hoof\""},
        {"figure hero\n  output walk dir=SSW anim=1\nend\n", "test.rcp:2: dir is one of SW S SE W E NW N NE"},
        {"figure hero\n  size 126 230\nend\n", "test.rcp:1: figure needs \"colour skin\""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = Errors(c.Text);
        if (c.Expected.empty()) {
            EXPECT_TRUE(errors.empty()) << c.Text << "\n" << errors[0];
            continue;
        }
        // This has to stop the test, because the next check reads errors[0].
        ASSERT_FALSE(errors.empty()) << c.Text;
        // A search anywhere in the message lets a case leave out the position, as the one about
        // nesting depth does.
        EXPECT_NE(errors[0].find(c.Expected), std::string::npos)
            << "got: " << errors[0] << "\nwanted: " << c.Expected;
    }
}

// The good circle between two bad lines must add no message, and the bad lines must not upset the
// block's "end", so exactly two errors remain.
TEST(RecipeTest, ReadingGoesOnAfterABadLine) {
    const std::vector<std::string> errors = Errors("picture a.png 8 8\n"
                                                   "  rect 0 0 8\n"
                                                   "  circle 1 1 1 fill=#FFFFFF\n"
                                                   "  ellipse 1 1 1 fill=#FFFFFF\n"
                                                   "end\n");
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(errors[0].rfind("test.rcp:2:", 0), 0u);
    EXPECT_EQ(errors[1].rfind("test.rcp:4:", 0), 0u);
}

} // namespace
