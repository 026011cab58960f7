#include "core/script/script_byte_table.h"

#include <algorithm>

#include "core/io/block.h"
#include "core/records/record_io.h"

namespace k2210 {

const ScriptByteTable& ScriptByteTable::Default() {
    static const ScriptByteTable d;
    return d;
}

bool ScriptByteTable::Write(Stream& stream) {
    count = kTableSize;
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write4(valueA) || !w.Write4(valueB) || !w.Write1(byteA) ||
        !w.Write4(valueC) || !w.Write1(byteB) || !w.Write1(byteC) || !w.Write4(count))
        return false;
    for (std::uint8_t b : table)
        if (!w.Write1(b)) return false;
    return w.End();
}

bool ScriptByteTable::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    if (!record_io::begin_nested(r, stream) || !r.Read4(valueA) || !r.Read4(valueB) || !r.Read1(byteA) ||
        !r.Read4(valueC) || !r.Read1(byteB) || !r.Read1(byteC) || !r.Read4(count))
        return false;
    for (std::uint8_t& b : table)
        if (!r.Read1(b)) return false;
    return r.End();
}

bool ScriptByteTable::operator==(const ScriptByteTable& o) const {
    if (valueA != o.valueA || valueB != o.valueB || byteA != o.byteA || valueC != o.valueC || byteB != o.byteB ||
        byteC != o.byteC || count != o.count)
        return false;
    const std::uint32_t n = std::min(count, kTableSize);
    return std::equal(table, table + n, o.table);
}

}  // namespace k2210
