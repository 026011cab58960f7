#include "core/io/block.h"

#include <limits>
#include <string_view>

#include "host/codepage.h"

namespace k2210 {

namespace {

constexpr std::uint32_t kCountSize = 4;

template <class Ch>
std::size_t bounded_length(const Ch* text, std::size_t limit) {
    if (text == nullptr) return 0;
    std::size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
}

}  // namespace

std::size_t utf16_units(const wchar_t* text, std::size_t count) {
    std::size_t units = count;
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<std::uint32_t>(text[i]);
        if (c >= 0x10000 && c <= 0x10FFFF) ++units;
    }
    return units;
}

std::uint32_t string_field_size(const std::string& s) {
    return static_cast<std::uint32_t>(kCountSize + s.size());
}

std::uint32_t bounded_string_field_size(const char* text, std::size_t n) {
    return static_cast<std::uint32_t>(kCountSize + bounded_length(text, n));
}

std::uint32_t wstring_object_field_size(const std::wstring& s) {
    return static_cast<std::uint32_t>(kCountSize + 2 * utf16_units(s.data(), s.size()));
}

std::uint32_t wstring_field_size(const wchar_t* text, std::size_t n) {
    return static_cast<std::uint32_t>(kCountSize + 2 * utf16_units(text, bounded_length(text, n)));
}

std::uint32_t wstrings_field_size(const std::wstring* strings, int n) {
    std::uint32_t total = 0;
    for (int i = 0; i < n && strings != nullptr; ++i) total += wstring_object_field_size(strings[i]);
    return total;
}

// --------------------------------------------------------------- BlockWriter

bool BlockWriter::Fail(Ret code) {
    if (stream_ != nullptr) stream_->error = code;
    return false;
}

bool BlockWriter::Begin(Stream& stream, std::uint32_t length) {
    stream_ = &stream;
    const std::int64_t p = stream.GetPosition();
    if (p < 0) return Fail(k2210::Write);
    end_ = p + length;
    return WriteValue(length);
}

bool BlockWriter::End() {
    if (stream_ == nullptr) return false;
    const std::int64_t p = stream_->GetPosition();
    if (p < 0) return Fail(k2210::Write);
    if (p != end_) return Fail(StructSizeError);
    return true;
}

// A write of nothing always succeeds, even at the end of a fixed buffer.
bool BlockWriter::WriteBytes(const void* data, std::uint32_t count) {
    if (stream_ == nullptr) return false;
    return count == 0 || stream_->Write(data, count);
}

namespace {

bool write_counted(BlockWriter& w, std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        if (w.GetStream() != nullptr) w.GetStream()->error = k2210::Write;
        return false;
    }
    const auto count = static_cast<std::uint32_t>(bytes.size());
    return w.WriteValue(count) && w.WriteBytes(bytes.data(), count);
}

}  // namespace

bool BlockWriter::WriteString(const std::string& s) { return write_counted(*this, s); }

bool BlockWriter::WriteWString(const std::wstring& s) { return write_counted(*this, host::to_utf16le_bytes(s)); }

bool BlockWriter::WriteWStrings(const std::wstring* strings, int n) {
    for (int i = 0; i < n; ++i)
        if (strings == nullptr || !WriteWString(strings[i])) return false;
    return true;
}

bool BlockWriter::WriteText(const char* text, std::size_t limit) {
    return write_counted(*this, std::string_view(text ? text : "", bounded_length(text, limit)));
}

bool BlockWriter::WriteWText(const wchar_t* text, std::size_t limit) {
    return write_counted(*this,
                         host::to_utf16le_bytes(std::wstring_view(text ? text : L"", bounded_length(text, limit))));
}

bool BlockWriter::WriteEmptyBlock() { return WriteValue(std::uint32_t{4}); }

// --------------------------------------------------------------- BlockReader

bool BlockReader::Fail(Ret code) {
    if (stream_ != nullptr) stream_->error = code;
    return false;
}

bool BlockReader::Begin(Stream& stream) {
    stream_ = &stream;
    length_ = 0;
    const std::int64_t p = stream.GetPosition();
    if (p < 0) return Fail(k2210::Read);
    std::uint8_t bytes[4];
    if (!stream.Read(bytes, sizeof bytes)) return false;
    length_ = block_detail::Decode<std::uint32_t>(bytes);
    end_ = p + length_;
    return true;
}

bool BlockReader::End() {
    if (stream_ == nullptr) return false;
    const std::int64_t p = stream_->GetPosition();
    if (p < 0) return Fail(k2210::Read);
    if (p > end_) {
        stream_->Seek(end_);
        return Fail(StructSizeError);
    }
    // Skipping fields of a newer version: a block whose end lies beyond the
    // stream was cut short, and seeking there would hide that from the caller.
    if (p < end_ && end_ > stream_->GetSize()) return Fail(StructSizeError);
    return stream_->Seek(end_);
}

