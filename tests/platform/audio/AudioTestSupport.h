// Shared by the audio tests: sound files written at test time with libsndfile, and a fixture
// that runs one system on the capture device so a test can inspect the mix.
#pragma once
#include "plat/audio.h"

#include "support/TestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <vector>

namespace audiotest {

constexpr FMOD_MODE kOneShot = FMOD_SOFTWARE | FMOD_LOOP_OFF | FMOD_2D;
constexpr FMOD_MODE kLooping = FMOD_SOFTWARE | FMOD_LOOP_NORMAL | FMOD_2D;

// Frames from sample(frame, channel), written in the given libsndfile format.
inline std::string WriteSound(const testsupport::TempDir& dir, const std::string& name, int format, int rate,
                              int channels, long frames, const std::function<float(long, int)>& sample) {
    std::vector<float> data(static_cast<std::size_t>(frames) * channels);
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[f * channels + c] = sample(f, c);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    std::string path = dir.Str() + name;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file) return path;
    EXPECT_EQ(sf_writef_float(file, data.data(), frames), frames);
    sf_close(file);
    return path;
}

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// A mono float WAV holding one value: the mix then shows each output's gain directly.
inline std::string WriteConstant(const testsupport::TempDir& dir, const std::string& name, float value,
                                 long frames = 48000, int rate = 48000) {
    return WriteSound(dir, name, kFloatWav, rate, 1, frames, [value](long, int) { return value; });
}

inline float Sine(long frame, double hz, int rate, float amplitude = 0.5f) {
    return amplitude * static_cast<float>(std::sin(2 * M_PI * hz * frame / rate));
}

// A pattern that does not repeat within a few seconds, so a skipped or doubled frame shows.
inline float Pattern(long frame, int channel) {
    return static_cast<float>((frame * 7919 + channel * 104729) % 20011) / 20011.0f - 0.5f;
}

class AudioTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (system_.Id) FMOD_System_Release(system_);
        plat::audio::UseSystemDevice();
    }

    void Start(int channels = 2, int rate = 48000) {
        plat::audio::UseCaptureDevice(channels, rate);
        ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
        ASSERT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }

    FMOD_SOUND Sound(const std::string& path, FMOD_MODE mode = kOneShot) {
        FMOD_SOUND sound;
        EXPECT_EQ(FMOD_System_CreateSound(system_, path.c_str(), mode, nullptr, &sound), FMOD_OK);
        return sound;
    }

    FMOD_CHANNEL Play(FMOD_SOUND sound, int index = FMOD_CHANNEL_FREE, bool paused = false) {
        FMOD_CHANNEL channel;
        EXPECT_EQ(FMOD_System_PlaySound(system_, index, sound, paused, &channel), FMOD_OK);
        return channel;
    }

    static FMOD_BOOL Playing(FMOD_CHANNEL channel) {
        FMOD_BOOL playing = 7; // left alone by a call that does nothing
        FMOD_Channel_IsPlaying(channel, &playing);
        return playing;
    }

    static unsigned Position(FMOD_CHANNEL channel) {
        unsigned ms = 123456;
        FMOD_Channel_GetPosition(channel, &ms, FMOD_TIMEUNIT_MS);
        return ms;
    }

    testsupport::TempDir dir_;
    FMOD_SYSTEM system_;
};

// Every frame of an interleaved mix equals expected (one value per output channel).
inline void ExpectEveryFrame(const std::vector<float>& mix, const std::vector<float>& expected,
                             float tolerance = 1e-5f) {
    const std::size_t channels = expected.size();
    ASSERT_EQ(mix.size() % channels, 0u);
    for (std::size_t i = 0; i < mix.size(); ++i)
        if (std::fabs(mix[i] - expected[i % channels]) > tolerance) {
            ADD_FAILURE() << "frame " << i / channels << " output " << i % channels << ": " << mix[i]
                          << ", expected " << expected[i % channels];
            return;
        }
}

} // namespace audiotest
