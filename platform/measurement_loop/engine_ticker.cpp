#include "platform/measurement_loop/engine_ticker.h"

#include <cstdint>
#include <mutex>

#include "host/time.h"

int block_interval_ms(int block_length, int sampling_rate) {
    if (block_length <= 0 || sampling_rate <= 0) return 0;
    const std::int64_t ticks = static_cast<std::int64_t>(block_length) * 10000000 / sampling_rate;
    return static_cast<int>(ticks / 10000);
}

void EngineTicker::Setup(const PacedRecord* record, int caller_value, bool enabled) {
    std::lock_guard lock(lock_);
    audio_.reset();
    record_ = record;
    value_ = caller_value;
    enabled_ = enabled;
    paused_ = false;
    counter_ = 0;
    last_tick_ = GetTickCount();
    interval_ms_ = record != nullptr ? block_interval_ms(record->BlockLength(), record->SamplingRate()) : 0;
}

void EngineTicker::Tick() {
    if (!enabled_) return;
    std::lock_guard lock(lock_);
    if (!enabled_) return;
    DWORD now = GetTickCount();
    if (audio_) {
        audio_->WaitPlayed();
        if (audio_->HasStopped()) audio_.reset();
    } else {
        // Elapsed time as an unsigned difference, so the 49-day wrap of the
        // tick count does not stall the loop.
        while (now - last_tick_ < static_cast<DWORD>(interval_ms_)) {
            Sleep(10);
            now = GetTickCount();
        }
    }
    last_tick_ = now;
}

void EngineTicker::Pause() {
    std::lock_guard lock(lock_);
    audio_.reset();
    paused_ = true;
}

void EngineTicker::Resume() {
    std::lock_guard lock(lock_);
    paused_ = false;
}

void EngineTicker::DropAudio() {
    std::lock_guard lock(lock_);
    audio_.reset();
}

void EngineTicker::SetAudioOut(std::unique_ptr<PacedAudioOut> audio) {
    std::lock_guard lock(lock_);
    audio_ = std::move(audio);
}
