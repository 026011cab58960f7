#include "host/sound_output.h"

#include <SDL.h>

#include "host/sdl_audio.h"
#include "host/sound_library_messages.h"

namespace host {

namespace {

// SDL takes the queue in pieces of this many frames: about 15 ms, so that
// the queue drains smoothly at every rate.
Uint16 device_frames(int rate) {
    int frames = 16;
    while (frames < 4096 && frames * 2 <= rate / 64) frames *= 2;
    return static_cast<Uint16>(frames);
}

}  // namespace

SoundOutput::~SoundOutput() { Close(); }

bool SoundOutput::Open(int rate, int channels, OpenFailure& failure, std::string& error) {
    Close();
    failure = OpenFailure::None;
    std::lock_guard g(sdl_audio_lock());
    route_sound_library_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = OpenFailure::Start;
        error = SDL_GetError();
        SDL_TLSCleanup();
        return false;
    }
    subsystem_ = true;
    if (channels < 1 || channels > 8 || rate <= 0) {
        failure = OpenFailure::Format;
        error = "bad output format";
    } else {
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        want.samples = device_frames(rate);
        want.callback = nullptr;  // queued: SDL_QueueAudio
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to what the device takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            failure = OpenFailure::Device;
            error = SDL_GetError();
        } else if (have.freq != rate || have.channels != channels || have.format != AUDIO_S16SYS) {
            failure = OpenFailure::Format;
            error = "the device refused the format";
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }
    if (device_ == 0) {
        sdl_audio_quit();
        subsystem_ = false;
        return false;
    }
    rate_ = rate;
    channels_ = channels;
    return true;
}

void SoundOutput::Close() {
    std::lock_guard g(sdl_audio_lock());
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) {
        sdl_audio_quit();
    }
    subsystem_ = false;
    rate_ = channels_ = 0;
}

void SoundOutput::Play() {
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SoundOutput::Pause() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
}

void SoundOutput::Clear() {
    if (device_) SDL_ClearQueuedAudio(device_);
}

bool SoundOutput::Queue(const void* data, std::uint32_t bytes, std::string& error) {
    if (!device_) {
        error = "the output is closed";
        return false;
    }
    if (SDL_QueueAudio(device_, data, bytes) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

std::uint32_t SoundOutput::QueuedBytes() const { return device_ ? SDL_GetQueuedAudioSize(device_) : 0; }

}  // namespace host
