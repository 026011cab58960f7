#include "core/script/loop_output_record.h"

#include "core/io/block.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"

namespace k2210 {

const LoopOutputRecord& LoopOutputRecord::Default() {
    static const LoopOutputRecord d;
    return d;
}

std::uint32_t LoopOutputRecord::GetStoredSize() const { return 61 + wstring_object_field_size(name); }

bool LoopOutputRecord::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(enabled) && w.Write4(outputChannel) &&
           w.Write4(measurementId) && w.Write8(valueAt4mA) && w.Write8(valueAt20mA) && w.Write8(currentBelow) &&
           w.Write8(currentAbove) && w.Write8(faultCurrentA) && w.Write8(faultCurrentB) && w.WriteWString(name) &&
           w.End();
}

bool LoopOutputRecord::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return record_io::begin_nested(r, stream) && r.Read1(enabled) && r.Read4(outputChannel) &&
           r.Read4(measurementId) && r.Read8(valueAt4mA) && r.Read8(valueAt20mA) && r.Read8(currentBelow) &&
           r.Read8(currentAbove) && r.Read8(faultCurrentA) && r.Read8(faultCurrentB) && r.ReadWString(name) &&
           r.End();
}

bool LoopOutputRecord::operator==(const LoopOutputRecord& o) const {
    return enabled == o.enabled && outputChannel == o.outputChannel && measurementId == o.measurementId &&
           compare_doubles(valueAt4mA, o.valueAt4mA) && compare_doubles(valueAt20mA, o.valueAt20mA) &&
           compare_doubles(currentBelow, o.currentBelow) && compare_doubles(currentAbove, o.currentAbove) &&
           compare_doubles(faultCurrentA, o.faultCurrentA) && compare_doubles(faultCurrentB, o.faultCurrentB) &&
           name == o.name;
}

}  // namespace k2210
