// The outputs the audio library mixes to, one small interface with a driver each: SDL audio,
// the null device (takes the mix in real time and drops it) and the capture device (mixes only
// when a test asks). Internal to the audio library.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace plat::audio {

class Mixer;

struct DeviceFormat {
    int Channels = 2;
    int Rate = 48000;
};

class Device {
public:
    virtual ~Device() = default;
    virtual DeviceFormat Native() const = 0; // the device's own layout, before Open
    // Opens the output for wanted channels; the format it got, or nothing with the reason.
    virtual std::optional<DeviceFormat> Open(DeviceFormat wanted, std::string* error) = 0;
    // Starts pulling from mixer, from the device's own thread. After Stop (and in the destructor)
    // no pull runs any more, so the mixer may go.
    virtual void Start(Mixer& mixer) = 0;
    virtual void Stop() = 0;
    virtual bool IsCapture() const { return false; }
};

// SDL audio, or nullptr with the reason when SDL's audio cannot start.
std::unique_ptr<Device> MakeSdlDevice(std::string* error);
std::unique_ptr<Device> MakeNullDevice();
std::unique_ptr<Device> MakeCaptureDevice(DeviceFormat format);

// Runs work every period on a thread of its own until destroyed.
class PeriodicThread {
public:
    PeriodicThread(std::chrono::milliseconds period, std::function<void()> work);
    ~PeriodicThread();
    PeriodicThread(const PeriodicThread&) = delete;
    PeriodicThread& operator=(const PeriodicThread&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace plat::audio
