// Length-prefixed blocks: the framing of every binary record.
//
// Stored form: a 32-bit little-endian length L that counts its own 4 bytes,
// then the fields packed little-endian in their declared order. Newer program
// versions only append fields; an older reader skips what it does not know
// (BlockReader::End seeks to the block's end, and fails with StructSizeError
// when that end lies beyond the stream: the block was cut) and a newer reader of an older
// block keeps its defaults for every field beyond the block's end.
//
// Field forms:
//   integers, bool (1 byte, 0/1), float, double: little-endian bytes
//   std::string:       32-bit byte count n, then n bytes
//   std::wstring:      32-bit byte count n = 2 x UTF-16 code units, then UTF-16LE
//   bounded wide text: as std::wstring, the characters before the first zero,
//                      at most the array's limit
//   vector of numbers: 32-bit element count, then the numbers packed
//   vector of records: 32-bit element count, then one nested block each
//   nested record:     its own complete block; absent/empty = the value 4
//
// Counts read from a file never size an allocation unchecked:
//   - a string's byte count must fit in the bytes the stream still holds after
//     the count; otherwise the read fails at once with StructSizeError (20),
//     nothing allocated. A count that runs past the block's end but stays
//     inside the stream is read, and End then fails with StructSizeError.
//   - a vector's count x the smallest element size (the number's width, or 4
//     for a nested block) must fit in what is left of both the block and the
//     stream; otherwise the elements that lie whole inside those limits are
//     read and appended and the read fails with StructSizeError.
//   - a vector of records whose elements reach the block's end before the
//     count is reached fails with StructSizeError as well.
//
// Neither scope closes its block by itself: the record's code calls End.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/io/stream.h"

