#include "core/units/calibration_units.h"

#include <cwchar>

namespace k2210 {

const std::array<CalibrationUnit, 10>& calibration_units() {
    static const std::array<CalibrationUnit, 10> table{{
        {L"V", L"V", 1.0, 0},
        {L"mV", L"V", 0.001, 0},
        {L"g", L"m/s2", 9.81, 0},
        {L"m/s2", L"m/s2", 1.0, 0},
        {L"mm/s", L"m/s2", 0.001, -1},
        {L"um", L"m/s2", 0.000001, -2},
        {L"\u00B5m", L"m/s2", 0.000001, -2},
        {L"in/s", L"m/s2", 0.0254, -1},
        {L"mil", L"m/s2", 0.0000254, -2},
        {L"???", L"???", 1.0, 0},
    }};
    return table;
}

namespace {

const CalibrationUnit* find_calibration_unit(const CString& name) {
    for (const CalibrationUnit& u : calibration_units())
        if (std::wcscmp(u.name, name.GetString()) == 0) return &u;
    return nullptr;
}

}  // namespace

bool convert_units(const CString& from, const CString& to, double& factor, std::int32_t& order) {
    CString a = from;
    CString b = to;
    a.Trim();
    b.Trim();
    if (a == b) {
        factor = 1.0;
        order = 0;
        return true;
    }
    const CalibrationUnit* ua = find_calibration_unit(a);
    const CalibrationUnit* ub = find_calibration_unit(b);
    if (ua == nullptr || ub == nullptr || std::wcscmp(ua->base, ub->base) != 0) return false;
    factor = ua->factor / ub->factor;
    order = ua->order - ub->order;
    return true;
}

}  // namespace k2210
