// Decoding for the audio library. The game's files are stored under names ending in ".mvx",
// so the format is found from the content: an Ogg Vorbis file (the game's own sounds) goes to
// libvorbisfile, which decodes it a little faster than libsndfile's Ogg reader and opens it in
// a third of the time (a stream then moves to FFmpeg's faster decoder, audio_decode_av.cpp);
// libsndfile reads every other format (WAV, FLAC, Ogg Opus, ...). Streams keep a ring of a third
// of a second ahead of the mixer, so a decode thread that wakes every few milliseconds keeps
// them from running dry; they are decoded straight into the ring.
#include "plat/audio_decode.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

namespace plat::audio {

namespace {

constexpr std::size_t kRingFrames = 16384;
constexpr std::size_t kReadFrames = 4096;
// Gaps in an Ogg Vorbis file's data one read passes over before it counts as the end: each
// skips some of the file, so a damaged file still ends soon.
constexpr int kMostHoles = 64;

std::string FormatError(const PcmFormat& format) {
    if (format.Channels < 1 || format.Channels > 2 || format.Rate <= 0)
        return std::to_string(format.Channels) + " channels at " + std::to_string(format.Rate) +
               " Hz (only mono and stereo are played)";
    if (format.Frames <= 0) return "contains no sound";
    return {};
}

class SndfileDecoder final : public Decoder {
public:
    explicit SndfileDecoder(SNDFILE* file) : file_(file) {}
    ~SndfileDecoder() override { sf_close(file_); }
    SndfileDecoder(const SndfileDecoder&) = delete;
    SndfileDecoder& operator=(const SndfileDecoder&) = delete;

    std::size_t Read(float* to, std::size_t frames) override {
        return static_cast<std::size_t>(
            std::max<sf_count_t>(sf_readf_float(file_, to, static_cast<sf_count_t>(frames)), 0));
    }
    bool Seek(std::int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) >= 0; }

private:
    SNDFILE* file_;
};

class VorbisDecoder final : public Decoder {
public:
    VorbisDecoder() = default;
    ~VorbisDecoder() override {
        if (open_) ov_clear(&file_); // closes the file too
    }
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // False with the reason; *notVorbis when the Ogg file holds something else.
    bool Open(std::FILE* file, PcmFormat* format, std::string* error, bool* notVorbis) {
        const int result = ov_open_callbacks(file, &file_, nullptr, 0, OV_CALLBACKS_DEFAULT);
        if (result != 0) {
            *notVorbis = result == OV_ENOTVORBIS;
            *error = "not a readable Ogg Vorbis file (error " + std::to_string(result) + ")";
            return false; // the file stays the caller's
        }
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        channels_ = info ? info->channels : 0;
        rate_ = info ? static_cast<int>(info->rate) : 0;
        *format = {channels_, rate_, std::max<ogg_int64_t>(ov_pcm_total(&file_, -1), 0)};
        *error = FormatError(*format);
        return error->empty();
    }

    bool IsOpen() const { return open_; }
    bool IsVorbis() const override { return true; }

