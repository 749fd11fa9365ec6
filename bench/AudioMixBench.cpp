// The mixer under the game's heaviest load, with the game's own sound files (22.05 kHz Ogg
// Vorbis, read from the built game folder): nine channels busy at once, each a looping stream
// resampled to a 48 kHz stereo device, for one second of output. The figure holds the decoding
// too, which in the game runs on the decode thread rather than in the pull; the two parts are
// measured alone as well: decoding one second of the nine files, and resampling one second of
// them to 48 kHz as the mixer does. Beside it, what starting a footstep costs the main thread.
#include "plat/audio.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <sndfile.h>
#include <soxr.h>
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

// One second of each of the nine files decoded (at its own rate), from its start each time.
void BM_DecodeOneSecondOfNineGameStreams(benchmark::State& state) {
    std::vector<SNDFILE*> files;
    std::vector<SF_INFO> infos(kStreams.size());
    for (std::size_t i = 0; i < kStreams.size(); ++i)
        files.push_back(sf_open((kProject + kStreams[i]).c_str(), SFM_READ, &infos[i]));
    std::vector<float> frames;
    for (auto _ : state) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!files[i]) continue;
            state.PauseTiming();
            sf_seek(files[i], 0, SEEK_SET);
            frames.resize(static_cast<std::size_t>(infos[i].samplerate) * infos[i].channels);
            state.ResumeTiming();
            sf_readf_float(files[i], frames.data(), infos[i].samplerate);
            benchmark::DoNotOptimize(frames.data());
        }
    }
    for (SNDFILE* f : files)
        if (f) sf_close(f);
}
BENCHMARK(BM_DecodeOneSecondOfNineGameStreams)->Unit(benchmark::kMillisecond);

// The same second of each file, decoded beforehand, resampled to 48 kHz with the mixer's
// converter settings (libsoxr, low quality, interleaved floats).
void BM_ResampleOneSecondOfNineGameStreams(benchmark::State& state) {
    struct Source {
        int Rate = 0, Channels = 0;
        std::vector<float> Frames;
    };
    std::vector<Source> sources;
    for (const std::string& file : kStreams) {
        SF_INFO info{};
        SNDFILE* f = sf_open((kProject + file).c_str(), SFM_READ, &info);
        if (!f) continue;
        Source s{info.samplerate, info.channels, std::vector<float>(static_cast<std::size_t>(info.samplerate) * info.channels)};
        s.Frames.resize(static_cast<std::size_t>(sf_readf_float(f, s.Frames.data(), info.samplerate)) * info.channels);
        sf_close(f);
        sources.push_back(std::move(s));
    }
    std::vector<float> out(48000 * 2 + 4096);
    for (auto _ : state) {
        for (const Source& s : sources) {
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_LQ, 0);
            std::size_t done = 0;
            soxr_oneshot(s.Rate, 48000, static_cast<unsigned>(s.Channels), s.Frames.data(),
                         s.Frames.size() / static_cast<std::size_t>(s.Channels), nullptr, out.data(),
                         out.size() / static_cast<std::size_t>(s.Channels), &done, &io, &quality, nullptr);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_ResampleOneSecondOfNineGameStreams)->Unit(benchmark::kMillisecond);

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