namespace k2210 {

struct Unit;

// Scalar field types: integers, bool, enumerations, float and double.
template <class T>
concept BlockScalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

// A record that frames itself as one block on a stream.
template <class T>
concept BlockRecord = requires(T& r, const T& c, Stream& s) {
    { c.Write(s) } -> std::convertible_to<bool>;
    { r.Read(s) } -> std::convertible_to<bool>;
};

namespace block_detail {

template <BlockScalar T>
void Encode(T value, std::uint8_t* out) {
    if constexpr (std::is_same_v<T, bool>) {
        out[0] = value ? 1 : 0;
    } else {
        using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                  std::conditional_t<sizeof(T) == 2, std::uint16_t,
                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        static_assert(sizeof(U) == sizeof(T));
        U bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (std::size_t i = 0; i < sizeof bits; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

template <BlockScalar T>
T Decode(const std::uint8_t* in) {
    if constexpr (std::is_same_v<T, bool>) {
        return in[0] != 0;
    } else {
        using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                  std::conditional_t<sizeof(T) == 2, std::uint16_t,
                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        U bits = 0;
        for (std::size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
        T value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
}

}  // namespace block_detail

// UTF-16 code units of a wide text (characters beyond U+FFFF take two).
std::size_t utf16_units(const wchar_t* text, std::size_t count);

// What a field adds to its block's L; each includes the field's 4-byte count.
std::uint32_t string_field_size(const std::string& s);
// Narrow character array of capacity n: the characters before the first zero, at most n.
std::uint32_t bounded_string_field_size(const char* text, std::size_t n);
std::uint32_t wstring_object_field_size(const std::wstring& s);
// Wide character array of capacity n: the characters before the first zero, at most n.
std::uint32_t wstring_field_size(const wchar_t* text, std::size_t n);
std::uint32_t wstrings_field_size(const std::wstring* strings, int n);
template <BlockScalar T>
std::uint32_t vector_field_size(const std::vector<T>& v) {
    return static_cast<std::uint32_t>(4 + v.size() * sizeof(T));
}

class BlockWriter {
public:
    // Remembers the stream, notes where the block ends and writes L.
    bool Begin(Stream& stream, std::uint32_t length);
    // StructSizeError when exactly L bytes did not go out.
    bool End();

    bool WriteBytes(const void* data, std::uint32_t count);

    template <BlockScalar T>
    bool WriteValue(T value) {
        std::uint8_t bytes[sizeof(T)];
        block_detail::Encode(value, bytes);
        return WriteBytes(bytes, sizeof bytes);
    }
    template <BlockScalar T> requires(sizeof(T) == 1) bool Write1(T v) { return WriteValue(v); }
    template <BlockScalar T> requires(sizeof(T) == 2) bool Write2(T v) { return WriteValue(v); }
    template <BlockScalar T> requires(sizeof(T) == 4) bool Write4(T v) { return WriteValue(v); }
    template <BlockScalar T> requires(sizeof(T) == 8) bool Write8(T v) { return WriteValue(v); }

    bool WriteString(const std::string& s);
    bool WriteWString(const std::wstring& s);
    // A number of 0 or less writes nothing; stops at the first failure.
    bool WriteWStrings(const std::wstring* strings, int n);
    // Bounded text of a character array: the characters before the first zero, at most `limit`.
    bool WriteText(const char* text, std::size_t limit);
    bool WriteWText(const wchar_t* text, std::size_t limit);
    // The array's last element is kept for the terminator.
    template <std::size_t N> bool WriteText(const char (&text)[N]) { return WriteText(text, N - 1); }
    template <std::size_t N> bool WriteWText(const wchar_t (&text)[N]) { return WriteWText(text, N - 1); }

    template <BlockScalar T>
    bool WriteVector(const std::vector<T>& v) {
        if (v.size() > UINT32_MAX) return Fail(k2210::Write);
        if (!WriteValue(static_cast<std::uint32_t>(v.size()))) return false;
        for (const T& x : v)
            if (!WriteValue(x)) return false;
        return true;
    }
    // Each element as its own nested block, written by `write(Stream&, const T&)`.
    template <class T, class Fn>
    bool WriteVector(const std::vector<T>& v, Fn&& write) {
        if (v.size() > UINT32_MAX) return Fail(k2210::Write);
        if (!WriteValue(static_cast<std::uint32_t>(v.size()))) return false;
        for (const T& x : v)
            if (!write(*stream_, x)) return false;
        return true;
    }
    template <BlockRecord T>
    bool WriteRecords(const std::vector<T>& v) {
        return WriteVector(v, [](Stream& s, const T& r) { return r.Write(s); });
    }
    template <BlockRecord T>
    bool WriteRecord(const T& r) { return stream_ != nullptr && r.Write(*stream_); }

    // An absent or empty nested record: a block with no fields.
    bool WriteEmptyBlock();

    Stream* GetStream() const { return stream_; }
    std::int64_t GetEnd() const { return end_; }

private:
    bool Fail(Ret code);

    Stream* stream_ = nullptr;
    std::int64_t end_ = 0;
};

class BlockReader {
public:
    // Reads L; at the end of the data the stream's Eof stays. L is not checked:
    // below 4, every field lies beyond the block's end.
    bool Begin(Stream& stream);
    // Seeks to the block's end, skipping unknown fields; StructSizeError when a
    // field ran past it (the stream then stands at the end).
    bool End();

    // Fields at or beyond the block's end keep their value and succeed; a
    // field that starts inside is read whole, and data that end inside it
    // give StructSizeError.
    template <BlockScalar T>
    bool ReadValue(T& value) {
        int inside = Inside();
        if (inside <= 0) return inside == 0;
        std::uint8_t bytes[sizeof(T)];
        if (!ReadField(bytes, sizeof bytes)) return false;
        value = block_detail::Decode<T>(bytes);
        return true;
    }
    template <BlockScalar T> requires(sizeof(T) == 1) bool Read1(T& v) { return ReadValue(v); }
    template <BlockScalar T> requires(sizeof(T) == 2) bool Read2(T& v) { return ReadValue(v); }
    template <BlockScalar T> requires(sizeof(T) == 4) bool Read4(T& v) { return ReadValue(v); }
    template <BlockScalar T> requires(sizeof(T) == 8) bool Read8(T& v) { return ReadValue(v); }

    // Bytes beyond the block's end keep their value.
    bool ReadBytes(void* data, std::uint32_t count);
    // The stream's Read with no block check.
    bool ReadRaw(void* data, std::uint32_t count);

    // A count of 0 or a field beyond the block's end keeps the string.
    bool ReadString(std::string& s);
    bool ReadWString(std::wstring& s);
    bool ReadWStrings(std::wstring* strings, int n);
    // Bounded text into a character array of limit + 1 elements: at most
    // `limit` characters and a zero. A longer stored text keeps its first
    // `limit` characters. A field beyond the block's end keeps the array.
    bool ReadText(char* text, std::size_t limit);
    bool ReadWText(wchar_t* text, std::size_t limit);
    template <std::size_t N> bool ReadText(char (&text)[N]) { return ReadText(text, N - 1); }
    template <std::size_t N> bool ReadWText(wchar_t (&text)[N]) { return ReadWText(text, N - 1); }

    // Empties the vector, then reads the count (0 when the block has ended)
    // and the packed numbers.
    template <BlockScalar T>
    bool ReadVector(std::vector<T>& v) {
        v.clear();
        std::uint32_t count = 0;
        std::uint64_t fits = 0;
        int got = ReadCount(count, sizeof(T), fits);
        if (got <= 0) return got == 0;
        const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, fits));
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(n) * sizeof(T));
        if (!raw.empty() && !ReadRaw(raw.data(), static_cast<std::uint32_t>(raw.size()))) return false;
        v.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) v.push_back(block_detail::Decode<T>(raw.data() + i * sizeof(T)));
        return n == count || Fail(StructSizeError);
    }
    // Each element from its own nested block, read by `read(Stream&, T&)` into
    // a value-initialised T.
    template <class T, class Fn>
    bool ReadVector(std::vector<T>& v, Fn&& read) {
        v.clear();
        std::uint32_t count = 0;
        std::uint64_t fits = 0;
        int got = ReadCount(count, 4, fits);
        if (got <= 0) return got == 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const int inside = Inside();
            if (inside < 0) return false;
            if (inside == 0 || i >= fits) return Fail(StructSizeError);
            T item{};
            if (!read(*stream_, item)) return false;
            v.push_back(std::move(item));
        }
        return true;
    }
    template <BlockRecord T>
    bool ReadRecords(std::vector<T>& v) {
        return ReadVector(v, [](Stream& s, T& r) { return r.Read(s); });
    }
    // A nested record, read only while the position is inside this block;
    // otherwise it keeps its defaults.
    template <BlockRecord T>
    bool ReadRecord(T& r) {
        int inside = Inside();
        if (inside <= 0) return inside == 0;
        return r.Read(*stream_);
    }

