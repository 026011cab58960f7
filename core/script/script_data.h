// The online measurement script ("script.k16"): the boards and how their
// channels are equipped, the measurements to run, their conditions, the
// measurements that drive 4-20 mA loop outputs, relay definitions and a few
// header options.
//
// Stored form: the version word 1, the header block, `boardCount` board
// blocks, then `cellCount` cell blocks (each cell nested in a wrapper block).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/cell_record.h"
#include "core/records/meas_place_record.h"
#include "core/ret.h"
#include "core/script/loop_output_record.h"
#include "core/script/meas_condition.h"
#include "core/script/reference_info.h"
#include "core/script/script_byte_table.h"
#include "core/script/talon_script_desc.h"

namespace k2210 {

class Stream;

constexpr std::uint32_t kScriptVersion = 1;
inline constexpr const wchar_t* kScriptFileName = L"script.k16";

// One measuring board: four AC channels and their settings.
struct ScriptBoard {
    MeasPlaceRecord place;
    // Per channel: 1 = the place's sensor was taken from a description.
    std::uint8_t sensorFlags[kPlaceChannels] = {};
    std::uint8_t extraFlags[kPlaceChannels] = {};
    // 1 = the place's tacho was taken from a description.
    std::uint8_t tachoFlag = 0;
    std::uint8_t reserved[32] = {};

    static const ScriptBoard& Default();
    std::uint32_t GetStoredSize() const { return 45 + place.GetStoredSize(); }
    bool Write(Stream& stream) const;
    // Starts from the default board.
    bool Read(Stream& stream);
    bool operator==(const ScriptBoard& other) const;
    bool operator!=(const ScriptBoard& other) const { return !(*this == other); }
};

// The header: everything from `boardCount` to `tailFlag`. Options described
// as stored and compared are carried through unchanged.
struct ScriptHeader {
    std::int32_t boardCount = 0;  // set from `boards` when writing
    std::int32_t cellCount = 0;   // set from `cells` when writing
    std::int32_t headerValue = 0;
    std::uint8_t headerFlags[4] = {1, 0, 0, 0};
    std::uint8_t headerBytes[32] = {};
    ScriptByteTable byteTable;
    std::vector<ReferenceInfo> references;
    std::vector<LoopOutputRecord> loopOutputs;
    std::vector<ConditionCell> conditions;
    std::uint8_t flag = 0;
    std::wstring name;
    std::uint8_t tailFlag = 0;

    static const ScriptHeader& Default();
};

class ScriptData : public ScriptHeader {
public:
    std::vector<ScriptBoard> boards;
    std::vector<CellRecord> cells;

    ScriptData() = default;
    ScriptData(const ScriptData&) = delete;
    ScriptData& operator=(const ScriptData&) = delete;

    // Both counts 0 and both lists empty; the rest of the header stays.
    void Clear();
    // Clear, then both lists sized with default entries.
    void Resize(int boardCount, int cellCount);
    // Each replaces an existing entry; an index outside the list does nothing.
    void SetItem(int index, const ScriptBoard& board);
    void SetCell(int index, const CellRecord& cell);
    // Replaces the board's place and keeps its flags.
    void SetPlace(int index, const MeasPlaceRecord& place);
    void SetFlag(std::uint8_t value) { flag = value; }
    std::uint8_t GetFlag() const { return flag; }
    void SetHeaderValue(std::int32_t value) { headerValue = value; }
    // Copy four bytes when the pointer is set and the size is at least 4.
    void GetHeaderFlags(void* destination, std::size_t size) const;
    void SetHeaderFlags(const void* source, std::size_t size);

    // A whole script from the stream's position. The lists are not emptied
    // first: a list whose count is 0 stays as it was. Counts that the bytes
    // left cannot hold fail with 20 before any list is sized.
    Ret Read(Stream& stream);
    // Empties both lists, then reads the file; on failure both lists are
    // empty again and the header keeps what was read.
    Ret Load(const std::wstring& path);
    Ret LoadFromDir(const std::wstring& folder);
    // Sets the counts from the lists; the byte table's count becomes 200.
    Ret Write(Stream& stream);
    // Creates the file and writes it (a failure deletes the file), then
    // verifies by reading it back: 19 when the copy differs (the file stays).
    Ret WriteFile(const std::wstring& path);

    bool ReadHeader(Stream& stream);
    bool WriteHeader(Stream& stream);
    std::uint32_t GetHeaderStoredSize() const;
    bool HeaderEquals(const ScriptData& other) const;
    bool operator==(const ScriptData& other) const;
    bool operator!=(const ScriptData& other) const { return !(*this == other); }

    // Adds the boards and cells of a Talon script description; `places` are
    // the places of the boards this adds, by board index (null or missing:
    // the default place).
    void Parse(const TalonScriptDesc& description, const std::vector<const MeasPlaceRecord*>& places);
    // One measuring place holding all boards' channels: the first board's
    // place with copies of the others chained behind it.
    void GetPlaceChain(MeasPlaceRecord& target) const;
};

}  // namespace k2210
