// The sound decoder on arbitrary files (Ogg Vorbis, WAV, FLAC and whatever else libsndfile
// takes for one): loaded whole as effects are, and streamed as music is, with the mixer's side
// consuming the ring, a loop over the end and a seek.
#include "FuzzSupport.h"

#include "plat/audio_decode.h"

#include <mutex>

namespace {

// Reads every frame the ring offers, as the mixer would.
float Drain(plat::audio::Stream& stream, std::mutex& ringLock) {
    std::lock_guard ring(ringLock);
    const float* frames = nullptr;
    float sum = 0;
    for (std::size_t n; (n = stream.Readable(&frames)) > 0;) {
        for (std::size_t i = 0; i < n * static_cast<std::size_t>(stream.Format().Channels); ++i)
            sum += frames[i];
        stream.Consume(n);
    }
    return sum;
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
    for (const bool loop : {false, true}) {
        const auto stream = plat::audio::Stream::Open(path, loop, ringLock, &error);
        if (!stream) continue;
        // A few rings' worth: enough to wrap a short looping file, bounded for a long one.
        for (int round = 0; round < 4 && !stream->Finished(); ++round) {
            sink = sink + Drain(*stream, ringLock);
            stream->Fill();
        }
        stream->Seek(stream->Format().Frames / 2);
        sink = sink + Drain(*stream, ringLock);
        stream->Seek(stream->Format().Frames + 1000);
        sink = sink + Drain(*stream, ringLock);
    }
    return 0;
}
