// The trend history of a scalar data buffer: a bounded, time-stamped list of
// readings (time and speed) with one or more value rows, and the latch that
// holds the start time of the current measurement run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/sync.h"
#include "host/time.h"

namespace k2210 {

// A time stamp set once per run; the first setter wins.
class TimeLatch {
public:
    TimeLatch();
    void Clear();
    void SetOnce(const FILETIME& t);
    FILETIME Get();
    bool IsSet();

private:
    CCriticalSection lock_;
    bool set_ = false;
    FILETIME time_{};
};

// Start time of the current run: cleared when the engine opens a run, set by
// the hardware modules, read by the histories.
TimeLatch& run_start_time();

class ValueHistory {
public:
    ValueHistory() = default;
    ~ValueHistory() { Free(); }
    ValueHistory(const ValueHistory&) = delete;
    ValueHistory& operator=(const ValueHistory&) = delete;

    // The start comes from the run start time at the first Add.
    void Init(std::uint32_t keep, std::uint32_t capacity, std::uint32_t rows);
    void Init(std::uint32_t keep, std::uint32_t capacity, std::uint32_t rows, const FILETIME& start);
    // One sample: the reading's time and speed (the record header's fields).
    void Add(const FILETIME& time, double speed);
    // From a record header (its time stamp and speed).
    template <class Header>
    void Add(const Header& header) {
        Add(header.GetTimeFt(), header.GetSpeed());
    }
    // row data[row][last]; ignored for a row or sample that does not exist.
    void SetRow(std::uint32_t row, double x);
    void Drop(std::uint32_t n);
    void Clear() { length_ = 0; }
    void Free();
    void EnableMarks();
    void Mark(const FILETIME& time);

    double FirstValue(std::uint32_t row) const;
    double FirstValueOrZero(std::uint32_t row) const;
    std::pair<double, double> RowRange(std::uint32_t row) const;
    // Trend window; with span > 0 it moves the caller's window forward and
    // drops samples older than its start.
    void DisplayWindow(std::int64_t span, FILETIME& from, FILETIME& to, double& fromSeconds, double& toSeconds);

    std::uint32_t GetLength() const { return length_; }
    std::uint32_t GetCapacity() const { return capacity_; }
    std::uint32_t GetRows() const { return rows_; }
    std::uint32_t GetLast() const { return last_; }
    const FILETIME& GetStart() const { return start_; }
    const FILETIME& GetTime(std::uint32_t i) const { return times_[i]; }
    double GetSeconds(std::uint32_t i) const { return seconds_[i]; }
    double GetValue(std::uint32_t i) const { return values_[i]; }
    double GetRowValue(std::uint32_t row, std::uint32_t i) const { return rowData_[row][i]; }
    bool HasMarks() const { return !marks_.empty(); }
    std::uint8_t GetMark(std::uint32_t i) const { return marks_[i]; }
    double GetMinimum() const { return minimum_; }
    // The arrays the painters draw from (GetLength() entries each); null
    // when there is nothing (a row that does not exist, no marks).
    const double* SecondsData() const { return seconds_.empty() ? nullptr : seconds_.data(); }
    const double* SpeedData() const { return values_.empty() ? nullptr : values_.data(); }
    const double* RowData(std::uint32_t row) const { return row < rows_ ? rowData_[row].data() : nullptr; }
    const std::uint8_t* MarkData() const { return marks_.empty() ? nullptr : marks_.data(); }
    const std::wstring& GetText() const { return text_; }
    void SetText(std::wstring text) { text_ = std::move(text); }
    double GetMaximum() const { return maximum_; }

private:
    double SecondsOf(const FILETIME& t) const;
    void Recompute();

    bool startPending_ = false;
    std::uint32_t rows_ = 0;
    FILETIME start_{};
    std::vector<FILETIME> times_;
    std::vector<double> seconds_;
    std::vector<double> values_;
    std::vector<std::vector<double>> rowData_;
    std::vector<double> rowMin_;
    std::vector<double> rowMax_;
    std::vector<std::uint8_t> marks_;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    std::wstring text_;
    std::uint32_t words_[5] = {0, 0, 0, 0, 0};
    std::uint32_t length_ = 0;
    std::uint32_t last_ = 0;
    std::uint32_t keep_ = 0;
    std::uint32_t capacity_ = 0;
};

}  // namespace k2210
