#include "core/units/mcsa_units.h"

namespace k2210 {

const std::vector<Unit>& mcsa_unit_list(std::int32_t part) {
    static const std::vector<Unit> all = {
        {23, kPrefixNone}, {23, 5},           {22, kPrefixNone}, {22, 3},           {22, 2},           {31, kPrefixNone},
        {32, kPrefixNone}, {33, kPrefixNone}, {34, kPrefixNone}, {35, kPrefixNone}, {110, kPrefixNone}, {111, kPrefixNone},
        {112, kPrefixNone}, {113, kPrefixNone}, {114, kPrefixNone}, {117, kPrefixNone}};
    static const std::vector<Unit> fromAngle(all.begin() + 5, all.end());
    static const std::vector<Unit> none;
    if (part >= 4 && part <= 6) return all;
    if (part >= 7 && part <= 9) return fromAngle;
    return none;
}

}  // namespace k2210
