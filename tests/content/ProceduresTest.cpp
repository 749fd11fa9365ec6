// The chapter's named procedures: the intro's five parts counted by kind of line, continue with
// and without the automatic save, the screens the title opens, the automatic save, and the
// two door procedures of the hotel.
#include "ContentFixture.h"

#include "content/QProcedures.h"
#include "engine/QGUILaden.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/QSaveSystem.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <algorithm>

namespace {

// Runs the chapter's named procedures through Execute and checks what each leaves behind: lines in
// the script queue, open screens, a save file or changed world state. Each test of the fixture
// works in its own temporary program folder, so save slots exist only if the test or the procedure
// writes them. The screens' Open flags are shared static state and are closed around each test.
// The last test stands apart from the fixture and compares the built new-game slot with
// StoryStartState.
class Procedures : public ContentFixture {
protected:
    testsupport::TempDir dir;

    // The program folder is set and the Saves directory made before the save system is
    // initialised, so that slot files are sought and written in the temporary folder. Clearing the
    // resolve cache keeps paths found under an earlier folder from being used again.
    void SetUp() override {
        ContentFixture::SetUp();
        plat::SetProgramFolder(dir.Str());
        plat::ClearResolveCache();
        std::filesystem::create_directories(dir.Path() / "Saves");
        QSaveSystem::InitialiseSaveSystem();
        CloseScreens();
    }
    void TearDown() override {
        CloseScreens();
        plat::SetProgramFolder("");
        ContentFixture::TearDown();
    }
    static void CloseScreens() {
        QGUILaden::GUILadenState.Open = false;
        QGUISpeichern::GUISpeichernState.Open = false;
        QGUISmall::GUISmallState.Open = false;
    }
    // The queue cut at its "ESCAPEPOINT_" lines.
    static std::vector<std::vector<std::string>> Parts() {
        // Starting with one empty part gives the lines before the first escape point a home. Each
        // escape line opens a new part and is its first line, so four of them make five parts, and
        // an empty queue still gives one empty part.
        std::vector<std::vector<std::string>> parts(1);
        for (const std::string& line : Queued()) {
            if (line == "ESCAPEPOINT_") parts.emplace_back();
            parts.back().push_back(line);
        }
        return parts;
    }
    // Searching for SPEAK inside the keyword takes in both SPEAK and PERSONSPEAK. A line whose A2
    // is NULL has no voice and is not counted: the beach conversation has 55 PERSONSPEAK lines and
    // 30 voices, so 25 of them carry NULL.
    static int Voiced(const std::vector<std::string>& lines) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& text) {
            const TScriptLine line = QActionScripts::ParseScriptLine(text);
            return line.Keyword.find("SPEAK") != std::string::npos && line.A2 != "NULL";
        }));
    }
};

TEST_F(Procedures, IntroPartsByKind) {
    testsupport::CapturedWarnings warnings; // the temporary folder has no dialog table
    Execute("PROC_intro");
    ASSERT_FALSE(Queued().empty());
    EXPECT_EQ(Queued().front(), "SYSTEMHALT_MEDIUM") << "mouse input is ignored from the first picture on";
    using K = std::map<std::string, int>;
    // Kinds is compared as a whole map, so a keyword missing from the table fails the test just as
    // a wrong count does.
    struct Part {
        const char* Name;
        K Kinds;
        int Voices;
    };
    // The 22 brightness lines of the first part are two for each of its eleven pictures.
    const std::vector<Part> expected = {
        {"a: eleven pictures",
         K{{"SYSTEMHALT", 1}, {"SETMIXERFADERMSEC", 2}, {"LOADSCENE", 1}, {"POSITION", 1}, {"SLEEP", 23},
           {"PLAYMUSIC", 1}, {"OBJECTBRIGHTNESS", 22}},
         0},
        {"b: the beach picture",
         K{{"ESCAPEPOINT", 1}, {"SETMIXERFADERMSEC", 2}, {"LOADSCENE", 1}, {"POSITION", 1}, {"SLEEP", 4},
           {"OBJECTBRIGHTNESS", 2}},
         0},
        {"c: the lawyer on the beach",
         K{{"ESCAPEPOINT", 1}, {"LOADSCENE", 1}, {"POSITION", 1}, {"SLEEP", 4}, {"SETACTUALPERSONNR", 30},
           {"SETCOMMONDIALOGCOLOR", 30}, {"PERSONSPEAK", 55}, {"STARTBLOCK", 2}, {"ENDBLOCK", 2},
           {"OBJECTHIDE", 2}, {"OBJECTSHOW", 2}},
         30},
        {"d: the hotel at dusk",
         K{{"ESCAPEPOINT", 1}, {"SETMIXERFADERMSEC", 2}, {"LOADSCENE", 1}, {"POSITION", 1}, {"SLEEP", 4},
           {"PLAYMUSIC", 1}, {"OBJECTBRIGHTNESS", 2}},
         0},
        {"e: the arrival",
         K{{"ESCAPEPOINT", 1}, {"SETMIXERFADERMSEC", 1}, {"LOADSCENE", 1}, {"LOOKDIRECTION", 1}, {"POSITION", 1},
           {"SCRIPTHOTSPOTACTIVE", 2}, {"SYSTEMHALT", 2}, {"WALKTO", 1}, {"TURNDIRECTION", 1}, {"SLEEP", 1},
           {"SPEAK", 4}},
         1},
    };
    const auto parts = Parts();
    // This has to stop the test on a mismatch, because the code below indexes expected by part
    // number and reads parts[2] directly.
    ASSERT_EQ(parts.size(), expected.size());
    // The arrival shuts the input from its escape point until the hero stands in the street.
    EXPECT_EQ(parts.back()[1], "SYSTEMHALT_HIGH");
    const auto& e = parts.back();
    // If the position line is missing, find gives end(), which is never less than the other
    // iterator, so the check fails then too.
    EXPECT_LT(std::find(e.begin(), e.end(), "POSITION_409_549"), std::find(e.begin(), e.end(), "SYSTEMHALT_NONE"));
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(Kinds(parts[i]), expected[i].Kinds);
        EXPECT_EQ(Voiced(parts[i]), expected[i].Voices);
    }
    // The beach conversation alternates, the lawyer (person 2, white) first.
    const auto& c = parts[2];
    std::vector<std::string> persons;
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].rfind("SETACTUALPERSONNR_", 0) == 0) {
            // The prefix SETACTUALPERSONNR_ is 18 characters long, so the rest is the person's
            // number. The line right after it must set that person's colour, or the words would
            // appear in the colour of the speaker before.
            persons.push_back(c[i].substr(18));
            EXPECT_EQ(c[i + 1], persons.back() == "2" ? "SETCOMMONDIALOGCOLOR_255_255_255" : "SETCOMMONDIALOGCOLOR_255_255_0");
        }
    for (size_t t = 0; t < persons.size(); ++t)
        EXPECT_EQ(persons[t], t % 2 == 0 ? "2" : "1") << "turn " << t + 1;
}

