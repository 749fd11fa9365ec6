// The items' texts as the player meets them: names and the short forms of the use and give
// texts, the look lines with their voice files (shared looks share the file of the lowest
// index), a use text on every fixed use entry, and voice names the script splitter keeps whole.
#include "engine/ScriptFixture.h"
#include "plat/strings.h"

#include <set>

namespace {

// These tests read the item table that Items_Init builds and compare its texts with fixed
// expectations. Looks are not played: LookLines lets Items_Look queue its script lines, copies
// them out of LBActionScripts and empties the queue, and VoiceOf cuts the voice file out of a
// queued line. The queue is global, so a look read any other way would leave lines behind for the
// next one.
class ItemTextsTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        QItems::Items_Init(false);
    }
    static const TQItem& Item(int i) { return rm::Items.ItemList[static_cast<size_t>(i)]; }
    std::vector<std::string> LookLines(int i) {
        QGame2Form.LBActionScripts.Clear();
        QItems::Items_Look(i);
        // This has to be a copy, because the Clear below empties the list it comes from.
        std::vector<std::string> lines = QGame2Form.LBActionScripts.Items;
        QGame2Form.LBActionScripts.Clear();
        return lines;
    }
    // The voice argument of a speech line ("KEYWORD_text_voice_ms_rate").
    static std::string VoiceOf(const std::string& line) {
        // The underscore is the field separator, so one inside the text or the voice name gives
        // six parts instead of five. The marker returned then contains spaces and does not end in
        // .ogg, so it fails the comparisons made by the callers and shows the whole line in the
        // failure message.
        const std::vector<std::string> parts = plat::Split(line, '_');
        return parts.size() == 5 ? parts[2] : "<not a speech line: " + line + ">";
    }
};

TEST_F(ItemTextsTest, NamesShortFormsAndLooks) {
    const struct {
        int Index;
        const char* Name;
        const char* Short;
        const char* Voice;
        // Counts spoken lines only. The look at item 1 queues twelve lines, ITEMHIDE_1 among them,
        // but just two are speech.
        std::size_t SpeechLines;
    } items[] = {
        {0, "Keycard", "Keycard", "itemlook00.ogg", 2},
        {1, "Umschlag", "Umschlag", "itemlook01.ogg", 2},
        {2, "Geld", "Geld", "itemlook02.ogg", 2},
        {3, "Foto von Lorena", "Foto", "itemlook03.ogg", 2},
        {4, "Schachfoto", "Schachfoto", "itemlook04.ogg", 2},
        {5, "Keycard (Zimmer 12)", "Keycard", "itemlook05.ogg", 1},
        {6, "Gartenschlauch", "Schlauch", "itemlook06.ogg", 1},
        {7, "Olivin", "Olivin", "itemlook07.ogg", 1},
        {11, "Olivin", "Olivin", "itemlook08.ogg", 1},
        {18, "Olivin", "Olivin", "itemlook09.ogg", 1},
        {21, "Lavastein", "Lavastein", "itemlook21.ogg", 1},
        {22, "Diskette", "Diskette", "itemlook22.ogg", 2},
        {23, "Messgerät", "Messgerät", "itemlook23.ogg", 4},
        {24, "Probenzylinder", "Zylinder", "itemlook24.ogg", 1},
        {25, "Messgerät (eingeschaltet)", "Messgerät", "itemlook25.ogg", 4},
        {26, "Messgerät mit Analyse", "Messgerät", "itemlook26.ogg", 1},
        {27, "Wasserflasche", "Wasserflasche", "itemlook27.ogg", 1},
        {28, "Eisenstange", "Eisenstange", "itemlook28.ogg", 1},
        {35, "Salzprobe", "Salzprobe", "itemlook35.ogg", 1},
        {36, "Restgeld", "Geld", "itemlook36.ogg", 2},
    };
    for (const auto& e : items) {
        SCOPED_TRACE(e.Index);
        EXPECT_EQ(Item(e.Index).Name, e.Name);
        EXPECT_EQ(Item(e.Index).UseWithText, std::string("Benutze ") + e.Short + " mit ");
        EXPECT_EQ(Item(e.Index).GiveToText, std::string("Gib ") + e.Short + " an ");
        const std::vector<std::string> lines = LookLines(e.Index);
        // Stops the test here, since lines[0] is read next.
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(plat::StartsWith(lines[0], "TURNSPEAK_"));
        EXPECT_EQ(VoiceOf(lines[0]), e.Voice);
        std::size_t speech = 0;
        for (const std::string& l : lines)
            if (plat::StartsWith(l, "SPEAK_") || plat::StartsWith(l, "TURNSPEAK_")) {
                ++speech;
                if (speech > 1) {
                    EXPECT_EQ(VoiceOf(l), "NULL") << "an afterthought goes on in the look's voice";
                }
            }
        EXPECT_EQ(speech, e.SpeechLines);
    }
    // The stones' three looks are shared: the same lines for the same file. Each salt tells its
    // own crust, in its own voice.
    EXPECT_EQ(LookLines(10), LookLines(7));
    // Stones of one name can differ in look: 7, 11 and 18 are all "Olivin" but use files 07, 08
    // and 09.
    EXPECT_EQ(LookLines(17), LookLines(8));
    std::set<std::string> saltLooks;
    for (int salt = 29; salt <= 35; ++salt) {
        const std::vector<std::string> lines = LookLines(salt);
        ASSERT_EQ(lines.size(), 1u) << salt;
        EXPECT_EQ(VoiceOf(lines[0]), "itemlook" + std::to_string(salt) + ".ogg");
        saltLooks.insert(lines[0]);
    }
    EXPECT_EQ(saltLooks.size(), 7u);
    // Both are called "Geld" in the short form, yet each has its own look.
    EXPECT_NE(LookLines(2), LookLines(36));
    for (int empty : {19, 20, 37, 50})
        EXPECT_TRUE(LookLines(empty).empty()) << empty;
}

