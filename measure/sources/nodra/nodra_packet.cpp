#include "measure/sources/nodra/nodra_packet.h"

#include <cstring>

#include "platform/base/utils_error.h"

void append_bytes(std::vector<BYTE>& out, const void* data, std::size_t count) {
    if (!data || !count) return;
    const auto* p = static_cast<const BYTE*>(data);
    out.insert(out.end(), p, p + count);
}

void append_word(std::vector<BYTE>& out, std::uint32_t word) {
    const BYTE bytes[4] = {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
                           static_cast<BYTE>(word >> 24)};
    append_bytes(out, bytes, 4);
}

void append_float(std::vector<BYTE>& out, float value) {
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    append_word(out, word);
}

void append_nodra_header(std::vector<BYTE>& out, std::uint32_t key, std::uint32_t command, std::uint32_t parameter,
                         std::uint32_t length) {
    append_word(out, key);
    append_word(out, command);
    append_word(out, parameter);
    append_word(out, length);
}

std::uint32_t read_word(NodraPacketBuffer& buffer) {
    const std::size_t at = buffer.position_;
    buffer.position_ += 4;
    if (at + 4 > buffer.Size() || at + 4 < at) return 0;
    const BYTE* p = buffer.Data() + at;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float read_float(NodraPacketBuffer& buffer) {
    const std::uint32_t word = read_word(buffer);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

CString check_packet_text(NodraPacketBuffer& received, const CString& sourceName, const CString& commandName,
                          std::uint32_t key, std::uint32_t command, std::uint32_t* parameter, std::uint32_t* length) {
    const std::uint32_t k = read_word(received);
    const std::uint32_t c = read_word(received);
    const std::uint32_t p = read_word(received);
    const std::uint32_t n = read_word(received);
    CString text;
    if (k != key) {
        text.Format(L"%s: CheckPacket %s: wrong key 0x%x (expected 0x%x)", sourceName, commandName, k, key);
        return text;
    }
    if (c != command) {
        text.Format(L"%s CheckPacket %s: wrong cmd 0x%x (expected 0x%x)", sourceName, commandName, c, command);
        return text;
    }
    if (length && n > nodra::kMaxPayloadBytes) {
        text.Format(L"%s CheckPacket %s: wrong length %u (at most %u)", sourceName, commandName, n,
                    nodra::kMaxPayloadBytes);
        return text;
    }
    if (parameter) *parameter = p;
    if (length) *length = n;
    return text;
}

void CheckPacket(NodraPacketBuffer& received, const CString& sourceName, const CString& commandName,
                 std::uint32_t key, std::uint32_t command, std::uint32_t* parameter, std::uint32_t* length) {
    const CString text = check_packet_text(received, sourceName, commandName, key, command, parameter, length);
    if (!text.IsEmpty()) throw utils::UtilsError(text, CString());
}

float NodraUnitRecord::ScaleFactor(int channel) const {
    if (channel < 0 || channel > 5) return 0.0f;
    float value;
    std::memcpy(&value, &description[28 + channel], 4);  // payload word 34 + channel
    return value;
}

std::vector<BYTE> build_discovery_request() {
    std::vector<BYTE> out;
    append_word(out, 1);
    append_word(out, 1);
    append_word(out, 0);
    return out;
}

void read_unit_record(NodraPacketBuffer& buffer, NodraUnitRecord& record, std::uint32_t& serial) {
    std::uint32_t octets[4];
    for (std::uint32_t& o : octets) o = read_word(buffer);
    record.address.Format(L"%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
    record.port = static_cast<std::uint16_t>(read_word(buffer) & 0xFFFF);
    serial = read_word(buffer);
    for (std::uint32_t& w : record.description) w = read_word(buffer);
}
