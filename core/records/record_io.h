// Small field helpers shared by the record readers and writers.
#pragma once

#include <cstdint>

#include "core/io/block.h"
#include "host/time.h"

namespace k2210::record_io {

inline bool write_filetime(BlockWriter& w, const FILETIME& t) { return w.Write8(host::filetime_to_u64(t)); }

// Read only while inside the block; beyond its end `t` keeps its value.
inline bool read_filetime(BlockReader& r, FILETIME& t) {
    std::uint64_t v = host::filetime_to_u64(t);
    if (!r.Read8(v)) return false;
    t = host::u64_to_filetime(v);
    return true;
}

}  // namespace k2210::record_io
