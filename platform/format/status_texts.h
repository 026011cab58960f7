// Small helpers shared across the program: frame checksums, the product
// signature and product word, short text edits, the networked-unit packet
// buffer and the one-line measurement status summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/cstring.h"
#include "host/win_types.h"

// XOR of all bytes; 0 for no buffer or no bytes.
BYTE xor_checksum(const BYTE* bytes, std::size_t length);
// 16 zero bytes, then "QM7" at the start.
void init_product_signature(BYTE (&field)[16]);
// Raises the size to 32768, 65536 or 196608 (returns 0, 4, 8); a size above
// 196608 stays and 12 is returned.
int round_block_size(DWORD& block_size);

// Which program runs: the engine build shows the product word unchanged.
enum class ProductProgram { Lumendeck, Stationcore };
void set_product_program(ProductProgram program);
ProductProgram product_program();
// "QM7" -> "QM8" in the interactive program; the text unchanged in the engine.
CString replace_product_word(const CString& text);

void append_number(CString& list, int number);
CString single_line_text(const CString& text);
CString FormatSystemMessage(DWORD code);
CString bearing_db_error_text(int code);
int line_count(const CString& text);
void lowercase_prefix(CString& text, int n);
void uppercase_prefix(CString& text, int n);
void cut_at_first_dot(CString& text);
void cut_at_first_underscore(CString& text);
void replace_first_char(CString& text, wchar_t c, wchar_t replacement);

class NodraPacketBuffer {
public:
    NodraPacketBuffer() = default;
    explicit NodraPacketBuffer(std::size_t n) : bytes_(n, 0) {}

    void Resize(std::size_t n, BYTE fill = 0) {
        bytes_.resize(n, fill);
        position_ = 0;
    }
    void Rewind() { position_ = 0; }
    void Append(const BYTE* data, std::size_t n) {
        if (data && n) bytes_.insert(bytes_.end(), data, data + n);
    }
    std::vector<BYTE> Bytes() const { return bytes_; }
    BYTE* Data() { return bytes_.data(); }
    const BYTE* Data() const { return bytes_.data(); }
    std::size_t Size() const { return bytes_.size(); }
    // Read position of the packet readers.
    std::uint32_t position_ = 0;

private:
    std::vector<BYTE> bytes_;
};

class MeasStatusSummary {
public:
    void Add(DWORD flag, BYTE channel);
    CString Text() const;

    DWORD Status() const { return status_; }
    const std::vector<BYTE>& IcpChannels() const { return icp_; }
    const std::vector<BYTE>& OverloadChannels() const { return overload_; }

private:
    DWORD status_ = 0;
    std::vector<BYTE> icp_;
    std::vector<BYTE> overload_;
};