TEST_F(Procedures, NewGameWithoutTheShippedSlotStartsTheStoryAllTheSame) {
    testsupport::CapturedWarnings warnings;
    // An item the story does not start with is put in the inventory first. The loop below then
    // shows that the world was really reset: only items 0 and 1 may be left.
    rm::Items.ItemList[6].InInventory = true;
    Execute("PROC_INTRO");
    EXPECT_TRUE(warnings.Contains("Save10.svx")) << "the missing file is reported";
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(rm::Items.ItemList[static_cast<size_t>(i)].InInventory, i <= 1) << i;
    EXPECT_EQ(Queued().front(), "SYSTEMHALT_MEDIUM");
}

TEST_F(Procedures, ContinueNeedsAReadableAutomaticSave) {
    // This queue line and the state line below stand for a running game. A failed continue must
    // leave both as they are.
    QGame2Form.LBActionScripts.Add("WALKTO_100_400");
    rm::ScriptStateList = {"SCRIPTHOTSPOTACTIVE_5_FALSE"};
    dir.Write("Saves/Save0.svx", "not an archive");
    for (int attempt = 0; attempt < 2; ++attempt) { // damaged, then missing
        testsupport::CapturedWarnings warnings;
        // Without this, the load screen opened on the first attempt would satisfy the check on the
        // second.
        CloseScreens();
        Execute("PROC_Weiterspielen");
        EXPECT_TRUE(QGUILaden::GUILadenState.Open) << "the load screen instead";
        EXPECT_EQ(Queued(), std::vector<std::string>{"WALKTO_100_400"}) << "the running world is untouched";
        EXPECT_EQ(rm::ScriptStateList, std::vector<std::string>{"SCRIPTHOTSPOTACTIVE_5_FALSE"});
        // Removing the damaged file makes the second attempt the missing-file case. On that
        // attempt there is nothing left to remove, which remove reports by returning false, not by
        // throwing.
        std::filesystem::remove(dir.Path() / "Saves/Save0.svx");
    }

    TSaveSlot slot = QSaveSystem::NewGameState();
    slot.Used = true;
    // Scene indexes count from 0 and script lines from 1, so index 1 comes back as LOADSCENE_2
    // below.
    slot.SceneIndex = 1;
    slot.HeroX = 300;
    slot.HeroY = 450;
    slot.HeroDirection = 2;
    ASSERT_TRUE(QSaveSystem::WriteSlotArchive(dir.Str() + "Saves/Save0.svx", 0, slot));
    CloseScreens();
    // A value other than 1500, so that the check below can only pass if the procedure sets it.
    rm::MixerFaderMSec = 2000;
    testsupport::CapturedWarnings warnings;
    Execute("PROC_WEITERSPIELEN");
    EXPECT_FALSE(QGUILaden::GUILadenState.Open);
    EXPECT_EQ(rm::MixerFaderMSec, 1500);
    EXPECT_TRUE(rm::ScriptStateList.empty()) << "the world was reset and the save's empty log replayed";
    const auto& q = Queued();
    EXPECT_NE(std::find(q.begin(), q.end(), "LOADSCENE_2"), q.end()) << "the re-entry lines of slot 0";
    EXPECT_EQ(std::find(q.begin(), q.end(), "WALKTO_100_400"), q.end());
}

