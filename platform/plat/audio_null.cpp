// The outputs without sound hardware. The null device pulls the mix at the pace of a real one,
// so positions advance and one-shot sounds end as they would; the capture device never pulls
// by itself and leaves the pace to the test (see RenderCapture).
#include "plat/audio_device.h"
#include "plat/audio_mixer.h"

#include <algorithm>
#include <vector>

namespace plat::audio {

// Calls work on its own thread, first after one full period. The wait starts again when work
// returns, so the time work takes adds to the period and callers can't count calls to tell time.
// The mutex is released only during the wait, so work runs with it held.
PeriodicThread::PeriodicThread(std::chrono::milliseconds period, std::function<void()> work) {
    thread_ = std::thread([this, period, work = std::move(work)] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, period, [this] { return stop_; }))
            work();
    });
}

// Blocks until a call of work in progress returns, so work must never destroy its own
// PeriodicThread.
PeriodicThread::~PeriodicThread() {
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // check of stop_ and its wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

namespace {

constexpr std::chrono::milliseconds kNullPeriod{10};
constexpr std::int64_t kNullBlockFrames = 1024;

class NullDevice : public Device {
public:
    ~NullDevice() override { Stop(); }
    DeviceFormat Native() const override { return {}; }
    std::optional<DeviceFormat> Open(DeviceFormat wanted, std::string*) override {
        format_ = {wanted.Channels, Native().Rate};
        return format_;
    }
    void Start(Mixer& mixer) override {
        auto start = std::chrono::steady_clock::now();
        // Needs the channel count that Open stored. One block is enough, as the pull below never
        // asks for more at once.
        buffer_.resize(kNullBlockFrames * format_.Channels);
        mixed_ = 0;
        puller_ = std::make_unique<PeriodicThread>(kNullPeriod, [this, &mixer, start] {
            auto elapsed = std::chrono::steady_clock::now() - start;
            // Counted from the start, not the last wake, so late wakes lose no frames: at 48000
            // Hz, 50 ms after the start with nothing mixed, 2400 are due, pulled as 1024, 1024 and
            // 352.
            std::int64_t due = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() *
                               format_.Rate / 1000000;
            while (mixed_ < due) {
                std::int64_t n = std::min(kNullBlockFrames, due - mixed_);
                mixer.Mix(buffer_.data(), static_cast<std::size_t>(n));
                mixed_ += n;
            }
        });
    }
    // Joins the pulling thread, so the mixer isn't used after this returns; repeating it is
    // harmless.
    void Stop() override { puller_.reset(); }

private:
    DeviceFormat format_;
    std::vector<float> buffer_;
    std::int64_t mixed_ = 0;
    std::unique_ptr<PeriodicThread> puller_;
};

class CaptureDevice : public Device {
public:
    explicit CaptureDevice(DeviceFormat format) : format_(format) {}
    DeviceFormat Native() const override { return format_; }
    std::optional<DeviceFormat> Open(DeviceFormat wanted, std::string*) override {
        return DeviceFormat{wanted.Channels, format_.Rate};
    }
    void Start(Mixer&) override {}
    void Stop() override {}
    bool IsCapture() const override { return true; }

private:
    DeviceFormat format_;
};

} // namespace

std::unique_ptr<Device> MakeNullDevice() {
    return std::make_unique<NullDevice>();
}
std::unique_ptr<Device> MakeCaptureDevice(DeviceFormat format) {
    return std::make_unique<CaptureDevice>(format);
}

} // namespace plat::audio
