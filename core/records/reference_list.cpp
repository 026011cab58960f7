#include "core/records/reference_list.h"

#include "core/io/block.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"

namespace k2210 {

bool ReferenceEntry::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(relayIndex) && w.Write1(inRange) && w.Write1(underL1) &&
           w.Write1(overL2) && w.Write1(underL3) && w.Write1(overL4) && w.End();
}

bool ReferenceEntry::Read(Stream& stream) {
    *this = ReferenceEntry();
    BlockReader r;
    return r.Begin(stream) && r.Read4(relayIndex) && r.Read1(inRange) && r.Read1(underL1) && r.Read1(overL2) &&
           r.Read1(underL3) && r.Read1(overL4) && r.End();
}

bool ReferenceList::Save(Stream& stream) const {
    BlockWriter w, limitsBlock;
    if (!w.Begin(stream, GetStoredSize()) || !w.WriteRecords(entries) || !limitsBlock.Begin(stream, 36)) return false;
    for (double x : limits)
        if (!limitsBlock.Write8(x)) return false;
    return limitsBlock.End() && w.End();
}

bool ReferenceList::Load(Stream& stream) {
    *this = ReferenceList();
    BlockReader r;
    if (!r.Begin(stream) || !r.ReadRecords(entries)) return false;
    if (r.Inside() > 0) {
        BlockReader limitsBlock;
        if (!record_io::begin_nested(limitsBlock, stream)) return false;
        for (double& x : limits)
            if (!limitsBlock.Read8(x)) return false;
        if (!limitsBlock.End()) return false;
    }
    return r.End();
}

bool ReferenceList::operator==(const ReferenceList& o) const {
    if (entries != o.entries) return false;
    for (int i = 0; i < 4; ++i)
        if (!compare_doubles(limits[i], o.limits[i])) return false;
    return true;
}

}  // namespace k2210
