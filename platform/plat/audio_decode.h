// Sound files into float frames, the format found from the content (Ogg Vorbis through
// libvorbisfile, everything else through libsndfile): samples are read whole, streams are
// decoded ahead into a ring that the mixer reads from. Internal to the audio library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::audio {

// Interleaved float frames of one or two channels.
struct PcmFormat {
    int Channels = 0; // 0 for a sound that could not be read
    int Rate = 0;
    std::int64_t Frames = 0;
};

// One open file, read in order from a frame it was moved to.
class Decoder {
public:
    // The open file with its format, or nullptr with the reason. Only mono and stereo are played.
    static std::unique_ptr<Decoder> Open(const std::string& path, PcmFormat* format, std::string* error);
    virtual ~Decoder() = default;
    // Up to frames interleaved frames; fewer only where the data ends or cannot be decoded further.
    virtual std::size_t Read(float* to, std::size_t frames) = 0;
    virtual bool Seek(std::int64_t frame) = 0;
    virtual bool IsVorbis() const { return false; } // libvorbisfile's, which a stream replaces
};

// FFmpeg's decoder of the Ogg Vorbis file with the given format (as libvorbisfile found it), at
// frame at; nullptr when it does not take the file so.
std::unique_ptr<Decoder> OpenFastVorbis(const std::string& path, const PcmFormat& format, std::int64_t at);

// True for a readable file of at most seconds of sound; only its header is read.
bool ShortSound(const std::string& path, double seconds);

// Reads the whole file. False (with the reason) when it cannot be read.
bool LoadWhole(const std::string& path, PcmFormat* format, std::vector<float>* frames, std::string* error);

// A file decoded ahead into a ring. The decoder side holds the stream's file lock: Fill (the
// decode thread's) reads the file, taking the ring lock (the mixer's) only to hand over decoded
// frames; Seek (the caller's) only drops the ring and says where the next fill starts. The
// mixer side runs with the ring lock held and never waits for the file.
class Stream {
public:
    // The open stream, or nullptr with the reason. It decodes nothing yet: the decode thread
    // fills its ring, and until then the mixer finds it dry and waits at its first frame.
    static std::shared_ptr<Stream> Open(const std::string& path, bool loop, std::mutex& ringLock,
                                        std::string* error);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    const PcmFormat& Format() const { return format_; }

    // Decoder side.
    void Fill();                   // decodes until the ring is full or the file has ended
    void Seek(std::int64_t frame); // drops the ring; the next fill continues at frame

    // Mixer side, ring lock held.
    std::size_t Readable(const float** frames) const; // frames in one piece at the read head
    void Consume(std::size_t frames);
    bool Finished() const { return count_ == 0 && endOfData_; }
    bool AtStart() const { return !started_ && position_ == 0; }
    std::int64_t Position() const { return position_; } // frame of the read head

private:
    Stream(std::unique_ptr<Decoder> decoder, const std::string& path, const PcmFormat& format, bool loop,
           std::mutex& ringLock);
    void FillLocked(); // until the ring is full or the file has ended

    const std::string path_;
    PcmFormat format_;
    bool loop_;
    std::mutex fileLock_;              // guards the decoder's side
    std::unique_ptr<Decoder> decoder_; // an Ogg Vorbis file's moves to FFmpeg's at the first fill
    bool replaced_ = false;            // that was tried
    std::int64_t decodedTo_ = 0;       // the file's frame that the decoder gives next
    std::int64_t seekTo_ = -1;         // where the next fill moves the decoder first
    bool wrapped_ = false;             // the last read ended at the end of a looping file

    // The ring lock guards everything below, but for the ring's free part: the decoder fills that
    // under the file lock alone and hands the frames over under the ring lock.
    std::mutex& ringLock_;
    std::vector<float> ring_;
    std::size_t capacity_; // frames
    std::size_t readIndex_ = 0;
    std::size_t count_ = 0;
    bool endOfData_ = false; // no frame follows those in the ring
    bool started_ = false;   // frames were consumed since the last seek
    std::int64_t position_ = 0;
};

} // namespace plat::audio
