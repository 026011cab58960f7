#include "measure/sources/sound/audio_out.h"

#include <cmath>
#include <new>
#include <string>

#include "host/codepage.h"
#include "host/time.h"
#include "platform/base/logger.h"

// --- AudioError

void AudioError::Clear() {
    code = 0;
    systemCode = 0;
    systemText.Empty();
}

void AudioError::Set(int c, int system, const CString& text) {
    code = c;
    systemCode = system;
    systemText = text;
    main_log().Log(0, L"AUDIO ERROR: %s (0x%x - %s)", CString(CodeText(c)), static_cast<unsigned>(system), text);
}

const wchar_t* AudioError::CodeText(int code) {
    switch (code) {
        case 1: return L"Invalid data pointer";
        case 2: return L"Unsupported playback speed";
        case 3: return L"Cannot connect audio device";
        case 4: return L"Cannot set cooperative level";
        case 5: return L"Cannot create audio buffer";
        case 6: return L"Play error";
        default: return L"Unknown";
    }
}

// --- AudioVolume

int AudioVolume::Level() const {
    std::lock_guard g(lock_);
    return level_;
}

void AudioVolume::SetLevel(int level) {
    if (level < kMinLevel || level > kMaxLevel) return;
    std::lock_guard g(lock_);
    level_ = level;
}

bool AudioVolume::IsClipping() const {
    std::lock_guard g(lock_);
    return clipping_;
}

void AudioVolume::SetClipping(bool on) {
    std::lock_guard g(lock_);
    clipping_ = on;
}

AudioVolume& audio_volume() {
    static AudioVolume volume;
    return volume;
}

// --- AudioOut

namespace {

CString sdl_text(const std::string& text) { return CString(host::from_utf8(text).c_str()); }

}  // namespace

AudioOut::~AudioOut() { Close(); }

int AudioOut::RateSteps(double rate, int* steps) {
    int n = 0;
    if (rate > 0.0 && std::isfinite(rate)) {
        while (rate > kMaxRate) {
            rate /= 2.0;
            ++n;
        }
        while (rate < kMinRate) {
            rate *= 2.0;
            --n;
        }
    }
    if (steps != nullptr) *steps = n;
    return static_cast<int>(rate);
}

bool AudioOut::Fail(AudioError& error, int code, int systemCode, const CString& text) {
    error.Set(code, systemCode, text);
    Close();
    return false;
}

bool AudioOut::Open(int sourceRate, double speed, int count, const double* data0, double gain0, const double* data1,
                    double gain1, bool replay, AudioError& error) {
    audio_volume().SetClipping(false);
    Close();
    error.Clear();
    sourceRate_ = sourceRate;
    speed_ = speed;
    replay_ = replay;
    try {
        for (auto [data, gain] : {std::pair{data0, gain0}, std::pair{data1, gain1}}) {
            if (data == nullptr) continue;
            auto ch = std::make_unique<AudioChannel>();
            ch->data = ch->current = data;
            ch->count = ch->inputCount = count;
            ch->gain = gain;
            channels_.push_back(std::move(ch));
        }
        if (channels_.empty()) return Fail(error, 1, 0, CString());

        int n = 0;
        const double rate = sourceRate * (replay && speed > 0.0 ? speed : 1.0);
        if (!std::isfinite(rate)) return Fail(error, 2, 0, CString());
        outputRate_ = RateSteps(rate, &n);
        if (!replay) n = 0;  // a live input outside the range streams at the adjusted rate as it is

        for (auto& ch : channels_) {
            if (n > 0) {
                int out = 0;
                if (!halved_length(count, n, &out)) return Fail(error, 2, 0, CString());
                ch->envelope = std::make_unique<DecayFollower>();
                ch->envelope->Init(sourceRate);
                ch->envelopeOut.assign(static_cast<std::size_t>(count), 0.0);
                ch->decimator = std::make_unique<HalvingChain>();
                ch->decimator->Init(n);
                ch->resampled.assign(static_cast<std::size_t>(count), 0.0);
                // One pass over silence sizes the stages' work areas, so that
                // Feed allocates nothing; silence leaves their delay lines at zero.
                ch->decimator->Process(ch->envelopeOut.data(), count, ch->resampled.data(), out);
                ch->count = out;
                ch->current = ch->resampled.data();
            } else if (n < 0) {
                int out = 0;
                if (!doubled_length(count, -n, &out)) return Fail(error, 2, 0, CString());
                ch->interpolator = std::make_unique<DoublingChain>();
                ch->interpolator->Init(-n);
                ch->resampled.assign(static_cast<std::size_t>(out), 0.0);
                ch->envelopeOut.assign(static_cast<std::size_t>(count), 0.0);
                ch->interpolator->Process(ch->envelopeOut.data(), count, ch->resampled.data(), out);
                ch->envelopeOut.clear();
                ch->envelopeOut.shrink_to_fit();
                ch->count = out;
                ch->current = ch->resampled.data();
            }
        }

        host::SoundOutput::OpenFailure failure{};
        std::string text;
        const int nch = static_cast<int>(channels_.size());
        if (!output_.Open(outputRate_, nch, failure, text))
            return Fail(error, failure == host::SoundOutput::OpenFailure::Format ? 5 : 3, -1, sdl_text(text));

        const std::uint32_t align = 2u * static_cast<std::uint32_t>(nch);
        const std::uint32_t average = static_cast<std::uint32_t>(outputRate_) * align;
        blockBytes_ = static_cast<std::uint32_t>(channels_[0]->count) * align;
        startThreshold_ = average / 8;
        if (startThreshold_ < 2 * blockBytes_) startThreshold_ = 2 * blockBytes_;
        prebufferBytes_ = average + startThreshold_;
        maximumQueue_ = 2 * average + startThreshold_;
        bufferBytes_ = 10 * maximumQueue_;
        pcm_.assign(blockBytes_ / 2, 0);
    } catch (const std::bad_alloc&) {
        return Fail(error, 5, 0, CString(L"out of memory"));
    }
    const int samples = channels_[0]->count;
    main_log().Log(1, L"AUDIO BLOCK DATALEN = %d; BLOCK BUF LEN = %d; SAMPLES PER SECOND = %d; BLOCK TIME = %fms; BUF = %d",
                   samples, static_cast<int>(blockBytes_), outputRate_, samples * 1000.0 / outputRate_,
                   static_cast<int>(bufferBytes_));
    output_.Pause();
    output_.Clear();
    prebufferPercent_.store(0, std::memory_order_relaxed);
    return true;
}

