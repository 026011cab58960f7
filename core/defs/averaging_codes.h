// Spectral averaging codes: the spectrum types' extended kinds and the
// others', and the maps between the two.
#pragma once

#include <cstdint>

namespace k2210 {

std::int32_t avg_type_from_ex(std::int32_t code);
std::int32_t avg_type_to_ex(std::int32_t code);

}  // namespace k2210
