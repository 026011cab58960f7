#include "core/records/project_summary.h"

#include "core/files/file_time.h"
#include "core/io/block.h"
#include "core/records/cell_record.h"
#include "core/records/record_io.h"

namespace k2210 {

const ProjectSummary& ProjectSummary::Default() {
    static const ProjectSummary d;
    return d;
}

bool ProjectSummary::Write(Stream& stream) {
    time = local_filetime_now();
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(flags) && w.Write4(kind) &&
           record_io::write_filetime(w, time) && w.End();
}

bool ProjectSummary::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return r.Begin(stream) && r.Read1(flags) && r.Read4(kind) && record_io::read_filetime(r, time) && r.End();
}

bool ProjectSummary::operator==(const ProjectSummary& other) const {
    return flags == other.flags && kind == other.kind && time == other.time;
}

void ProjectSummaryFlags::Add(const CellRecord& cell) {
    if (cell.payload.kind != Measurement) return;
    const std::uint8_t f = cell.payload.measurement.flags;
    any_ = true;
    allBit0_ = allBit0_ && (f & 1) != 0;
    anyBit0_ = anyBit0_ || (f & 1) != 0;
    anyBit1_ = anyBit1_ || (f & 2) != 0;
}

std::uint8_t ProjectSummaryFlags::Get() const {
    std::uint8_t flags = 0;
    if (any_ && anyBit0_ && allBit0_) flags |= 1;
    if (anyBit0_ && !allBit0_) flags |= 4;
    if (anyBit1_) flags |= 2;
    return flags;
}

void UpgradeCount(std::uint32_t& count, std::uint8_t& oldByte) {
    if (count < 2) {
        count = oldByte;
        oldByte = 1;
    }
}

std::uint8_t ClampToByte(std::uint32_t n) { return n >= 256 ? 255 : static_cast<std::uint8_t>(n); }

}  // namespace k2210
