// The mixer through the capture device: speaker levels folded to each layout, volume and pan,
// channel takeover and free channels, pausing, release and calls with handles that no longer
// hold anything.
#include "AudioTestSupport.h"

using namespace audiotest;

namespace {

// Plays short constant-valued sound files through the mixer and compares each rendered sample with
// a gain worked out by hand. Most tests go from Start through Sound and Play to RenderCapture, and
// need that order because Sound and Play act on the system Start created. Handles are checked
// alongside the sound: a call that must fail is followed by a render showing that the live
// channels did not change. Tests that end their system early clear system_, since TearDown
// releases whatever Id it still holds.
constexpr float kFold = 0.70710678f;

TEST_F(AudioTest, DefaultsPlayAtFullVolume) {
    Start();
    FMOD_CHANNEL channel = Play(Sound(WriteConstant(dir_, "half.wav", 0.5f)), 1);
    float volume = -1;
    EXPECT_EQ(FMOD_Channel_GetVolume(channel, &volume), FMOD_OK);
    EXPECT_EQ(volume, 1.0f);
    // The mono file reaches both sides at its full 0.5, so neither the default pan nor the default
    // levels take anything off a mono source.
    ExpectEveryFrame(plat::audio::RenderCapture(1000), {0.5f, 0.5f});
}

TEST_F(AudioTest, PausedChannelCountsAsPlayingAndHoldsItsPosition) {
    Start();
    FMOD_CHANNEL channel = Play(Sound(WriteConstant(dir_, "half.wav", 0.5f)), 1, true);
    // Rendering 4800 frames at 48000 Hz passes 100 ms, so a paused channel that still advanced
    // would report 100 below instead of 0.
    ExpectEveryFrame(plat::audio::RenderCapture(4800), {0, 0});
    EXPECT_EQ(Playing(channel), 1);
    EXPECT_EQ(Position(channel), 0u);

    FMOD_Channel_SetPaused(channel, false);
    ExpectEveryFrame(plat::audio::RenderCapture(4800), {0.5f, 0.5f});
    // 4800 frames / 48000 Hz = 100 ms. The count starts at the unpausing, which shows the paused
    // stretch before it was not added.
    EXPECT_EQ(Position(channel), 100u);
    FMOD_Channel_SetPaused(channel, true);
    // The output is dropped on purpose; the call only lets another 100 ms pass, after which a
    // running channel would stand at 200.
    plat::audio::RenderCapture(4800);
    EXPECT_EQ(Position(channel), 100u);
    EXPECT_EQ(Playing(channel), 1);
}

// Levels, volume and pan multiply; levels fold down to the device's speakers. The source is a
// constant, so each output shows its gain times the source.
struct MixCase {
    const char* Name;
    int Outputs;
    // With two channels the sides differ in both size and sign, so swapped, doubled or averaged
    // channels each give a different output.
    int SourceChannels; // 1: 0.5; 2: left 0.5, right -0.25
    // Pan runs from -1 to 1 and only lowers the side it moves away from: at 0.5 the left is scaled
    // by 1 - 0.5 and the right stays at 1.
    float Volume, Pan;
    // Exactly eight values are needed, because the test indexes l[0] to l[7] without checking the
    // size. Values outside 0 to 1 are allowed here and test the clamping.
    std::vector<float> Levels; // FL FR C LFE BL BR SL SR
    // One value for each output of the layout, in device order. Its size is also the frame width
    // that ExpectEveryFrame uses, so it has to equal Outputs.
    std::vector<float> Expected;
};

class AudioMixTest : public AudioTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(AudioMixTest, OutputsCarryTheFoldedLevels) {
    const MixCase& c = GetParam();
    Start(c.Outputs);
    // The file holds 4800 frames and only 480 are rendered, so the one-shot sound cannot run out
    // and leave silence inside the checked stretch.
    std::string path = WriteSound(dir_, "source.wav", kFloatWav, 48000, c.SourceChannels, 4800,
                                  [](long, int channel) { return channel == 0 ? 0.5f : -0.25f; });
    // Starts paused so that levels, volume and pan are all in place before the first frame is
    // mixed; otherwise early frames could carry the defaults.
    FMOD_CHANNEL channel = Play(Sound(path), 1, true);
    const auto& l = c.Levels;
    FMOD_Channel_SetSpeakerMix(channel, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    FMOD_Channel_SetVolume(channel, c.Volume);
    FMOD_Channel_SetPan(channel, c.Pan);
    FMOD_Channel_SetPaused(channel, false);
    ExpectEveryFrame(plat::audio::RenderCapture(480), c.Expected);
}

// The value of a mono source and of the left channel of a stereo one, so an expectation written h
// * g shows the gain g directly.
const float h = 0.5f;
// Where several levels fold into one speaker the strongest wins and they are not added. With FL
// 0.5, FR 0.2 and centre 1 in stereo, the centre gives 0.7071 on both sides, which beats 0.5 and
// 0.2, so both outputs are 0.3536; a sum would give 0.6036 on the left. Quad does the same with BR
// 0.5 and SR 0.3, giving 0.5 and not 0.8. A stereo source sent to a single speaker is averaged:
// (0.5 - 0.25) / 2 = 0.125.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AudioMixTest,
    ::testing::Values(
        // Stereo: the centre reaches both sides, back, side and LFE have no speaker.
        MixCase{"StereoDefaults", 2, 1, 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}, {h, h}},
        MixCase{"StereoCentreOnlyVoice", 2, 1, 1, 0, {0, 0, 1, 0, 0, 0, 0, 0}, {h * kFold, h* kFold}},
        MixCase{"StereoVoiceAtEightTenths",
                2,
                1,
                1,
                0,
                {0, 0, .8f, 0, 0, 0, 0, 0},
                {h * .8f * kFold, h * .8f * kFold}},
        MixCase{"StereoMusicToTheBack", 2, 1, 1, 0, {0, 0, 0, 1, 1, 1, 1, 1}, {0, 0}},
        MixCase{"StereoFrontAndCentreTakeTheStronger",
                2,
                1,
                1,
                0,
                {.5f, .2f, 1, 0, 0, 0, 0, 0},
                {h * kFold, h* kFold}},
        MixCase{"StereoLevelsClamped", 2, 1, 1, 0, {3, -2, 0, 0, 0, 0, 0, 0}, {h, 0}},
        MixCase{"StereoLevelsTimesVolumeTimesPan",
                2,
                1,
                .5f,
                .5f,
                {.8f, .6f, 0, 0, 0, 0, 0, 0},
                {h * .5f * .8f * .5f, h * .5f * .6f}},
        // The sound layer's hardware mixing: FL 0.2 and FR 0.8 become volume 0.8 and pan 0.75.
        MixCase{"StereoVolumeAndPanOnly", 2, 1, .8f, .75f, {1, 1, 1, 1, 1, 1, 1, 1}, {h * .2f, h * .8f}},
        MixCase{"StereoFullPanLeft", 2, 1, 1, -1, {1, 1, 1, 1, 1, 1, 1, 1}, {h, 0}},
        MixCase{"StereoSourceKeepsItsSides", 2, 2, 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}, {h, -.25f}},
        MixCase{"StereoSourceOnTheCentre", 2, 2, 1, 0, {0, 0, 1, 0, 0, 0, 0, 0}, {h * kFold, -.25f * kFold}},
        // Mono: the front three reach the one speaker.
        MixCase{"MonoCentre", 1, 1, 1, 0, {0, 0, 1, 0, 0, 0, 0, 0}, {h}},
        MixCase{"MonoFrontLeft", 1, 1, 1, -1, {.6f, 0, 0, 0, 0, 0, 0, 0}, {h * .6f}},
        MixCase{"MonoBack", 1, 1, 1, 0, {0, 0, 0, 1, 1, 1, 1, 1}, {0}},
        MixCase{"MonoStereoSource", 1, 2, 1, 0, {1, 1, 1, 1, 1, 1, 1, 1}, {(h - .25f) / 2}},
        // Quad: FL FR BL BR; sides join the backs.
        MixCase{"QuadCentre", 4, 1, 1, 0, {0, 0, 1, 0, 0, 0, 0, 0}, {h * kFold, h* kFold, 0, 0}},
        MixCase{"QuadSideIntoBack", 4, 1, 1, 0, {0, 0, 0, 0, 0, .5f, 0, .3f}, {0, 0, 0, h * .5f}},
        MixCase{"QuadPanRight", 4, 1, 1, .5f, {1, 1, 0, 0, 1, 1, 0, 0}, {h * .5f, h, h * .5f, h}},
        // 5.1: FL FR C LFE and one pair behind.
        MixCase{"FivePointOneCentre", 6, 1, 1, 0, {0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, h, 0, 0, 0}},
        MixCase{"FivePointOneLfeAndSide",
                6,
                1,
                1,
                0,
                {0, 0, 0, .7f, 0, 0, .4f, 0},
                {0, 0, 0, h * .7f, h * .4f, 0}},
        MixCase{"FivePointOneStereoSourceCentre",
                6,
                2,
                1,
                0,
                {0, 0, 1, 0, 0, 0, 0, 0},
                {0, 0, (h - .25f) / 2, 0, 0, 0}},
        // 7.1: every level has its speaker.
        MixCase{"SevenPointOne",
                8,
                1,
                1,
                0,
                {.1f, .2f, .3f, .4f, .5f, .6f, .7f, .8f},
                {h * .1f, h * .2f, h * .3f, h * .4f, h * .5f, h * .6f, h * .7f, h * .8f}}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return info.param.Name; });

