// The SDL audio output. SDL picks the driver (SDL_AUDIODRIVER is respected) and converts our
// float frames to whatever the device takes; its callback is a thin adapter that only pulls
// the mixer.
#include "plat/audio_device.h"
#include "plat/audio_mixer.h"

#include <SDL.h>

namespace plat::audio {

namespace {

constexpr Uint16 kCallbackFrames = 1024;

class SdlDevice : public Device {
public:
    ~SdlDevice() override {
        Stop();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    DeviceFormat Native() const override {
        SDL_AudioSpec spec{};
        if (SDL_GetDefaultAudioInfo(nullptr, &spec, 0) == 0 || SDL_GetAudioDeviceSpec(0, 0, &spec) == 0) {
            DeviceFormat format;
            if (spec.channels > 0) format.Channels = spec.channels;
            if (spec.freq > 0) format.Rate = spec.freq;
            return format;
        }
        return {};
    }

    std::optional<DeviceFormat> Open(DeviceFormat wanted, std::string* error) override {
        SDL_AudioSpec want{};
        want.freq = wanted.Rate;
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(wanted.Channels);
        want.samples = kCallbackFrames;
        want.callback = &SdlDevice::Pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Opened paused: the mixer does not exist until the rate is known.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            *error = SDL_GetError();
            return std::nullopt;
        }
        channels_ = have.channels;
        return DeviceFormat{have.channels, have.freq};
    }

    void Start(Mixer& mixer) override {
        mixer_ = &mixer;
        SDL_PauseAudioDevice(device_, 0);
    }

    void Stop() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_); // waits for a running callback
        device_ = 0;
        mixer_ = nullptr;
    }

private:
    static void SDLCALL Pull(void* self, Uint8* stream, int bytes) {
        auto* device = static_cast<SdlDevice*>(self);
        device->mixer_->Mix(reinterpret_cast<float*>(stream),
                            static_cast<std::size_t>(bytes) / (sizeof(float) * device->channels_));
    }

    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    Mixer* mixer_ = nullptr;
};

} // namespace

std::unique_ptr<Device> MakeSdlDevice(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlDevice>();
}

} // namespace plat::audio
