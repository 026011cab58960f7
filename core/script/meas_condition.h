// Measurement conditions: when a measured single value is acceptable (at most
// a limit, at least a limit, or within a range), and the condition cell of
// the online script that pairs a measurement cell with its condition.
#pragma once

#include <cstdint>
#include <string>

#include "core/records/cell_record.h"

namespace k2210 {

class BlockReader;
class Stream;

// Codes 3 and any other accept nothing.
enum class ConditionType : std::int32_t { None = 0, AtMost = 1, AtLeast = 2, Between = 4 };

struct MeasCondition {
    std::wstring name;
    double low = 0.0;  // the limit of AtMost and AtLeast, the lower bound of Between
    ConditionType type = ConditionType::None;
    double high = 1.7976931348623157e308;  // the upper bound of Between

    static const MeasCondition& Default();
    std::uint32_t GetStoredSize() const;
    bool Write(Stream& stream) const;
    // Starts from the default condition.
    bool Read(Stream& stream);
    // The limits compare NaN-aware (two NaNs are equal).
    bool operator==(const MeasCondition& other) const;
    bool operator!=(const MeasCondition& other) const { return !(*this == other); }

    // A number: the no-value markers (DBL_MAX and above, FLT_MAX) and NaN are
    // never acceptable under AtMost, AtLeast and Between.
    bool CheckValue(double v) const;
    // A binary input byte: AtMost accepts 0, AtLeast anything else, Between
    // low <= b <= high.
    bool CheckBinary(std::uint8_t b) const;

    // The block's fields after its length, for readers that began it already.
    bool ReadFields(BlockReader& r);
};

struct ConditionCell {
    CellRecord cell;            // the measurement that supplies the value
    MeasCondition condition;

    // The default condition cell: a measurement cell of data type 1 (stat)
    // with its name in the system's ANSI code page, and the default condition.
    ConditionCell();
    static const ConditionCell& Default();

    std::uint32_t GetStoredSize() const;
    // Non-const: the cell's definition refreshes its older fields on write.
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    bool operator==(const ConditionCell& other) const;
    bool operator!=(const ConditionCell& other) const { return !(*this == other); }

private:
    struct Blank {};
    explicit ConditionCell(Blank) {}
};

// The data types whose result is one value: 1 stat, 6 speed, 10 aps, 12 estat,
// 15 dc, 17 smax, 18 binary, 33 complex smax and 53 vfd bearing.
bool is_single_value_type(std::int32_t dataType);

}  // namespace k2210
