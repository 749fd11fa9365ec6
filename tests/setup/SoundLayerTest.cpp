// The sound test on the setup's real sound layer, mixed on the capture device: music, ambience
// and voice heard together on both stereo outputs, the voice routed by the window's setting, and
// nothing left playing once the question is answered.
#include "SetupFixture.h"

#include "plat/audio.h"
#include "platform/audio/AudioTestSupport.h"
#include "setup/SetupSoundLayer.h"

#include <filesystem>

namespace {

using audiotest::ExpectEveryFrame;
using audiotest::WriteConstant;

constexpr float kFold = 0.70710678f; // the centre folded into left and right

const TCryptedFilename Names[] = {
    {"MUSIC\\NEBELTAL.OGG", "000001.mvx"},
    {"MUSIC\\LEUCHTTURM WINDIGMÖWE.OGG", "000002.mvx"},
    {"SPEECH\\HS004U1.OGG", "000003.mvx"},
};

class SoundLayer : public setuptest::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        QCryptedFilenames::UseCryptedFilenameTable(Names, 3);
        std::filesystem::create_directories(dir.Path() / "Res");
        // Constant sounds: each output then shows the sum of the gains directly.
        WriteConstant(dir, "Res/000001.mvx", .5f);
        WriteConstant(dir, "Res/000002.mvx", .25f);
        WriteConstant(dir, "Res/000003.mvx", .125f);
        plat::audio::UseCaptureDevice(2, 48000);
    }
    void TearDown() override {
        form->FormClose();
        plat::audio::UseSystemDevice();
        SetupTest::TearDown();
    }

    // A new window in the fresh folder, on the real sound layer.
    void FreshOnTheLayer() {
        Fresh();
        form = std::make_unique<setup::TMainForm>(layer);
        form->Wait = [this](unsigned ms) { clock.Advance(ms); };
    }

    setup::TSetupSoundLayer layer;
};

TEST_F(SoundLayer, TheVoiceIsHeardOnBothOutputsWithMusicAndAmbience) {
    const struct {
        const char* what;
        int voices; // CBStimmen entry, -1 as the settings file gives it
        float voiceGain;
    } cases[] = {
        {"default routing: voices on the centre, folded into both sides", -1, kFold},
        {"voices on all speakers", 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshOnTheLayer();
        Activate();
        ASSERT_TRUE(form->RBSoundSoftware.Checked());
        if (c.voices >= 0) form->CBStimmen.SetItemIndex(c.voices);
        form->BtnTesten.UserClick();
        ASSERT_TRUE(form->SoundTestForm.Visible);
        EXPECT_EQ(form->SoundTestForm.LblSpeakertype.Caption, "Stereo");

        const float heard = .5f * 200 / 255 + .25f * 100 / 255 + .125f * c.voiceGain;
        ExpectEveryFrame(plat::audio::RenderCapture(480), {heard, heard});

        form->SoundTestForm.BtnJa.UserClick();
        EXPECT_TRUE(plat::audio::RenderCapture(480).empty()) << "the sound system is still open";
    }
}

} // namespace
