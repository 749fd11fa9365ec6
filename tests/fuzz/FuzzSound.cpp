// The sound decoder on arbitrary files (Ogg Vorbis, WAV, FLAC and whatever else libsndfile
// takes for one): loaded whole as effects are, and streamed as music is, with the mixer's side
// consuming the ring, a loop over the end (for inputs whose last byte is odd) and a seek; then
// through the sound layer's calls as the game makes them (length, play, position, a block of
// mixing) on the capture device, as a sample or as a stream by the input's size.
#include "FuzzSupport.h"

#include "plat/audio.h"
#include "plat/audio_decode.h"

#include <mutex>

namespace {

// Consumes every frame the ring offers, as the mixer would, reading the first and the last
// sample of each span: the span's bounds are what a fault of the ring would get wrong, and
// summing every sample cost more than decoding them.
float Drain(plat::audio::Stream& stream, std::mutex& ringLock) {
    std::lock_guard ring(ringLock);
    const float* frames = nullptr;
    float sum = 0;
    const auto channels = static_cast<std::size_t>(stream.Format().Channels);
    for (std::size_t n; (n = stream.Readable(&frames)) > 0;) {
        sum += frames[0] + frames[n * channels - 1];
        stream.Consume(n);
    }
    return sum;
}

// A sample or a looping stream of the file, played from the middle for a block.
void PlayThroughTheSoundLayer(const std::string& path, bool asStream) {
    // A system per input: it remembers files that did not play, and this one changes each time;
    // and an input that leaves nothing allocated spares libFuzzer its leak check.
    FMOD_SYSTEM system;
    FMOD_System_Create(&system);
    FMOD_System_Init(system, 32, FMOD_INIT_NORMAL, nullptr);
    const FMOD_MODE mode = asStream ? FMOD_SOFTWARE | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_CREATESTREAM
                                    : FMOD_SOFTWARE | FMOD_LOOP_OFF | FMOD_2D;
    FMOD_SOUND sound;
    if (FMOD_System_CreateSound(system, path.c_str(), mode, nullptr, &sound) != FMOD_OK) {
        FMOD_System_Release(system);
        return;
    }
    unsigned length = 0, position = 0;
    FMOD_Sound_GetLength(sound, &length, FMOD_TIMEUNIT_MS);
    FMOD_CHANNEL channel;
    FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel);
    FMOD_Channel_SetPosition(channel, length / 2, FMOD_TIMEUNIT_MS);
    (void)plat::audio::RenderCapture(512);
    FMOD_Channel_GetPosition(channel, &position, FMOD_TIMEUNIT_MS);
    FMOD_Sound_Release(sound);
    FMOD_System_Release(system);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    const std::string path = fuzz::MemoryFile(fuzz::Text(data, size));
    plat::audio::PcmFormat format;
    std::vector<float> frames;
    std::string error;
    (void)plat::audio::LoadWhole(path, &format, &frames, &error);

    std::mutex ringLock;
    volatile float sink = 0;
    // Looping or not by the input's last byte: one stream per input, and both kinds are found.
    const bool loop = size > 0 && (data[size - 1] & 1) != 0;
    if (const auto stream = plat::audio::Stream::Open(path, loop, ringLock, &error)) {
        // A few rings' worth: enough to wrap a short looping file, bounded for a long one.
        for (int round = 0; round < 4 && !stream->Finished(); ++round) {
            sink = sink + Drain(*stream, ringLock);
            stream->Fill();
        }
        stream->Seek(stream->Format().Frames / 2);
        sink = sink + Drain(*stream, ringLock);
        stream->Seek(stream->Format().Frames);
        sink = sink + Drain(*stream, ringLock);
    }

    static const bool captured = [] {
        plat::audio::UseCaptureDevice(2, 48000);
        return true;
    }();
    (void)captured;
    PlayThroughTheSoundLayer(path, (size & 2) != 0);
    return 0;
}
