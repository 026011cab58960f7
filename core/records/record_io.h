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

// Runs `read()` only while the position lies inside the owner's block
// (BlockReader::ReadRecord for records that are no BlockRecord).
// Data that end inside the owner's block are a cut field there, whatever the
// nested reader reported: Eof becomes StructSizeError.
template <class Fn>
bool read_if_inside(BlockReader& owner, Fn&& read) {
    const int inside = owner.Inside();
    if (inside <= 0) return inside == 0;
    if (read()) return true;
    if (owner.GetStream()->error == Eof) owner.GetStream()->error = StructSizeError;
    return false;
}

// A nested record, read only while inside the owner's block.
template <class R>
bool read_nested(BlockReader& owner, R& record) {
    return read_if_inside(owner, [&] { return record.Read(*owner.GetStream()); });
}

// Begins a block nested inside an owner's block: data that end before its
// length word are a cut field (StructSizeError), not the end of a list.
inline bool begin_nested(BlockReader& nested, Stream& stream) {
    if (nested.Begin(stream)) return true;
    if (stream.error == Eof) stream.error = StructSizeError;
    return false;
}

}  // namespace k2210::record_io
