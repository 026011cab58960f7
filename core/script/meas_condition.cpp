#include "core/script/meas_condition.h"

#include <cfloat>

#include "core/defs/data_type.h"
#include "core/io/block.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"
#include "host/codepage.h"

namespace k2210 {
namespace {

bool is_value(double v) { return v < DBL_MAX && v != static_cast<double>(FLT_MAX); }

}  // namespace

const MeasCondition& MeasCondition::Default() {
    static const MeasCondition d;
    return d;
}

std::uint32_t MeasCondition::GetStoredSize() const { return 24 + wstring_object_field_size(name); }

bool MeasCondition::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.WriteWString(name) && w.Write8(low) && w.Write4(type) &&
           w.Write8(high) && w.End();
}

bool MeasCondition::ReadFields(BlockReader& r) {
    return r.ReadWString(name) && r.Read8(low) && r.Read4(type) && r.Read8(high) && r.End();
}

bool MeasCondition::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return record_io::begin_nested(r, stream) && ReadFields(r);
}

bool MeasCondition::operator==(const MeasCondition& o) const {
    return name == o.name && compare_doubles(low, o.low) && type == o.type && compare_doubles(high, o.high);
}

bool MeasCondition::CheckValue(double v) const {
    switch (type) {
        case ConditionType::None: return true;
        case ConditionType::AtMost: return is_value(v) && v <= low;
        case ConditionType::AtLeast: return is_value(v) && v >= low;
        case ConditionType::Between: return is_value(v) && low <= v && v <= high;
    }
    return false;
}

bool MeasCondition::CheckBinary(std::uint8_t b) const {
    switch (type) {
        case ConditionType::None: return true;
        case ConditionType::AtMost: return b == 0;
        case ConditionType::AtLeast: return b != 0;
        case ConditionType::Between: return low <= b && b <= high;
    }
    return false;
}

ConditionCell::ConditionCell() : ConditionCell(Default()) {}

const ConditionCell& ConditionCell::Default() {
    // Built once, from the code page of the moment of first use.
    static const ConditionCell d = [] {
        ConditionCell c{Blank{}};
        MakeDefaultMeasCell(c.cell);
        c.cell.nameCodePage = GetACP();
        c.cell.payload.measurement.valid = 1;
        return c;
    }();
    return d;
}

std::uint32_t ConditionCell::GetStoredSize() const {
    return 4 + cell.GetStoredSize() + condition.GetStoredSize();
}

bool ConditionCell::Write(Stream& stream) {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && cell.Write(stream) && condition.Write(stream) && w.End();
}

bool ConditionCell::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    if (!record_io::begin_nested(r, stream)) return false;
    if (!record_io::read_nested(r, cell)) return false;
    const int inside = r.Inside();
    if (inside < 0) return false;
    if (inside > 0) {
        condition = MeasCondition::Default();
        BlockReader cr;
        if (!record_io::begin_nested(cr, stream) || !condition.ReadFields(cr)) return false;
    }
    return r.End();
}

bool ConditionCell::operator==(const ConditionCell& o) const { return cell == o.cell && condition == o.condition; }

bool is_single_value_type(std::int32_t t) {
    switch (t) {
        case DataTypeStat: case DataTypeSpeed: case DataTypeAps: case DataTypeEstat: case DataTypeDc:
        case DataTypeSmax: case DataTypeBinary: case DataTypeComplexSmax: case DataTypeVfdBearing:
            return true;
        default: return false;
    }
}

}  // namespace k2210