    // A unit field (the unit's own nested block). At or beyond this block's
    // end the field is absent and the unit keeps the caller's value (true);
    // an unreadable position fails. Otherwise the unit is reset to the
    // default unit and read; a short nested block leaves StructSizeError.
    // Defined beside the unit (core/units/unit.cpp).
    bool ReadUnit(Unit& unit);

    // Steps over a nested block; `nested_length` gets its stored length
    // (0 when this block has already ended).
    bool SkipBlock(std::uint32_t& nested_length);

    // 1 when the position lies inside the block, 0 at or beyond its end,
    // -1 when the position cannot be read.
    int Inside();

    Stream* GetStream() const { return stream_; }
    std::int64_t GetEnd() const { return end_; }
    std::uint32_t GetLength() const { return length_; }

private:
    bool Fail(Ret code);
    // As Inside(), also handing back the position.
    int Where(std::int64_t& position);
    // Reads n bytes of a field; Eof becomes StructSizeError.
    bool ReadField(void* data, std::uint32_t count);
    // The string count and its bytes: 1 = `bytes` filled, 0 = keep the string, -1 = failed.
    int ReadStringBytes(std::string& bytes);
    // The count of a vector; `fits` = how many elements of at least
    // `min_size` bytes the block and the stream can still hold.
    // 1 = count read, 0 = block ended (count 0), -1 = failed.
    int ReadCount(std::uint32_t& count, std::uint32_t min_size, std::uint64_t& fits);

    Stream* stream_ = nullptr;
    std::int64_t end_ = 0;
    std::uint32_t length_ = 0;
};

}  // namespace k2210
