// The speech table's reader: durations by the speaker's speed, defaults, and every broken row
// named by its line.
#include "tools/speechlib/Speech.h"

#include <gtest/gtest.h>

namespace {

// The fifth field of a cast line is the speaking speed and the seventh the rate. The tests below
// rely on Tjark's 135 and 4000, and on Jasper standing first in the mix with his 6000.
const char* Cast = "# comment\ncast\tJasper\tde+m3\t45\t160\t100\t6000\ncast\tElio\tde+m7\t58\t180\t100\t6000\n"
                   "cast\tTjark\tde+grandpa\t35\t135\t100\t4000\nmix\tDie zwei\tJasper\tElio\ngroup\t1\tTjark\n";

// The duration is 700 ms plus 66 ms per character, scaled by 175 over the speed, rounded up to the
// next 100 and held between 1200 and 12000.
TEST(SpeechLib, DurationBySpeakerSpeed) {
    const std::string sixty(60, 'x');
    EXPECT_EQ(speech::SpeechDuration(sixty, 160), 5100); // 700 + 66 * 60 * 175 / 160 = 5031.25
    EXPECT_EQ(speech::SpeechDuration(sixty, 180), 4600); // 4550, up to the next 100
    // 3960 * 175 / 135 + 700 = 5833.3, so the next 100 is 5900: a slower speaker gets more time.
    EXPECT_EQ(speech::SpeechDuration(sixty, 135), 5900);
    // Five characters come to only 1060.9 ms, so the lower limit decides.
    EXPECT_EQ(speech::SpeechDuration("Nein.", 160), 1200) << "at least 1200";
    EXPECT_EQ(speech::SpeechDuration(std::string(400, 'x'), 160), 12000) << "at most 12000";
    EXPECT_EQ(speech::SpeechDuration("Möwe", 160), speech::SpeechDuration("Mowe", 160)) << "characters, not bytes";
}

// The fields are id, kind, speaker, voice, duration, rate, pause, text and spoken text. The third
// row ends after its text, so the ninth field may be left out.
TEST(SpeechLib, RowsTakeTheirSpeakersDefaults) {
    std::vector<std::string> errors;
    const auto cast = speech::ParseCastTable(Cast, "cast.tsv", errors);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    const auto rows = speech::ParseSpeechTable("A.01\tT+v\tTjark\ta-01.ogg\t\t\t\tGuten Tag.\t\n"
                                               "A.02\tPb\tDie zwei\tNULL\t900\t\t300\t \tHallo\n"
                                               "A.03\tS\tJasper\tNULL\t2000\t8000\t\tSo.\n",
                                               "speech.tsv", cast, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Kind, 'T');
    EXPECT_TRUE(rows[0].Voiced);
    // Ten characters at speed 135 give 1555.6 ms, hence 1600.
    EXPECT_EQ(rows[0].Ms, speech::SpeechDuration("Guten Tag.", 135));
    EXPECT_EQ(rows[0].Rate, 4000);
    EXPECT_TRUE(rows[1].Blank);
    EXPECT_EQ(rows[1].Ms, 900);
    EXPECT_EQ(rows[1].Rate, 6000) << "a mix takes its first member's rate";
    EXPECT_EQ(rows[1].Pause, 300);
    EXPECT_EQ(rows[1].Spoken, "Hallo");
    EXPECT_EQ(rows[2].Ms, 2000);
    EXPECT_EQ(rows[2].Rate, 8000);
    // Capitals become small and the dot becomes a hyphen, which keeps the name free of the
    // underscore that voice names may not contain.
    EXPECT_EQ(speech::VoiceNameOfId("HIDE-1.07"), "hide-1-07.ogg");
}

TEST(SpeechLib, BrokenRowsAreNamedAndLeftOut) {
    std::vector<std::string> errors;
    const auto cast = speech::ParseCastTable(Cast, "cast.tsv", errors);
    struct Case {
        const char* Row;
        const char* Says;
    };
    // Each row has one fault, and the text beside it must appear in the message. A.02 is well
    // formed but fails because its sequence has not begun with 01.
    const Case cases[] = {
        {"A.01\tS\tJasper\tNULL\t\t\tzu wenig", "9 tab-separated"},
        {"A1\tS\tJasper\tNULL\t\t\t\tText\t", "is not <SEQUENCE>.<nn>"},
        {"A.02\tS\tJasper\tNULL\t\t\t\tText\t", "numbering"},
        {"A.01\tX\tJasper\tNULL\t\t\t\tText\t", "kind"},
        {"A.01\tS\tNiemand\tNULL\t\t\t\tText\t", "not in the cast"},
        {"A.01\tS+v\tJasper\tNULL\t\t\t\tText\t", "names its voice"},
        {"A.01\tS+v\tJasper\ta_1.ogg\t\t\t\tText\t", "names its voice"},
        {"A.01\tS\tJasper\ta.ogg\t\t\t\tText\t", "\"NULL\""},
        {"A.01\tS\tJasper\tNULL\t\t\t\tmit_Strich\t", "\"_\""},
        {"A.01\tS\tJasper\tNULL\tviel\t\t\tText\t", "whole numbers"},
        {"A.01\tSb\tJasper\tNULL\t\t\t\t \t", "gives its duration"},
        {"A.01\tS\tJasper\tNULL\t\t\t\t \t", "only Sb and Pb"},
    };
    for (const Case& c : cases) {
        errors.clear();
        const auto rows = speech::ParseSpeechTable(std::string(c.Row) + "\n", "speech.tsv", cast, errors);
        EXPECT_TRUE(rows.empty()) << c.Row;
        // Exactly one message per row is expected; the check also guards the errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << c.Row;
        EXPECT_NE(errors[0].find("speech.tsv:1: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.Says), std::string::npos) << errors[0];
    }
    errors.clear();
    speech::ParseSpeechTable("A.01\tS\tJasper\tNULL\t\t\t\tEins\t\nA.01\tS\tJasper\tNULL\t\t\t\tZwei\t\n", "speech.tsv",
                             cast, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("speech.tsv:2: the id A.01 was used on line 1"), std::string::npos) << errors[0];

    errors.clear();
    // The word in place of the speed drops X from the cast, so the mix then fails for X as well as
    // Y.
    speech::ParseCastTable("cast\tX\tde\t45\tschnell\t100\t6000\nmix\tM\tX\tY\ngroup\t7\tNiemand\n", "cast.tsv", errors);
    EXPECT_EQ(errors.size(), 4u) << "the broken cast line, the two unknown members, the group";
}

} // namespace
