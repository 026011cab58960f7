#include "core/defs/value_history.h"

#include <algorithm>
#include <cfloat>

#include "core/files/file_time.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {

bool is_value(double x) { return x < DBL_MAX; }

std::int64_t ticks(const FILETIME& t) { return static_cast<std::int64_t>(host::filetime_to_u64(t)); }
FILETIME from_ticks(std::int64_t v) { return host::u64_to_filetime(static_cast<std::uint64_t>(v)); }

}  // namespace

TimeLatch::TimeLatch() : time_(local_filetime_now()) {}

void TimeLatch::Clear() {
    CSingleLock l(&lock_, true);
    set_ = false;
}

void TimeLatch::SetOnce(const FILETIME& t) {
    CSingleLock l(&lock_, true);
    if (!set_) {
        time_ = t;
        set_ = true;
    }
}

FILETIME TimeLatch::Get() {
    CSingleLock l(&lock_, true);
    return time_;
}

bool TimeLatch::IsSet() {
    CSingleLock l(&lock_, true);
    return set_;
}

TimeLatch& run_start_time() {
    static TimeLatch latch;
    return latch;
}

void ValueHistory::Init(std::uint32_t keep, std::uint32_t capacity, std::uint32_t rows) {
    startPending_ = true;
    Free();
    rows_ = rows;
    if (rows == 0) return;
    keep_ = keep;
    capacity_ = capacity > keep ? capacity : keep + 1;
    times_.assign(capacity_, FILETIME{});
    seconds_.assign(capacity_, 0.0);
    values_.assign(capacity_, 0.0);
    rowData_.assign(rows, std::vector<double>(capacity_, 0.0));
    minimum_ = DBL_MAX;
    maximum_ = -DBL_MAX;
    rowMin_.assign(rows, DBL_MAX);
    rowMax_.assign(rows, -DBL_MAX);
    words_[0] = 36;
    words_[1] = 4;
    words_[2] = words_[3] = words_[4] = 0;
}

void ValueHistory::Init(std::uint32_t keep, std::uint32_t capacity, std::uint32_t rows, const FILETIME& start) {
    Init(keep, capacity, rows);
    start_ = start;
    startPending_ = false;
}

double ValueHistory::SecondsOf(const FILETIME& t) const {
    return static_cast<double>(ticks(t) - ticks(start_)) / 1e7;
}

void ValueHistory::Add(const FILETIME& time, double speed) {
    if (capacity_ == 0) return;  // an empty history takes nothing
    if (length_ >= capacity_) Drop(capacity_ - keep_);
    if (startPending_) {
        start_ = run_start_time().Get();
        startPending_ = false;
    }
    const std::uint32_t i = length_;
    times_[i] = time;
    seconds_[i] = SecondsOf(time);
    values_[i] = speed;
    if (!marks_.empty()) marks_[i] = 0;
    if (is_value(speed)) {
        minimum_ = std::min(minimum_, speed);
        maximum_ = std::max(maximum_, speed);
    }
    last_ = i;
    length_ = i + 1;
}

void ValueHistory::SetRow(std::uint32_t row, double x) {
    if (row >= rows_ || length_ == 0) return;
    rowData_[row][last_] = x;
    if (is_value(x)) {
        rowMin_[row] = std::min(rowMin_[row], x);
        rowMax_[row] = std::max(rowMax_[row], x);
    }
}

void ValueHistory::Drop(std::uint32_t n) {
    if (n == 0) return;
    if (n >= length_) {
        length_ = 0;
        return;
    }
    const std::uint32_t rest = length_ - n;
    std::copy(times_.begin() + n, times_.begin() + length_, times_.begin());
    std::copy(seconds_.begin() + n, seconds_.begin() + length_, seconds_.begin());
    std::copy(values_.begin() + n, values_.begin() + length_, values_.begin());
    if (!marks_.empty()) std::copy(marks_.begin() + n, marks_.begin() + length_, marks_.begin());
    for (auto& r : rowData_) std::copy(r.begin() + n, r.begin() + length_, r.begin());
    length_ = rest;
    last_ = rest - 1;
    Recompute();
}

void ValueHistory::Recompute() {
    minimum_ = DBL_MAX;
    maximum_ = -DBL_MAX;
    for (std::uint32_t i = 0; i < length_; ++i)
        if (is_value(values_[i])) {
            minimum_ = std::min(minimum_, values_[i]);
            maximum_ = std::max(maximum_, values_[i]);
        }
    for (std::uint32_t r = 0; r < rows_; ++r) {
        rowMin_[r] = DBL_MAX;
        rowMax_[r] = -DBL_MAX;
        for (std::uint32_t i = 0; i < length_; ++i)
            if (is_value(rowData_[r][i])) {
                rowMin_[r] = std::min(rowMin_[r], rowData_[r][i]);
                rowMax_[r] = std::max(rowMax_[r], rowData_[r][i]);
            }
    }
}

void ValueHistory::Free() {
    times_.clear();
    seconds_.clear();
    values_.clear();
    rowData_.clear();
    rowMin_.clear();
    rowMax_.clear();
    marks_.clear();
    rows_ = 0;
    length_ = last_ = keep_ = capacity_ = 0;
}

void ValueHistory::EnableMarks() { marks_.assign(capacity_, 0); }

void ValueHistory::Mark(const FILETIME& time) {
    if (marks_.empty()) return;
    for (std::uint32_t i = length_; i-- > 0;)
        if (ticks(times_[i]) == ticks(time)) {
            marks_[i] = 1;
            return;
        }
}

double ValueHistory::FirstValue(std::uint32_t row) const {
    if (row < rows_)
        for (std::uint32_t i = 0; i < length_; ++i)
            if (!is_no_value(rowData_[row][i])) return rowData_[row][i];
    return DBL_MAX;
}

double ValueHistory::FirstValueOrZero(std::uint32_t row) const {
    const double v = FirstValue(row);
    return is_no_value(v) ? 0.0 : v;
}

std::pair<double, double> ValueHistory::RowRange(std::uint32_t row) const {
    if (row >= rows_ || is_no_value(rowMin_[row]) || is_no_value(rowMax_[row])) return {0.0, 0.7};
    return {rowMin_[row], rowMax_[row]};
}

void ValueHistory::DisplayWindow(std::int64_t span, FILETIME& from, FILETIME& to, double& fromSeconds,
                                 double& toSeconds) {
    if (length_ == 0) return;
    if (span <= 0) {
        from = times_[0];
        fromSeconds = seconds_[0];
        if (length_ == 1) {
            to = from_ticks(ticks(from) + 10000);
            toSeconds = SecondsOf(to);
        } else {
            to = times_[length_ - 1];
            toSeconds = seconds_[length_ - 1];
        }
        return;
    }
    const std::int64_t newest = ticks(times_[length_ - 1]);
    // Advance in thirds of the span; a span under 3 units still moves.
    const std::int64_t step = std::max<std::int64_t>(span / 3, 1);
    if (ticks(to) < newest) {
        if (toSeconds == 0.0) {
            from = start_;
            to = from_ticks(ticks(start_) + span);
        }
        if (ticks(to) < newest) {
            const std::int64_t steps = (newest - ticks(to) + step - 1) / step;
            to = from_ticks(ticks(to) + steps * step);
            from = from_ticks(ticks(to) - span);
        }
        fromSeconds = SecondsOf(from);
        toSeconds = SecondsOf(to);
    }
    std::uint32_t older = 0;
    while (older < length_ && ticks(times_[older]) < ticks(from)) ++older;
    if (older > 0) Drop(older);
}

}  // namespace k2210
