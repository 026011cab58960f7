#include "core/units/unit_value.h"

#include <stdexcept>

#include "core/io/block.h"
#include "core/json/json_helpers.h"
#include "core/num/significant_format.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

constexpr double kPi = 3.141592653589793;

// Unit ids per quantity in the order they are offered.
const std::vector<std::int32_t>& offering_order(std::int32_t quantity) {
    static const std::vector<std::int32_t> none;
    static const std::vector<std::vector<std::int32_t>> order = {
        {0},
        {1},
        {2, 3, 4, 36, 39, 40},
        {5, 6, 37, 43, 44, 95, 96, 113, 114, 115, 116},
        {7, 8, 9, 38},
        {10, 11, 27},
        {12},
        {13, 14, 15, 24, 25},
        {45, 46, 18, 49, 26, 47, 48, 50, 51},
        {19, 33, 34, 35, 97, 98},
        {20, 28, 29, 30, 94},
        {21, 106, 107, 108, 109},
        {22, 91, 92, 93},
        {23},
        {31, 41, 42},
        {32},
        {76, 77, 78, 79, 80, 82, 83, 85, 86, 87, 81, 84},
        {52, 53, 54, 55, 56, 57, 74, 72, 68, 75, 60, 70, 61, 66, 58, 63, 64, 73, 71, 67, 59, 69, 62, 65},
        {},
        {88, 89, 90},
        {99, 101, 100, 102, 103, 104, 105},
        {16, 17},
        {110, 111, 112},
        {117},
    };
    if (quantity < 0 || quantity >= static_cast<std::int32_t>(order.size())) return none;
    return order[static_cast<std::size_t>(quantity)];
}

}  // namespace

bool UnitValue::operator==(const UnitValue& other) const {
    return compare_doubles(value_, other.value_) && unit_ == other.unit_;
}

UnitValue UnitValue::ConvertTo(const Unit& target) const {
    if (target == unit_) return *this;
    double factor = 1.0, offset = 0.0;
    if (!unit_conversion(unit_, target, factor, offset)) throw std::runtime_error("unit conversion error");
    return UnitValue(factor * value_ + offset, target);
}

UnitValue UnitValue::ConvertToWithDiameter(const Unit& target, const UnitValue& diameter) const {
    try {
        return ConvertTo(target);
    } catch (const std::exception&) {
        if (!diameter.IsAbove(0.0)) throw std::runtime_error("undefined diameter");
    }
    const double d = diameter.ConvertTo(units::M).GetValue();
    try {
        const double v = ConvertTo(units::MPerS).GetValue();
        return UnitValue(v / (d * kPi), units::Hz).ConvertTo(target);
    } catch (const std::exception&) {
    }
    const double f = ConvertTo(units::Hz).GetValue();
    return UnitValue(d * kPi * f, units::MPerS).ConvertTo(target);
}

CString UnitValue::ToText(int digits, bool trim, bool exponentBelowMilli, bool digitsBelowTenth) const {
    CString text = format_significant(value_, digits, trim, exponentBelowMilli, digitsBelowTenth);
    text += L' ';
    text += unit_.ToCString();
    return text;
}

bool UnitValue::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write8(value_) && unit_.Write(stream) && w.End();
}

bool UnitValue::Load(Stream& stream) {
    *this = UnitValue();
    BlockReader r;
    if (!r.Begin(stream) || !r.Read8(value_)) return false;
    return r.ReadRecord(unit_) && r.End();
}

void UnitValue::ToJson(Json::Value& object) const {
    json_assign_double(object["value"], value_);
    unit_.ToJson(object["unit"]);
}

void UnitValue::FromJson(const Json::Value& object) {
    if (const Json::Value* v = json_find_cstr(object, "value")) json_to_double(*v, value_);
    if (const Json::Value* u = json_find_cstr(object, "unit")) unit_.FromJson(*u);
}

void list_units(std::vector<Unit>& out, std::int32_t quantity, std::int32_t system) {
    for (std::int32_t id : offering_order(quantity)) {
        const UnitInfo& row = get_unit_info(id);
        if (row.quantity != quantity) continue;
        if (system != SystemBoth && row.system != SystemBoth && row.system != system) continue;
        if (row.prefixes == nullptr || row.prefixes[0] == 0) {
            out.emplace_back(id, kPrefixNone);
            continue;
        }
        for (const char* p = row.prefixes; *p; ++p) out.emplace_back(id, prefix_index_of(*p));
    }
}

void filter_units_by_system(std::vector<Unit>& out, const std::vector<Unit>& in, std::int32_t system) {
    if (system == SystemBoth) {
        out.insert(out.end(), in.begin(), in.end());
        return;
    }
    for (const Unit& u : in)
        if (u.IsInSystemStrict(system)) out.push_back(u);
}

}  // namespace k2210
