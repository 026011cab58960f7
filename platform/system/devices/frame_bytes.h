// Bytes of the boards' frames and the networked units' packets: the XOR
// checksum both carry, the table of transfer block sizes, and the packet
// buffer of the networked-unit protocol.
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

// A packet of the networked-unit protocol with the read position of its readers.
class NodraPacketBuffer {
public:
    NodraPacketBuffer() = default;
    explicit NodraPacketBuffer(std::size_t n) : bytes_(n, 0) {}

    void Resize(std::size_t n, BYTE fill = 0) {
        bytes_.resize(n, fill);
        position_ = 0;
    }
    void Rewind() { position_ = 0; }
    void Append(const BYTE* data, std::size_t n) {
        if (data && n) bytes_.insert(bytes_.end(), data, data + n);
    }
    std::vector<BYTE> Bytes() const { return bytes_; }
    BYTE* Data() { return bytes_.data(); }
    const BYTE* Data() const { return bytes_.data(); }
    std::size_t Size() const { return bytes_.size(); }
    // Read position of the packet readers.
    std::uint32_t position_ = 0;

private:
    std::vector<BYTE> bytes_;
};