TEST_F(AudioTest, NewSoundTakesOverItsFixedChannel) {
    Start();
    FMOD_SOUND first = Sound(WriteConstant(dir_, "first.wav", 0.5f));
    FMOD_SOUND second = Sound(WriteConstant(dir_, "second.wav", 0.25f));
    FMOD_CHANNEL old = Play(first, 3);
    // Gives the old channel a volume that would show if it were inherited: the second sound would
    // then come out at 0.025 instead of 0.25.
    FMOD_Channel_SetVolume(old, 0.1f);
    FMOD_CHANNEL taken = Play(second, 3);

    // Playing presets its result to 7, so 7 means the call wrote nothing, whereas 0 would mean a
    // known channel that has stopped.
    EXPECT_EQ(Playing(old), 7) << "the old handle is stale";
    EXPECT_EQ(FMOD_Channel_SetVolume(old, 1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(Playing(taken), 1);
    ExpectEveryFrame(plat::audio::RenderCapture(480), {0.25f, 0.25f}); // fresh defaults, first gone
}

TEST_F(AudioTest, FreeChannelsPlayTogether) {
    Start();
    FMOD_SOUND sound = Sound(WriteConstant(dir_, "quarter.wav", 0.25f));
    Play(sound);
    // The same sound started twice gets two channels of its own, so stopping one must leave the
    // other running.
    FMOD_CHANNEL b = Play(sound);
    Play(Sound(WriteConstant(dir_, "tenth.wav", 0.1f)));
    // 0.25 + 0.25 + 0.1 = 0.6: channels are summed without being scaled down by their number.
    ExpectEveryFrame(plat::audio::RenderCapture(480), {0.6f, 0.6f});
    FMOD_Channel_Stop(b);
    EXPECT_EQ(Playing(b), 0);
    // Only b's 0.25 is gone from the 0.6, which leaves 0.35.
    ExpectEveryFrame(plat::audio::RenderCapture(480), {0.35f, 0.35f});
}

TEST_F(AudioTest, ChannelsRunOutOnlyWhenAllAreBusy) {
    Start();
    FMOD_SOUND sound = Sound(WriteConstant(dir_, "quiet.wav", 0.01f));
    // Start initialises the system with 32 channels, so this loop fills every one of them.
    for (int i = 0; i < 32; ++i)
        Play(sound);
    FMOD_CHANNEL channel{};
    EXPECT_EQ(FMOD_System_PlaySound(system_, FMOD_CHANNEL_FREE, sound, true, &channel),
              FMOD_ERR_CHANNEL_ALLOC);
    // The failed call leaves the handle at its zero value, so a caller cannot mistake it for a
    // playing channel.
    EXPECT_EQ(channel.Id, 0u);
    // Fixed indexes run from 0 to 31. An index equal to the channel count is a bad parameter, not
    // a shortage of channels.
    EXPECT_EQ(FMOD_System_PlaySound(system_, 32, sound, true, &channel), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_PlaySound(system_, 31, sound, false, &channel), FMOD_OK)
        << "a fixed index takes over";
    // 32 * 0.01 = 0.32. The takeover swapped one quiet voice for another, and the two refused
    // calls added none.
    ExpectEveryFrame(plat::audio::RenderCapture(480), {0.32f, 0.32f});
}

TEST_F(AudioTest, ReleaseStopsEveryChannelOfTheSound) {
    Start();
    FMOD_SOUND sound = Sound(WriteConstant(dir_, "half.wav", 0.5f), kLooping);
    FMOD_SOUND other = Sound(WriteConstant(dir_, "tenth.wav", 0.1f), kLooping);
    FMOD_CHANNEL fixed = Play(sound, 1);
    FMOD_CHANNEL free = Play(sound);
    FMOD_CHANNEL kept = Play(other, 2);
    // Covers both a channel asked for by index and one the system picked, since release has to
    // find every channel using the sound.
    ASSERT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    // The answer is 0 and not 7: the channel is stopped by the release, but its handle is still
    // known.
    EXPECT_EQ(Playing(fixed), 0);
    EXPECT_EQ(Playing(free), 0);
    EXPECT_EQ(Playing(kept), 1);
    ExpectEveryFrame(plat::audio::RenderCapture(480), {0.1f, 0.1f});
    // 99 is a marker; finding it unchanged after the failed call proves the out value was not
    // written.
    unsigned length = 99;
    EXPECT_EQ(FMOD_Sound_GetLength(sound, &length, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_ERR_INVALID_HANDLE);
}

// Every call on a handle that holds nothing leaves its out values alone and changes nothing.
TEST_F(AudioTest, StaleAndUnknownHandlesDoNothing) {
    Start();
    FMOD_SOUND sound = Sound(WriteConstant(dir_, "half.wav", 0.5f), kLooping);
    FMOD_CHANNEL stopped = Play(sound, 4);
    FMOD_Channel_Stop(stopped);
    FMOD_CHANNEL playing = Play(sound, 5);
    FMOD_CHANNEL stale = Play(sound, 6);
    Play(sound, 6); // takes over channel 6
    // An Id that no call here has returned, unlike the stale and stopped handles, which were once
    // valid.
    FMOD_CHANNEL unknown{0x12345678};

    // The setters below use values that would be heard if they hit a live channel: volume 0, all
    // levels 0, paused. The render after the loop would then fall short of 1.0.
    for (FMOD_CHANNEL channel : {FMOD_CHANNEL{}, unknown, stale, stopped}) {
        SCOPED_TRACE(channel.Id);
        float volume = 7;
        unsigned position = 7;
        EXPECT_EQ(FMOD_Channel_SetVolume(channel, 0), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetPan(channel, 1), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetSpeakerMix(channel, 0, 0, 0, 0, 0, 0, 0, 0), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetPaused(channel, true), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetPriority(channel, 0), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetPosition(channel, 0, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_GetVolume(channel, &volume), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_GetPosition(channel, &position, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_HANDLE);
        // Stopping an already stopped channel is an error too; for such a handle IsPlaying is the
        // one call in this test that still answers.
        EXPECT_EQ(FMOD_Channel_Stop(channel), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(volume, 7);
        EXPECT_EQ(position, 7u);
    }
    EXPECT_EQ(Playing(FMOD_CHANNEL{}), 7);
    EXPECT_EQ(Playing(unknown), 7);
    EXPECT_EQ(Playing(stale), 7);
    EXPECT_EQ(Playing(stopped), 0) << "a stopped channel that nobody reused still answers";
    EXPECT_EQ(Playing(playing), 1);
    ExpectEveryFrame(plat::audio::RenderCapture(480), {1.0f, 1.0f}); // channels 5 and 6, untouched

    FMOD_SOUND none{};
    FMOD_CHANNEL channel{};
    EXPECT_EQ(FMOD_System_PlaySound(system_, 1, none, true, &channel), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel.Id, 0u);

    // Handles of a closed system stay dead in the next one, even where slots are reused.
    FMOD_System_Release(system_);
    // Cleared before Start so that TearDown does not release the old Id again if creating the new
    // system fails.
    system_ = {};
    Start();
    FMOD_SOUND fresh = Sound(WriteConstant(dir_, "fresh.wav", 0.25f));
    // Uses index 5 again, where playing was, so the old handle would match a live channel if only
    // the index were compared.
    Play(fresh, 5);
    EXPECT_EQ(Playing(playing), 7);
    EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_ERR_INVALID_HANDLE);
    ExpectEveryFrame(plat::audio::RenderCapture(480), {0.25f, 0.25f});
}

TEST_F(AudioTest, SpeakerModeFollowsTheDeviceChannels) {
    const std::pair<int, FMOD_SPEAKERMODE> cases[] = {
        {1, FMOD_SPEAKERMODE_MONO}, {2, FMOD_SPEAKERMODE_STEREO},  {3, FMOD_SPEAKERMODE_STEREO},
        {4, FMOD_SPEAKERMODE_QUAD}, {6, FMOD_SPEAKERMODE_5POINT1}, {8, FMOD_SPEAKERMODE_7POINT1}};
    for (auto [channels, expected] : cases) {
        SCOPED_TRACE(channels);
        plat::audio::UseCaptureDevice(channels, 44100);
        ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
        // These start values differ from every expected result, so an out value that is not
        // written makes the test fail.
        FMOD_CAPS caps = 99;
        int low = 0, high = 0;
        FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
        ASSERT_EQ(FMOD_System_GetDriverCaps(system_, 0, &caps, &low, &high, &mode), FMOD_OK);
        EXPECT_EQ(caps, FMOD_CAPS_NONE);
        EXPECT_EQ(low, 44100);
        EXPECT_EQ(high, 44100);
        EXPECT_EQ(mode, expected);
        ASSERT_EQ(FMOD_System_SetSpeakerMode(system_, mode), FMOD_OK);
        ASSERT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        // The speaker mode can be set only between Create and Init; afterwards the call is
        // refused.
        EXPECT_EQ(FMOD_System_SetSpeakerMode(system_, mode), FMOD_ERR_INITIALIZED);
        // The capture is interleaved, so ten frames hold 10 * channels samples. A three-channel
        // device is mixed as stereo and gives 20, not 30.
        EXPECT_EQ(plat::audio::RenderCapture(10).size(), 10u * (channels == 3 ? 2 : channels));
        // Needed in each round, because Create refuses a second system while one exists.
        FMOD_System_Release(system_);
        system_ = {};
    }

    // A mode other than the device's own sets the layout that is mixed.
    plat::audio::UseCaptureDevice(8, 48000);
    ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
    FMOD_System_SetSpeakerMode(system_, FMOD_SPEAKERMODE_STEREO);
    FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr);
    // 10 frames * 2 outputs = 20 samples, although the device itself has 8 channels.
    EXPECT_EQ(plat::audio::RenderCapture(10).size(), 20u);
}

TEST_F(AudioTest, OneSystemWithItsLifeInOrder) {
    // Start is not used here because it runs Create and Init together, and this test needs the
    // state between them.
    plat::audio::UseCaptureDevice(2, 48000);
    ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
    FMOD_SYSTEM second{};
    EXPECT_EQ(FMOD_System_Create(&second), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(second.Id, 0u);

    std::string path = WriteConstant(dir_, "half.wav", 0.5f);
    FMOD_SOUND sound{};
    EXPECT_EQ(FMOD_System_CreateSound(system_, path.c_str(), kOneShot, nullptr, &sound),
              FMOD_ERR_UNINITIALIZED);
    // A refused Init must leave the system uninitialised, otherwise the proper Init on the next
    // line would fail.
    EXPECT_EQ(FMOD_System_Init(system_, 0, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);

    FMOD_CHANNEL channel = Play(Sound(path), 1);
    // Close ends the channels but keeps the system handle, so the same system can be initialised
    // again below.
    ASSERT_EQ(FMOD_System_Close(system_), FMOD_OK);
    EXPECT_EQ(Playing(channel), 7);
    // A closed system renders no frames at all, which differs from the silent frames an
    // initialised but idle one gives.
    EXPECT_TRUE(plat::audio::RenderCapture(10).empty());
    ASSERT_EQ(FMOD_System_Init(system_, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    ExpectEveryFrame(plat::audio::RenderCapture(10), {0, 0});

    ASSERT_EQ(FMOD_System_Release(system_), FMOD_OK);
    EXPECT_EQ(FMOD_System_Release(system_), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_System_Close(system_), FMOD_ERR_INVALID_HANDLE);
    // The system is already released, so the Id is cleared to keep TearDown from releasing it once
    // more.
    system_ = {};
}

} // namespace
