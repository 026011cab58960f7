// The bearing database: the catalogue of rolling-bearing types, kept in one
// binary file of "BEAR" records ("bdx01.qm7" in the data folder's "Dtb") and
// built from the data disk's semicolon table ("BearTable.csv").
//
// File (little-endian): "BEAR", version 2 (32-bit), the count block (length 8,
// entry count), then one entry block per entry, the entry's own stored form
// (core/records/bearing.h: length 80 + 2c, ident, the name as UTF-16LE with
// its byte count, the eight numbers, flags).
//
// Every operation answers with a bool and leaves its code (BearingDatabase::
// Error, 0 to 8) in `error`; the codes' texts are the text section
// "BearingDatabaseError" (bearing_db_error_text). Names compare with letter
// case ignored by simple case folding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/records/bearing.h"
#include "host/cstring.h"

namespace k2210 {
class Stream;
}

// One bearing type of the catalogue: the bearing record's own description.
using BearingEntry = k2210::BearingData;

// The block after the file header: its length (8) and the entry count.
class BearingCountBlock {
public:
    std::uint32_t count = 0;

    // The count is read only while it lies inside the block; the stream then
    // stands at the block's end.
    bool Read(k2210::Stream& stream);
    bool Write(k2210::Stream& stream) const;
    static constexpr std::uint32_t Size() { return 8; }
    bool operator==(const BearingCountBlock& other) const { return count == other.count; }
};

class BearingDatabase {
public:
    enum Error : std::int32_t {
        NoError = 0,
        NotFound = 1,          // a file cannot be opened or created
        ReadError = 2,         // a read failed, or the entries do not end at the file's end
        WriteError = 3,        // a write failed, or the copy of an imported file
        InvalidFile = 4,       // no "BEAR" at the start
        IncompatibleFile = 5,  // version other than 2
        DamagedFile = 6,       // entry count differs from the stored one; a broken table line
        VerifyError = 7,       // (set by nothing)
        VerifyReadError = 8,   // the written file reads back differently or not at all
    };
    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::size_t kNameLimit = k2210::kBearingTypeSize - 1;  // 63 characters
    // The longest name text a table line may quote (before its spaces go).
    static constexpr std::size_t kTableNameLimit = 510;
    // The line buffer of the conversion: 1022 characters a line.
    static constexpr std::size_t kLineBufferSize = 1024;

    std::vector<BearingEntry> entries;  // sorted by name after each load or parse
    std::int32_t error = NoError;
    std::uint32_t version = 0;

    // A whole database file; a failure keeps the entries read so far.
    bool Load(const std::wstring& path);
    bool LoadFromStream(k2210::Stream& stream);
    bool ReadHeader(k2210::Stream& stream);
    // Opens the file and checks its header only.
    bool IsValidFile(const std::wstring& path);

    // Writes "<path>.tmp", verifies it and renames it over `path`: on any
    // failure the file at `path` is the one that was there before.
    bool Save(const std::wstring& path);
    bool WriteToStream(k2210::Stream& stream);
    // Reads the file into a second database and compares it entry by entry
    // with this one in name order (VerifyReadError on a difference or a failed read).
    bool Verify(const std::wstring& path);

    // Replaces the database file by a copy of `source`, which must load whole
    // first (its count and sizes checked): a damaged source leaves the
    // database file as it was. The copy follows the safe-replace protocol.
    bool ImportFile(const std::wstring& source, const std::wstring& database);

    // Reads a semicolon table line by line into the entries (appended, then
    // all sorted by name). A table is 8-bit text in the ANSI code page; each
    // line (CR LF read as LF) is parsed from `line`, a buffer of `size`
    // characters, in pieces of at most size - 2 characters. A broken line
    // stops with DamagedFile and stays in `line`; its number is the count of
    // entries parsed so far + 1.
    bool ParseTable(std::FILE* table, wchar_t* line, std::size_t size);
    bool ParseTableFile(const std::wstring& path, wchar_t* line, std::size_t size);

    // The first entry whose name equals `name` with letter case ignored; null when none.
    const BearingEntry* FindByName(const wchar_t* name) const;
    // Ascending by name, letter case ignored; entries of equal names keep their order.
    void SortByName();
    void Append(const BearingEntry& entry) { entries.push_back(entry); }

    bool Fail(Error code) {
        error = code;
        return false;
    }
};

// Parses one table line held in `line` (writable, NUL-terminated) into
// `entry`: ident, quoted name, Nb, Bd, Pd, Ca, FTF, BSF, BPFO, BPFI, flags.
// False for a broken line: a missing field, a name without both quotes or
// longer than BearingDatabase::kTableNameLimit characters.
bool parse_bearing_table_line(wchar_t* line, BearingEntry& entry);
