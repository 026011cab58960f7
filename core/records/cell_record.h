// A node of an analyser project tree (root, machine, measuring place or
// measurement): a fixed header, the payload of its kind, the code page of its
// name and an optional reference list. Projects keep their tree as a flat
// list of cells, one block after another.
#pragma once

#include <cstdint>
#include <string>

#include "core/records/meas_place_record.h"
#include "core/records/meas_record.h"
#include "core/records/reference_list.h"

namespace k2210 {

class Stream;

enum CellKind : std::uint32_t { Root = 0, Machine = 1, MeasPlace = 2, Measurement = 3 };

constexpr std::size_t kCellNameSize = 50;  // 49 characters and the terminator

struct RootPayload {
    std::uint32_t sizeWord = 4;  // nothing stored
};

struct MachinePayload {
    std::uint32_t sizeWord = 8;
    std::uint8_t classByte = 0;  // IsoClass packed
    std::uint8_t extraByte = 0;  // never stored
};

// Every payload is held at once; only the one of `kind` means anything.
struct CellPayload {
    std::uint32_t sizeWord = 0;  // never stored
    std::uint32_t kind = Root;
    RootPayload root;
    MachinePayload machine;
    MeasPlaceRecord place;
    MeasRecord measurement;

    static const CellPayload& Default();
    // P: the stored bytes of this kind's payload (0 for an unknown kind).
    std::uint32_t GetPayloadSize() const;
    bool operator==(const CellPayload& other) const;
    bool operator!=(const CellPayload& other) const { return !(*this == other); }
};

struct CellRecord {
    void* owner = nullptr;          // run-time link of the project layer; never stored or compared
    std::uint32_t runtimeWord = 0;  // never stored or compared
    std::uint32_t id = 0;
    char name[kCellNameSize] = {};  // NUL-terminated, in `nameCodePage`
    std::uint32_t parentId = 0;
    std::int32_t tagA = 0;
    std::uint32_t cellId = 0;       // a linked cell; 0 = none
    std::int32_t tagB = 0;
    CellPayload payload;
    std::uint32_t nameCodePage = 0;
    bool hasReferences = false;
    ReferenceList references;       // only meaningful with hasReferences

    static const CellRecord& Default();

    CellKind GetKind() const { return static_cast<CellKind>(payload.kind); }
    // At most 49 characters, then the NUL.
    void SetName(const char* text, std::uint32_t codePage);

    std::uint32_t GetStoredSize() const;
    // Non-const: the measurement's definition refreshes its older fields on write.
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    bool operator==(const CellRecord& other) const;
    bool operator!=(const CellRecord& other) const { return !(*this == other); }

    // The display name with its id prefix (at most 510 characters).
    std::string GetDisplayNameA() const;
    // The display name into `name` (49 characters at most).
    void RefreshName(std::uint32_t codePage);
};

void MakeDefaultPlaceCell(CellRecord& cell);
void MakeDefaultMeasCell(CellRecord& cell);

}  // namespace k2210
