// The end sequence: its three parts queued in one step, each counted by kind of line, the
// blank last voices, and the finished-story mark and credits it leads into.
#include "ContentFixture.h"

#include "engine/global.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using ::testing::ElementsAre;

// The tests look at the queue that one Execute call leaves behind. No frame is played, so what is
// checked is the text and order of the lines and not their effect on screen; only the last test
// runs two of them.
class Finale : public ContentFixture {
protected:
    // The queue cut before each part's opening "SYSTEMHALT_HIGH" and after the closing
    // "SYSTEMHALT_NONE" of the last part.
    static std::vector<std::vector<std::string>> Parts() {
        // Each new part gets its first line in the same pass, so parts.back().back() is valid
        // whenever parts is not empty, and the empty() test must come first.
        std::vector<std::vector<std::string>> parts;
        bool ended = false;
        for (const std::string& line : Queued()) {
            // Once the closing line has been seen, a part opens only directly behind it. The queue
            // HIGH a HIGH b NONE c d gives {HIGH a}, {HIGH b NONE} and {c d}; d stays with c
            // because the last line is then c.
            if (parts.empty() || (line == "SYSTEMHALT_HIGH" && !ended) || (ended && parts.back().back() == "SYSTEMHALT_NONE"))
                parts.emplace_back();
            parts.back().push_back(line);
            ended = ended || line == "SYSTEMHALT_NONE";
        }
        return parts;
    }
    static int Voiced(const std::vector<std::string>& lines) {
        int n = 0;
        for (const std::string& text : lines) {
            const TScriptLine line = QActionScripts::ParseScriptLine(text);
            // The search for "SPEAK" inside the keyword takes in both SPEAK and PERSONSPEAK. A
            // second argument of "NULL" marks a line without a voice.
            n += line.Keyword.find("SPEAK") != std::string::npos && line.A2 != "NULL" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Finale, ThreePartsByKindInOneStep) {
    testsupport::CapturedWarnings warnings;
    // The name is in lower case here and in capitals in the other tests, so both spellings must
    // queue the sequence.
    Execute("PROC_finale");
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.Lines().empty()) << warnings.Lines().front() << ": every speech row is in the table";
    const auto parts = Parts();
    // An ASSERT, because the indexes 0 to 3 below need all four parts.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_THAT(parts[3], ElementsAre("PROC_WRITEFINAL", "PROC_CREDITS"));
    using K = std::map<std::string, int>;
    // Kinds need not name every keyword. The counts of part 1 add up to its 27 lines, but those of
    // part 2 to 200 of 277, so a change among the unlisted kinds shows only in the total.
    const struct {
        const char* Name;
        size_t Lines;
        int Voices;
        K Kinds;
    } expected[] = {
        {"1: the viewpoint and its caption", 27, 3,
         K{{"SYSTEMHALT", 1},
           {"LOADSCENE", 2},
           {"LOOKDIRECTION", 2},
           {"POSITION", 2},
           {"SLEEP", 8},
           {"WALKTO", 1},
           {"SPEAK", 2},
           {"PERSONSPEAK", 2},
           {"SETCOMMONDIALOGCOLOR", 2},
           {"SETACTUALPERSONNR", 1},
           {"TURNDIRECTION", 1},
           {"OBJECTBRIGHTNESS", 2},
           {"ESCAPEPOINT", 1}}},
        {"2: the restaurant and the arrest", 277, 37,
         K{{"SPEAK", 22},
           {"PERSONSPEAK", 67},
           {"SETACTUALPERSONNR", 28},
           {"SETCOMMONDIALOGCOLOR", 36},
           {"STARTBLOCK", 13},
           {"ENDBLOCK", 13},
           {"OBJECTMOVEWAIT", 3},
           {"OBJECTWAIT", 5},
           {"TURNDIRECTION", 4},
           {"LOADSCENE", 2},
           {"OBJECTBRIGHTNESS", 4},
           {"PLAYMUSIC", 1},
           {"ESCAPEPOINT", 1},
           {"SYSTEMHALT", 1}}},
        {"3: the close-ups", 274, 28,
         K{{"SPEAK", 0},
           {"PERSONSPEAK", 66},
           {"STARTBLOCK", 20},
           {"ENDBLOCK", 20},
           {"PLAYMUSIC", 1},
           {"SCENEBRIGHTNESSSPEED", 1},
           {"SCENEBRIGHTNESS", 1},
           {"SETVOLUMEOTHERSOUND", 5},
           {"SETVOLUMEMUSIC", 2},
           {"OBJECTSHOW", 20 + 2},
           {"LOADSCENE", 1},
           {"SYSTEMHALT", 2}}},
    };
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(expected[p].Name);
        // The 274 lines of part 3 include PROC_WRITEFINAL and PROC_CREDITS, which Parts() puts in
        // a fourth part: 272 + 2.
        EXPECT_EQ(parts[p].size() + (p == 2 ? 2 : 0), expected[p].Lines);
        EXPECT_EQ(Voiced(parts[p]), expected[p].Voices);
        const K kinds = Kinds(parts[p]);
        for (const auto& [kind, count] : expected[p].Kinds) {
            const auto it = kinds.find(kind);
            // A kind that does not occur counts as 0, which the SPEAK entry of part 3 relies on.
            EXPECT_EQ(it == kinds.end() ? 0 : it->second, count) << kind;
        }
        EXPECT_EQ(parts[p].front(), "SYSTEMHALT_HIGH");
    }
    // The input stays halted from the first line to the credits.
    EXPECT_EQ(std::count(Queued().begin(), Queued().end(), "SYSTEMHALT_NONE"), 1);
    EXPECT_EQ(parts[0][1], "LOADSCENE_71");
    EXPECT_EQ(parts[1][1], "LOADSCENE_72");
    EXPECT_EQ(parts[2][1], "LOADSCENE_73");
}

