// The sound generator: strict recipe parsing with file:line messages, note names, rendering
// that depends on the recipe alone (loops fold their tails, one-shots end in a fade), Ogg
// Vorbis bytes that repeat exactly, and the game's recipes covering every sound it names.
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

#include "plat/files.h"
#include "plat/ini.h"
#include "plat/strings.h"
#include "support/TestSupport.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sndfile.h>

namespace {

using namespace soundgen;

// For texts that are expected to parse. A failure is recorded with the first message, and an empty
// Recipe is returned so that the caller can go on without reading a missing value.
Recipe Parsed(const std::string& text) {
    ParseResult r = ParseRecipe(text, "test.snd");
    EXPECT_TRUE(r.Errors.empty()) << (r.Errors.empty() ? "" : r.Errors[0]);
    return r.Value.value_or(Recipe{});
}

TEST(SoundRecipe, ReadsSettingsInstrumentsNotesHitsScattersAndBeds) {
    const Recipe r =
        Parsed("# a test\n"
               "output music/Some Tune.ogg\n"
               "length 4   # seconds\n"
               "loop on\n"
               "instrument pad wave=saw attack=0.5 detune=7 lowpass=1800 gain=0.2 vibrato=5:0.1\n"
               "notes pad at=1 repeat=2 A3+C#4:2 -:1 x:1\n"
               "hits pad Bb2 0.25 0 1.5\n"
               "scatter pad count=3 notes=E6,G6 duration=0.5\n"
               "bed wind color=pink sweep=300:1200 swell=7:0.6\n"
               "tempo 60\n"); // the tempo may follow the notes it times
    // The space belongs to the name: the output value runs on to the end of its line.
    EXPECT_EQ(r.Output, "music/Some Tune.ogg");
    EXPECT_EQ(r.Length, 4);
    EXPECT_TRUE(r.Loop);
    // The text sets neither rate nor channels, so these two are the defaults.
    EXPECT_EQ(r.Rate, 22050);
    EXPECT_EQ(r.Channels, 2);
    ASSERT_EQ(r.Instruments.size(), 1u);
    const Instrument& pad = r.Instruments[0];
    EXPECT_EQ(pad.Shape, Wave::Saw);
    EXPECT_EQ(pad.Detune, 7);
    EXPECT_EQ(pad.VibratoRate, 5);
    EXPECT_DOUBLE_EQ(pad.VibratoDepth, 0.1);
    EXPECT_EQ(pad.Sustain, Instrument{}.Sustain) << "unset settings keep their defaults";

    // Two passes of a chord, a rest and a hit; then two timed hits.
    ASSERT_EQ(r.Notes.size(), 8u);
    // At tempo 60 a beat lasts one second. The chord sounds from 1 to 3, the rest lasts until 4
    // and the hit until 5, where the second pass begins. A hit written as x has no pitch and
    // carries frequency 0. In the hits line the length comes first, then the start times 0 and
    // 1.5.
    const struct {
        double Start, Length, Frequency;
    } expected[] = {{1, 2, 220},      {1, 2, 277.1826}, {4, 1, 0},           {5, 2, 220},
                    {5, 2, 277.1826}, {8, 1, 0},        {0, 0.25, 116.5409}, {1.5, 0.25, 116.5409}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(r.Notes[i].Start, expected[i].Start) << i;
        EXPECT_DOUBLE_EQ(r.Notes[i].Length, expected[i].Length) << i;
        // The expected frequencies are rounded to four decimals, so they are compared with a
        // tolerance.
        EXPECT_NEAR(r.Notes[i].Frequency, expected[i].Frequency, 1e-3) << i;
    }
    // A scatter stays a single entry with its count. Its notes are not added to Notes, which is
    // why there are still 8 above.
    ASSERT_EQ(r.Scatters.size(), 1u);
    EXPECT_EQ(r.Scatters[0].Count, 3);
    ASSERT_EQ(r.Beds.size(), 1u);
    EXPECT_EQ(r.Beds[0].Color, NoiseColor::Pink);
    EXPECT_EQ(r.Beds[0].SweepHigh, 1200);
}

TEST(SoundRecipe, EveryFaultIsNamedWithItsLine) {
    const std::string head = "output a.ogg\nlength 1\ninstrument i\n"; // lines 1-3
    const struct {
        std::string Line;
        const char* Message;
    } cases[] = {
        {"volume 3", "test.snd:4: unknown statement \"volume\""},
        {"rate fast", "test.snd:4: rate: \"fast\" is not a number"},
        {"rate 96000", "test.snd:4: rate: 96000 is outside 8000 to 48000"},
        {"length 2", "test.snd:4: \"length\" is given twice"},
        {"loop maybe", "test.snd:4: loop: \"maybe\" is neither on nor off"},
        {"notes j C4:1", "test.snd:4: no instrument \"j\" is defined above"},
        {"notes i C4", "test.snd:4: \"C4\" has no \":beats\""},
        {"notes i H4:1", "test.snd:4: \"H4\" is no note"},
        {"notes i C4:0", "test.snd:4: beats of \"C4:0\": 0 is outside"},
        {"notes i at=1", "test.snd:4: notes: no steps"},
        {"instrument i", "test.snd:4: \"i\" is defined twice"},
        {"instrument k wave=organ", "test.snd:4: wave: \"organ\" is none of"},
        {"instrument k shine=1", "test.snd:4: instrument k: unknown setting \"shine\""},
        {"instrument k gain", "test.snd:4: instrument k: \"gain\" is not of the form key=value"},
        {"instrument k gain=1 gain=2", "test.snd:4: instrument k: \"gain\" is given twice"},
        {"instrument k vibrato=5", "test.snd:4: vibrato: \"5\" is not of the form a:b"},
        {"hits i C4 0.1", "test.snd:4: hits: an instrument, a note, a length and start times expected"},
        {"scatter i count=2", "test.snd:4: scatter: count, notes and duration are all needed"},
        {"bed b color=blue", "test.snd:4: color: \"blue\" is none of white, pink, brown"},
    };
    for (const auto& c : cases) {
        ParseResult r = ParseRecipe(head + c.Line + "\n", "test.snd");
        // A single bad line is enough to withhold the whole recipe, although the head above it was
        // read correctly.
        EXPECT_FALSE(r.Value) << c.Line;
        ASSERT_FALSE(r.Errors.empty()) << c.Line;
        // Only the start is compared, so a case may stop before the list of allowed values or the
        // limits, as "is none of" and "is outside" do.
        EXPECT_TRUE(plat::StartsWith(r.Errors[0], c.Message)) << c.Line << "\n  got: " << r.Errors[0];
    }

    // A missing output or length belongs to no line, so those messages carry the file name alone.
    // A bad output path is reported at its own line.
    const struct {
        const char* Text;
        const char* Message;
    } whole[] = {
        {"length 1\n", "test.snd: no output line"},
        {"output a.ogg\n", "test.snd: no length line"},
        {"output ../a.ogg\nlength 1\n", "test.snd:1: output: \"../a.ogg\" must be a relative path"},
        {"output music\\a.ogg\nlength 1\n", "test.snd:1: output: \"music\\a.ogg\" must be a relative path"},
        {"output a.wav\nlength 1\n", "test.snd:1: output: \"a.wav\" is no .ogg file"},
    };
    for (const auto& c : whole) {
        ParseResult r = ParseRecipe(c.Text, "test.snd");
        ASSERT_FALSE(r.Errors.empty()) << c.Text;
        EXPECT_TRUE(plat::StartsWith(r.Errors[0], c.Message)) << c.Text << "\n  got: " << r.Errors[0];
    }
}

// Pitches are equal-tempered from A4 = 440 Hz: C4 lies nine semitones lower, 440 * 2^(-9/12) =
// 261.6256. C-1 and G9 are MIDI notes 0 and 127, and the rejected C-2 and A10 lie beyond them.
TEST(SoundRecipe, NoteNames) {
    const struct {
        const char* Name;
        double Hz;
    } notes[] = {{"A4", 440},       {"A5", 880},      {"C4", 261.6256}, {"C#4", 277.1826},
                 {"Db4", 277.1826}, {"B3", 246.9417}, {"C-1", 8.1758},  {"G9", 12543.85}};
    for (const auto& n : notes) {
        auto f = NoteFrequency(n.Name);
        // The result is dereferenced on the next line, so a name that was not understood has to
        // stop the test here.
        ASSERT_TRUE(f) << n.Name;
        EXPECT_NEAR(*f, n.Hz, 1e-2) << n.Name;
    }
    // Letters must be capitals from A to G, the octave is required, and nothing may follow it.
    for (const char* bad : {"", "A", "H4", "a4", "A10", "C-2", "A#", "A4x", "A+4", "x"})
        EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

// One second at 8000 Hz in one channel gives 8000 samples, so a sample index divided by 8000 is
// the time in seconds. The text ends with a line break because the tests append further statements
// to it.
const char* const Tune = "output a.ogg\nlength 1\nrate 8000\nchannels 1\n"
                         "instrument i wave=square attack=0.01 release=0.3 gain=0.5\n"
                         "bed b color=white gain=0.1 lowpass=2000\n";

TEST(SoundRender, TheSameRecipeGivesTheSameSamplesAndTheSeedChangesThem) {
    // The scatter is added to the noise bed so that both kinds of random content are covered by
    // the comparison.
    const Recipe r = Parsed(std::string(Tune) + "scatter i count=3 notes=C4,E4 duration=0.2\n");
    const std::vector<float> first = Render(r);
    EXPECT_EQ(first.size(), 8000u);
    // The samples are compared for exact equality, with no tolerance, since the encoded bytes can
    // repeat only if these do.
    EXPECT_EQ(Render(r), first);
    Recipe other = r;
    // Nothing but the seed differs from r, so a change in the samples must come from it. The check
    // needs a default seed other than 2.
    other.Seed = 2;
    EXPECT_NE(Render(other), first);
    // Samples must stay within -1 to 1, the full scale of float audio. The assertion stops at the
    // first one outside instead of reporting thousands.
    for (float v : first)
        ASSERT_LE(std::fabs(v), 1.0f);
}

TEST(SoundRender, LoopsFoldTheirTailToTheStartAndOneShotsFadeOut) {
    const std::string note = "hits i A4 0.2 0.9\n"; // rings 0.2 s past the end
    Recipe once = Parsed(std::string(Tune) + note), looped = Parsed(std::string(Tune) + "loop on\n" + note);
    // The bed's noise would sound through the whole second and hide the silence that the energy
    // checks look for.
    once.Beds.clear();
    looped.Beds.clear();
    const std::vector<float> a = Render(once), b = Render(looped);
    // Sums the squared samples of a range. The result is exactly 0 only if the whole range is
    // silent, whatever the sign of the samples.
    auto energy = [](const std::vector<float>& v, std::size_t from, std::size_t to) {
        double e = 0;
        for (std::size_t i = from; i < to; ++i)
            e += v[i] * v[i];
        return e;
    };
    // The note starts at 0.9 s, sample 7200, so the first 800 samples of the one-shot hold
    // nothing.
    EXPECT_EQ(energy(a, 0, 800), 0) << "nothing sounds before the note";
    // What sounds after sample 8000 is added at the start instead: a sample at 1.05 s lands at
    // 0.05 s, inside the measured range.
    EXPECT_GT(energy(b, 0, 800), 1) << "the tail continues at the start";
    EXPECT_EQ(a.back(), 0) << "a one-shot ends at silence";
    // The loop must not fade out, or a gap would be heard each time it starts again.
    EXPECT_NE(b.back(), 0);
}

TEST(SoundEncode, BytesRepeatExactlyAndDecodeToTheRecipe) {
    Recipe r = Parsed(std::string(Tune) + "notes i C4:1 E4:1\n");
    // Tune asks for one channel. The change has to come before Render, because the encoder gets
    // the samples and the same recipe and both must agree on the channel count.
    r.Channels = 2;
    const std::vector<float> frames = Render(r);
    std::string error;
    const std::string bytes = EncodeOggVorbis(frames, r, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    // Each Ogg page header holds the stream's serial number and a checksum over the page, so a
    // serial that changed from run to run would alter bytes on every page.
    EXPECT_EQ(EncodeOggVorbis(frames, r, &error), bytes) << "no random stream serial";

    testsupport::TempDir dir;
    const std::string path = dir.Write("a.ogg", bytes);
    // libsndfile expects the format field to be zero when a file is opened for reading, hence the
    // empty braces.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // With no open file there is no handle to ask, and sf_strerror(nullptr) gives the reason for
    // the failed open.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // The format value holds the container and the codec together; the two masks separate Ogg from
    // Vorbis.
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.channels, 2);
    // Frames are counted per channel, so two channels still give 8000 and not 16000.
    EXPECT_EQ(info.frames, 8000);
    sf_close(f);

    // SetOggSerial changes the string in place, so it works on a copy and the original stays
    // available for the comparison.
    std::string copy = bytes;
    EXPECT_TRUE(SetOggSerial(copy, 1234));
    EXPECT_NE(copy, bytes);
    // Without its last byte the final page is shorter than its header says.
    copy.pop_back();
    EXPECT_FALSE(SetOggSerial(copy, 1234)) << "a cut page is noticed";
    // This starts like a page but has only 21 bytes, fewer than the 27 of the fixed page header,
    // so the length has to be checked before any field is read.
    std::string junk = "OggS but nothing else";
    EXPECT_FALSE(SetOggSerial(junk, 1));
}

// Every sound the engine names, and the sounds of the playable scenes, has a recipe.
TEST(GameSoundRecipes, ParseAndCoverEverySoundTheGameNames) {
    const std::string folder = std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/sounds";
    // Names are stored in capitals, so they are compared without regard to case both here and
    // against the needed list.
    std::set<std::string> outputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".snd") continue;
        const auto text = plat::ReadFileBytes(entry.path().string());
        ASSERT_TRUE(text);
        ParseResult r = ParseRecipe(*text, entry.path().filename().string());
        // Adding a failure per message without stopping lets one run list the mistakes of all
        // recipes.
        for (const std::string& e : r.Errors)
            ADD_FAILURE() << e;
        if (r.Value) {
            // insert reports false when the name is already there, so two recipes that write the
            // same sound file fail here.
            EXPECT_TRUE(outputs.insert(plat::UpperCase(r.Value->Output)).second) << r.Value->Output;
        }
    }
    std::set<std::string> needed = {"music/Zorvandel 2te master.ogg",
                                    "music/leuchtturm windigmöwe.ogg",
                                    "sounds/Hover1.ogg",
                                    "sounds/InventarMove.ogg",
                                    "sounds/new item.ogg",
                                    "sounds/matias.ogg",
                                    "sounds/lorenawaste.ogg"};
    plat::IniFile project(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr");
    ASSERT_TRUE(project.Loaded());
    // A scene without a step sound, or a number without a section, gives the empty default and is
    // passed over.
    for (int scene = 1; scene <= 75; ++scene) {
        const std::string section = "SCENE" + std::to_string(scene);
        const std::string step = project.ReadString(section, "STEP_FILENAME", "");
        if (!step.empty()) needed.insert("sounds/" + step);
    }
    // There is no check for an empty name here: a missing key would leave just "music/", which no
    // recipe writes, so these three scenes must name both music and atmosphere.
    for (int scene : {1, 2, 43})
        for (const char* key : {"MUSIC_FILENAME", "ATMO_FILENAME"})
            needed.insert("music/" + project.ReadString("SCENE" + std::to_string(scene), key, ""));
    for (const std::string& name : needed)
        EXPECT_TRUE(outputs.count(plat::UpperCase(name))) << name;
}

} // namespace
