// Bytes of the boards' frames and the networked units' packets: the XOR
// checksum both carry and the table of transfer block sizes (the packet
// buffer belongs to the networked units' driver, measure/sources/nodra/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/win_types.h"

// XOR of all bytes; 0 for no buffer or no bytes.
BYTE xor_checksum(const BYTE* bytes, std::size_t length);
// Raises the size to 32768, 65536 or 196608 (returns 0, 4, 8); a size above
// 196608 stays and 12 is returned.
int round_block_size(DWORD& block_size);
