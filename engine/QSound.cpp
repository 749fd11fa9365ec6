// The sound layer over the audio library: the nine slots, the pair cross-fades and the speaker
// routing. Built twice: into the engine, and with ZORVANDEL_SOUND_SETUP into the setup program,
// whose build keeps away from every engine unit.
#include "engine/QSound.h"

#include "plat/random.h"

#include <algorithm>
#include <cmath>

#ifndef ZORVANDEL_SOUND_SETUP
#include "engine/QCryptedFilenames.h"
#include "engine/global.h"
#include "engine/rm.h"
#endif

namespace QSound {

namespace {

// This is the pool size handed to FMOD_System_Init. It has to stay above the highest fixed
// channel, 9 for OtherSound, so that each engine slot keeps a channel to itself.
constexpr int ChannelCount = 32;

#ifndef ZORVANDEL_SOUND_SETUP
// A template, because TQMusic and TQSound are unrelated types that share no more than the member
// name read here.
template <typename Slot>
int ChannelOf(const Slot& slot) {
    return slot.ChannelIndex;
}
int SoftwareMixing() {
    return global::GameConfig.SoftwareMixing;
}
// The routing setting of each class: music, effects, voices.
std::array<int, 3> Routing() {
    const TGameConfig& c = global::GameConfig;
    // The order is the class number: MaskSpeakerLevels indexes this array with 0, 1 or 2, so
    // swapping two entries would route one class by another's setting.
    return {c.Music, c.Sfx, c.Voices};
}
#else
// The setup's sounds take any free channel, so a slot never takes over a channel of its own.
template <typename Slot>
int ChannelOf(const Slot&) {
    return FMOD_CHANNEL_FREE;
}
int SoftwareMixing() {
    return SetupSoftwareMixing;
}
std::array<int, 3> Routing() {
    // Calling an empty std::function throws, so a cleared reader falls back to all zeros, and
    // setting 0 masks nothing.
    const TSpeakerRouting r = SpeakerRouting ? SpeakerRouting() : TSpeakerRouting{};
    return {r.Music, r.Sfx, r.Voices};
}
#endif

TSpeakerLevels AllLevels(float value) {
    TSpeakerLevels levels;
    levels.fill(value);
    return levels;
}

// Gives all eight speakers the same value and then zeroes the excluded ones. With voices set to 1,
// Masked(2, 1.0f) leaves 1.0 on C and 0 elsewhere.
TSpeakerLevels Masked(int soundClass, float value) {
    TSpeakerLevels levels = AllLevels(value);
    MaskSpeakerLevels(soundClass, levels);
    return levels;
}

// The fade starts from the volume reached so far, so turning round a half-finished fade makes no
// jump: from 120 towards 0, half the fade time gives 60.
void FadeTo(TQMusic& x, int volume) {
    x.FadeStartVolume = x.Volume;
    x.TargetVolume = volume;
    x.FadeStartTick = plat::GetTickCount();
}

// Active must be tested too, because ReleaseNow leaves the old FileName in the record.
bool Plays(const TQMusic& x, const std::string& path) {
    return x.Active && x.FileName == path;
}

// The stream stays paused, silent at volume -1, until its first fade step.
void StartStream(TQMusic& x, const std::string& path, int target, int kind) {
    FMOD_System_CreateStream(SoundSystem, path.c_str(), SoundMixingMode | FMOD_LOOP_NORMAL | FMOD_2D, nullptr,
                             &x.Sound);
    FMOD_System_PlaySound(SoundSystem, ChannelOf(x), x.Sound, true, &x.Channel);
    FMOD_Channel_SetPriority(x.Channel, 0);
    // Ambience has no routing class of its own: kind 1 is masked as an effect.
    ApplySpeakerLevels(x.Channel, Masked(kind == 0 ? 0 : 1, 1.0f));
    unsigned length = 0;
    FMOD_Sound_GetLength(x.Sound, &length, FMOD_TIMEUNIT_MS);
    // A file that cannot be read has length 0, and Random(0) is 0: it simply starts at 0.
    if (kind == 1) {
        // Random takes a signed int, so a longer length is capped before the cast could turn it
        // negative.
        const int span = static_cast<int>(std::min<unsigned>(length, 0x7FFFFFFF));
        FMOD_Channel_SetPosition(x.Channel, static_cast<unsigned>(plat::Random(span)), FMOD_TIMEUNIT_MS);
    }
    x.Length = static_cast<int>(length / 1000);
    x.FadeStartVolume = 0;
    // No target equals -1, so FadeStep cannot return early on a new stream, even with target 0. It
    // also tells FadeStep that the channel still has to be unpaused.
    x.Volume = -1;
    x.TargetVolume = target;
    x.FadeStartTick = plat::GetTickCount();
    x.FileName = path;
    x.Active = true;
}

// Stops a record without a fade. PlayMusic calls it just before StartStream reuses the record,
// since the new stream overwrites the Sound handle.
void ReleaseNow(TQMusic& x) {
    x.Volume = 0;
    x.FadeStartVolume = 0;
    x.TargetVolume = 0;
    x.Active = false;
    FMOD_Sound_Release(x.Sound);
}

// One record's fade step against its partner.
void FadeStep(plat::Tick now, TQMusic& x, const TQMusic& partner, int maximum, int fadeTime) {
    if (!x.Active || x.Volume == x.TargetVolume) return;
    // A rise, or a drop to a level above 0, moves at once. Just a fade to 0 can be held back by
    // the partner.
    bool advance = x.Volume < x.TargetVolume || x.TargetVolume > 0;
    if (!advance) {
        // Fading out: hold until the partner fading in is past three quarters or louder.
        advance =
            partner.TargetVolume > x.TargetVolume &&
            (partner.Volume > static_cast<int>(0.75 * partner.TargetVolume) || partner.Volume > x.Volume);
    }
    const int before = x.Volume;
    if (advance) {
        const plat::Tick elapsed = now - x.FadeStartTick; // unsigned: survives the wrap
        // The fraction is capped at 1, which keeps the volume from passing the target and the
        // product in range however late the frame comes.
        const double fraction = fadeTime > 0 ? std::min(1.0, elapsed / static_cast<double>(fadeTime)) : 1.0;
        // With a fade from 0 to 200 over 2000 ms, 500 ms give a fraction of 0.25 and volume 50.
        // The cast drops the decimals.
        x.Volume = x.FadeStartVolume + static_cast<int>(fraction * (x.TargetVolume - x.FadeStartVolume));
    } else {
        x.FadeStartTick = now; // the whole fade time starts when the hold ends
    }
    if (x.Volume == before) return;
    if (x.Volume > maximum) x.Volume = maximum;
    if (x.Volume < 0) x.Volume = 0;
    // Early steps of a slow rise truncate to 0; they are lifted to 1. As this follows the maximum
    // clamp, a maximum of 0 still leaves 1 here.
    if (x.Volume == 0 && x.TargetVolume > 0) x.Volume = 1;
    FMOD_Channel_SetVolume(x.Channel, x.Volume / 255.0f);
    // Unpausing comes after SetVolume, because ApplySpeakerLevels may have left the channel at
    // full volume under hardware mixing.
    if (before == -1) FMOD_Channel_SetPaused(x.Channel, false);
    // Reached just once per fade-out, by the step that brings the volume to 0. Clearing Active
    // frees the record for the next PlayMusic.
    if (x.Volume == 0 && x.TargetVolume == 0) {
        FMOD_Sound_Release(x.Sound);
        x.FileName.clear();
        x.Active = false;
    }
}

} // namespace

void InitialiseSoundsystem(int software) {
    SceneLoopPaused = false;
    FMOD_System_Create(&SoundSystem);
    FMOD_CAPS caps = FMOD_CAPS_NONE;
    int minRate = 0, maxRate = 0;
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_STEREO;
    FMOD_System_GetDriverCaps(SoundSystem, 0, &caps, &minRate, &maxRate, &mode);
    // FMOD accepts the speaker mode only before FMOD_System_Init, so the driver has to be asked
    // first.
    FMOD_System_SetSpeakerMode(SoundSystem, mode);
    SoundMixingMode = software != 0 ? FMOD_SOFTWARE : FMOD_HARDWARE;
    FMOD_System_Init(SoundSystem, ChannelCount, FMOD_INIT_NORMAL, nullptr);

    Music1 = Music2 = Ambience1 = Ambience2 = TQMusic{};
    HoverSound = StepSound = EffectSound = SceneLoopSound = OtherSound = TQSound{};
#ifndef ZORVANDEL_SOUND_SETUP
    // The channel numbers must follow the resets above, which put every ChannelIndex back to 0.
    Music1.ChannelIndex = 1;
    Music2.ChannelIndex = 2;
    Ambience1.ChannelIndex = 3;
    Ambience2.ChannelIndex = 4;
    HoverSound.ChannelIndex = 5;
    StepSound.ChannelIndex = 6;
    EffectSound.ChannelIndex = 7;
    SceneLoopSound.ChannelIndex = 8;
    OtherSound.ChannelIndex = 9;
#else
    SetupSoftwareMixing = software;
    SpeakerModeName = SpeakerModeNameOf(mode);
#endif
    MusicVolume = 255;
    AmbienceVolume = 150;
    StepVolume = 255;
    OtherVolume = 255;
}

void CloseSoundsystem() {
    FMOD_System_Close(SoundSystem);
    FMOD_System_Release(SoundSystem);
    // Clears the stale system handle. The slots keep their own handles and Active flags until
    // InitialiseSoundsystem resets them.
    SoundSystem = FMOD_SYSTEM{};
}

void PlayMusic(const std::string& path, TQMusic& a, TQMusic& b, int target, int kind) {
    // Nothing is left to do once a record plays path at the wanted volume. A call during a fade
    // gets past this test.
    if ((Plays(a, path) && a.Volume == target) || (Plays(b, path) && b.Volume == target)) return;

    if (a.Active && b.Active) {
        if (a.FileName == path) {
            FadeTo(b, 0);
            FadeTo(a, target);
        } else if (b.FileName == path) {
            FadeTo(a, 0);
            FadeTo(b, target);
        } else {
            // No third record: the quieter one (the second on a tie) stops at once.
            TQMusic& quieter = a.Volume < b.Volume ? a : b;
            TQMusic& louder = &quieter == &a ? b : a;
            ReleaseNow(quieter);
            FadeTo(louder, 0);
            StartStream(quieter, path, target, kind);
        }
        return;
    }

    // At most one record is active here. Its fade to 0 is held in FadeStep until the stream
    // started below is loud enough.
    for (TQMusic* x : {&a, &b})
        if (x->Active && x->FileName != path) FadeTo(*x, 0);
    // With both records free, A is taken. If the active record already plays path, neither branch
    // runs and its current fade goes on untouched.
    if (!a.Active && !Plays(b, path))
        StartStream(a, path, target, kind);
    else if (!b.Active && !Plays(a, path))
        StartStream(b, path, target, kind);
}

void UpdateMusicFades(plat::Tick now, TQMusic& a, TQMusic& b, int maximum, int fadeTime) {
    FadeStep(now, a, b, maximum, fadeTime);
    FadeStep(now, b, a, maximum, fadeTime);
}

void FreeSound(TQSound& slot) {
#ifndef ZORVANDEL_SOUND_SETUP
    // Active cannot decide this release: PlayEffect, for one, loads and plays a sound without ever
    // setting the flag.
    FMOD_Sound_Release(slot.Sound);
#else
    if (slot.Active) FMOD_Sound_Release(slot.Sound);
#endif
    slot.Active = false;
}

void LoadSound(TQSound& slot, const std::string& path) {
    FreeSound(slot);
#ifndef ZORVANDEL_SOUND_SETUP
    const FMOD_MODE mode = SoundMixingMode | FMOD_LOOP_OFF | FMOD_2D | FMOD_CREATESTREAM;
#else
    const FMOD_MODE mode = SoundMixingMode | FMOD_LOOP_OFF | FMOD_2D; // a sample, loaded whole
#endif
    FMOD_System_CreateSound(SoundSystem, path.c_str(), mode, nullptr, &slot.Sound);
}

void PlaySlot(TQSound& slot, const TSpeakerLevels& levels) {
    FMOD_System_PlaySound(SoundSystem, ChannelOf(slot), slot.Sound, true, &slot.Channel);
    ApplySpeakerLevels(slot.Channel, levels);
    FMOD_Channel_SetPaused(slot.Channel, false);
}

void MaskSpeakerLevels(int soundClass, TSpeakerLevels& levels) {
    // An unknown class leaves the levels alone and never reaches the array index below.
    if (soundClass < 0 || soundClass > 2) return;
    const int setting = Routing()[soundClass];
    const bool voice = soundClass == 2;
    // Levels are only ever set to 0, never raised, so a mask has to come after the levels are
    // computed.
    auto silence = [&levels](std::initializer_list<Speaker> speakers) {
        for (Speaker s : speakers)
            levels[s] = 0;
    };
    switch (setting) {
    case 1: // music and effects: ALL WITHOUT CENTER; voices: CENTER
        if (voice)
            silence({FL, FR, LFE, BL, BR, SL, SR});
        else
            silence({C});
        break;
    case 2: // FRONT
        silence({BL, BR, SL, SR});
        break;
    case 3: // FRONT WITHOUT CENTER
        silence({C, BL, BR, SL, SR});
        break;
    case 4: // BACK; voices have no such setting
        if (!voice) silence({FL, FR, C});
        break;
    default: // ALL
        break;
    }
}

void ApplySpeakerLevels(FMOD_CHANNEL channel, const TSpeakerLevels& l) {
    if (SoftwareMixing() != 0) {
        FMOD_Channel_SetSpeakerMix(channel, l[FL], l[FR], l[C], l[LFE], l[BL], l[BR], l[SL], l[SR]);
        return;
    }
    // Hardware mixing has only a volume and a balance: the louder front side gives the volume,
    // the ratio of the two the pan.
    const float left = l[FL], right = l[FR];
    // Guards both divisions: with one side at 0 the pan goes fully to the other, and with both at
    // 0 the volume is 0 and the pan -1.
    const bool bothAudible = left > 0 && right > 0;
    if (left < right) {
        FMOD_Channel_SetVolume(channel, right);
        // Left 0.25 and right 1.0 give volume 1.0 and pan 0.75. Equal sides take the other branch
        // and end at pan 0.
        FMOD_Channel_SetPan(channel, bothAudible ? 1 - left / right : 1.0f);
    } else {
        FMOD_Channel_SetVolume(channel, left);
        FMOD_Channel_SetPan(channel, bothAudible ? -(1 - right / left) : -1.0f);
    }
}

#ifndef ZORVANDEL_SOUND_SETUP

// A target above 0 is the test because a record fading out is still Active; a freed record has
// target 0 as well.
void SetPairTargetVolume(TQMusic& a, TQMusic& b, int volume) {
    for (TQMusic* x : {&a, &b})
        if (x->TargetVolume > 0) FadeTo(*x, volume);
}

void PlaySceneLoop() {
    if (SceneLoopSound.Active) FMOD_Sound_Release(SceneLoopSound.Sound);
    const char* file = nullptr;
    if (rm::CurrentScene == 4)
        file = "sounds\\matias.ogg";
    else if (rm::CurrentScene == 12 && !rm::Riddle11.Fought)
        file = "sounds\\lorenawaste.ogg";
    if (file == nullptr) return;
    FMOD_System_CreateSound(SoundSystem, QCryptedFilenames::MapFileName(file).c_str(),
                            SoundMixingMode | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_CREATESTREAM, nullptr,
                            &SceneLoopSound.Sound);
    PlaySlot(SceneLoopSound, Masked(1, 1.0f));
    SceneLoopSound.Active = true;
}

void StopSceneLoop() {
    if (SceneLoopSound.Active) FMOD_Sound_Release(SceneLoopSound.Sound);
    SceneLoopSound.Active = false;
}

void StartIntroMusic() {
    ApplySpeakerLevels(Music1.Channel, Masked(0, 1.0f));
    // With volume and target equal, FadeStep leaves the record alone and would never unpause it,
    // so this method does that itself.
    Music1.Volume = 255;
    Music1.TargetVolume = 255;
    FMOD_Channel_SetPaused(Music1.Channel, false);
}

// There is one effect slot, so a new effect cuts off the one still playing. The level is 0.8 on
// the speakers the routing allows.
void PlayEffect(const std::string& name) {
    LoadSound(EffectSound, QCryptedFilenames::MapFileName("sounds\\" + name));
    PlaySlot(EffectSound, Masked(1, 0.8f));
}

void ComputeSpeakerLevels(int mode, int volume, int pan, TSpeakerLevels& levels) {
    const float v = std::clamp(volume, 0, 255) / 255.0f;
    if (mode == 0) {
        levels.fill(v);
    } else if (mode == 1) {
        // Pan 64 gives 0.25, so at volume 255 the left side gets 0.75 and the right side 0.25.
        const float right = std::clamp(pan, 0, 256) / 256.0f;
        levels[FL] = (1 - right) * v;
        levels[FR] = right * v;
        levels[C] = 0;
        levels[LFE] = 1.0f;
        levels[BL] = levels[SL] = levels[FL];
        levels[BR] = levels[SR] = levels[FR];
    }
}

int StepSoundLevel(int depth, int stepVolume) {
    // depth² / (15000 / stepVolume), in whole numbers so that exact levels come out exact.
    if (stepVolume <= 0) return 0;
    // Widened before multiplying: depth 3000 at step volume 255 makes 2,295,000,000, more than an
    // int holds. Depth 100 at 255 gives 170.
    const long long level = static_cast<long long>(depth) * depth * std::min(stepVolume, 255) / 15000;
    return static_cast<int>(std::min(level, 1000000LL));
}

void PlayStepSound(int level, int pan) {
    // Mode 1 overwrites all eight levels, so this only initialises them. The mask must follow, or
    // its zeros would be overwritten.
    TSpeakerLevels levels = AllLevels(1.0f);
    ComputeSpeakerLevels(1, level, pan, levels);
    MaskSpeakerLevels(1, levels);
    PlaySlot(StepSound, levels);
}

void PauseAllSound() {
    SceneLoopPaused = false;
    for (TQMusic* x : {&Music1, &Music2, &Ambience1, &Ambience2})
        if (x->Active) FMOD_Channel_SetPaused(x->Channel, true);
    // Starts at 0, so a query that writes nothing counts as not playing.
    FMOD_BOOL playing = 0;
    FMOD_Channel_IsPlaying(SceneLoopSound.Channel, &playing);
    if (playing) {
        FMOD_Channel_SetPaused(SceneLoopSound.Channel, true);
        SceneLoopPaused = true;
    }
}

void ResumeAllSound() {
    for (TQMusic* x : {&Music1, &Music2, &Ambience1, &Ambience2})
        if (x->Active) FMOD_Channel_SetPaused(x->Channel, false);
    const bool dialog = DialogRunning && DialogRunning();
    // The flag stays set after a resume, so if a dialog kept the loop paused, a later call can
    // still release it. The next PauseAllSound clears it.
    if (SceneLoopPaused && !dialog) FMOD_Channel_SetPaused(SceneLoopSound.Channel, false);
}

#else

std::string SpeakerModeNameOf(int mode) {
    // Indexed by the FMOD_SPEAKERMODE value, so the order must follow that enumeration: 2 is
    // "Stereo", 5 is "5.1".
    static const char* const Names[] = {"RAW",      "Mono", "Stereo", "Quad",
                                        "Surround", "5.1",  "7.1",    "Prologic"};
    return mode >= 0 && mode < 8 ? Names[mode] : "unbekannt";
}

// Speech borrows the EffectSound slot but is masked as class 2, so the voices setting decides its
// speakers.
void PlaySpeech(const std::string& path) {
    LoadSound(EffectSound, path);
    PlaySlot(EffectSound, Masked(2, 1.0f));
}

#endif

} // namespace QSound