    std::size_t Read(float* to, std::size_t frames) override {
        std::size_t done = 0;
        for (int holes = 0; done < frames && !ended_;) {
            float** pcm = nullptr;
            int link = 0;
            const long got = ov_read_float(
                &file_, &pcm, static_cast<int>(std::min<std::size_t>(frames - done, INT_MAX)), &link);
            if (got == OV_HOLE && ++holes < kMostHoles) continue;
            const vorbis_info* info = got > 0 ? ov_info(&file_, link) : nullptr;
            // The end, a fault, or a chained part in another format: the sound ends there.
            if (!info || info->channels != channels_ || info->rate != rate_) {
                ended_ = true;
                break;
            }
            float* out = to + done * static_cast<std::size_t>(channels_);
            if (channels_ == 2) {
                for (long f = 0; f < got; ++f) {
                    out[2 * f] = pcm[0][f];
                    out[2 * f + 1] = pcm[1][f];
                }
            } else {
                std::memcpy(out, pcm[0], static_cast<std::size_t>(got) * sizeof(float));
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    bool Seek(std::int64_t frame) override {
        ended_ = ov_pcm_seek(&file_, frame) != 0;
        return !ended_;
    }

private:
    OggVorbis_File file_{};
    bool open_ = false;
    bool ended_ = false;
    int channels_ = 0, rate_ = 0;
};

std::unique_ptr<Decoder> OpenSndfile(const std::string& path, PcmFormat* format, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = sf_strerror(nullptr);
        return nullptr;
    }
    *format = {info.channels, info.samplerate, info.frames};
    *error = FormatError(*format);
    if (!error->empty()) {
        sf_close(file);
        return nullptr;
    }
    return std::make_unique<SndfileDecoder>(file);
}

} // namespace

std::unique_ptr<Decoder> Decoder::Open(const std::string& path, PcmFormat* format, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return OpenSndfile(path, format, error); // which names the reason as for any file
    char magic[4] = {};
    const bool ogg =
        std::fread(magic, 1, sizeof magic, file) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
    if (ogg && std::fseek(file, 0, SEEK_SET) == 0) {
        auto vorbis = std::make_unique<VorbisDecoder>();
        bool notVorbis = false;
        if (vorbis->Open(file, format, error, &notVorbis)) return vorbis;
        if (!notVorbis) {
            if (!vorbis->IsOpen()) std::fclose(file);
            return nullptr;
        }
    }
    std::fclose(file);
    return OpenSndfile(path, format, error);
}

bool ShortSound(const std::string& path, double seconds) {
    PcmFormat format;
    std::string error;
    return Decoder::Open(path, &format, &error) && format.Frames <= seconds * format.Rate;
}

bool LoadWhole(const std::string& path, PcmFormat* format, std::vector<float>* frames, std::string* error) {
    const std::unique_ptr<Decoder> decoder = Decoder::Open(path, format, error);
    if (!decoder) return false;
    // Read in pieces up to the end rather than trusting the header's frame count: a damaged file
    // ends where decoding stops, and what came before it still plays.
    const std::size_t channels = static_cast<std::size_t>(format->Channels);
    frames->clear();
    for (;;) {
        std::size_t at = frames->size();
        frames->resize(at + kReadFrames * channels);
        const std::size_t got = decoder->Read(frames->data() + at, kReadFrames);
        frames->resize(at + got * channels);
        if (got < kReadFrames) break;
    }
    format->Frames = static_cast<std::int64_t>(frames->size() / channels);
    return true;
}

std::shared_ptr<Stream> Stream::Open(const std::string& path, bool loop, std::mutex& ringLock,
                                     std::string* error) {
    PcmFormat format;
    std::unique_ptr<Decoder> decoder = Decoder::Open(path, &format, error);
    if (!decoder) return nullptr;
    return std::shared_ptr<Stream>(new Stream(std::move(decoder), path, format, loop, ringLock));
}

Stream::Stream(std::unique_ptr<Decoder> decoder, const std::string& path, const PcmFormat& format, bool loop,
               std::mutex& ringLock)
    : path_(path), format_(format), loop_(loop), decoder_(std::move(decoder)), ringLock_(ringLock),
      ring_(kRingFrames * format.Channels), capacity_(kRingFrames) {}

Stream::~Stream() = default;

void Stream::Fill() {
    std::lock_guard file(fileLock_);
    if (!replaced_ && decoder_->IsVorbis()) {
        // Here, on the decode thread: FFmpeg's open costs more than libvorbisfile's.
        replaced_ = true;
        if (auto faster = OpenFastVorbis(path_, format_, decodedTo_)) {
            decoder_ = std::move(faster);
            seekTo_ = -1; // it starts where the stream is
        }
    }
    if (seekTo_ >= 0) {
        const bool ok = decoder_->Seek(seekTo_);
        seekTo_ = -1;
        if (!ok) {
            std::lock_guard ring(ringLock_);
            endOfData_ = true;
            return;
        }
    }
    FillLocked();
}

// Seeking the file is left to the next fill too: the caller (starting music again, say) does not
// wait for it, and the mixer finds the stream dry until then.
void Stream::Seek(std::int64_t frame) {
    std::lock_guard file(fileLock_);
    seekTo_ = frame;
    decodedTo_ = frame;
    {
        std::lock_guard ring(ringLock_);
        readIndex_ = count_ = 0;
        endOfData_ = false;
        started_ = false;
        position_ = frame;
    }
    wrapped_ = false;
}

// Decodes into the ring's free part outside the ring lock: the mixer reads only the frames
// handed over, never waits for decoding, and gives space back only by consuming.
void Stream::FillLocked() {
    const auto channels = static_cast<std::size_t>(format_.Channels);
    for (;;) {
        std::size_t write, space;
        {
            std::lock_guard ring(ringLock_);
            if (endOfData_) return;
            write = (readIndex_ + count_) % capacity_;
            space = std::min(capacity_ - count_, capacity_ - write); // in one piece
        }
        if (space == 0) return;
        const std::size_t want = std::min(space, kReadFrames);
        const std::size_t got = decoder_->Read(ring_.data() + write * channels, want);
        decodedTo_ += static_cast<std::int64_t>(got);
        bool ended = false;
        if (got < want) {
            // A looping file starts again; one that gives nothing even right after the wrap
            // (or cannot seek) ends, so a damaged file never keeps this loop busy.
            decodedTo_ = 0;
            if (loop_ && (got > 0 || !wrapped_) && decoder_->Seek(0))
                wrapped_ = true;
            else
                ended = true;
        } else {
            wrapped_ = false;
        }
        std::lock_guard ring(ringLock_);
        count_ += got;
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
