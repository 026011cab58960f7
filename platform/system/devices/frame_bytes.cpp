#include "platform/system/devices/frame_bytes.h"

BYTE xor_checksum(const BYTE* bytes, std::size_t length) {
    BYTE x = 0;
    if (bytes == nullptr) return 0;
    for (std::size_t i = 0; i < length; ++i) x ^= bytes[i];
    return x;
}

int round_block_size(DWORD& block_size) {
    static constexpr DWORD kSizes[3] = {32768, 65536, 196608};
    for (int i = 0; i < 3; ++i)
        if (block_size <= kSizes[i]) {
            block_size = kSizes[i];
            return i * 4;
        }
    return 12;
}
