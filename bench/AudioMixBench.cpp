// The mixer under the game's heaviest load, with the game's own sound files (22.05 kHz Ogg
// Vorbis, read from the built game folder): nine channels busy at once, each a looping stream
// resampled to a 48 kHz stereo device, for one second of output. The figure holds the decoding
// too, which in the game runs on the decode thread rather than in the pull; the two parts are
// measured alone as well: decoding one second of the nine files through the mixer's decoder,
// and resampling one second of their sum (all nine share one rate, so the mixer has one bus and
// one resampler) to 48 kHz. Beside them, what opening a music stream and starting a footstep
// cost the main thread.
#include "plat/audio.h"
#include "plat/audio_decode.h"

#include <benchmark/benchmark.h>
#include <memory>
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

// One second of each of the nine files decoded (at its own rate, interleaved), from its start
// each time, through the decoder the mixer's streams use (for Ogg Vorbis, FFmpeg's).
void BM_DecodeOneSecondOfNineGameStreams(benchmark::State& state) {
    std::vector<std::unique_ptr<plat::audio::Decoder>> decoders;
    std::vector<plat::audio::PcmFormat> formats;
    for (const std::string& file : kStreams) {
        plat::audio::PcmFormat format;
        std::string error;
        auto decoder = plat::audio::Decoder::Open(kProject + file, &format, &error);
        if (!decoder) continue;
        if (decoder->IsVorbis()) {
            if (auto faster = plat::audio::OpenFastVorbis(kProject + file, format, 0)) decoder = std::move(faster);
        }
        decoders.push_back(std::move(decoder));
        formats.push_back(format);
    }
    std::vector<float> frames(48000 * 2);
    for (auto _ : state) {
        for (std::size_t i = 0; i < decoders.size(); ++i) {
            state.PauseTiming();
            decoders[i]->Seek(0);
            state.ResumeTiming();
            decoders[i]->Read(frames.data(), static_cast<std::size_t>(formats[i].Rate));
            benchmark::DoNotOptimize(frames.data());
        }
    }
}
BENCHMARK(BM_DecodeOneSecondOfNineGameStreams)->Unit(benchmark::kMillisecond);

// The same second of the nine files, decoded and summed beforehand as the mixer's bus of their
// rate holds them (stereo, the output's layout), resampled to 48 kHz with the mixer's converter
// settings (libsoxr, low quality, interleaved floats).
void BM_ResampleOneSecondOfNineGameStreams(benchmark::State& state) {
    constexpr int kRate = 22050;
    std::vector<float> bus(kRate * 2);
    std::vector<float> frames(kRate * 2);
    for (const std::string& file : kStreams) {
        plat::audio::PcmFormat format;
        std::string error;
        auto decoder = plat::audio::Decoder::Open(kProject + file, &format, &error);
        if (!decoder || format.Rate != kRate || format.Channels != 2) {
            state.SkipWithError(("not a 22.05 kHz stereo file: " + file).c_str());
            return;
        }
        const std::size_t got = decoder->Read(frames.data(), kRate);
        for (std::size_t i = 0; i < got * 2; ++i)
            bus[i] += 0.3f * frames[i];
    }
    std::vector<float> out(48000 * 2 + 4096);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_LQ, 0);
    for (auto _ : state) {
        std::size_t done = 0;
        soxr_oneshot(kRate, 48000, 2, bus.data(), kRate, nullptr, out.data(), out.size() / 2, &done, &io, &quality,
                     nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ResampleOneSecondOfNineGameStreams)->Unit(benchmark::kMillisecond);

// A scene change replaces the music: what opening the new stream costs the caller (its release,
// the file's closing, is left out).
void BM_OpenGameStream(benchmark::State& state) {
    System system;
    const std::string path = kProject + kStreams[0];
    for (auto _ : state) {
        FMOD_SOUND sound;
        FMOD_System_CreateSound(system.Handle, path.c_str(),
                                FMOD_SOFTWARE | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_CREATESTREAM, nullptr, &sound);
        state.PauseTiming();
        FMOD_Sound_Release(sound);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGameStream)->Unit(benchmark::kMicrosecond);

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
// A fixed count: the paused mixing between the starts would otherwise make the run last minutes.
BENCHMARK(BM_StartFootstep)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace
