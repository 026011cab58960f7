#include "core/defs/averaging_codes.h"

namespace k2210 {

std::int32_t avg_type_from_ex(std::int32_t code) {
    switch (code) {
        case 0:
        case 3: return 0;
        case 1: return 1;
        case 2: return 2;
        default: return 3;
    }
}

std::int32_t avg_type_to_ex(std::int32_t code) {
    switch (code) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        default: return 4;
    }
}

}  // namespace k2210