TEST_F(Finale, TheLastThreeVoicesSpeakWithoutSubtitles) {
    Execute("PROC_FINALE");
    std::vector<TScriptLine> speech;
    for (const std::string& text : Queued()) {
        const TScriptLine line = QActionScripts::ParseScriptLine(text);
        if (line.Keyword == "PERSONSPEAK") speech.push_back(line);
    }
    // Without three entries the unsigned size() - 3 below would wrap round to a huge index.
    ASSERT_GE(speech.size(), 3u);
    for (size_t i = speech.size() - 3; i < speech.size(); ++i) {
        // The subtitle is a single blank, not an empty text, while the voice is still named.
        EXPECT_EQ(speech[i].A1, " ");
        EXPECT_NE(speech[i].A2, "NULL");
    }
    // The closing song starts in the close-ups and runs on into the credits.
    EXPECT_NE(std::find(Queued().begin(), Queued().end(), "PLAYMUSIC_Abspann Nebeltal.ogg"), Queued().end());
}

TEST_F(Finale, EndsWithTheStoryFinishedAndTheCreditsWithTheirPictures) {
    testsupport::TempDir dir;
    // The finished mark is written to and read from config.ini in this temporary folder, so the
    // folder must be set before anything runs.
    plat::SetProgramFolder(dir.Str());
    plat::ClearResolveCache();
    global::GameConfig.Final = false;
    Execute("PROC_FINALE");
    // A copy, because Clear() empties the queue and the count of 93 must hold only what the last
    // two lines add.
    const std::vector<std::string> finale = Queued();
    ASSERT_GE(finale.size(), 2u);
    Clear();
    // The sequence's last two lines, run in turn as the interpreter reaches them.
    for (size_t i = finale.size() - 2; i < finale.size(); ++i)
        Execute(finale[i]);
    EXPECT_TRUE(global::GameConfig.Final);
    EXPECT_EQ(Queued().size(), 93u) << "the credits with the fourteen pictures";
    // Reset in memory first, so that a true value after the reading can come only from the file.
    global::GameConfig.Final = false;
    global::ReadConfigFile();
    EXPECT_TRUE(global::GameConfig.Final) << "kept in config.ini for the next start";
    // The flag and the program folder are global and would otherwise carry over into later tests.
    global::GameConfig.Final = false;
    plat::SetProgramFolder("");
    plat::ClearResolveCache();
}

} // namespace
