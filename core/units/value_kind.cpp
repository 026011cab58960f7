#include "core/units/value_kind.h"

namespace k2210 {

ValueKindUnit value_kind_unit(std::int32_t kind) {
    switch (kind) {
        case 0:
        case 8:
        case 17:
        case 18:
        case 19:
            return ValueKindUnit::None;
        case 9:
        case 10:
            return ValueKindUnit::Fixed;
        default:
            return ValueKindUnit::Measured;
    }
}

Unit value_kind_fixed_unit(std::int32_t kind) {
    if (kind == 9) return units::Degree;
    if (kind == 10) return units::Hz;
    return units::Empty;
}

const wchar_t* value_kind_caption(std::int32_t kind) {
    switch (kind) {
        case 1: return L"Y";
        case 2: return L"X";
        case 3: return L"Y";
        case 4: return L"A";
        case 5: return L"B";
        case 6: return L"Amplitude";
        case 7: return L"Amplitude";
        case 8: return L"Ratio";
        case 9: return L"Phase";
        case 10: return L"Speed";
        case 11: return L"Real";
        case 12: return L"Imaginary";
        case 13: return L"Real";
        case 14: return L"Imaginary";
        case 15: return L"A";
        case 16: return L"B";
        case 17: return L"Value";
        case 18: return L"Coherence";
        case 19: return L"Crest";
        case 20: return L"Minimum";
        case 21: return L"Maximum";
        case 22: return L"Minimum";
        case 23: return L"Maximum";
        default: return L"";
    }
}

}  // namespace k2210