TEST_F(Procedures, TitleEntriesOpenTheirScreens) {
    Execute("PROC_ShowDialogLaden");
    EXPECT_TRUE(QGUILaden::GUILadenState.Open);
    CloseScreens();
    Execute("PROC_ShowDialogSpeichern");
    EXPECT_TRUE(QGUISpeichern::GUISpeichernState.Open);
    CloseScreens();
    Execute("PROC_Beenden");
    EXPECT_TRUE(QGUISmall::GUISmallState.Open);
    EXPECT_EQ(QGUISmall::GUISmallState.Mode, QGUISmall::QuitQuestion);
    // The three procedures act at once on the screens and leave no script lines behind.
    // PROC_Beenden only asks the question.
    EXPECT_TRUE(Queued().empty());
}

TEST_F(Procedures, WriteActualSaveGameWritesSlot0) {
    ASSERT_FALSE(dir.Exists("Saves/Save0.svx"));
    Execute("PROC_WRITEACTUALSAVEGAME");
    EXPECT_TRUE(dir.Exists("Saves/Save0.svx"));
    EXPECT_TRUE(QSaveSystem::SaveSystem_SlotInUse(0));
}

TEST_F(Procedures, HotelDoors) {
    Execute("PROC_KEYCARDTUER");
    std::vector<std::string> keycard = Queued();
    EXPECT_EQ(keycard.front(), "ITEMUNPICK_");
    // Input is released before the two closing remarks, so these are the last three lines in this
    // order.
    EXPECT_EQ(std::vector<std::string>(keycard.end() - 3, keycard.end()),
              (std::vector<std::string>{"SYSTEMHALT_NONE", Say("KEYCARD.01"), Say("KEYCARD.02")}));
    EXPECT_EQ(std::count_if(keycard.begin(), keycard.end(), [](const std::string& l) { return l.rfind("SCRIPT", 0) == 0; }),
              0)
        << "nothing in the world changes";
    Clear();

    Execute("PROC_Schranktuer");
    const auto& q = Queued();
    const auto released = std::find(q.begin(), q.end(), "SYSTEMHALT_NONE");
    ASSERT_NE(released, q.end());
    // All lasting changes must be queued before input is released, so that the player cannot act
    // on a half-changed room. A change that is missing altogether gives end() and fails as well.
    for (const std::string& change : {std::string("SCRIPTOBJECTSHOW_9_2"), std::string("SCRIPTHOTSPOTACTIVE_119_FALSE"),
                                      std::string("SCRIPTADDHOTSPOTREDEN_120_SCRIPTRIDDLEDECISION_8_1"),
                                      "SCRIPTADDHOTSPOTUNTERSUCHEN_120_" + Say("SCHRANK.01"),
                                      std::string("SCRIPTHOTSPOTTEXT_120_Tresor")})
        EXPECT_LT(std::find(q.begin(), q.end(), change), released) << change;
    EXPECT_EQ(std::vector<std::string>(released + 1, q.end()), std::vector<std::string>{Say("SCHRANK.02")});
}

TEST(ShippedNewGameSlot, HoldsTheStartOfTheStory) {
    const std::string path = std::string(ZORVANDEL_BINARY_DIR) + "/game/Saves/Save10.svx";
    TSaveSlot slot;
    std::string error;
    ASSERT_TRUE(QSaveSystem::ReadSlotArchive(path, 10, slot, &error)) << error;
    const TSaveSlot start = StoryStartState();
    // Comparing the encoded records covers every field the encoding holds, without naming them one
    // by one. The log and the dialog flags are checked separately below.
    EXPECT_EQ(QSaveSystem::EncodeRecord(slot), QSaveSystem::EncodeRecord(start));
    EXPECT_TRUE(slot.ScriptLog.empty());
    EXPECT_TRUE(slot.DialogFlags.empty());
    EXPECT_EQ(start.HeroX, 409);
    EXPECT_EQ(start.HeroDirection, 7);
    // Item numbers count from 1 while the list counts from 0. Items 0 and 1 lie in bar slots 0 and
    // 1; the others are outside the inventory and have -99 as their slot.
    for (int i = 0; i < 51; ++i) {
        const TSavedItem& item = start.SavedItems[static_cast<size_t>(i)];
        EXPECT_EQ(item.ItemNumber, i + 1);
        EXPECT_EQ(item.InInventory, i <= 1) << i;
        EXPECT_EQ(item.BarSlot, i <= 1 ? i : -99) << i;
    }
}

} // namespace
