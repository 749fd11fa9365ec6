// Decoding for the audio library. The game's files are stored under names ending in ".mvx",
// so libsndfile must find the format from the header; it also does the Ogg Vorbis and FLAC
// decoding. Streams keep a ring of a third of a second ahead of the mixer, so a decode thread
// that wakes every few milliseconds keeps them from running dry.
#include "plat/audio_decode.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>

namespace plat::audio {

namespace {

constexpr std::size_t kRingFrames = 16384;
constexpr std::size_t kReadFrames = 4096;

// The open file, or nullptr with the reason. Only mono and stereo files are mixed.
SNDFILE* OpenFile(const std::string& path, PcmFormat* format, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        *error = std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) +
                 " Hz (only mono and stereo are played)";
        sf_close(file);
        return nullptr;
    }
    if (info.frames <= 0) {
        *error = "contains no sound";
        sf_close(file);
        return nullptr;
    }
    *format = {info.channels, info.samplerate, info.frames};
    return file;
}

} // namespace

bool ShortSound(const std::string& path, double seconds) {
    PcmFormat format;
    std::string error;
    SNDFILE* file = OpenFile(path, &format, &error);
    if (!file) return false;
    sf_close(file);
    return format.Frames <= seconds * format.Rate;
}

bool LoadWhole(const std::string& path, PcmFormat* format, std::vector<float>* frames, std::string* error) {
    SNDFILE* file = OpenFile(path, format, error);
    if (!file) return false;
    // Read in pieces up to the end rather than trusting the header's frame count: a damaged file
    // ends where decoding stops, and what came before it still plays.
    const std::size_t channels = static_cast<std::size_t>(format->Channels);
    frames->clear();
    for (;;) {
        std::size_t at = frames->size();
        frames->resize(at + kReadFrames * channels);
        sf_count_t got = std::max<sf_count_t>(sf_readf_float(file, frames->data() + at, kReadFrames), 0);
        frames->resize(at + static_cast<std::size_t>(got) * channels);
        if (got < static_cast<sf_count_t>(kReadFrames)) break;
    }
    sf_close(file);
    format->Frames = static_cast<std::int64_t>(frames->size() / channels);
    return true;
}

std::shared_ptr<Stream> Stream::Open(const std::string& path, bool loop, std::mutex& ringLock,
                                     std::string* error) {
    PcmFormat format;
    SNDFILE* file = OpenFile(path, &format, error);
    if (!file) return nullptr;
    std::shared_ptr<Stream> stream(new Stream(file, format, loop, ringLock));
    // One piece now, so the stream can start at once; the decode thread fills the rest, and the
    // caller (a scene change, say) does not wait for a whole ring of decoding.
    std::lock_guard lock(stream->fileLock_);
    stream->FillLocked(kReadFrames);
    return stream;
}

Stream::Stream(SNDFILE* file, const PcmFormat& format, bool loop, std::mutex& ringLock)
    : file_(file), format_(format), loop_(loop), decoded_(kReadFrames * format.Channels), ringLock_(ringLock),
      ring_(kRingFrames * format.Channels), capacity_(kRingFrames) {}

Stream::~Stream() {
    sf_close(file_);
}

void Stream::Fill() {
    std::lock_guard file(fileLock_);
    FillLocked();
}

void Stream::Seek(std::int64_t frame) {
    std::lock_guard file(fileLock_);
    bool ok = sf_seek(file_, frame, SEEK_SET) >= 0;
    {
        std::lock_guard ring(ringLock_);
        readIndex_ = count_ = 0;
        endOfData_ = !ok;
        started_ = false;
        position_ = frame;
    }
    wrapped_ = false;
    FillLocked();
}

void Stream::FillLocked(std::size_t limit) {
    const int channels = format_.Channels;
    for (std::size_t filled = 0; filled < limit;) {
        std::size_t space;
        {
            std::lock_guard ring(ringLock_);
            if (endOfData_) return;
            space = capacity_ - count_;
        }
        if (space == 0) return;
        // Decoding happens outside the ring lock: the mixer must not wait for it.
        sf_count_t want = static_cast<sf_count_t>(std::min(space, kReadFrames));
        sf_count_t got = std::max<sf_count_t>(sf_readf_float(file_, decoded_.data(), want), 0);
        bool ended = false;
        if (got < want) {
            // A looping file starts again; one that gives nothing even right after the wrap
            // (or cannot seek) ends, so a damaged file never keeps this loop busy.
            if (loop_ && (got > 0 || !wrapped_) && sf_seek(file_, 0, SEEK_SET) == 0)
                wrapped_ = true;
            else
                ended = true;
        } else {
            wrapped_ = false;
        }
        std::lock_guard ring(ringLock_);
        std::size_t write = (readIndex_ + count_) % capacity_;
        std::size_t first = std::min(static_cast<std::size_t>(got), capacity_ - write);
        std::memcpy(ring_.data() + write * channels, decoded_.data(), first * channels * sizeof(float));
        std::memcpy(ring_.data(), decoded_.data() + first * channels,
                    (got - first) * channels * sizeof(float));
        count_ += got;
        filled += static_cast<std::size_t>(got);
        if (ended) {
            endOfData_ = true;
            return;
        }
    }
}

std::size_t Stream::Readable(const float** frames) const {
    *frames = ring_.data() + readIndex_ * format_.Channels;
    return std::min(count_, capacity_ - readIndex_);
}

void Stream::Consume(std::size_t frames) {
    readIndex_ = (readIndex_ + frames) % capacity_;
    count_ -= frames;
    started_ = true;
    position_ += static_cast<std::int64_t>(frames);
    if (loop_) position_ %= format_.Frames;
}

} // namespace plat::audio
