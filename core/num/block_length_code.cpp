#include "core/num/block_length_code.h"

namespace k2210 {

unsigned block_length_of_code(unsigned code) { return code < 30 ? 4u << code : 0u; }

unsigned code_of_block_length(unsigned length) {
    if (length < 8) return 0;
    unsigned k = 0;
    while (k + 1 < 30 && (4u << (k + 1)) <= length) ++k;
    return k;
}

}  // namespace k2210
