// The mixer's pull under the game's heaviest load: nine channels busy at once, two of them
// streams at 44.1 kHz resampled to the 48 kHz device, for one second of stereo output. With
// PCM streams the figure is the mix itself; with Ogg Vorbis streams it also holds the decoding,
// which in the game runs on the decode thread rather than in the pull.
#include "plat/audio.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sndfile.h>
#include <string>
#include <vector>

namespace {

std::string WriteTone(const std::string& path, int format, int rate, int channels, double seconds,
                      double hz) {
    const long frames = static_cast<long>(rate * seconds);
    std::vector<float> data(static_cast<std::size_t>(frames) * channels);
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[f * channels + c] = 0.2f * static_cast<float>(std::sin(2 * M_PI * hz * (c + 1) * f / rate));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) std::abort();
    sf_writef_float(file, data.data(), frames);
    sf_close(file);
    return path;
}

struct Files {
    std::filesystem::path Folder = std::filesystem::temp_directory_path() / "zorvandel-audio-bench";
    std::vector<std::string> Streams[2]; // PCM, Ogg Vorbis
    std::vector<std::string> Samples;

    Files() {
        std::filesystem::create_directories(Folder);
        const std::string base = Folder.string() + "/";
        for (int i = 0; i < 2; ++i) {
            Streams[0].push_back(WriteTone(base + "pcm" + std::to_string(i) + ".mvx",
                                           SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4.0, 220.0 + 110 * i));
            Streams[1].push_back(WriteTone(base + "ogg" + std::to_string(i) + ".mvx",
                                           SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 4.0, 220.0 + 110 * i));
        }
        for (int i = 0; i < 7; ++i)
            Samples.push_back(WriteTone(base + "sample" + std::to_string(i) + ".mvx",
                                        SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1.5, 300.0 + 50 * i));
    }
    ~Files() { std::filesystem::remove_all(Folder); }
};

void MixOneSecond(benchmark::State& state) {
    static Files files;
    const auto& streams = files.Streams[state.range(0)];
    plat::audio::UseCaptureDevice(2, 48000);
    FMOD_SYSTEM system;
    FMOD_System_Create(&system);
    FMOD_System_Init(system, 32, FMOD_INIT_NORMAL, nullptr);
    const FMOD_MODE loop = FMOD_SOFTWARE | FMOD_LOOP_NORMAL | FMOD_2D;
    int index = 1;
    auto play = [&](const std::string& path, FMOD_MODE mode, float centre, float volume) {
        FMOD_SOUND sound;
        FMOD_CHANNEL channel;
        FMOD_System_CreateSound(system, path.c_str(), mode, nullptr, &sound);
        FMOD_System_PlaySound(system, index++, sound, true, &channel);
        FMOD_Channel_SetSpeakerMix(channel, 0.8f, 0.8f, centre, 1, 0.8f, 0.8f, 0.8f, 0.8f);
        FMOD_Channel_SetVolume(channel, volume);
        FMOD_Channel_SetPaused(channel, false);
    };
    for (const std::string& path : streams)
        play(path, loop | FMOD_CREATESTREAM, 1.0f, 0.6f);
    for (const std::string& path : files.Samples)
        play(path, loop, 0.5f, 0.3f);

    for (auto _ : state) {
        std::vector<float> mix = plat::audio::RenderCapture(48000);
        benchmark::DoNotOptimize(mix.data());
    }
    FMOD_System_Release(system);
    plat::audio::UseSystemDevice();
}

BENCHMARK(MixOneSecond)->ArgName("ogg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