int BlockReader::Where(std::int64_t& position) {
    if (stream_ == nullptr) return -1;
    position = stream_->GetPosition();
    if (position < 0) return -1;
    return position < end_ ? 1 : 0;
}

int BlockReader::Inside() {
    std::int64_t p = 0;
    return Where(p);
}

bool BlockReader::ReadField(void* data, std::uint32_t count) {
    if (stream_->Read(data, count)) return true;
    if (stream_->error == Eof) stream_->error = StructSizeError;
    return false;
}

bool BlockReader::ReadBytes(void* data, std::uint32_t count) {
    std::int64_t p = 0;
    const int inside = Where(p);
    if (inside <= 0) return inside == 0;
    const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(count, end_ - p));
    return n == 0 || ReadField(data, n);
}

bool BlockReader::ReadRaw(void* data, std::uint32_t count) {
    return stream_ != nullptr && stream_->Read(data, count);
}

int BlockReader::ReadStringBytes(std::string& bytes) {
    std::int64_t p = 0;
    const int inside = Where(p);
    if (inside <= 0) return inside == 0 ? 0 : -1;
    std::uint8_t raw[kCountSize];
    if (!ReadField(raw, sizeof raw)) return -1;
    const auto count = block_detail::Decode<std::uint32_t>(raw);
    if (count == 0) return 0;
    // The count must fit in what the stream still holds before anything is allocated.
    const std::int64_t size = stream_->GetSize();
    if (size < 0) { Fail(k2210::Read); return -1; }
    if (static_cast<std::int64_t>(count) > size - (p + kCountSize)) { Fail(StructSizeError); return -1; }
    try {
        bytes.resize(count);
    } catch (const std::exception&) {
        { Fail(k2210::Read); return -1; }
    }
    return stream_->Read(bytes.data(), count) ? 1 : -1;
}

bool BlockReader::ReadString(std::string& s) {
    std::string bytes;
    const int got = ReadStringBytes(bytes);
    if (got <= 0) return got == 0;
    s = std::move(bytes);
    return true;
}

bool BlockReader::ReadWString(std::wstring& s) {
    std::string bytes;
    const int got = ReadStringBytes(bytes);
    if (got <= 0) return got == 0;
    s = host::from_utf16le_bytes(bytes);
    return true;
}

bool BlockReader::ReadWStrings(std::wstring* strings, int n) {
    for (int i = 0; i < n; ++i)
        if (strings == nullptr || !ReadWString(strings[i])) return false;
    return true;
}

bool BlockReader::ReadText(char* text, std::size_t limit) {
    std::string bytes;
    const int got = ReadStringBytes(bytes);
    if (got <= 0) return got == 0;
    if (text == nullptr) return Fail(BadArg);
    const std::size_t n = std::min(bytes.size(), limit);
    std::memcpy(text, bytes.data(), n);
    text[n] = 0;
    return true;
}

bool BlockReader::ReadWText(wchar_t* text, std::size_t limit) {
    std::string bytes;
    const int got = ReadStringBytes(bytes);
    if (got <= 0) return got == 0;
    if (text == nullptr) return Fail(BadArg);
    const std::wstring w = host::from_utf16le_bytes(bytes);
    const std::size_t n = std::min(w.size(), limit);
    std::wmemcpy(text, w.data(), n);
    text[n] = 0;
    return true;
}

int BlockReader::ReadCount(std::uint32_t& count, std::uint32_t min_size, std::uint64_t& fits) {
    count = 0;
    fits = 0;
    std::int64_t p = 0;
    const int inside = Where(p);
    if (inside <= 0) return inside;
    std::uint8_t raw[kCountSize];
    if (!ReadField(raw, sizeof raw)) return -1;
    count = block_detail::Decode<std::uint32_t>(raw);
    const std::int64_t size = stream_->GetSize();
    if (size < 0) { Fail(k2210::Read); return -1; }
    const std::int64_t after = p + kCountSize;
    const std::int64_t left = std::max<std::int64_t>(0, std::min(end_, size) - after);
    fits = static_cast<std::uint64_t>(left) / min_size;
    return 1;
}

bool BlockReader::SkipBlock(std::uint32_t& nested_length) {
    nested_length = 0;
    std::int64_t p = 0;
    const int inside = Where(p);
    if (inside < 0) return stream_ != nullptr && Fail(k2210::Read);
    if (inside > 0) {
        std::uint8_t raw[kCountSize];
        if (!stream_->Read(raw, sizeof raw)) return Fail(k2210::Read);
        nested_length = block_detail::Decode<std::uint32_t>(raw);
    }
    if (nested_length >= 4) return stream_->Skip(static_cast<std::int64_t>(nested_length) - 4);
    if (nested_length == 0) return true;
    return Fail(k2210::Read);
}

}  // namespace k2210
