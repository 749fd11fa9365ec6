// The outputs that run on their own threads: the null device takes the mix in real time while
// the decode thread keeps streams fed, and SDL's disk driver writes what a listener would hear.
#include "AudioTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace audiotest;
using testsupport::CapturedWarnings;

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the channel stops playing; the time it took, or nothing after the timeout.
std::optional<Clock::duration> WaitUntilFinished(FMOD_CHANNEL channel, std::chrono::seconds timeout) {
    auto start = Clock::now();
    while (Clock::now() - start < timeout) {
        FMOD_BOOL playing = 1;
        FMOD_Channel_IsPlaying(channel, &playing);
        if (!playing) return Clock::now() - start;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

// A stream twice as long as what is decoded at creation ends only if the decode thread keeps
// filling it while the null device pulls at the pace of real time.
TEST_F(AudioTest, NullDevicePlaysStreamsInRealTime) {
    plat::audio::UseNullDevice();
    ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
    ASSERT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    std::string path = WriteSound(dir_, "long.mvx", kFloatWav, 44100, 1, 26460, Pattern); // 0.6 s
    FMOD_CHANNEL channel = Play(Sound(path, kOneShot | FMOD_CREATESTREAM), 1);
    auto took = WaitUntilFinished(channel, std::chrono::seconds(10));
    ASSERT_TRUE(took) << "the stream never ended";
    EXPECT_GE(*took, std::chrono::milliseconds(550));
}

// Without any SDL output the system still works, silently and in real time, after one message.
TEST_F(AudioTest, MissingSoundOutputFallsBackToTheNullDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CapturedWarnings warnings;
    plat::audio::UseSystemDevice();
    ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
    ASSERT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_TRUE(warnings.Contains("without sound"));

    FMOD_CHANNEL channel = Play(Sound(WriteConstant(dir_, "short.mvx", 0.5f, 4800)), 1);
    EXPECT_TRUE(WaitUntilFinished(channel, std::chrono::seconds(10)));
}

// Through SDL's disk driver: a voice on the centre only reaches both sides of the stereo output.
TEST_F(AudioTest, SdlDiskDriverWritesTheMix) {
    std::string raw = dir_.Str() + "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    struct RestoreEnvironment {
        ~RestoreEnvironment() {
            unsetenv("SDL_AUDIODRIVER");
            unsetenv("SDL_DISKAUDIOFILE");
        }
    } restore;

    CapturedWarnings warnings;
    plat::audio::UseSystemDevice();
    ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
    FMOD_System_SetSpeakerMode(system_, FMOD_SPEAKERMODE_STEREO);
    ASSERT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    if (!warnings.Lines().empty()) GTEST_SKIP() << "no SDL disk driver: " << warnings.Lines()[0];

    FMOD_CHANNEL voice = Play(Sound(WriteConstant(dir_, "voice.mvx", 0.5f, 96000), kLooping), 9, true);
    FMOD_Channel_SetSpeakerMix(voice, 0, 0, 1, 0, 0, 0, 0, 0);
    FMOD_Channel_SetPaused(voice, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    FMOD_System_Close(system_);

    std::string bytes = dir_.Read("out.raw");
    std::vector<float> mix(bytes.size() / sizeof(float));
    std::memcpy(mix.data(), bytes.data(), mix.size() * sizeof(float));
    std::size_t heard = 0;
    for (std::size_t f = 0; f + 1 < mix.size(); f += 2)
        heard += std::fabs(mix[f] - 0.35355f) < 1e-4f && std::fabs(mix[f + 1] - 0.35355f) < 1e-4f;
    EXPECT_GT(heard, 4800u) << "of " << mix.size() / 2 << " frames";
}

} // namespace
