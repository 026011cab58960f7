// Helpers of the record tests: a record written to bytes and read back, and
// little-endian patching of stored bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/stream.h"

namespace k2210::record_testing {

using Bytes = std::vector<std::uint8_t>;

template <class R>
Bytes to_bytes(const R& record, bool* ok = nullptr) {
    Bytes bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    R copy = record;
    const bool written = copy.Write(s);
    if (ok != nullptr) *ok = written;
    s.Detach();
    return bytes;
}

// Reads `record` from the bytes; `error` gets the stream's code.
template <class R>
bool from_bytes(Bytes bytes, R& record, Ret* error = nullptr) {
    StreamMem s;
    s.AttachVector(&bytes);
    const bool ok = record.Read(s);
    if (error != nullptr) *error = s.error;
    s.Detach();
    return ok;
}

inline std::uint32_t get_u32(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}

inline void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// Cuts a block so that it ends after `keep` bytes (its length word says so too).
inline Bytes cut_block(Bytes b, std::uint32_t keep) {
    b.resize(keep);
    put_u32(b, 0, keep);
    return b;
}

}  // namespace k2210::record_testing
