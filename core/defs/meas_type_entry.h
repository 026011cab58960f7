// One entry of the default measurement-type list that the screens keep in
// the measurement-template file.
// Stand-in: the signal analysis owns the list and its entries; only the two
// fields that the record-name texts read are here, below the formatters.
#pragma once

#include <cstdint>
#include <string>

namespace k2210 {

struct MeasTypeEntry {
    std::int32_t subtype = 0;  // 0 general (named by the user), 1 to 15 the predefined subtypes
    std::string name;          // the entry's own name, UTF-8
};

}  // namespace k2210
