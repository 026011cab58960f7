#include "host/sound_capture.h"

#include <SDL.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "host/sdl_audio.h"
#include "host/sound_library_messages.h"

namespace host {

std::mutex& sdl_audio_lock() {
    static std::mutex lock;
    return lock;
}

void sdl_audio_quit() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_TLSCleanup();
}

SoundCapture::~SoundCapture() { Close(); }

int SoundCapture::DeviceCount() {
    std::lock_guard g(sdl_audio_lock());
    route_sound_library_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    const int n = SDL_GetNumAudioDevices(1);
    sdl_audio_quit();
    return n < 0 ? 0 : n;
}

bool SoundCapture::Open(int deviceIndex, int rate, int channels, std::string& error) {
    Close();
    if (channels < 1 || channels > 8 || rate <= 0) {
        error = "bad capture format";
        return false;
    }
    std::lock_guard g(sdl_audio_lock());
    route_sound_library_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        SDL_TLSCleanup();
        return false;
    }
    subsystem_ = true;
    const char* name = nullptr;
    if (deviceIndex >= 0 && deviceIndex < SDL_GetNumAudioDevices(1)) name = SDL_GetAudioDeviceName(deviceIndex, 1);
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 4096;
    want.callback = nullptr;  // queued: SDL_DequeueAudio
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        sdl_audio_quit();
        subsystem_ = false;
        return false;
    }
    channels_ = channels;
    rate_ = rate;
    return true;
}

void SoundCapture::Start() {
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SoundCapture::Reset() {
    if (!device_) return;
    SDL_PauseAudioDevice(device_, 1);
    SDL_ClearQueuedAudio(device_);
}

void SoundCapture::Close() {
    std::lock_guard g(sdl_audio_lock());
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) {
        sdl_audio_quit();
    }
    subsystem_ = false;
}

std::size_t SoundCapture::Read(std::uint8_t* out, std::size_t bytes, unsigned timeoutMs) {
    if (!device_ || channels_ <= 0) return 0;
    const std::size_t samples = bytes / 3;
    std::vector<std::uint8_t> raw(samples * 4);
    std::size_t got = 0;  // bytes of 32-bit samples
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got < raw.size()) {
        got += SDL_DequeueAudio(device_, raw.data() + got, static_cast<Uint32>(raw.size() - got));
        if (got >= raw.size() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::size_t whole = got / 4;
    for (std::size_t i = 0; i < whole; ++i) {
        std::int32_t s;
        SDL_memcpy(&s, &raw[4 * i], 4);
        const auto u = static_cast<std::uint32_t>(s);
        out[3 * i] = static_cast<std::uint8_t>(u >> 8);
        out[3 * i + 1] = static_cast<std::uint8_t>(u >> 16);
        out[3 * i + 2] = static_cast<std::uint8_t>(u >> 24);
    }
    return whole * 3;
}

}  // namespace host
