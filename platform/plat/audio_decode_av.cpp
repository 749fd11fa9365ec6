// The streams' Ogg Vorbis decoder: FFmpeg's (libavformat reads the Ogg pages, libavcodec decodes),
// which takes about half the time of libvorbis for the same samples. Opening it costs more than
// libvorbisfile's open, so a stream is opened (and checked) with libvorbisfile on the caller's
// thread and moves to this decoder on the decode thread, at its first fill.
#include "plat/audio_decode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>

namespace plat::audio {

namespace {

// Packets or frames in a row that do not decode before the data counts as ended: each one
// passes over some of the file, so a damaged file still ends soon.
constexpr int kMostErrors = 64;

class AvVorbisDecoder final : public Decoder {
public:
    AvVorbisDecoder() = default;
    ~AvVorbisDecoder() override { Close(); }
    AvVorbisDecoder(const AvVorbisDecoder&) = delete;
    AvVorbisDecoder& operator=(const AvVorbisDecoder&) = delete;

    // False unless the file is Ogg Vorbis of exactly the expected channels and rate.
    bool Open(const std::string& path, const PcmFormat& expected) {
        path_ = path;
        frames_ = expected.Frames;
        channels_ = expected.Channels;
        rate_ = expected.Rate;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return false;
        // "file:" so that no part of the name is taken for another protocol.
        if (avformat_open_input(&format_, ("file:" + path).c_str(), av_find_input_format("ogg"), nullptr) < 0)
            return false;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream_ < 0) return false;
        const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
        if (parameters->codec_id != AV_CODEC_ID_VORBIS ||
            parameters->ch_layout.nb_channels != expected.Channels ||
            parameters->sample_rate != expected.Rate)
            return false;
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_VORBIS);
        codec_ = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!codec_ || avcodec_parameters_to_context(codec_, parameters) < 0) return false;
        codec_->thread_count = 1;
        timeBase_ = format_->streams[stream_]->time_base;
        codec_->pkt_timebase = timeBase_;
        ready_ = avcodec_open2(codec_, codec, nullptr) == 0 && codec_->sample_fmt == AV_SAMPLE_FMT_FLTP;
        return ready_;
    }

    std::size_t Read(float* to, std::size_t frames) override {
        std::size_t done = 0;
        for (int errors = 0; done < frames && !ended_;) {
            if (have_) {
                // The header's length ends the sound: the last page's own trim is not applied here.
                const auto n = static_cast<std::size_t>(std::max<std::int64_t>(
                    std::min<std::int64_t>({frame_->nb_samples - offset_,
                                            static_cast<std::int64_t>(frames - done), frames_ - next_}),
                    0));
                if (n == 0) {
                    ended_ = next_ >= frames_;
                    Drop();
                    continue;
                }
                const auto* left = reinterpret_cast<const float*>(frame_->extended_data[0]) + offset_;
                float* out = to + done * static_cast<std::size_t>(channels_);
                if (channels_ == 2) {
                    const auto* right = reinterpret_cast<const float*>(frame_->extended_data[1]) + offset_;
                    for (std::size_t f = 0; f < n; ++f) {
                        out[2 * f] = left[f];
                        out[2 * f + 1] = right[f];
                    }
                } else {
                    std::copy(left, left + n, out);
                }
                offset_ += static_cast<int>(n);
                next_ += static_cast<std::int64_t>(n);
                done += n;
                if (offset_ >= frame_->nb_samples) Drop();
                continue;
            }
            const int received = avcodec_receive_frame(codec_, frame_);
            if (received == 0) {
                errors = 0;
                Take();
                continue;
            }
            if (received == AVERROR_EOF || flushed_) {
                ended_ = true;
                break;
            }
            if (received != AVERROR(EAGAIN)) {
                ended_ = ++errors >= kMostErrors;
                continue;
            }
            if (av_read_frame(format_, packet_) < 0) {
                avcodec_send_packet(codec_, nullptr); // the decoder gives what it still holds
                flushed_ = true;
                continue;
            }
            if (packet_->stream_index == stream_ && avcodec_send_packet(codec_, packet_) < 0)
                ended_ = ++errors >= kMostErrors;
            av_packet_unref(packet_);
        }
        return done;
    }

    bool Seek(std::int64_t frame) override {
        Drop();
        if (changed_) {
            // The decoder took on a later part's format: it starts again from the file.
            Close();
            changed_ = false;
            Open(path_, {channels_, rate_, frames_});
        }
        if (!ready_) {
            ended_ = true;
            return false;
        }
        flushed_ = false;
        ended_ = av_seek_frame(format_, stream_, av_rescale_q(frame, AVRational{1, rate_}, timeBase_),
                               AVSEEK_FLAG_BACKWARD) < 0;
        avcodec_flush_buffers(codec_);
        next_ = frame;
        skipTo_ = frame;
        return !ended_;
    }

private:
    // A decoded frame becomes the one to give from; after a seek, frames before the one asked
    // for are passed over by their time stamps.
    void Take() {
        have_ = true;
        offset_ = 0;
        if (frame_->ch_layout.nb_channels != channels_ || frame_->sample_rate != rate_ ||
            frame_->format != AV_SAMPLE_FMT_FLTP) {
            ended_ = changed_ = true; // a chained part in another format: the sound ends there
            Drop();
            return;
        }
        if (skipTo_ < 0) return;
        if (frame_->best_effort_timestamp == AV_NOPTS_VALUE) {
            skipTo_ = -1; // no time: it is taken for the frame asked for
            return;
        }
        const std::int64_t at = av_rescale_q(frame_->best_effort_timestamp, timeBase_, AVRational{1, rate_});
        if (at + frame_->nb_samples <= skipTo_) {
            Drop();
            return;
        }
        offset_ = static_cast<int>(std::max<std::int64_t>(skipTo_ - at, 0));
        next_ = at + offset_;
        skipTo_ = -1;
    }

    void Drop() {
        have_ = false;
        if (frame_) av_frame_unref(frame_);
    }

    void Close() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        have_ = false;
        ready_ = false;
    }

    std::string path_;
    bool ready_ = false; // opened whole
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    int channels_ = 0, rate_ = 0;
    AVRational timeBase_{1, 1};
    std::int64_t frames_ = 0; // the length the header gives
    bool have_ = false;       // frame_ holds samples from offset_ on
    int offset_ = 0;
    std::int64_t next_ = 0;   // the file's frame that the next one given is
    std::int64_t skipTo_ = 0; // after a seek (and at the start), the frame asked for; -1 once reached
    bool flushed_ = false;    // the file's data has all gone to the decoder
    bool ended_ = false;
    bool changed_ = false; // a chained part in another format reached the decoder
};

} // namespace

std::unique_ptr<Decoder> OpenFastVorbis(const std::string& path, const PcmFormat& format, std::int64_t at) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET); // a damaged file is the caller's to name, once
        return true;
    }();
    (void)quiet;
    auto decoder = std::make_unique<AvVorbisDecoder>();
    if (!decoder->Open(path, format)) return nullptr;
    if (at != 0 && !decoder->Seek(at)) return nullptr;
    return decoder;
}

} // namespace plat::audio