void AudioOut::Restart() {
    output_.Pause();
    output_.Clear();
    prebufferPercent_.store(0, std::memory_order_relaxed);
}

bool AudioOut::Feed(AudioError& error) {
    if (!output_.IsOpen()) return false;

    // 1. Resampling.
    for (auto& ch : channels_) {
        if (ch->decimator) {
            double* env = ch->envelopeOut.data();
            const double* in = ch->data;
            DecayFollower& follower = *ch->envelope;
            const int n = ch->inputCount;
            for (int i = 0; i < n; ++i) env[i] = follower.Step(in[i]);
            ch->decimator->Process(env, n, ch->resampled.data(), ch->count);
        } else if (ch->interpolator) {
            ch->interpolator->Process(ch->data, ch->inputCount, ch->resampled.data(), ch->count);
        }
    }

    // 2. Gains, then 16-bit samples, channels interleaved.
    const double scale = kAudioFullScaleGain * std::pow(1.4, audio_volume().Level());
    for (auto& ch : channels_) ch->effectiveGain = ch->gain * scale;
    // At most two channels (Open takes two arrays).
    const std::size_t nch = channels_.size() < 2 ? channels_.size() : 2;
    const double* current[2] = {};
    double gain[2] = {};
    for (std::size_t c = 0; c < nch; ++c) {
        current[c] = channels_[c]->current;
        gain[c] = channels_[c]->effectiveGain;
    }
    const int samples = channels_[0]->count;
    bool clipped = false;
    std::int16_t* out = pcm_.data();
    for (int j = 0; j < samples; ++j) {
        for (std::size_t c = 0; c < nch; ++c) {
            const double v = current[c][j] * gain[c];
            std::int16_t s;
            if (v > 32767.0) {
                s = 32767;
                clipped = true;
            } else if (v < -32767.0) {
                s = -32767;
                clipped = true;
            } else {
                s = static_cast<std::int16_t>(v);
            }
            *out++ = s;
        }
    }
    audio_volume().SetClipping(clipped);

    // 3. The queue: pre-buffering, play, restarts.
    const std::uint32_t queued = output_.QueuedBytes();
    const bool underrun = queued < startThreshold_;
    const bool overrun = queued > maximumQueue_;
    const int percent = prebufferPercent_.load(std::memory_order_relaxed);
    if (!replay_) {
        if (percent >= 0) {
            if (queued < prebufferBytes_) {
                double p = (static_cast<double>(queued) + blockBytes_) / prebufferBytes_ * 100.0;
                int ip = static_cast<int>(p);
                prebufferPercent_.store(ip < 0 ? 0 : ip > 100 ? 100 : ip, std::memory_order_relaxed);
            } else {
                output_.Play();
                prebufferPercent_.store(-1, std::memory_order_relaxed);
            }
        } else if (underrun || overrun) {
            Restart();
        }
    } else if (percent >= 0 && queued > startThreshold_) {
        output_.Play();
        prebufferPercent_.store(-1, std::memory_order_relaxed);
    }

    // 4. The block.
    std::string text;
    if (!output_.Queue(pcm_.data(), blockBytes_, text)) return Fail(error, 6, -1, sdl_text(text));
    return true;
}

void AudioOut::Stop() { output_.Pause(); }

void AudioOut::WaitPlayed() {
    if (!output_.IsOpen() || !replay_ || GetPrebufferPercent() != -1) return;
    for (int i = 0; i < 100 && output_.QueuedBytes() > startThreshold_; ++i) Sleep(5);
}

void AudioOut::WriteBlock() { Feed(ownError_); }

void AudioOut::Close() {
    output_.Close();
    pcm_.clear();
    pcm_.shrink_to_fit();
    prebufferPercent_.store(-1, std::memory_order_relaxed);
    audio_volume().SetClipping(false);
    channels_.clear();
    outputRate_ = 0;
    blockBytes_ = prebufferBytes_ = startThreshold_ = maximumQueue_ = bufferBytes_ = 0;
}
