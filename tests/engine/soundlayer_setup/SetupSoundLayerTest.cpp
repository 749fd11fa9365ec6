// The setup program's build of the sound layer: free channels, the speaker-mode names, speech
// routed as a voice, samples freed only from an active slot, and the sound test's one fade step
// that brings music and ambience to their volumes at once.
#include "engine/QSound.h"

#include "platform/audio/AudioTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using audiotest::ExpectEveryFrame;
using audiotest::WriteConstant;

constexpr float kFold = 0.70710678f;

class SetupSoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetClock(&clock_); }
    void TearDown() override {
        QSound::CloseSoundsystem();
        plat::audio::UseSystemDevice();
        QSound::SpeakerRouting = [] { return QSound::TSpeakerRouting{}; };
        plat::SetClock(nullptr);
    }
    void Start(int software, int channels = 2) {
        plat::audio::UseCaptureDevice(channels, 48000);
        QSound::InitialiseSoundsystem(software);
    }
    void Route(int voices, int music, int sfx) {
        QSound::SpeakerRouting = [=] { return QSound::TSpeakerRouting{voices, music, sfx}; };
    }
    static std::vector<float> Mix() { return plat::audio::RenderCapture(480); }

    testsupport::TempDir dir_;
    plat::FakeClock clock_{5000};
};

TEST_F(SetupSoundLayerTest, NamesTheDriversSpeakerMode) {
    const std::pair<int, const char*> devices[] = {
        {1, "Mono"}, {2, "Stereo"}, {4, "Quad"}, {6, "5.1"}, {8, "7.1"}};
    for (const auto& [channels, name] : devices) {
        Start(1, channels);
        EXPECT_EQ(QSound::SpeakerModeName, name);
        QSound::CloseSoundsystem();
    }
    const std::pair<int, const char*> modes[] = {
        {0, "RAW"}, {4, "Surround"}, {7, "Prologic"}, {8, "unbekannt"}, {-1, "unbekannt"}};
    for (const auto& [mode, name] : modes)
        EXPECT_EQ(QSound::SpeakerModeNameOf(mode), name);
}

// The sound test: music at 200, ambience at 100, both reached by one step after ten fade times,
// and a voice on top; all three on free channels at once.
TEST_F(SetupSoundLayerTest, TheSoundTestHearsMusicAmbienceAndVoiceTogether) {
    Start(1);
    Route(/*voices CENTER*/ 1, /*music ALL*/ 0, /*sfx FRONT*/ 2);
    using namespace QSound;
    PlayMusic(WriteConstant(dir_, "music.wav", .5f), Music1, Music2, 200, 0);
    PlayMusic(WriteConstant(dir_, "ambience.wav", .25f), Ambience1, Ambience2, 100, 1);
    ExpectEveryFrame(Mix(), {0, 0});
    clock_.Advance(100);
    UpdateMusicFades(clock_.TickCount(), Music1, Music2, 200, 10);
    UpdateMusicFades(clock_.TickCount(), Ambience1, Ambience2, 200, 10);
    EXPECT_EQ(Music1.Volume, 200);
    EXPECT_EQ(Ambience1.Volume, 100);
    PlaySpeech(WriteConstant(dir_, "voice.wav", .125f));
    const float heard = .5f * 200 / 255 + .25f * 100 / 255 + .125f * kFold;
    ExpectEveryFrame(Mix(), {heard, heard});
}

TEST_F(SetupSoundLayerTest, HardwareMixingUsesTheMixingArgument) {
    const std::string voice = WriteConstant(dir_, "voice.wav", .125f);
    // All levels 1.0 give volume 1 and a centred pan; a voice on the centre alone has no front
    // level to give a volume, where software mixing would fold the centre into both sides.
    const struct {
        int Voices;
        float Heard;
    } cases[] = {{0, .125f}, {1, 0}};
    for (const auto& c : cases) {
        Start(0);
        EXPECT_EQ(QSound::SoundMixingMode, FMOD_HARDWARE);
        Route(c.Voices, 0, 0);
        QSound::PlaySpeech(voice);
        ExpectEveryFrame(Mix(), {c.Heard, c.Heard});
        QSound::CloseSoundsystem();
    }
}

TEST_F(SetupSoundLayerTest, FreeSoundReleasesOnlyAnActiveSlot) {
    Start(1);
    TQSound& slot = QSound::HoverSound;
    QSound::LoadSound(slot, WriteConstant(dir_, "x.wav", .5f));
    QSound::PlaySlot(slot, {1, 1, 1, 1, 1, 1, 1, 1});
    QSound::FreeSound(slot); // never marked active: its sound stays
    ExpectEveryFrame(Mix(), {.5f, .5f});
    slot.Active = true;
    QSound::FreeSound(slot);
    EXPECT_FALSE(slot.Active);
    ExpectEveryFrame(Mix(), {0, 0});
}

} // namespace
