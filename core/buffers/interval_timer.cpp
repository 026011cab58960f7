#include "core/buffers/interval_timer.h"

#include <mutex>

namespace k2210 {

namespace {
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kHour = 3600 * kTicksPerSecond;
constexpr std::int64_t kDay = 86400 * kTicksPerSecond;
}  // namespace

void IntervalTimer::Setup(bool enabled, std::uint64_t byteLimit, std::int64_t interval, bool align) {
    std::lock_guard g(lock_);
    enabled_ = enabled ? 1 : 0;
    byteLimit_ = byteLimit;
    interval_ = interval;
    align_ = align ? 1 : 0;
    intervalActive_ = interval > 0 ? 1 : 0;
    state_ = 0;
    writeError_ = 0;
    fired_ = 0;
    firstRunPending_ = enabled_;
    byteTotal_ = 0;
    recordCount_ = 0;
    dueTime_ = currentTime_ = lastFiredTime_ = 0;
}

void IntervalTimer::Fire(std::uint64_t when) {
    fired_ = 1;
    lastFiredTime_ = when;
    byteTotal_ = 0;
    recordCount_ = 0;
}

void IntervalTimer::Start(std::uint64_t now) {
    std::lock_guard g(lock_);
    if (!enabled_) return;
    currentTime_ = now;
    if (!firstRunPending_) return;
    firstRunPending_ = 0;
    if (intervalActive_) {
        std::uint64_t base = now;
        if (align_) {
            const std::uint64_t unit = interval_ < kHour ? kMinute : (interval_ < kDay ? kHour : kDay);
            base = now - now % unit;
        }
        dueTime_ = base + static_cast<std::uint64_t>(interval_);
    }
    Fire(now);
}

void IntervalTimer::Update(std::uint64_t now) {
    std::lock_guard g(lock_);
    currentTime_ = now;
    if (fired_ || !intervalActive_ || now < dueTime_) return;
    const std::uint64_t step = static_cast<std::uint64_t>(interval_);
    const std::uint64_t k = (now - dueTime_) / step * step;  // missed intervals are skipped
    Fire(dueTime_ + k);
    dueTime_ = lastFiredTime_ + step;
}

void IntervalTimer::AddBytes(std::uint64_t bytes) {
    std::lock_guard g(lock_);
    if (fired_) return;
    byteTotal_ += bytes;
    recordCount_ += 1;
    if (byteTotal_ >= byteLimit_ || recordCount_ >= recordCountLimit_) Fire(currentTime_);
}

void IntervalTimer::Reset() {
    std::lock_guard g(lock_);
    fired_ = 0;
    byteTotal_ = 0;
    recordCount_ = 0;
}

void IntervalTimer::SetState(std::uint8_t state) {
    std::lock_guard g(lock_);
    state_ = state;
}

void IntervalTimer::Disable() {
    std::lock_guard g(lock_);
    enabled_ = 0;
}

void IntervalTimer::SetRecordCountLimit(std::int32_t limit) {
    std::lock_guard g(lock_);
    recordCountLimit_ = limit;
}

void IntervalTimer::SetWriteError(bool on) {
    std::lock_guard g(lock_);
    writeError_ = on ? 1 : 0;
}

#define K2_GETTER(Type, Name, expr) \
    Type IntervalTimer::Name() {    \
        std::lock_guard g(lock_);   \
        return expr;                \
    }
K2_GETTER(bool, IsEnabled, enabled_ != 0)
K2_GETTER(bool, IsFired, fired_ != 0)
K2_GETTER(bool, IsSavePending, enabled_ != 0 && fired_ != 0)
K2_GETTER(bool, HasWriteError, writeError_ != 0)
K2_GETTER(std::uint8_t, GetState, state_)
K2_GETTER(std::uint64_t, GetByteTotal, byteTotal_)
K2_GETTER(std::int32_t, GetRecordCount, recordCount_)
K2_GETTER(std::uint64_t, GetDueTime, dueTime_)
K2_GETTER(std::uint64_t, GetCurrentTime, currentTime_)
K2_GETTER(std::uint64_t, GetLastFiredTime, lastFiredTime_)
#undef K2_GETTER

IntervalTimer& save_trigger() {
    static IntervalTimer trigger;
    return trigger;
}

}  // namespace k2210
