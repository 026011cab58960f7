#include "platform/base/byte_order.h"

std::uint32_t swap_bytes32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void swap_bytes32_all(std::vector<std::uint32_t>& values) {
    for (auto& v : values) v = swap_bytes32(v);
}
