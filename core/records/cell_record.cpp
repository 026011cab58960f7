#include "core/records/cell_record.h"

#include <cstring>

#include "core/io/block.h"
#include "core/records/record_io.h"

namespace k2210 {

namespace {
// The header: length, id, name, parentId, tagA, cellId, tagB, the payload
// block's length and kind, nameCodePage and hasReferences.
constexpr std::uint32_t kFixedSize = 87;
}  // namespace

// ---------------------------------------------------------------- CellPayload

const CellPayload& CellPayload::Default() {
    static const CellPayload d;
    return d;
}

std::uint32_t CellPayload::GetPayloadSize() const {
    switch (kind) {
        case Root: return 4;
        case Machine: return 5;
        case MeasPlace: return place.GetStoredSize();
        case Measurement: return measurement.GetStoredSize();
        default: return 0;
    }
}

bool CellPayload::operator==(const CellPayload& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Machine: return machine.classByte == o.machine.classByte;
        case MeasPlace: return place == o.place;
        case Measurement: return measurement == o.measurement;
        default: return true;
    }
}

// ----------------------------------------------------------------- CellRecord

const CellRecord& CellRecord::Default() {
    static const CellRecord d;
    return d;
}

void CellRecord::SetName(const char* text, std::uint32_t codePage) {
    std::memset(name, 0, sizeof name);
    if (text != nullptr)
        for (std::size_t i = 0; i + 1 < kCellNameSize && text[i] != 0; ++i) name[i] = text[i];
    nameCodePage = codePage;
}

std::uint32_t CellRecord::GetStoredSize() const {
    return kFixedSize + payload.GetPayloadSize() + (hasReferences ? references.GetStoredSize() : 0);
}

bool CellRecord::Write(Stream& stream) {
    BlockWriter w, pw;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write4(id) || !w.WriteBytes(name, kCellNameSize) ||
        !w.Write4(parentId) || !w.Write4(tagA) || !w.Write4(cellId) || !w.Write4(tagB))
        return false;
    if (!pw.Begin(stream, payload.GetPayloadSize() + 8) || !pw.Write4(payload.kind)) return false;
    bool ok = false;
    switch (payload.kind) {
        case Root: ok = pw.WriteEmptyBlock(); break;
        case Machine: {
            BlockWriter mw;
            ok = mw.Begin(stream, 5) && mw.Write1(payload.machine.classByte) && mw.End();
            break;
        }
        case MeasPlace: ok = payload.place.Write(stream); break;
        case Measurement: ok = payload.measurement.Write(stream); break;
        default: stream.error = UnknownLevel; return false;
    }
    if (!ok || !pw.End() || !w.Write4(nameCodePage) || !w.WriteValue(hasReferences)) return false;
    if (hasReferences && !references.Save(stream)) return false;
    return w.End();
}

bool CellRecord::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    if (!r.Begin(stream) || !r.Read4(id)) return false;
    for (char& c : name)
        if (!r.Read1(c)) return false;
    name[kCellNameSize - 1] = 0;  // a foreign block may lack the terminator
    if (!r.Read4(parentId) || !r.Read4(tagA) || !r.Read4(cellId) || !r.Read4(tagB)) return false;

    const bool payloadRead = record_io::read_if_inside(r, [&] {
        payload = CellPayload::Default();
        BlockReader pr;
        if (!record_io::begin_nested(pr, stream) || !pr.Read4(payload.kind)) return false;
        bool ok = true;
        switch (payload.kind) {
            case Root:
                ok = record_io::read_if_inside(pr, [&] {
                    payload.root.sizeWord = 4;
                    BlockReader empty;
                    return record_io::begin_nested(empty, stream) && empty.End();
                });
                break;
            case Machine:
                ok = record_io::read_if_inside(pr, [&] {
                    payload.machine = MachinePayload();
                    BlockReader mr;
                    return record_io::begin_nested(mr, stream) && mr.Read1(payload.machine.classByte) && mr.End();
                });
                break;
            case MeasPlace: ok = record_io::read_nested(pr, payload.place); break;
            case Measurement: ok = record_io::read_nested(pr, payload.measurement); break;
            default: stream.error = UnknownLevel; return false;
        }
        return ok && pr.End();
    });
    if (!payloadRead || !r.Read4(nameCodePage)) return false;
    hasReferences = false;
    if (!r.ReadValue(hasReferences)) return false;
    if (hasReferences && !record_io::read_nested(r, references)) return false;
    return r.End();
}

bool CellRecord::operator==(const CellRecord& o) const {
    return id == o.id && std::strncmp(name, o.name, kCellNameSize) == 0 && parentId == o.parentId &&
           tagA == o.tagA && cellId == o.cellId && tagB == o.tagB && payload == o.payload &&
           nameCodePage == o.nameCodePage && hasReferences == o.hasReferences &&
           (!hasReferences || references == o.references);
}

void MakeDefaultPlaceCell(CellRecord& cell) {
    cell = CellRecord::Default();
    cell.payload.kind = MeasPlace;
    cell.payload.place = MeasPlaceRecord::Default();
}

void MakeDefaultMeasCell(CellRecord& cell) {
    cell = CellRecord::Default();
    cell.payload.kind = Measurement;
    cell.payload.measurement = MeasRecord::Default();
    cell.payload.measurement.MakeNewMeasurement();
}

}  // namespace k2210
