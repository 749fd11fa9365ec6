// The mixer under the game's heaviest load, with the game's own sound files (22.05 kHz Ogg
// Vorbis, read from the built game folder): nine channels busy at once, each a looping stream
// resampled to a 48 kHz stereo device, for one second of output. The figure holds the decoding
// too, which in the game runs on the decode thread rather than in the pull. Beside it, what
// starting a footstep costs the main thread.
#include "plat/audio.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

const std::string kProject = ZORVANDEL_GAME_DIR "/projects/zorvandel/";

// Music and ambience pairs, the scene loop and four more: every channel a stream.
const std::vector<std::string> kStreams = {
    "music/Hotel Aussen.ogg",      "music/Zorvandel 2te master.ogg", "music/Atmo Strasse.ogg",
    "music/Atmo Wind.ogg",         "sounds/matias.ogg",              "music/Atmo Hotel.ogg",
    "music/Hotel Indoor lang.ogg", "sounds/lorenawaste.ogg",         "music/leuchtturm windigmöwe.ogg",
};

struct System {
    FMOD_SYSTEM Handle{};
    System() {
        plat::audio::UseCaptureDevice(2, 48000);
        FMOD_System_Create(&Handle);
        FMOD_System_Init(Handle, 32, FMOD_INIT_NORMAL, nullptr);
    }
    ~System() {
        FMOD_System_Release(Handle);
        plat::audio::UseSystemDevice();
    }
    FMOD_CHANNEL Play(const std::string& file, FMOD_MODE mode, int index) {
        FMOD_SOUND sound;
        FMOD_CHANNEL channel;
        FMOD_System_CreateSound(Handle, (kProject + file).c_str(), mode, nullptr, &sound);
        FMOD_System_PlaySound(Handle, index, sound, true, &channel);
        FMOD_Channel_SetVolume(channel, 0.3f);
        FMOD_Channel_SetPaused(channel, false);
        return channel;
    }
};

void BM_MixOneSecondOfNineGameStreams(benchmark::State& state) {
    System system;
    int index = 1;
    for (const std::string& file : kStreams)
        system.Play(file, FMOD_SOFTWARE | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_CREATESTREAM, index++);
    for (auto _ : state) {
        std::vector<float> mix = plat::audio::RenderCapture(48000);
        benchmark::DoNotOptimize(mix.data());
    }
}
BENCHMARK(BM_MixOneSecondOfNineGameStreams)->Unit(benchmark::kMillisecond);

// The sound layer loads the step sound of a scene as a stream and starts it again at every step.
void BM_StartFootstep(benchmark::State& state) {
    System system;
    FMOD_SOUND sound;
    FMOD_System_CreateSound(system.Handle, (kProject + "sounds/Schritte Stein.ogg").c_str(),
                            FMOD_SOFTWARE | FMOD_LOOP_OFF | FMOD_2D | FMOD_CREATESTREAM, nullptr, &sound);
    for (auto _ : state) {
        FMOD_CHANNEL channel;
        FMOD_System_PlaySound(system.Handle, 6, sound, true, &channel);
        FMOD_Channel_SetPaused(channel, false);
        state.PauseTiming(); // the step plays a little before the next one
        plat::audio::RenderCapture(512);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartFootstep)->Unit(benchmark::kMicrosecond);

} // namespace