TEST_F(ItemTextsTest, EveryFixedUseEntryShowsAText) {
    for (int i = 0; i < QItems::ItemCount; ++i)
        for (const TUsable_HotSpot& e : Item(i).UsableHotSpots)
            if (e.HotSpotNr >= 0) {
                // A negative HotSpotNr marks a free entry, such as entry 0 of item 0, and needs no
                // text.
                EXPECT_FALSE(e.UseText.empty()) << "item " << i << " on hot spot " << e.HotSpotNr;
                // An installed give text reads as the composed one does for other persons.
                if (plat::StartsWith(e.UseText, "Gib ")) {
                    // With a GiveToText of "Gib Olivin an ", the entry "Gib Olivin an Händler"
                    // passes. Texts with another verb, such as "Zeige", are not held to this.
                    EXPECT_TRUE(plat::StartsWith(e.UseText, Item(i).GiveToText)) << e.UseText;
                }
            }
    // The index is the entry's position in the item's list, not the number of the hot spot.
    EXPECT_EQ(Item(0).UsableHotSpots[1].UseText, "Benutze Keycard mit Zimmertür");
    EXPECT_EQ(Item(3).UsableHotSpots[0].UseText, "Zeige Foto dem Schachspieler");
    EXPECT_EQ(Item(4).UsableHotSpots[1].UseText, "Zeige Schachfoto der Mechanikerin");
    EXPECT_EQ(Item(9).UsableHotSpots[0].UseText, "Gib Olivin an Händler");
    EXPECT_EQ(Item(25).UsableHotSpots[6].UseText, "Untersuche Salz mit Messgerät");
    EXPECT_EQ(Item(28).UsableHotSpots[1].UseText, "Wirf es in die Öffnung");
}

TEST_F(ItemTextsTest, VoiceNamesOfLooksAndRefusalsHoldNoUnderscore) {
    std::set<std::string> voices;
    auto collect = [&](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) {
            // Also skips the empty strings that pad the refusals.
            if (!plat::StartsWith(l, "SPEAK_") && !plat::StartsWith(l, "TURNSPEAK_")) continue;
            voices.insert(VoiceOf(l));
        }
    };
    for (int i = 0; i < QItems::ItemCount; ++i) {
        collect(LookLines(i));
        for (const auto& r : Item(i).UseRefusals)
            collect({r.begin(), r.end()});
        for (const auto& r : Item(i).GiveRefusals)
            collect({r.begin(), r.end()});
    }
    const auto& talk = QItems::ItemTalkRefusals();
    collect({talk.begin(), talk.end()});
    // Follow-on lines carry NULL instead of a file name, which would fail the .ogg check.
    voices.erase("NULL");
    for (const std::string& v : voices)
        EXPECT_TRUE(plat::EndsWith(v, ".ogg") && v.find_first_of("_; ") == std::string::npos) << v;
    for (const char* v : {"itemref1.ogg", "itemref6.ogg", "itemgref3.ogg", "itemtalk5.ogg", "itemlook29.ogg"})
        EXPECT_TRUE(voices.count(v)) << v;
    // The set folds repeats, so each file counts once: looks 0 to 6, the stones' 7 to 9 and 21 to
    // 36 make 7 + 3 + 16 = 26. Then come six use, three give and five talk refusals. A misspelt or
    // additional voice name changes the total.
    EXPECT_EQ(voices.size(), 26u + 6u + 3u + 5u)
        << "the twenty-six distinct looks and the three pools, nothing else";
}

} // namespace
