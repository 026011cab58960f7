#include "core/script/reference_info.h"

#include "core/io/block.h"
#include "core/records/record_io.h"

namespace k2210 {

const ReferenceInfo& ReferenceInfo::Default() {
    static const ReferenceInfo d;
    return d;
}

std::uint32_t ReferenceInfo::GetStoredSize() const { return 25 + wstring_object_field_size(name); }

bool ReferenceInfo::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(relayIndex) && w.Write4(alarmDelay) &&
           w.Write4(dealarmDelay) && w.Write1(hold) && w.Write4(anyMode) && w.Write4(alarmLevel) &&
           w.WriteWString(name) && w.End();
}

bool ReferenceInfo::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return record_io::begin_nested(r, stream) && r.Read4(relayIndex) && r.Read4(alarmDelay) &&
           r.Read4(dealarmDelay) && r.Read1(hold) && r.Read4(anyMode) && r.Read4(alarmLevel) &&
           r.ReadWString(name) && r.End();
}

}  // namespace k2210
