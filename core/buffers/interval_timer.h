// A thread-safe trigger that fires when a time interval has elapsed
// (optionally aligned to whole minutes, hours or days), when a number of
// bytes or of records has been written, whichever comes first. Times are
// FILETIME counts of 100 ns; the caller passes "now", so the clock is the
// caller's. The owner resets the fired state after acting on it.
#pragma once

#include <cstdint>

#include "host/sync.h"

namespace k2210 {

class IntervalTimer {
public:
    static constexpr std::int32_t kDefaultRecordCountLimit = 3225806;

    IntervalTimer() = default;
    IntervalTimer(const IntervalTimer&) = delete;
    IntervalTimer& operator=(const IntervalTimer&) = delete;

    void Setup(bool enabled, std::uint64_t byteLimit, std::int64_t interval, bool align);
    void Start(std::uint64_t now);
    void Update(std::uint64_t now);
    void AddBytes(std::uint64_t bytes);
    void Reset();
    void SetState(std::uint8_t state);
    void Disable();

    void SetRecordCountLimit(std::int32_t limit);
    void SetWriteError(bool on);

    bool IsEnabled();
    bool IsFired();
    // Buffered data wait for the saving consumer: an enabled schedule that
    // fired and has not been reset. A disabled schedule never holds a step,
    // although record writes may still mark it fired.
    bool IsSavePending();
    bool HasWriteError();
    std::uint8_t GetState();
    std::uint64_t GetByteTotal();
    std::int32_t GetRecordCount();
    std::uint64_t GetDueTime();
    std::uint64_t GetCurrentTime();
    std::uint64_t GetLastFiredTime();

private:
    void Fire(std::uint64_t when);

    std::uint8_t enabled_ = 0;
    std::uint64_t byteLimit_ = 0;
    std::int64_t interval_ = 0;
    std::uint8_t intervalActive_ = 0;
    std::uint8_t align_ = 0;
    std::uint8_t state_ = 0;
    std::int32_t recordCount_ = 0;
    std::int32_t recordCountLimit_ = kDefaultRecordCountLimit;
    std::uint8_t writeError_ = 0;
    std::uint8_t fired_ = 0;
    std::uint8_t firstRunPending_ = 0;
    std::uint64_t byteTotal_ = 0;
    std::uint64_t dueTime_ = 0;
    std::uint64_t currentTime_ = 0;
    std::uint64_t lastFiredTime_ = 0;
    CCriticalSection lock_;
};

// The global save trigger: every buffer that writes a record counts it here,
// and a failed record write raises its write-error flag.
IntervalTimer& save_trigger();

}  // namespace k2210
