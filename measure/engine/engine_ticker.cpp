#include "measure/engine/engine_ticker.h"

#include <cstdint>
#include <mutex>

#include "host/time.h"
#include "platform/base/product_identity.h"

int block_interval_ms(int block_length, int sampling_rate) {
    if (block_length <= 0 || sampling_rate <= 0) return 0;
    const std::int64_t ticks = static_cast<std::int64_t>(block_length) * 10000000 / sampling_rate;
    return static_cast<int>(ticks / 10000);
}

void EngineTicker::Setup(const PacedRecord* record, int caller_value, bool enabled) {
    std::lock_guard lock(lock_);
    audio_.reset();
    audioChannel_ = -1;
    openFailed_ = false;
    record_ = record;
    value_ = caller_value;
    enabled_.store(enabled, std::memory_order_release);
    paused_ = false;
    counter_ = 0;
    last_tick_ = GetTickCount();
    interval_ms_ = record != nullptr ? block_interval_ms(record->BlockLength(), record->SamplingRate()) : 0;
    ++setups_;
}

void EngineTicker::Tick() {
    if (!enabled_.load(std::memory_order_acquire)) return;
    std::shared_ptr<AudioOut> audio;
    std::uint64_t setup = 0;
    DWORD last = 0;
    DWORD interval = 0;
    {
        std::lock_guard lock(lock_);
        if (!enabled_.load(std::memory_order_relaxed)) return;
        audio = audio_;
        setup = setups_;
        last = last_tick_;
        interval = static_cast<DWORD>(interval_ms_);
    }
    DWORD now = GetTickCount();
    if (audio) {
        audio->WaitPlayed();
        std::lock_guard lock(lock_);
        if (audio_ == audio && audio->HasStopped()) audio_.reset();
    } else {
        // Elapsed time as an unsigned difference, so the 49-day wrap of the
        // tick count does not stall the loop.
        while (now - last < interval) {
            Sleep(10);
            now = GetTickCount();
            std::lock_guard lock(lock_);
            // A new setup set its own time and interval; disabled means no pacing.
            if (setups_ != setup || !enabled_.load(std::memory_order_relaxed)) return;
        }
    }
    std::lock_guard lock(lock_);
    if (setups_ == setup) last_tick_ = now;
    if (engine_build() && !paused_ && !openFailed_) PlayChannel();
}

// Under the lock: the output follows the channel being played.
void EngineTicker::PlayChannel() {
    int channel = -1;
    if (position_ != nullptr) {
        int status = 0, entryChannel = 0;
        if (position_->CurrentEntry(status, entryChannel) && status == 0) channel = entryChannel;
    } else if (!audio_) {
        channel = 0;
    }
    if (channel >= 0 && (!audio_ || audioChannel_ != channel)) {
        audio_.reset();
        audioChannel_ = -1;
        std::unique_ptr<AudioOut> out = opener_ ? opener_(channel) : nullptr;
        if (!out) {
            openFailed_ = true;  // pacing goes on without sound
            return;
        }
        audio_ = std::move(out);
        audioChannel_ = channel;
    }
    if (audio_) {
        audio_->WriteBlock();
        if (audio_->HasStopped()) {
            audio_.reset();
            audioChannel_ = -1;
        }
    }
}

void EngineTicker::SetChannelOutput(PlaybackPosition* position, ChannelOutputOpener opener) {
    std::lock_guard lock(lock_);
    position_ = position;
    opener_ = std::move(opener);
}

int EngineTicker::AudioChannel() const {
    std::lock_guard lock(lock_);
    return audio_ ? audioChannel_ : -1;
}

bool EngineTicker::OutputFailed() const {
    std::lock_guard lock(lock_);
    return openFailed_;
}

void EngineTicker::Pause() {
    std::lock_guard lock(lock_);
    audio_.reset();
    audioChannel_ = -1;
    paused_ = true;
}

void EngineTicker::Resume() {
    std::lock_guard lock(lock_);
    paused_ = false;
}

void EngineTicker::DropAudio() {
    std::lock_guard lock(lock_);
    audio_.reset();
    audioChannel_ = -1;
}

void EngineTicker::SetAudioOut(std::unique_ptr<AudioOut> audio) {
    std::lock_guard lock(lock_);
    audio_ = std::move(audio);
}

bool EngineTicker::IsPaused() const {
    std::lock_guard lock(lock_);
    return paused_;
}

bool EngineTicker::HasAudio() const {
    std::lock_guard lock(lock_);
    return audio_ != nullptr;
}

int EngineTicker::CallerValue() const {
    std::lock_guard lock(lock_);
    return value_;
}

int EngineTicker::IntervalMs() const {
    std::lock_guard lock(lock_);
    return interval_ms_;
}
