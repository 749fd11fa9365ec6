// The table compiler: broken project files are refused with the place named; good ones give
// the index and triples the lookup relies on; the emitted source carries the same table.
#include "tools/qprlib/Qpr.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using qpr::QprMode;

// A fixture project with one block of each kind; the extra lines go into that block.
// Lines 1-4 are GENERAL, 5-6 SCENE1, so a scene line given here is line 7.
std::string Project(const std::string& scene = "", const std::string& anim = "",
                    const std::string& hotspot = "") {
    // Each extra text must end in a line break, or the next section header would be glued to its
    // last line. Without extras the project has six triples: three counts and one entry in each of
    // the three other blocks.
    return "[GENERAL]\nSCENECOUNT=1\nANIMCOUNT=1\nHOTSPOTCOUNT=1\n"
           "[SCENE1]\nNAME=01_Hall\n" +
           scene + "[ANIM1]\nNAME=walk\n" + anim + "[HOTSPOT1]\nTEXT=\n" + hotspot;
}

// Every block of the game, one NAME each.
std::string StrictProject(const std::string& counts = "SCENECOUNT=75\nANIMCOUNT=450\nHOTSPOTCOUNT=245\n") {
    // The counts can be replaced while the blocks stay complete, so a wrong count is the only
    // fault in the text. Every block gets an entry because strict mode refuses an empty section.
    std::string text = "[GENERAL]\n" + counts;
    for (int n = 1; n <= 75; ++n)
        text += "[SCENE" + std::to_string(n) + "]\nNAME=s\n";
    for (int n = 1; n <= 450; ++n)
        text += "[ANIM" + std::to_string(n) + "]\nNAME=a\n";
    for (int n = 1; n <= 245; ++n)
        text += "[HOTSPOT" + std::to_string(n) + "]\nTEXT=h\n";
    return text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// The readable form of a table triple, which itself stores only positions in the string pool. The
// comparison and the stream operator below let EXPECT_EQ compare two of them and print their texts
// on failure.
struct Triple {
    std::string Section, Key, Value;
    bool operator==(const Triple&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Triple& t) {
    return out << "(" << t.Section << ", " << t.Key << ", " << t.Value << ")";
}

// Numbers count from 1, like the values in SectionIndex, so a start taken from the index can be
// passed in unchanged; 0 would read before the array. Adding an offset to Pool gives a
// NUL-terminated text, which is copied into the result.
Triple TripleAt(const TProjectTable& table, int number) {
    const TProjectTriple& t = table.Triples[number - 1];
    return {table.Pool + t.Section, table.Pool + t.Key, table.Pool + t.Value};
}

TEST(QprCompiler, RefusesBrokenProjectsNamingThePlace) {
    struct Case {
        const char* What;
        std::string Text;
        // Strict demands the game's fixed counts of 75, 450 and 245. Fixture instead takes the
        // highest block number present, so a file with only [HOTSPOT2] must say HOTSPOTCOUNT=2.
        QprMode Mode;
        std::string Expected;
    };
    // A reference is checked against the declared count and then against the blocks: with
    // HOTSPOTCOUNT=3 and blocks 1 and 3 only, hot spot 2 is in range but still refused. Section
    // names are matched without regard to case, so [Scene1] repeats [SCENE1], but a number with a
    // leading zero is unknown. A missing count is reported at the line of the [GENERAL] header,
    // and a missing section has no line to name.
    const Case cases[] = {
        {"missing block", "[GENERAL]\nSCENECOUNT=75\nANIMCOUNT=450\nHOTSPOTCOUNT=245\n", QprMode::Strict,
         "t.qpr: [HOTSPOT245]: missing section"},
        {"block without entries", "[GENERAL]\nSCENECOUNT=75\n[SCENE1]\n", QprMode::Strict,
         "t.qpr:3: [SCENE1]: section has no entries"},
        {"strict count", StrictProject("SCENECOUNT=74\nANIMCOUNT=450\nHOTSPOTCOUNT=245\n"), QprMode::Strict,
         "t.qpr:2: [GENERAL] SCENECOUNT: is 74, must be 75"},
        {"fixture count", "[GENERAL]\nSCENECOUNT=2\n[SCENE1]\nNAME=x\n", QprMode::Fixture,
         "t.qpr:2: [GENERAL] SCENECOUNT: is 2, must be 1"},
        {"count missing", "[GENERAL]\nSCENECOUNT=1\nANIMCOUNT=1\n[SCENE1]\nNAME=x\n[HOTSPOT2]\nTEXT=\n",
         QprMode::Fixture, "t.qpr:1: [GENERAL] HOTSPOTCOUNT: missing, must be 2"},
        {"count not a number", "[GENERAL]\nSCENECOUNT=one\n[SCENE1]\nNAME=x\n", QprMode::Fixture,
         "t.qpr:2: [GENERAL] SCENECOUNT: not a number: \"one\""},
        {"non-number", Project("QOBJECT1_DEPTH=deep\n"), QprMode::Fixture,
         "t.qpr:7: [SCENE1] QOBJECT1_DEPTH: not a number: \"deep\""},
        {"empty number", Project("QPERSON1_OBJECT_IBTW2=\n"), QprMode::Fixture,
         "[SCENE1] QPERSON1_OBJECT_IBTW2: not a number: \"\""},
        {"way-point count without _", Project("QOBJECT1WAYPOINTCOUNT=2x\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1WAYPOINTCOUNT: not a number"},
        {"way-point variation", Project("QOBJECT1_WP12Y_VARIATION=1.5\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_WP12Y_VARIATION: not a number"},
        {"way point beyond the limit", Project("QOBJECT1_WP1X=2147483647\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_WP1X: 2147483647 is outside -10000..10000"},
        {"way point below the limit", Project("QOBJECT1_WP3Y=-10001\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_WP3Y: -10001 is outside -10000..10000"},
        {"variation beyond the limit", Project("QOBJECT1_WP1X_VARIATION=1001\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_WP1X_VARIATION: 1001 is outside 0..1000"},
        {"negative variation", Project("QOBJECT1_WP1Y_VARIATION=-5\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_WP1Y_VARIATION: -5 is outside 0..1000"},
        {"frame rate beyond the limit", Project("QOBJECT1_FPS=2147483647\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_FPS: 2147483647 is outside 0..1000000"},
        {"rate variation below 0", Project("QOBJECT1_FPS_VARIATION=-1\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_FPS_VARIATION: -1 is outside 0..1000000"},
        {"unknown STYLE", Project("QOBJECT1_STYLE=static\n"), QprMode::Fixture,
         "t.qpr:7: [SCENE1] QOBJECT1_STYLE: unknown style \"static\""},
        {"unknown CURSOR", Project("", "", "CURSOR=EXITUP3\n"), QprMode::Fixture,
         "[HOTSPOT1] CURSOR: unknown cursor \"EXITUP3\""},
        {"QOBJECTCOUNT 61", Project("QOBJECTCOUNT=61\n"), QprMode::Fixture,
         "[SCENE1] QOBJECTCOUNT: 61 is outside 0..60"},
        {"volume 256", Project("OTHER_VOLUME=256\n"), QprMode::Fixture,
         "[SCENE1] OTHER_VOLUME: 256 is outside 0..255"},
        {"FRAMECOUNT 52", Project("", "FRAMECOUNT=52\n"), QprMode::Fixture,
         "[ANIM1] FRAMECOUNT: 52 is outside 1..51"},
        {"animation beyond ANIMCOUNT", Project("QOBJECT1_ANIMATIONNR=2\n"), QprMode::Fixture,
         "[SCENE1] QOBJECT1_ANIMATIONNR: 2 is outside 1..1"},
        {"hot spot 0", Project("QHOTSPOT1=0\n"), QprMode::Fixture, "[SCENE1] QHOTSPOT1: 0 is outside 1..1"},
        {"hot spot without block", "[GENERAL]\nSCENECOUNT=1\nANIMCOUNT=0\nHOTSPOTCOUNT=3\n[SCENE1]\nQHOTSPOT1=2\n"
                                   "[HOTSPOT1]\nTEXT=\n[HOTSPOT3]\nTEXT=\n",
         QprMode::Fixture, "[SCENE1] QHOTSPOT1: hot spot 2 has no [HOTSPOT2] block"},
        {"way points missing", Project("QOBJECT1WAYPOINTCOUNT=2\nQOBJECT1_WP1X=1\nQOBJECT1_WP1Y=2\nQOBJECT1_WP2X=3\n"),
         QprMode::Fixture, "[SCENE1] QOBJECT1WAYPOINTCOUNT: 2 way points, but QOBJECT1_WP2Y is missing"},
        {"click family count", Project("", "", "CLICK=ACTION\nACTIONCOUNT=two\n"), QprMode::Fixture,
         "[HOTSPOT1] ACTIONCOUNT: not a number: \"two\""},
        {"duplicate section", Project() + "[Scene1]\nNAME=again\n", QprMode::Fixture,
         "[Scene1]: duplicate section (first at line 5)"},
        {"unknown section", Project() + "[SCENE76]\nNAME=x\n", QprMode::Fixture,
         "[SCENE76]: unknown section name"},
        {"leading zero", Project() + "[ANIM01]\nNAME=x\n", QprMode::Fixture,
         "[ANIM01]: unknown section name"},
        {"key before any section", "NAME=x\n" + Project(), QprMode::Fixture,
         "t.qpr:1: NAME: key line before any section"},
    };
    for (const Case& c : cases) {
        qpr::QprResult result = qpr::CompileQpr(c.Text, "t.qpr", c.Mode);
        EXPECT_FALSE(result.Table) << c.What;
        // The expected text only has to occur somewhere, because one fault can bring others along:
        // the first case lacks every block, not just the last hot spot.
        EXPECT_NE(Joined(result.Errors).find(c.Expected), std::string::npos)
            << c.What << ": expected \"" << c.Expected << "\" in\n"
            << Joined(result.Errors);
    }
}

// A script may only wait for an object that ends: a one-shot, or a one-way path ending on the
// awaited point; after a LOADSCENE line the objects are those of the loaded scene.
TEST(QprCompiler, ScriptsWaitOnlyForWhatEnds) {
    // The script goes into hot spot 2, which scene 1 lists, so its waits are judged against the
    // objects of scene 1 until a LOADSCENE line. Scene 1 declares one object, which makes object 2
    // a missing one; scene 2 declares none.
    auto project = [](const std::string& object1, const std::string& script, const std::string& object2 = "") {
        return "[GENERAL]\nSCENECOUNT=2\nANIMCOUNT=1\nHOTSPOTCOUNT=2\n"
               "[SCENE1]\nQOBJECTCOUNT=1\nQOBJECT1_ANIMATIONNR=1\n" +
               object1 + "QHOTSPOTCOUNT=2\nQHOTSPOT1=1\nQHOTSPOT2=2\n[SCENE2]\nNAME=x\n" + object2 +
               "[ANIM1]\nNAME=a\n[HOTSPOT1]\nTEXT=\n[HOTSPOT2]\nCLICK=ACTION\n" + script;
    };
    // The path runs from 0,0 to 10,20 and stops there. Waiting for 10,20 is therefore accepted,
    // while waiting for 10,21 is refused because the object would never stand on that point.
    const std::string path = "QOBJECT1_STYLE=WAYPOINTLIST_NOLOOP\nQOBJECT1_ONEWAY=TRUE\nQOBJECT1_SPEED=2400\n"
                             "QOBJECT1WAYPOINTCOUNT=2\nQOBJECT1_WP1X=0\nQOBJECT1_WP1Y=0\n"
                             "QOBJECT1_WP2X=10\nQOBJECT1_WP2Y=20\n";
    // The style alone does not decide: SINGLE with FPS=0 never advances and so never ends, while
    // FPS=1 is enough. In the scene change case ACTION1 loads scene 2, so ACTION2 looks for object
    // 1 there and fails, although scene 1 has a suitable one. Talk lines under ACTION_REDEN follow
    // the same rule as ACTION lines.
    const struct {
        const char* What;
        std::string Text;
        std::string Expected; // "" for no error
    } cases[] = {
        {"one-shot", project("QOBJECT1_STYLE=SINGLE\nQOBJECT1_FPS=10000\n", "ACTIONCOUNT=1\nACTION1=OBJECTWAIT_1\n"),
         ""},
        {"hiding one-shot", project("QOBJECT1_STYLE=SINGLEHIDE\nQOBJECT1_FPS=1\n",
                                    "ACTIONCOUNT=1\nACTION1=OBJECTWAIT_1\n"),
         ""},
        {"loop", project("QOBJECT1_STYLE=STATIC\nQOBJECT1_FPS=8000\n", "ACTIONCOUNT=1\nACTION1=OBJECTWAIT_1\n"),
         "[HOTSPOT2] ACTION1: object 1 of scene 1 never ends"},
        {"standing still", project("QOBJECT1_STYLE=SINGLE\nQOBJECT1_FPS=0\n", "ACTIONCOUNT=1\nACTION1=OBJECTWAIT_1\n"),
         "object 1 of scene 1 never ends"},
        {"no such object", project("", "ACTIONCOUNT=1\nACTION1=OBJECTWAIT_2\n"),
         "[HOTSPOT2] ACTION1: object 2 of scene 1 does not exist"},
        {"after a scene change", project("QOBJECT1_STYLE=SINGLE\nQOBJECT1_FPS=10000\n",
                                         "ACTIONCOUNT=2\nACTION1=LOADSCENE_2\nACTION2=OBJECTWAIT_1\n"),
         "[HOTSPOT2] ACTION2: object 1 of scene 2 does not exist"},
        {"one-way path", project(path, "ACTIONCOUNT=1\nACTION1=OBJECTMOVEWAIT_1_10_20\n"), ""},
        {"elsewhere", project(path, "ACTIONCOUNT=1\nACTION1=OBJECTMOVEWAIT_1_10_21\n"),
         "object 1 of scene 1's last way point is not 10,21"},
        {"looping path", project("QOBJECT1_STYLE=WAYPOINTLIST\nQOBJECT1_SPEED=2400\n",
                                 "ACTIONCOUNT=1\nACTION1=OBJECTMOVEWAIT_1_10_20\n"),
         "object 1 of scene 1 never arrives"},
        {"a talk line", project("QOBJECT1_STYLE=STATIC\n", "ACTION_REDENCOUNT=1\nACTION_REDEN1=OBJECTWAIT_1\n"),
         "[HOTSPOT2] ACTION_REDEN1: object 1 of scene 1 never ends"},
    };
    for (const auto& c : cases) {
        // Only the error text is compared. For an accepted case it must be entirely empty, so the
        // project built above has to be valid in every other respect too.
        const std::string errors = Joined(qpr::CompileQpr(c.Text, "t.qpr", QprMode::Fixture).Errors);
        if (c.Expected.empty())
            EXPECT_EQ(errors, "") << c.What;
        else
            EXPECT_NE(errors.find(c.Expected), std::string::npos) << c.What << ": " << errors;
    }
}

TEST(QprCompiler, CollectsEveryErrorAndChecksOnlyWhatIsRead) {
    // Two faults: both reported, in file order.
    qpr::QprResult bad =
        qpr::CompileQpr(Project("QOBJECTCOUNT=x\n", "FPS=fast\n"), "t.qpr", QprMode::Fixture);
    // ASSERT rather than EXPECT, because the next lines index both entries and would read past the
    // end of a shorter list.
    ASSERT_EQ(bad.Errors.size(), 2u) << Joined(bad.Errors);
    EXPECT_NE(bad.Errors[0].find("QOBJECTCOUNT"), std::string::npos);
    EXPECT_NE(bad.Errors[1].find("FPS"), std::string::npos);

    // A repeat is never read, nor are keys outside the loaders' vocabulary; values of every
    // allowed form pass.
    qpr::QprResult good = qpr::CompileQpr(
        Project("MUSIC_VOLUME=0\nMUSIC_VOLUME=loud\nQOBJECT1old_POSITIONX=abc\nQOBJECT1_NAME=12x\n"
                "QOBJECT1_POSITIONX=-40\nQOBJECT1_STYLE=WAYPOINTLIST_NOLOOP_RANDOMSTART\nQOBJECTCOUNT=60\n"
                "QOBJECT1_ANIMATIONNR=1\nQHOTSPOT3=1\n",
                "FRAMECOUNT=51\nBOTTOMDISTANCE=+30\n",
                "CURSOR=HIGHLIGHTED_NO_OBJECT\nCLICK=\nACTIONCOUNT=n/a\nCURSORX=-100\n"),
        "t.qpr", QprMode::Fixture);
    // The first MUSIC_VOLUME counts, so "loud" in the second does no harm. QOBJECT1old_POSITIONX
    // is no known key, and a NAME may be any text. 60 objects and 51 frames are the highest
    // allowed values, and numbers may carry either sign. ACTIONCOUNT=n/a passes because CLICK is
    // empty; with CLICK=ACTION a count that is no number is refused, as the first test shows.
    EXPECT_TRUE(good.Table) << Joined(good.Errors);
}

TEST(QprCompiler, BuildsIndexAndTriplesInBlockOrder) {
    // The text mixes CRLF, LF and lone CR, each of which must end a line. A comment and a line
    // without '=' give no triple, whereas "=a note" gives one with an empty key.
    const std::string text = "[GENERAL]\r\n"
                             "SCENECOUNT=2\r\n"
                             "ANIMCOUNT=1\r\n"
                             "HOTSPOTCOUNT=3\r\n"
                             "[HOTSPOT3]\n" // out of block order in the file
                             "TEXT=Door\n"
                             "[Scene2]\r"
                             "NAME=02_Yard\r"
                             "MUSIC_VOLUME=100\r"
                             "MUSIC_VOLUME=200\r"
                             "; a comment\n"
                             "not an entry\n"
                             "[ANIM1]\n"
                             "NAME=walk\n"
                             "[HOTSPOT1]\n"
                             "TEXT=\n"
                             "=a note\n"
                             "CURSOR=NORMAL\n";
    qpr::QprResult result = qpr::CompileQpr(text, "t.qpr", QprMode::Fixture);
    ASSERT_TRUE(result.Table) << Joined(result.Errors);
    qpr::OwnedProjectTable table = std::move(*result.Table); // the view must follow the data
    const TProjectTable& view = table.View();

    // Three triples each for GENERAL, SCENE2 and HOTSPOT1, and one each for ANIM1 and HOTSPOT3.
    ASSERT_EQ(view.TripleCount, 11);
    ASSERT_EQ(view.BlockCount, ProjectBlockCount);
    // Blocks without triples start where the next one does; those after the last present
    // block start one past the end.
    const std::pair<int, int> starts[] = {{1, 1},   {2, 4},    {3, 4},    {4, 7},    {77, 7},  {78, 8},
                                          {527, 8}, {528, 11}, {529, 11}, {530, 12}, {771, 12}};
    // Block 1 is GENERAL, scene n is block 1 + n, animation n is 76 + n and hot spot n is 526 + n,
    // up to 771. A block's triples run from its own start up to the next block's start, so equal
    // starts mean an empty block. Here the absent SCENE1 (block 2) and SCENE2 (block 3) both start
    // at 4, and ANIM1 (block 77) starts at 7. Blocks from 530 on start at 12, one past the eleven
    // triples.
    for (auto [block, first] : starts)
        EXPECT_EQ(view.SectionIndex[block - 1], first) << "block " << block;

    // Triples follow block order, then file order within a block, so HOTSPOT3 moves from the front
    // of the file to the end. The section keeps its spelling "Scene2", and both MUSIC_VOLUME
    // entries stay in the table.
    const Triple expected[] = {
        {"GENERAL", "SCENECOUNT", "2"},    {"GENERAL", "ANIMCOUNT", "1"},
        {"GENERAL", "HOTSPOTCOUNT", "3"},  {"Scene2", "NAME", "02_Yard"},
        {"Scene2", "MUSIC_VOLUME", "100"}, {"Scene2", "MUSIC_VOLUME", "200"},
        {"ANIM1", "NAME", "walk"},         {"HOTSPOT1", "TEXT", ""},
        {"HOTSPOT1", "", "a note"},        {"HOTSPOT1", "CURSOR", "NORMAL"},
        {"HOTSPOT3", "TEXT", "Door"},
    };
    for (int t = 1; t <= 11; ++t)
        EXPECT_EQ(TripleAt(view, t), expected[t - 1]) << "triple " << t;

    // One copy of each text in the pool.
    EXPECT_EQ(view.Triples[4].Key, view.Triples[5].Key);
    // These compare pool offsets, not texts. The empty value of "TEXT=" and the empty key of "=a
    // note" share one offset, so the empty text is pooled once like the others.
    EXPECT_EQ(view.Triples[7].Value, view.Triples[8].Key);
    // The first and the last occurrence coincide, so the pool holds the text exactly once.
    EXPECT_EQ(table.Pool().find("MUSIC_VOLUME"), table.Pool().rfind("MUSIC_VOLUME"));
}

TEST(QprCompiler, StrictProjectCoversEveryBlock) {
    qpr::QprResult result = qpr::CompileQpr(StrictProject(), "t.qpr", QprMode::Strict);
    ASSERT_TRUE(result.Table) << Joined(result.Errors);
    const TProjectTable& view = result.Table->View();
    EXPECT_EQ(view.SectionIndex[0], 1);
    // With an entry in every block, each start must lie strictly above the one before it. ASSERT
    // stops at the first break instead of reporting hundreds of further ones.
    for (int b = 1; b < ProjectBlockCount; ++b)
        ASSERT_LT(view.SectionIndex[b - 1], view.SectionIndex[b]);
    // The last block has a single triple, so its start is also the number of the last triple: 3 +
    // 75 + 450 + 245 = 773.
    EXPECT_EQ(view.SectionIndex[ProjectBlockCount - 1], view.TripleCount); // the last block ends the table
    EXPECT_EQ(TripleAt(view, view.TripleCount), (Triple{"HOTSPOT245", "TEXT", "h"}));
    // The three counts and 75 scene entries come first, so ANIM1 starts at triple 79.
    EXPECT_EQ(TripleAt(view, view.SectionIndex[76]), (Triple{"ANIM1", "NAME", "a"})); // block 77
}

TEST(QprCompiler, EmitsTheTableAsSource) {
    // The name combines what the emitter has to escape: a non-ASCII letter directly before a
    // digit, double quotes and a backslash.
    qpr::QprResult result =
        qpr::CompileQpr(Project("QOBJECT1_NAME=Tü1 \"q\" a\\b\n"), "t.qpr", QprMode::Fixture);
    ASSERT_TRUE(result.Table) << Joined(result.Errors);
    const std::string source = qpr::EmitCpp(*result.Table, "t.qpr");

    EXPECT_NE(source.find("#include \"content/QPR.h\""), std::string::npos);
    // Texts enter the pool at their first use, in the order section, key, value. The "1" of
    // SCENECOUNT serves ANIMCOUNT and HOTSPOTCOUNT as well, so no second copy follows those keys.
    EXPECT_NE(source.find("const char ProjectStringPool[] =\n    \"GENERAL\\000\"\n    \"SCENECOUNT\\000\"\n"
                          "    \"1\\000\"\n    \"ANIMCOUNT\\000\"\n    \"HOTSPOTCOUNT\\000\"\n"),
              std::string::npos)
        << source;
    // Non-ASCII bytes as three-digit octal escapes (a following digit stays a digit).
    EXPECT_NE(source.find("\"T\\303\\2741 \\\"q\\\" a\\\\b\\000\""), std::string::npos);
    // Each offset counts the terminating NUL bytes: GENERAL takes 8, so SCENECOUNT starts at 8;
    // that takes 11, so "1" starts at 19 and ANIMCOUNT at 21. The second triple reuses 0 for the
    // section and 19 for the value.
    EXPECT_NE(source.find("const TProjectTriple ProjectTable[] = {\n    {0, 8, 19},\n    {0, 21, 19},\n"),
              std::string::npos)
        << source;
    // Three counts, two entries in SCENE1, and one each in ANIM1 and HOTSPOT1.
    EXPECT_NE(source.find("const int ProjectTableCount = 7;"), std::string::npos);
    // GENERAL holds triples 1 to 3 and SCENE1 holds 4 and 5. Scenes 2 and 3 are absent and
    // therefore both start at 6, where ANIM1 begins.
    EXPECT_NE(source.find("const int ProjectSectionIndex[ProjectBlockCount] = {\n    1, 4, 6, 6,"),
              std::string::npos);
    EXPECT_NE(source.find("const TProjectTable& BuiltInProjectTable()"), std::string::npos);
}

TEST(QprCompiler, FixtureLoaderReportsUnreadableAndBrokenFiles) {
    testsupport::TempDir dir;
    {
        // Warnings are captured from construction on, so this must come before the load. The
        // separate scopes give each load its own capture, and the second check cannot be met by a
        // warning from the first.
        testsupport::CapturedWarnings warnings;
        EXPECT_FALSE(qpr::LoadFixtureProject(dir.Str() + "none.qpr"));
        EXPECT_TRUE(warnings.Contains("none.qpr: cannot read")) << Joined(warnings.Lines());
    }
    {
        const std::string path = dir.Write("broken.qpr", Project("QOBJECTCOUNT=61\n"));
        testsupport::CapturedWarnings warnings;
        EXPECT_FALSE(qpr::LoadFixtureProject(path));
        EXPECT_TRUE(warnings.Contains("broken.qpr:7: [SCENE1] QOBJECTCOUNT")) << Joined(warnings.Lines());
    }
    auto table = qpr::LoadFixtureProject(dir.Write("good.qpr", Project()));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->View().TripleCount, 6);
}

} // namespace
