// Byte order of 32-bit words.
#pragma once

#include <cstdint>
#include <vector>

std::uint32_t swap_bytes32(std::uint32_t value);
void swap_bytes32_all(std::vector<std::uint32_t>& values);
