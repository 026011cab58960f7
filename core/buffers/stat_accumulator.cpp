#include "core/buffers/stat_accumulator.h"

#include <cfloat>

namespace k2210 {

void StatAccumulator::Size(std::uint32_t minRows, std::uint32_t capacity, std::uint32_t columns,
                           std::uint64_t startTime) {
    minRows_ = minRows;
    capacity_ = capacity;
    columns_ = columns;
    startTime_ = startTime;
    Clear();
}

void StatAccumulator::Clear() {
    rows_.clear();
    min_.assign(columns_, DBL_MAX);
    max_.assign(columns_, DBL_MAX);
}

void StatAccumulator::Begin(const RecordHeader& header) {
    if (capacity_ > 0 && rows_.size() >= capacity_) rows_.pop_front();
    Row row;
    row.time = header.GetTime();
    row.seconds = row.time >= startTime_ ? static_cast<double>(row.time - startTime_) / 1e7 : 0.0;
    row.speed = header.GetSpeed();
    row.values.assign(columns_, DBL_MAX);
    rows_.push_back(std::move(row));
}

void StatAccumulator::Set(std::uint32_t column, double value) {
    if (rows_.empty() || column >= columns_) return;
    rows_.back().values[column] = value;
    if (markers::is_no_value(value) || value != value) return;
    if (markers::is_no_value(min_[column]) || value < min_[column]) min_[column] = value;
    if (markers::is_no_value(max_[column]) || value > max_[column]) max_[column] = value;
}

void StatAccumulator::EnableMarks() {
    marks_ = true;
    for (Row& r : rows_) r.mark = 0;
}

void StatAccumulator::Mark(std::uint64_t time) {
    if (!marks_) return;
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        if (it->time == time) {
            it->mark = 1;
            return;
        }
}

std::vector<double> StatAccumulator::GetColumn(std::uint32_t column) const {
    std::vector<double> out;
    if (column >= columns_) return out;
    out.reserve(rows_.size());
    for (const Row& r : rows_) out.push_back(r.values[column]);
    return out;
}

double StatAccumulator::GetMin(std::uint32_t column) const { return column < columns_ ? min_[column] : DBL_MAX; }
double StatAccumulator::GetMax(std::uint32_t column) const { return column < columns_ ? max_[column] : DBL_MAX; }

}  // namespace k2210
