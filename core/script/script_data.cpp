#include "core/script/script_data.h"

#include <algorithm>
#include <cstring>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/records/record_io.h"

namespace k2210 {
namespace {

// Bytes between the stream's position and its end; -1 when unknown.
std::int64_t bytes_left(Stream& stream) {
    const std::int64_t position = stream.GetPosition();
    if (position < 0) return -1;
    return std::max<std::int64_t>(stream.GetSize() - position, 0);
}

// Every entry takes at least its 4-byte length word, so a count of more
// entries than the bytes left could hold is damage, refused before any list
// is sized.
bool count_fits(Stream& stream, std::uint64_t count) {
    const std::int64_t left = bytes_left(stream);
    if (left < 0) return false;
    if (count * 4 > static_cast<std::uint64_t>(left)) {
        stream.error = StructSizeError;
        return false;
    }
    return true;
}

// A header list: the count only while inside the header block (0 beyond it),
// then each entry read while inside, or kept at its default beyond the end.
template <class T>
bool read_list(BlockReader& header, std::vector<T>& list) {
    list.clear();
    std::uint32_t count = 0;
    if (!header.Read4(count)) return false;
    Stream& stream = *header.GetStream();
    if (!count_fits(stream, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        T entry = T::Default();
        if (!record_io::read_nested(header, entry)) return false;
        list.push_back(std::move(entry));
    }
    return true;
}

template <class T>
std::uint32_t list_size(const std::vector<T>& list) {
    std::uint32_t total = 4;
    for (const T& x : list) total += x.GetStoredSize();
    return total;
}

template <class T>
bool write_list(BlockWriter& w, std::vector<T>& list) {
    if (!w.Write4(static_cast<std::uint32_t>(list.size()))) return false;
    for (T& x : list)
        if (!x.Write(*w.GetStream())) return false;
    return true;
}

bool read_cell_entry(Stream& stream, CellRecord& cell) {
    cell = CellRecord::Default();
    BlockReader r;
    return r.Begin(stream) && record_io::read_nested(r, cell) && r.End();
}

bool write_cell_entry(Stream& stream, CellRecord& cell) {
    BlockWriter w;
    return w.Begin(stream, 4 + cell.GetStoredSize()) && cell.Write(stream) && w.End();
}

template <class T>
bool lists_equal(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Element i of both lists equal; a missing element equals only a missing one.
template <class T>
bool entries_equal(const std::vector<T>& a, const std::vector<T>& b, std::size_t i) {
    const bool inA = i < a.size(), inB = i < b.size();
    if (!inA || !inB) return inA == inB;
    return a[i] == b[i];
}

// The first channel of a description cell's measurement; 0 when it has none.
std::uint8_t first_channel(const CellRecord& cell) {
    const std::uint8_t* c = cell.payload.measurement.definition.GetChannel(0);
    return c != nullptr ? *c : 0;
}

}  // namespace

// --- board

const ScriptBoard& ScriptBoard::Default() {
    static const ScriptBoard d;
    return d;
}

bool ScriptBoard::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && place.Write(stream) && w.WriteBytes(sensorFlags, 4) &&
           w.WriteBytes(extraFlags, 4) && w.Write1(tachoFlag) && w.WriteBytes(reserved, 32) && w.End();
}

bool ScriptBoard::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    if (!r.Begin(stream) || !record_io::read_nested(r, place)) return false;
    for (std::uint8_t& b : sensorFlags)
        if (!r.Read1(b)) return false;
    for (std::uint8_t& b : extraFlags)
        if (!r.Read1(b)) return false;
    if (!r.Read1(tachoFlag)) return false;
    for (std::uint8_t& b : reserved)
        if (!r.Read1(b)) return false;
    return r.End();
}

bool ScriptBoard::operator==(const ScriptBoard& o) const {
    return place == o.place && std::equal(sensorFlags, sensorFlags + 4, o.sensorFlags) &&
           std::equal(extraFlags, extraFlags + 4, o.extraFlags) && tachoFlag == o.tachoFlag &&
           std::equal(reserved, reserved + 32, o.reserved);
}

// --- header

const ScriptHeader& ScriptHeader::Default() {
    static const ScriptHeader d;
    return d;
}

std::uint32_t ScriptData::GetHeaderStoredSize() const {
    return 54 + ScriptByteTable::GetStoredSize() + list_size(references) + list_size(loopOutputs) +
           list_size(conditions) + wstring_object_field_size(name);
}

bool ScriptData::ReadHeader(Stream& stream) {
    static_cast<ScriptHeader&>(*this) = ScriptHeader::Default();
    BlockReader r;
    if (!r.Begin(stream) || !r.Read4(boardCount) || !r.Read4(cellCount) || !r.Read4(headerValue)) return false;
    for (std::uint8_t& b : headerFlags)
        if (!r.Read1(b)) return false;
    for (std::uint8_t& b : headerBytes)
        if (!r.Read1(b)) return false;
    if (!record_io::read_nested(r, byteTable)) return false;
    if (!read_list(r, references) || !read_list(r, loopOutputs) || !read_list(r, conditions)) return false;
    return r.Read1(flag) && r.ReadWString(name) && r.Read1(tailFlag) && r.End();
}

bool ScriptData::WriteHeader(Stream& stream) {
    BlockWriter w;
    if (!w.Begin(stream, GetHeaderStoredSize()) || !w.Write4(boardCount) || !w.Write4(cellCount) ||
        !w.Write4(headerValue) || !w.WriteBytes(headerFlags, 4) || !w.WriteBytes(headerBytes, 32) ||
        !byteTable.Write(stream))
        return false;
    if (!write_list(w, references) || !write_list(w, loopOutputs) || !write_list(w, conditions)) return false;
    return w.Write1(flag) && w.WriteWString(name) && w.Write1(tailFlag) && w.End();
}

bool ScriptData::HeaderEquals(const ScriptData& o) const {
    return boardCount == o.boardCount && cellCount == o.cellCount && headerValue == o.headerValue &&
           std::equal(headerFlags, headerFlags + 4, o.headerFlags) &&
           std::equal(headerBytes, headerBytes + 32, o.headerBytes) && byteTable == o.byteTable &&
           lists_equal(references, o.references) && lists_equal(loopOutputs, o.loopOutputs) &&
           lists_equal(conditions, o.conditions) && flag == o.flag && name == o.name && tailFlag == o.tailFlag;
}

bool ScriptData::operator==(const ScriptData& o) const {
    if (!HeaderEquals(o)) return false;
    for (std::int32_t i = 0; i < boardCount; ++i)
        if (!entries_equal(boards, o.boards, static_cast<std::size_t>(i))) return false;
    for (std::int32_t i = 0; i < cellCount; ++i)
        if (!entries_equal(cells, o.cells, static_cast<std::size_t>(i))) return false;
    return true;
}

// --- lists

void ScriptData::Clear() {
    boardCount = 0;
    cellCount = 0;
    boards.clear();
    cells.clear();
}

void ScriptData::Resize(int newBoardCount, int newCellCount) {
    Clear();
    boardCount = std::max(newBoardCount, 0);
    cellCount = std::max(newCellCount, 0);
    boards.assign(static_cast<std::size_t>(boardCount), ScriptBoard::Default());
    cells.assign(static_cast<std::size_t>(cellCount), CellRecord::Default());
}

void ScriptData::SetItem(int index, const ScriptBoard& board) {
    if (index >= 0 && static_cast<std::size_t>(index) < boards.size()) boards[static_cast<std::size_t>(index)] = board;
}

void ScriptData::SetCell(int index, const CellRecord& cell) {
    if (index >= 0 && static_cast<std::size_t>(index) < cells.size()) cells[static_cast<std::size_t>(index)] = cell;
}

void ScriptData::SetPlace(int index, const MeasPlaceRecord& place) {
    if (index >= 0 && static_cast<std::size_t>(index) < boards.size())
        boards[static_cast<std::size_t>(index)].place = place;
}

void ScriptData::GetHeaderFlags(void* destination, std::size_t size) const {
    if (destination != nullptr && size >= 4) std::memcpy(destination, headerFlags, 4);
}

void ScriptData::SetHeaderFlags(const void* source, std::size_t size) {
    if (source != nullptr && size >= 4) std::memcpy(headerFlags, source, 4);
}

// --- whole script

Ret ScriptData::Read(Stream& stream) {
    std::uint8_t word[4];
    if (!stream.Read(word, 4)) return stream.error;
    if (block_detail::Decode<std::uint32_t>(word) != kScriptVersion) {
        stream.error = BadVersion;
        return BadVersion;
    }
    if (!ReadHeader(stream)) return stream.error;
    if (boardCount != 0) {
        if (boardCount < 0) return stream.error = StructSizeError;
        if (!count_fits(stream, static_cast<std::uint64_t>(boardCount))) return stream.error;
        boards.resize(static_cast<std::size_t>(boardCount));
        for (ScriptBoard& b : boards)
            if (!b.Read(stream)) return stream.error;
    }
    if (cellCount != 0) {
        if (cellCount < 0) return stream.error = StructSizeError;
        if (!count_fits(stream, static_cast<std::uint64_t>(cellCount))) return stream.error;
        cells.resize(static_cast<std::size_t>(cellCount));
        for (CellRecord& c : cells)
            if (!read_cell_entry(stream, c)) return stream.error;
    }
    return NoError;
}

Ret ScriptData::Load(const std::wstring& path) {
    Clear();
    StreamFile f;
    if (!f.OpenRead(path.c_str())) return f.error;
    const Ret code = Read(f);
    f.Close();
    if (code != NoError) Clear();
    return code;
}

Ret ScriptData::LoadFromDir(const std::wstring& folder) { return Load(join_path(folder, kScriptFileName)); }

Ret ScriptData::Write(Stream& stream) {
    std::uint8_t word[4];
    block_detail::Encode(kScriptVersion, word);
    if (!stream.Write(word, 4)) return stream.error;
    boardCount = static_cast<std::int32_t>(boards.size());
    cellCount = static_cast<std::int32_t>(cells.size());
    if (!WriteHeader(stream)) return stream.error;
    for (const ScriptBoard& b : boards)
        if (!b.Write(stream)) return stream.error;
    for (CellRecord& c : cells)
        if (!write_cell_entry(stream, c)) return stream.error;
    return NoError;
}

Ret ScriptData::WriteFile(const std::wstring& path) {
    // Written beside the target and renamed over it: a failed create or write
    // leaves nothing of its own and never costs the script already there.
    const std::wstring temp = path + L".tmp";
    StreamFile f;
    Ret code = NoError;
    if (!f.Create(temp.c_str())) {
        code = f.error;
    } else {
        code = Write(f);
        if (!f.Close() && code == NoError) code = k2210::Write;
    }
    if (code == NoError && !sync_file(temp)) code = k2210::Write;
    if (code == NoError && !move_file(nullptr, temp, path)) code = ret_from_last_error(k2210::Write);
    if (code != NoError) {
        (void)delete_file_counted(temp, nullptr);
        return code;
    }
    ScriptData copy;
    (void)copy.Load(path);
    return copy == *this ? NoError : ValidityError;
}

// --- descriptions

void ScriptData::Parse(const TalonScriptDesc& d, const std::vector<const MeasPlaceRecord*>& places) {
    if (name.empty()) name = d.name;
    std::uint8_t highest = 0;
    for (const CellRecord& c : d.cells) highest = std::max(highest, first_channel(c));
    for (const auto& [channel, sensor] : d.sensorsByChannel) highest = std::max(highest, channel);
    for (const auto& [board, tacho] : d.tachoSensorsByBoard)
        highest = std::max(highest, static_cast<std::uint8_t>(board * 4));  // in 8 bits, as the channel numbers
    const std::size_t needed = highest / 4u + 1u;
    while (boards.size() < needed) {
        const std::size_t i = boards.size();
        ScriptBoard b = ScriptBoard::Default();
        if (i < places.size() && places[i] != nullptr) b.place = *places[i];
        boards.push_back(std::move(b));
    }
    boardCount = static_cast<std::int32_t>(boards.size());
    for (const auto& [channel, sensor] : d.sensorsByChannel) {
        const std::size_t b = channel / 4u, s = channel % 4u;
        if (b < boards.size() && boards[b].sensorFlags[s] == 0) {
            boards[b].sensorFlags[s] = 1;
            boards[b].place.sensors[s] = sensor;
        }
    }
    for (const auto& [board, tacho] : d.tachoSensorsByBoard) {
        if (board < boards.size() && boards[board].tachoFlag == 0) {
            boards[board].tachoFlag = 1;
            boards[board].place.tacho = tacho;
        }
    }
    cells.insert(cells.end(), d.cells.begin(), d.cells.end());
    cellCount = static_cast<std::int32_t>(cells.size());
}

void ScriptData::GetPlaceChain(MeasPlaceRecord& target) const {
    target = MeasPlaceRecord::Default();
    if (boards.empty()) return;
    std::vector<MeasPlaceRecord> groups;
    groups.reserve(boards.size());
    for (const ScriptBoard& b : boards) groups.push_back(b.place);
    target.AssignGroups(groups);
}

}  // namespace k2210
