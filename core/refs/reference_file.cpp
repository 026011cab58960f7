#include "core/refs/reference_file.h"

#include "core/io/block.h"

namespace k2210 {

namespace {
constexpr std::int64_t kHeadSize = 8;
constexpr std::uint32_t kEntrySize = 12;
}  // namespace

ReferenceFile::~ReferenceFile() { Close(); }

bool ReferenceFile::Create(const wchar_t* path) {
    index_.clear();
    indexPosition_ = 0;
    file_.error = NoError;
    if (!file_.Create(path)) return false;
    const std::uint8_t zero[kHeadSize] = {};
    if (!file_.Write(zero, kHeadSize)) {
        file_.Close();
        return false;
    }
    return true;
}

bool ReferenceFile::BeginRecord(std::int32_t key, Stream*& stream) {
    if (!file_.IsOpen() || index_.contains(key)) return false;
    const std::int64_t position = file_.GetPosition();
    if (position < kHeadSize) return false;
    index_[key] = position;
    stream = &file_;
    return true;
}

bool ReferenceFile::Finish() {
    const std::int64_t position = file_.GetPosition();
    bool ok = position >= kHeadSize;
    for (auto it = index_.begin(); ok && it != index_.end(); ++it) {
        std::uint8_t entry[kEntrySize];
        block_detail::Encode(it->first, entry);
        block_detail::Encode(it->second, entry + 4);
        ok = file_.Write(entry, kEntrySize);
    }
    if (ok) {
        std::uint8_t head[kHeadSize];
        block_detail::Encode(position, head);
        ok = file_.Seek(0) && file_.Write(head, kHeadSize);
    }
    if (ok) ok = file_.Flush() == 0;
    file_.Close();
    return ok;
}

bool ReferenceFile::Open(const wchar_t* path) {
    index_.clear();
    indexPosition_ = 0;
    file_.error = NoError;
    if (!file_.OpenRead(path)) return false;
    auto failed = [this](Ret code) {
        if (code != NoError) file_.error = code;
        index_.clear();
        file_.Close();
        return false;
    };
    std::uint8_t head[kHeadSize];
    if (!file_.Read(head, kHeadSize)) return failed(NoError);
    const std::int64_t size = file_.GetSize();
    const std::int64_t position = block_detail::Decode<std::int64_t>(head);
    // An index before the records or past the end is no index of this file.
    if (position < kHeadSize || position > size) return failed(CorruptedData);
    if (!file_.Seek(position)) return failed(NoError);
    for (std::int64_t at = position; at < size; at += kEntrySize) {
        std::uint8_t entry[kEntrySize];
        if (!file_.Read(entry, kEntrySize)) return failed(CorruptedData);
        index_[block_detail::Decode<std::int32_t>(entry)] = block_detail::Decode<std::int64_t>(entry + 4);
    }
    indexPosition_ = position;
    return true;
}

bool ReferenceFile::FindRecord(std::int32_t key, Stream*& stream) {
    if (!file_.IsOpen() || indexPosition_ < kHeadSize) return false;  // closed, or open for writing
    const auto it = index_.find(key);
    if (it == index_.end()) return false;
    if (it->second < kHeadSize || it->second >= indexPosition_) {
        file_.error = CorruptedData;
        return false;
    }
    if (!file_.Seek(it->second)) return false;
    stream = &file_;
    return true;
}

void ReferenceFile::Close() { file_.Close(); }

}  // namespace k2210
