// The built-in speech table against the sequences that read it: each sequence has exactly the
// kinds of lines, in order, that its code queues, and voice names follow the naming rule.
#include "content/QSpeech.h"
#include "content/SpeechTable.h"
#include "tools/speechlib/Speech.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// "S", "T" or "P", "b" for a blank subtitle, "+v" when the line names a voice.
std::string KindOf(const TSpeechEntry& e) {
    const std::string keyword = e.Keyword;
    std::string kind = keyword == "TURNSPEAK" ? "T" : keyword == "PERSONSPEAK" ? "P" : "S";
    if (std::string(e.Text) == " ") kind += "b";
    if (std::string(e.Voice) != "NULL") kind += "+v";
    return kind;
}

std::string Kinds(const std::string& sequence) {
    std::string kinds;
    for (int n = 1;; ++n) {
        char id[64];
        std::snprintf(id, sizeof id, "%s.%02d", sequence.c_str(), n);
        const TSpeechEntry* e = QSpeech::FindSpeech(id);
        if (!e) break;
        kinds += (kinds.empty() ? "" : " ") + KindOf(*e);
    }
    return kinds;
}

std::string Repeat(const std::string& kind, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (out.empty() ? "" : " ") + kind;
    return out;
}

TEST(SpeechTable, ChapterOneSequencesHaveTheirKinds) {
    // The beach: 30 turns of 2, 1, 3, 2, 3, 1, 3, 2, 2, 1, 3, 2, 2, 1, 3, 2, 2, 1, 2, 2, 2, 1, 2,
    // 2, 2, 1, 2, 1, 1, 1 lines.
    std::string beach;
    for (int lines : {2, 1, 3, 2, 3, 1, 3, 2, 2, 1, 3, 2, 2, 1, 3, 2, 2, 1, 2, 2, 2, 1, 2, 2, 2, 1, 2, 1, 1, 1})
        beach += (beach.empty() ? "" : " ") + std::string("P+v") + (lines > 1 ? " " + Repeat("P", lines - 1) : "");
    const std::map<std::string, std::string> expected = {
        {"INTRO-C", beach},
        {"INTRO-E", "S+v S S S"},
        {"R1-A", "T+v"},
        {"R1-C", "T+v S"},
        {"R1-E", "T+v"},
        {"R1-B", "T+v"},
        {"R1-4", "P+v P P P P"},
        {"R1-5", "P+v P"},
        {"KEYCARD", "T+v S"},
        {"R4-0", "T+v S"},
        {"R4-X", "S+v"},
        {"R4-I", "S+v S S S"},
        {"SCHRANK", "T+v S+v"},
        {"R8-E", "T+v"},
        {"R8-N", "T+v"},
        {"R8-O", "P+v P P P P P"},
    };
    for (const auto& [sequence, kinds] : expected)
        EXPECT_EQ(Kinds(sequence), kinds) << sequence;
}

// Turns written as the number of lines of each: "P+v" or "S+v" and the rest of the turn.
std::string Turns(const std::string& voiced, const std::string& rest, std::initializer_list<int> turns) {
    std::string out;
    for (int lines : turns)
        out += (out.empty() ? "" : " ") + voiced + (lines > 1 ? " " + Repeat(rest, lines - 1) : "");
    return out;
}

TEST(SpeechTable, LighthouseSequencesHaveTheirKinds) {
    const std::string fightOutside = "P+v P+v P P P+v P P+v P P+v P+v P P P+v S+v";
    const std::string forecourt = "P+v P P P+v P+v P+v P+v";
    const std::string exchange = "S+v P+v P P+v P S+v P+v P P+v S+v P+v P+v P S+v P+v S+v P+v P P+v P+v";
    const std::string bluff = "S+v S P+v P+v S+v P+v P P P P";
    // On the ground both speak through persons; standing, the hero speaks for himself.
    const std::string ground = Turns("P+v", "P", {1, 3, 1, 1, 3, 2, 3, 1, 2, 3, 1, 7, 3, 3});
    const std::string standing = "P+v P S+v S P+v P P P S+v S S S S S P+v P S+v S S P+v S+v P+v P S+v S";
    const std::map<std::string, std::string> expected = {
        {"R5-GL", "S+v P+v P S+v S S P+v P"},
        {"R5-GS", "S+v"},
        {"R5-IN", "P+v S+v S P+v P"},
        {"FOTO", "S+v P+v P P P S+v S P+v S+v S P+v P S+v P+v"},
        {"HOSE", "S+v P+v P"},
        {"B1", fightOutside + " " + forecourt + " " + exchange + " " + bluff + " P+v P+v"},
        {"B2", ground + " " + standing},
    };
    for (const auto& [sequence, kinds] : expected)
        EXPECT_EQ(Kinds(sequence), kinds) << sequence;
}

TEST(SpeechTable, VoicesAndTextsFitTheScriptLine) {
    // Lines that re-install a line of the project table speak with that line's own voice.
    const std::map<std::string, std::string> reinstalled = {
        {"R1-A.01", "hs007u1.ogg"}, {"R1-E.01", "hs007r1.ogg"}, {"R4-0.01", "hs024u1.ogg"}};
    ASSERT_GT(SpeechTableCount, 0);
    for (int i = 0; i < SpeechTableCount; ++i) {
        const TSpeechEntry& e = SpeechTable[i];
        SCOPED_TRACE(e.Id);
        const std::string voice = e.Voice, text = e.Text;
        EXPECT_EQ(text.find_first_of("_;"), std::string::npos);
        EXPECT_GT(e.Ms, 0);
        EXPECT_GT(e.Rate, 0);
        if (voice == "NULL") continue;
        const auto it = reinstalled.find(e.Id);
        EXPECT_EQ(voice, it != reinstalled.end() ? it->second : speech::VoiceNameOfId(e.Id));
    }
    EXPECT_EQ(QSpeech::SpeechLine("R4-0.02"),
              "SPEAK_Will da jemand nicht gestört werden – oder nicht gefunden?_NULL_4900_6000")
        << "a line of the built data keeps its duration and rate";
    EXPECT_EQ(QSpeech::SpeechLine("R1-A.01"), "TURNSPEAK_Das ist der Computer der Rezeption._hs007u1.ogg_2300_6000");
}

} // namespace
