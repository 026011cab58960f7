// Running statistics of a buffer's scalar values, and the per-record summary
// of its stored records: rows (time, seconds since the start, speed) with one
// value per column, and each column's minimum and maximum over the values
// that are not the no-value marker. A buffer's running statistics are its
// reading history: the online layer marks the readings it saved in it and
// shows its saved/checked counts beside it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/datafile/record_header.h"
#include "core/units/unit.h"

namespace k2210 {

class StatAccumulator {
public:
    struct Row {
        std::uint64_t time = 0;
        double seconds = 0.0;
        double speed = 0.0;
        std::vector<double> values;
        // Saved flag, kept only once EnableMarks has run.
        std::uint8_t mark = 0;
    };

    // Keeps at most `capacity` rows (0 = no limit), the oldest dropped first.
    void Size(std::uint32_t minRows, std::uint32_t capacity, std::uint32_t columns, std::uint64_t startTime = 0);
    void Begin(const RecordHeader& header);
    void Set(std::uint32_t column, double value);
    void Clear();
    // Saved flags: one per row, all clear; rows added later start clear.
    void EnableMarks();
    // Flags the newest row whose time is `time`; nothing when the flags are
    // off or no row has that time.
    void Mark(std::uint64_t time);
    bool HasMarks() const { return marks_; }
    // The text shown with the history (the online layer's counts).
    void SetStatusText(std::string text) { statusText_ = std::move(text); }
    const std::string& GetStatusText() const { return statusText_; }

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(rows_.size()); }
    std::uint32_t GetColumns() const { return columns_; }
    const Row* GetRow(std::uint32_t i) const { return i < rows_.size() ? &rows_[i] : nullptr; }
    // Values of one column in row order; empty beyond the columns.
    std::vector<double> GetColumn(std::uint32_t column) const;
    double GetMin(std::uint32_t column) const;
    double GetMax(std::uint32_t column) const;

    Unit unit;

private:
    std::uint32_t minRows_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t columns_ = 0;
    std::uint64_t startTime_ = 0;
    std::deque<Row> rows_;
    std::vector<double> min_, max_;
    bool marks_ = false;
    std::string statusText_;
};

}  // namespace k2210
