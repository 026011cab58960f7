// The packets of the networked measuring units: the packet buffer, the command codes, the
// 16-byte header (validity key, command, parameter, payload length; four
// little-endian words), the word readers that read past the end as 0, the
// header check, the discovery request and the unit record a discovery answer
// carries. Which command is sent when belongs to the networked source and the
// pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/nodra/nodra_keys.h"
#include "host/cstring.h"
#include "host/win_types.h"

// A packet of the networked-unit protocol with the read position of its readers.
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

namespace nodra {

enum Command : std::uint32_t {
    CMD_CONFIGURATION_SET = 2,
    CMD_SCAN_SENSORS_START = 3,
    CMD_SCAN_SENSORS_STOP = 4,
    CMD_SET_CFG_FROM_JSON = 5,
    CMD_GET_CFG_TO_JSON = 6,
    CMD_BATTERY_STATUS_READ = 13,
    CMD_SCAN_SENSORS_READY = 0x73,
    CMD_PARAM = 0x81,
    CMD_CONFIGURATION_DONE = 0x82,
    CMD_BATTERY_STATUS_DONE = 0x8D,
    CMD_SET_CFG_FROM_JSON_DONE = 0x95,
    CMD_GET_CFG_TO_JSON_DONE = 0x96,
};

inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kDiscoveryRequestBytes = 12;
inline constexpr std::size_t kDiscoveryAnswerBytes = 228;
inline constexpr std::size_t kCredentialBytes = 128;
// The password fits the credential field with its terminating zero.
inline constexpr std::size_t kMaxPasswordBytes = kCredentialBytes - 1;
// The largest payload an answer may announce: every answer of the protocol
// is far smaller, so a larger length word is a protocol error, refused
// before anything is allocated.
inline constexpr std::uint32_t kMaxPayloadBytes = 65536;
inline constexpr std::size_t kDescriptionWords = 47;  // payload words 6-52 of a discovery answer

}  // namespace nodra

// Appends count bytes; packets are built with it word by word.
void append_bytes(std::vector<BYTE>& out, const void* data, std::size_t count);
void append_word(std::vector<BYTE>& out, std::uint32_t word);
void append_float(std::vector<BYTE>& out, float value);
// The four header words.
void append_nodra_header(std::vector<BYTE>& out, std::uint32_t key, std::uint32_t command, std::uint32_t parameter,
                         std::uint32_t length);

// The word at the read position, which moves on by 4 in any case; a word
// that would pass the end reads as 0.
std::uint32_t read_word(NodraPacketBuffer& buffer);
float read_float(NodraPacketBuffer& buffer);

// Reads the header at the read position: the key must be `key` and the
// command `command`; the parameter and the length go out when asked for. A
// length asked for must not exceed nodra::kMaxPayloadBytes. Empty when the
// header passes, else the failure's text:
//   "%s: CheckPacket %s: wrong key 0x%x (expected 0x%x)"
//   "%s CheckPacket %s: wrong cmd 0x%x (expected 0x%x)"
//   "%s CheckPacket %s: wrong length %u (at most %u)"
CString check_packet_text(NodraPacketBuffer& received, const CString& sourceName, const CString& commandName,
                          std::uint32_t key, std::uint32_t command, std::uint32_t* parameter, std::uint32_t* length);
// The same, throwing utils::UtilsError with the failure's text.
void CheckPacket(NodraPacketBuffer& received, const CString& sourceName, const CString& commandName,
                 std::uint32_t key, std::uint32_t command, std::uint32_t* parameter, std::uint32_t* length);

// What a unit tells of itself in its discovery answer.
struct NodraUnitRecord {
    CString address;  // "%u.%u.%u.%u"
    std::uint16_t port = 0;
    // Payload words 6-52: 15 integers (the third the unit's channel count),
    // 12 floats, an integer, the 6 channel scale factors, 12 floats, an
    // integer; floats kept by their bits.
    std::uint32_t description[nodra::kDescriptionWords] = {};

    std::uint32_t ChannelCount() const { return description[2]; }
    // The scale factor of unit channel 0-5 (payload words 34-39); 0 otherwise.
    float ScaleFactor(int channel) const;
    void Clear() { *this = NodraUnitRecord(); }
};

// Three words 1, 1, 0; no key.
std::vector<BYTE> build_discovery_request();
// The 53 payload words at the read position (behind the header): the record and the serial.
void read_unit_record(NodraPacketBuffer& buffer, NodraUnitRecord& record, std::uint32_t& serial);
