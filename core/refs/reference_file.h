// The indexed references file of an analyser project ("references" in the
// project folder): an int64 position of the index, the reference records one
// after the other, then the index to the end of the file: per key an int32
// key and the int64 offset of its record, in ascending key order.
//
// Lifecycle: closed -> Create -> BeginRecord per record -> Finish (writes the
// index and closes); or closed -> Open (index read, file open for reading)
// -> FindRecord ... -> Close. The map lives until the next Create or Open.
#pragma once

#include <cstdint>
#include <map>

#include "core/io/stream.h"

namespace k2210 {

class ReferenceFile {
public:
    static constexpr const wchar_t* kFileName = L"references";

    ReferenceFile() = default;
    ReferenceFile(const ReferenceFile&) = delete;
    ReferenceFile& operator=(const ReferenceFile&) = delete;
    ~ReferenceFile();

    // Creates (or empties) the file and writes the 8-byte placeholder of
    // the index position.
    bool Create(const wchar_t* path);
    // False when the file is not open or the key is taken; otherwise the key
    // maps to the current position and `stream` is where its record goes.
    bool BeginRecord(std::int32_t key, Stream*& stream);
    // Writes the index and its position, then closes; false at the first
    // failed write (the file is closed either way).
    bool Finish();

    // Reads the index. False (empty map, file closed) when the position is
    // missing or lies outside the file, or an entry is cut short.
    bool Open(const wchar_t* path);
    // False when the file is not open, the key is unknown, or its offset lies
    // outside the records (CorruptedData in the stream's error).
    bool FindRecord(std::int32_t key, Stream*& stream);
    void Close();

    bool IsOpen() { return file_.IsOpen(); }
    const std::map<std::int32_t, std::int64_t>& GetIndex() const { return index_; }
    Ret GetError() const { return file_.error; }

private:
    StreamFileBuffered file_;
    std::map<std::int32_t, std::int64_t> index_;
    std::int64_t indexPosition_ = 0;  // where the records end (after Open)
};

}  // namespace k2210
