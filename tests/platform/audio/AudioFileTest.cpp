// Sounds from files: the format found from the content, samples and streams giving the file's
// frames exactly (through the stream's ring, across its wrap and the loop point), positions and
// lengths in milliseconds, resampling to the device's rate, and files that cannot be played.
#include "AudioTestSupport.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace audiotest;
using testsupport::CapturedWarnings;

namespace {

struct FileCase {
    const char* Name;
    int Format;
    bool Exact; // lossless: the mix equals the file
};

class AudioFormatTest : public AudioTest, public ::testing::WithParamInterface<FileCase> {};

// Stored files end in ".mvx", so only the content can tell the format.
TEST_P(AudioFormatTest, FormatComesFromTheContent) {
    const FileCase& c = GetParam();
    Start();
    std::string path = WriteSound(dir_, "000042.mvx", c.Format, 48000, 1, 24000,
                                  [](long f, int) { return Sine(f, 440, 48000); });
    for (FMOD_MODE mode : {kOneShot, kOneShot | FMOD_CREATESTREAM}) {
        SCOPED_TRACE(mode);
        FMOD_SOUND sound = Sound(path, mode);
        unsigned length = 0;
        ASSERT_EQ(FMOD_Sound_GetLength(sound, &length, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(length, 500u);
        Play(sound, 1);
        std::vector<float> mix = plat::audio::RenderCapture(24000);
        double error = 0, energy = 0;
        for (long f = 0; f < 24000; ++f) {
            float expected = Sine(f, 440, 48000);
            error = std::max<double>(error, std::fabs(mix[2 * f] - expected));
            energy += mix[2 * f] * mix[2 * f];
            EXPECT_EQ(mix[2 * f], mix[2 * f + 1]);
        }
        EXPECT_NEAR(std::sqrt(energy / 24000), 0.5 / std::sqrt(2.0), 0.02); // a sine of amplitude 0.5
        if (c.Exact) {
            EXPECT_LT(error, 1e-3);
        }
        FMOD_Sound_Release(sound);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFormatTest,
                         ::testing::Values(FileCase{"Wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
                                           FileCase{"WavFloat", kFloatWav, true},
                                           FileCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
                                           FileCase{"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false}),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.Name; });

TEST_F(AudioTest, WindowsStylePathsFindTheFile) {
    Start();
    std::filesystem::create_directories(dir_.Path() / "Sounds");
    WriteConstant(dir_, "Sounds/Step.mvx", 0.5f, 4800);
    std::string windowsPath = dir_.Str() + "sounds\\STEP.MVX";
    FMOD_SOUND sound = Sound(windowsPath);
    unsigned length = 0;
    FMOD_Sound_GetLength(sound, &length, FMOD_TIMEUNIT_MS);
    EXPECT_EQ(length, 100u);
}

// Samples and streams alike give the file frame by frame, also across the end of a looping file
// and, for streams, far beyond the ring that holds a part of the file.
TEST_F(AudioTest, SamplesAndStreamsPlayTheFileExactly) {
    Start();
    const long frames = 60000; // 1.25 s, more than a stream's ring
    std::string path = WriteSound(dir_, "pattern.mvx", kFloatWav, 48000, 2, frames, Pattern);
    for (FMOD_MODE mode : {kOneShot, kLooping, kOneShot | FMOD_CREATESTREAM, kLooping | FMOD_CREATESTREAM}) {
        SCOPED_TRACE(mode);
        const bool loop = mode & FMOD_LOOP_NORMAL;
        FMOD_SOUND sound = Sound(path, mode);
        FMOD_CHANNEL channel = Play(sound, 2);
        std::vector<float> mix = plat::audio::RenderCapture(2 * frames + 1000);
        for (long f = 0; f < 2 * frames + 1000; ++f) {
            bool sounding = loop || f < frames;
            float left = sounding ? Pattern(f % frames, 0) : 0, right = sounding ? Pattern(f % frames, 1) : 0;
            if (mix[2 * f] != left || mix[2 * f + 1] != right) {
                ADD_FAILURE() << "frame " << f << ": " << mix[2 * f] << " " << mix[2 * f + 1] << ", expected "
                              << left << " " << right;
                break;
            }
        }
        EXPECT_EQ(Playing(channel), loop ? 1 : 0);
        if (loop) {
            EXPECT_EQ(Position(channel), 1000 * 1000 / 48000u);
        }
        FMOD_Sound_Release(sound);
    }
}

TEST_F(AudioTest, PositionsAndLengthsInMilliseconds) {
    Start();
    const long frames = 3 * 48000;
    std::string path = WriteSound(dir_, "long.mvx", kFloatWav, 48000, 1, frames, Pattern);
    for (FMOD_MODE mode : {kLooping, kLooping | FMOD_CREATESTREAM}) {
        SCOPED_TRACE(mode);
        FMOD_SOUND sound = Sound(path, mode);
        unsigned length = 0;
        FMOD_Sound_GetLength(sound, &length, FMOD_TIMEUNIT_MS);
        EXPECT_EQ(length, 3000u);

        FMOD_CHANNEL channel = Play(sound, 3, true);
        ASSERT_EQ(FMOD_Channel_SetPosition(channel, 1500, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(Position(channel), 1500u);
        EXPECT_EQ(FMOD_Channel_SetPosition(channel, 3000, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_POSITION);
        EXPECT_EQ(FMOD_Channel_SetPosition(channel, 0, 2), FMOD_ERR_INVALID_PARAM);
        EXPECT_EQ(Position(channel), 1500u);

        FMOD_Channel_SetPaused(channel, false);
        std::vector<float> mix = plat::audio::RenderCapture(480);
        EXPECT_EQ(mix[0], Pattern(72000, 0));
        EXPECT_EQ(mix[2 * 479], Pattern(72479, 0));
        EXPECT_EQ(Position(channel), 1510u);

        // Near the end: the position wraps with the loop.
        FMOD_Channel_SetPosition(channel, 2990, FMOD_TIMEUNIT_MS);
        plat::audio::RenderCapture(960);
        EXPECT_EQ(Position(channel), 10u);

        // Playing a sound again starts it from the beginning.
        channel = Play(sound, 3);
        mix = plat::audio::RenderCapture(10);
        EXPECT_EQ(mix[0], Pattern(0, 0));
        FMOD_Sound_Release(sound);
    }
}

// An Ogg Vorbis stream (decoded by another decoder than a sample of the same file) gives the
// sample's frames: from the start, across the loop point, and from a position it was moved to.
TEST_F(AudioTest, OggVorbisStreamsGiveTheSamplesFrames) {
    Start();
    const long frames = 72000; // more than a stream's ring
    std::string path =
        WriteSound(dir_, "chord.mvx", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, frames, [](long f, int c) {
            return Sine(f, 440 + 110 * c, 48000, 0.3f) + Sine(f, 1250, 48000, 0.2f);
        });
    const auto render = [&](FMOD_MODE mode, unsigned from, int length) {
        FMOD_SOUND sound = Sound(path, mode);
        FMOD_CHANNEL channel = Play(sound, 1, true);
        FMOD_Channel_SetPosition(channel, from, FMOD_TIMEUNIT_MS);
        FMOD_Channel_SetPaused(channel, false);
        std::vector<float> mix = plat::audio::RenderCapture(length);
        FMOD_Sound_Release(sound);
        return mix;
    };
    for (unsigned from : {0u, 700u}) {
        SCOPED_TRACE(from);
        const std::vector<float> sample = render(kLooping, from, 2 * frames + 1000);
        const std::vector<float> stream = render(kLooping | FMOD_CREATESTREAM, from, 2 * frames + 1000);
        double energy = 0;
        for (float value : sample)
            energy += value * value;
        EXPECT_GT(energy, 1000.0) << "it sounds";
        ASSERT_EQ(stream.size(), sample.size());
        for (std::size_t i = 0; i < sample.size(); ++i)
            ASSERT_NEAR(stream[i], sample[i], 1e-4f) << "frame " << i / 2;
    }
}

// A stream plays on one channel at a time: playing it again moves it, from the start.
TEST_F(AudioTest, StreamPlayedAgainMovesToItsNewChannel) {
    Start();
    std::string path = WriteSound(dir_, "music.mvx", kFloatWav, 48000, 1, 48000, Pattern);
    FMOD_SOUND stream = Sound(path, kLooping | FMOD_CREATESTREAM);
    FMOD_CHANNEL first = Play(stream, 1);
    plat::audio::RenderCapture(4800);
    FMOD_CHANNEL second = Play(stream, 2);
    EXPECT_EQ(Playing(first), 0);
    std::vector<float> mix = plat::audio::RenderCapture(100);
    for (long f = 0; f < 100; ++f)
        ASSERT_EQ(mix[2 * f], Pattern(f, 0)) << f;
    EXPECT_EQ(Playing(second), 1);
}

// A 44.1 kHz tone on a 48 kHz device keeps its pitch, its level and its timing.
TEST_F(AudioTest, ResamplesToTheDeviceRate) {
    Start(2, 48000);
    for (FMOD_MODE mode : {kOneShot, kOneShot | FMOD_CREATESTREAM}) {
        SCOPED_TRACE(mode);
        std::string path = WriteSound(dir_, "tone.mvx", kFloatWav, 44100, 1, 44100,
                                      [](long f, int) { return Sine(f, 1000, 44100); });
        FMOD_SOUND sound = Sound(path, mode);
        FMOD_CHANNEL channel = Play(sound, 1);
        std::vector<float> mix = plat::audio::RenderCapture(24000);
        int crossings = 0;
        float peak = 0;
        for (long f = 1; f < 24000; ++f) {
            crossings += (mix[2 * f - 2] < 0) != (mix[2 * f] < 0);
            peak = std::max(peak, std::fabs(mix[2 * f]));
        }
        EXPECT_NEAR(crossings, 1000, 2); // 500 periods in half a second
        EXPECT_NEAR(peak, 0.5f, 0.01f);
        EXPECT_NEAR(Position(channel), 500u, 1);
        for (long f = 0; f < 24000; f += 997)
            EXPECT_NEAR(mix[2 * f], Sine(f, 1000, 48000), 0.01f) << f;
        plat::audio::RenderCapture(24001);
        EXPECT_EQ(Playing(channel), 0);
        FMOD_Sound_Release(sound);
    }
}

// The level of frequency hz in a mono signal at rate, Hann-windowed, relative to full scale.
double LevelDb(const std::vector<float>& signal, double hz, int rate) {
    const std::size_t n = signal.size();
    double re = 0, im = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
        re += signal[i] * window * std::cos(2 * M_PI * hz * i / rate);
        im -= signal[i] * window * std::sin(2 * M_PI * hz * i / rate);
    }
    return 20 * std::log10(std::sqrt(re * re + im * im) / (n / 4.0) + 1e-12);
}

// The game's sounds are 22.05 kHz: on a 48 kHz device a 1 kHz tone must not bring its mirror
// images (at 22.05 kHz +- 1 kHz) into the audible band.
TEST_F(AudioTest, ResamplingLeavesNoImagesOfTheSource) {
    Start(1, 48000);
    std::string path = WriteSound(dir_, "tone22.mvx", kFloatWav, 22050, 1, 44100,
                                  [](long f, int) { return Sine(f, 1000, 22050); });
    FMOD_SOUND sound = Sound(path, kOneShot);
    Play(sound, 1);
    std::vector<float> mix = plat::audio::RenderCapture(48000);
    std::vector<float> steady(mix.begin() + 4800, mix.begin() + 43200); // away from the edges
    const double tone = LevelDb(steady, 1000, 48000);
    EXPECT_NEAR(tone, 20 * std::log10(0.5), 0.5);
    for (double image : {21050.0, 23050.0})
        EXPECT_LT(LevelDb(steady, image, 48000) - tone, -60) << image << " Hz";
    FMOD_Sound_Release(sound);
}

// Channels of one rate are resampled together, yet each keeps its own gains, its own position
// (what of it has been heard) and its own end; stopping one leaves the others as they were.
TEST_F(AudioTest, ChannelsOfOneRateKeepTheirOwnGainsPositionsAndEnds) {
    Start(2, 48000);
    FMOD_CHANNEL left = Play(Sound(WriteConstant(dir_, "left.mvx", 0.5f, 44100, 22050), kLooping), 1);
    FMOD_Channel_SetPan(left, -1);
    plat::audio::RenderCapture(4800);
    EXPECT_NEAR(Position(left), 100u, 1);

    FMOD_CHANNEL right = Play(Sound(WriteConstant(dir_, "right.mvx", 0.25f, 11025, 22050)), 2);
    FMOD_Channel_SetPan(right, 1);
    std::vector<float> mix = plat::audio::RenderCapture(4800);
    long heardFrom = 0; // the first frame with the new sound at half its level
    while (heardFrom < 4800 && mix[2 * heardFrom + 1] < 0.125f)
        ++heardFrom;
    EXPECT_LT(heardFrom, 480) << "starts within 10 ms";
    std::vector<float> settled(mix.begin() + 2 * (heardFrom + 480), mix.end());
    ExpectEveryFrame(settled, {0.5f, 0.25f}, 1e-3f);
    EXPECT_NEAR(Position(left), 200u, 1);
    EXPECT_NEAR(Position(right), (4800 - heardFrom) / 48, 1);

    FMOD_Channel_Stop(left);
    mix = plat::audio::RenderCapture(4800);
    ExpectEveryFrame({mix.begin() + 2 * 480, mix.end()}, {0, 0.25f}, 1e-3f);
    EXPECT_NEAR(Position(right), (9600 - heardFrom) / 48, 1);

    // The short sound ends (0.5 s) while nothing else plays on its rate; then all is silent.
    mix = plat::audio::RenderCapture(19200);
    EXPECT_EQ(Playing(right), 0);
    ExpectEveryFrame({mix.end() - 2 * 2400, mix.end()}, {0, 0}, 1e-4f);
}

// A file cut off in its data plays up to the cut and then ends, as a sample and as a stream.
TEST_F(AudioTest, TruncatedFilePlaysUpToTheCut) {
    Start();
    WriteSound(dir_, "whole.mvx", kFloatWav, 48000, 1, 48000, Pattern);
    const std::string whole = dir_.Read("whole.mvx");
    const std::size_t kept = 10000;
    std::string path = dir_.Write("cut.mvx", whole.substr(0, whole.size() - (48000 - kept) * sizeof(float)));
    for (FMOD_MODE mode : {kOneShot, kOneShot | FMOD_CREATESTREAM}) {
        SCOPED_TRACE(mode);
        FMOD_CHANNEL channel = Play(Sound(path, mode), 1);
        std::vector<float> mix = plat::audio::RenderCapture(12000);
        for (std::size_t f = 0; f < 12000; ++f)
            ASSERT_EQ(mix[2 * f], f < kept ? Pattern(f, 0) : 0) << f;
        EXPECT_EQ(Playing(channel), 0);
    }
}

// An Ogg Vorbis file cut off or damaged in its data plays what decodes and then ends; looping,
// it starts again each time instead of holding the decoder. So does one that goes on in another
// format (a chained file).
TEST_F(AudioTest, DamagedOggVorbisPlaysWhatDecodes) {
    Start();
    WriteSound(dir_, "tone.mvx", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 1, 4 * 48000,
               [](long f, int) { return Sine(f, 440, 48000); });
    const std::string whole = dir_.Read("tone.mvx"); // mostly its headers' code books
    const std::size_t damage = whole.size() * 3 / 4;
    std::string scrambled = whole;
    for (std::size_t i = damage; i < damage + 1000; ++i)
        scrambled[i] = static_cast<char>(i * 131);
    WriteSound(dir_, "other.mvx", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 44100,
               [](long f, int) { return Sine(f, 880, 44100); });
    const std::pair<const char*, std::string> cases[] = {
        {"chained.mvx", whole + dir_.Read("other.mvx")},
        {"cut.mvx", whole.substr(0, damage)},
        {"scrambled.mvx", scrambled},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir_.Write(name, bytes);
        for (FMOD_MODE mode : {kOneShot, kLooping | FMOD_CREATESTREAM}) {
            SCOPED_TRACE(mode);
            FMOD_SOUND sound = Sound(path, mode);
            FMOD_CHANNEL channel = Play(sound, 1);
            std::vector<float> mix = plat::audio::RenderCapture(6 * 48000);
            double energy = 0;
            for (long f = 0; f < 4800; ++f)
                energy += mix[2 * f] * mix[2 * f];
            EXPECT_NEAR(std::sqrt(energy / 4800), 0.5 / std::sqrt(2.0), 0.02) << "the start plays";
            const bool loop = mode & FMOD_LOOP_NORMAL;
            EXPECT_EQ(Playing(channel), loop ? 1 : 0);
            if (!loop) {
                ExpectEveryFrame({mix.end() - 2 * 48000, mix.end()}, {0, 0});
            }
            FMOD_Sound_Release(sound);
        }
    }
}

// A file that cannot be played still gives a sound: silent, length 0, named once on stderr.
TEST_F(AudioTest, UnplayableFilesGiveSilentSounds) {
    Start();
    struct Case {
        const char* Name;
        std::string Path;
    };
    const Case cases[] = {
        {"missing", dir_.Str() + "music/none.mvx"},
        {"garbage", dir_.Write("garbage.mvx", std::string(5000, '\x5A'))},
        {"empty", dir_.Write("empty.mvx", "")},
        {"no frames", WriteSound(dir_, "silence.mvx", kFloatWav, 48000, 1, 0, Pattern)},
        {"truncated", dir_.Write("cut.mvx", dir_.Read("silence.mvx").substr(0, 20))},
        {"six channels", WriteSound(dir_, "surround.mvx", kFloatWav, 48000, 6, 100, Pattern)},
    };
    for (const Case& c : cases) {
        for (FMOD_MODE mode : {kOneShot, kLooping | FMOD_CREATESTREAM}) {
            SCOPED_TRACE(std::string(c.Name) + (mode & FMOD_CREATESTREAM ? " stream" : " sample"));
            CapturedWarnings warnings;
            FMOD_SOUND sound{};
            ASSERT_EQ(FMOD_System_CreateSound(system_, c.Path.c_str(), mode, nullptr, &sound), FMOD_OK);
            EXPECT_NE(sound.Id, 0u);
            bool first = !(mode & FMOD_CREATESTREAM);
            ASSERT_EQ(warnings.Lines().size(), first ? 1u : 0u) << "once per file";
            if (first) {
                EXPECT_TRUE(warnings.Contains(c.Path));
            }

            unsigned length = 99;
            EXPECT_EQ(FMOD_Sound_GetLength(sound, &length, FMOD_TIMEUNIT_MS), FMOD_OK);
            EXPECT_EQ(length, 0u);
            FMOD_CHANNEL channel = Play(sound, 4);
            FMOD_Channel_SetVolume(channel, 0.5f);
            ExpectEveryFrame(plat::audio::RenderCapture(480), {0, 0});
            // A one-shot ends at once; a looping sound goes on, silent, like music that fades.
            EXPECT_EQ(Playing(channel), mode & FMOD_LOOP_NORMAL ? 1 : 0);
            FMOD_Sound_Release(sound);
        }
    }
}

// A file that did not play is not opened again while it stays as it was (the game asks for
// its sounds again and again, and each failed open of a damaged Ogg file costs memory); once
// it changes it is tried again.
TEST_F(AudioTest, AnUnplayableFileIsNotOpenedAgainUntilItChanges) {
    Start();
    const std::string path = WriteConstant(dir_, "step.mvx", 0.5f, 4800);
    const std::string good = dir_.Read("step.mvx");
    std::string damaged = good;
    damaged.replace(0, 4, "XXXX");
    const auto rewrite = [&](const std::string& bytes) {
        // In place, with the old time stamp: the file looks unchanged to anything but a reader.
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const auto length = [&] {
        FMOD_SOUND sound = Sound(path);
        unsigned ms = 99;
        FMOD_Sound_GetLength(sound, &ms, FMOD_TIMEUNIT_MS);
        FMOD_Sound_Release(sound);
        return ms;
    };

    rewrite(damaged);
    CapturedWarnings warnings;
    EXPECT_EQ(length(), 0u);
    rewrite(good);
    EXPECT_EQ(length(), 0u) << "opened again";
    EXPECT_EQ(warnings.Lines().size(), 1u);

    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0); // touched: now it counts as changed
    EXPECT_EQ(length(), 100u);
    rewrite(damaged);
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    EXPECT_EQ(length(), 0u);
    EXPECT_EQ(warnings.Lines().size(), 2u) << "a file that breaks again is named again";
}

} // namespace
