// The per-reading record header, the no-value marker helpers and the status
// word of a reading.
//
// The header is kept as its 131 stored bytes; every field is read and written
// little-endian at its offset, so the stored form never depends on the host's
// struct layout. Callers that touch a buffer's header hold that buffer's lock.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "host/time.h"

namespace k2210 {

class Stream;

// The no-value marker of measured doubles. These follow the rule of the
// reading layer exactly: only +DBL_MAX and above (+inf) or FLT_MAX widened to
// a double mean "no value"; -inf is a (valid) number and a NaN is neither.
namespace markers {

inline double max_double() { return DBL_MAX; }
inline double& set_no_value(double& x) {
    x = DBL_MAX;
    return x;
}
inline bool is_no_value(double x) { return x >= DBL_MAX || x == static_cast<double>(FLT_MAX); }
inline bool is_valid_value(double x) { return x < DBL_MAX && x != static_cast<double>(FLT_MAX); }
inline bool is_positive_value(double x) { return x > 0.0 && is_valid_value(x); }
inline double value_or_zero(double x) { return is_valid_value(x) ? x : 0.0; }

}  // namespace markers

// --- status word
namespace status_bits {
// One name per bit of a reading's status word.
constexpr std::uint32_t kOverload0 = 0x1;  // overload on channel slot 0 (AC or DC list)
constexpr std::uint32_t kOverload1 = 0x2;
constexpr std::uint32_t kIcp0 = 0x4;  // sensor supply error on AC channel slot 0
constexpr std::uint32_t kIcp1 = 0x8;
constexpr std::uint32_t kOverload2 = 0x10;
constexpr std::uint32_t kIcp2 = 0x20;
constexpr std::uint32_t kLowSpeed = 0x80;  // speed too low or missing, no trigger within a revolution
constexpr std::uint32_t kHighSpeed = 0x100;
constexpr std::uint32_t kUnstableAmplitude = 0x200;
constexpr std::uint32_t kUnstablePhase = 0x400;
constexpr std::uint32_t kUnstableSpeed = 0x800;
constexpr std::uint32_t kLineFrequencyError = 0x1000;
constexpr std::uint32_t kNoValidValue = 0x2000;
constexpr std::uint32_t kUnstableLineFrequency = 0x4000;
constexpr std::uint32_t kRetriggered = 0x8000;           // reading ended by a retrigger
constexpr std::uint32_t kRetriggeredWithData = 0x10000;  // ... while it held data
// The state bits 17 to 22: how a reading ended or was blocked.
constexpr std::uint32_t kBelowThreshold = 0x20000;  // no result value reached the threshold
// A fresh processor's status; in the word an alarm check fills, the value
// lies outside the limits. One bit, two words.
constexpr std::uint32_t kInitial = 0x40000;
constexpr std::uint32_t kOutsideLimits = kInitial;
constexpr std::uint32_t kRestarted = 0x80000;
constexpr std::uint32_t kBlockedByButtons = 0x100000;
constexpr std::uint32_t kSpeedConditionNotMet = 0x200000;
constexpr std::uint32_t kHoldsErrors = 0x400000;  // the status already holds errors (alarm set refused it)

constexpr std::uint32_t kLevelBits = kOverload0 | kOverload1 | kOverload2;
constexpr std::uint32_t kIcpBits = kIcp0 | kIcp1 | kIcp2;
constexpr std::uint32_t kChannelBits = kLevelBits | kIcpBits;
constexpr std::uint32_t kStateBits =
    kBelowThreshold | kInitial | kRestarted | kBlockedByButtons | kSpeedConditionNotMet | kHoldsErrors;
// The states a condition decides (threshold, limits, speed condition, errors).
constexpr std::uint32_t kConditionBits = kBelowThreshold | kOutsideLimits | kSpeedConditionNotMet | kHoldsErrors;
// The states that are no fault of the reading itself.
constexpr std::uint32_t kNoFaultBits = kBelowThreshold | kInitial | kSpeedConditionNotMet;
}  // namespace status_bits

// Channel slot masks, slot 0 first; 0 for a slot above 2.
std::uint32_t level_bit_mask(std::uint32_t slot);
std::uint32_t icp_bit_mask(std::uint32_t slot);

#define K2_FLAG_BIT(n) \
    inline bool flag_bit##n(std::uint32_t status) { return (status & (1u << (n))) != 0; }
K2_FLAG_BIT(7)
K2_FLAG_BIT(8)
K2_FLAG_BIT(9)
K2_FLAG_BIT(10)
K2_FLAG_BIT(11)
K2_FLAG_BIT(12)
K2_FLAG_BIT(13)
K2_FLAG_BIT(14)
K2_FLAG_BIT(15)
K2_FLAG_BIT(16)
K2_FLAG_BIT(17)
K2_FLAG_BIT(18)
K2_FLAG_BIT(19)
K2_FLAG_BIT(20)
K2_FLAG_BIT(21)
K2_FLAG_BIT(22)
#undef K2_FLAG_BIT

bool status_level_bit(std::uint32_t slot, std::uint32_t status);
bool status_icp_bit(std::uint32_t slot, std::uint32_t status);
bool status_any_level(std::uint32_t status);
bool status_any_icp(std::uint32_t status);

// Masking before a fault decision; the caller's word is never changed.
bool status_has_alarm(bool ignoreIcp, bool ignoreOverload, bool ignoreStates, std::uint32_t status);
bool status_has_alarm_masked(bool ignoreIcp, bool ignoreOverload, std::uint32_t mask, std::uint32_t status);
bool status_has_fault(bool ignoreIcp, bool ignoreOverload, std::uint32_t status);
std::uint32_t status_without(bool ignoreIcp, bool ignoreOverload, bool ignoreStates, bool ignoreConditions,
                             std::uint32_t status);
std::uint32_t status_without_mask(bool ignoreIcp, bool ignoreOverload, std::uint32_t mask, std::uint32_t status);

inline bool is_three(std::int32_t code) { return code == 3; }
inline bool is_high_trigger_mode(std::int32_t mode) { return mode < 0 || mode > 2; }

inline bool flags_test(std::uint32_t value, std::uint8_t mask) { return ((value & 0xffu) & mask) != 0; }
inline void flags_set(bool on, std::uint8_t& byte, std::uint8_t mask) {
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

// --- the 131-byte header of one stored reading
struct RecordHeader {
    static constexpr std::uint32_t kSize = 131;

    // Offsets of the fields the buffers and the record layer use.
    enum Offset : std::uint32_t {
        kCellId = 0,
        kTime = 4,
        kSecondTime = 12,
        kTriggerMode = 20,
        kAveragesByte = 24,
        kPretrigger = 25,
        kDefinitionFollows = 29,
        kSensorFollows1 = 30,
        kSensorFollows2 = 31,
        kSensorFollows3 = 32,
        kAlarmLevel = 32,    // int32: the ISO zone of an overall value, 0 none
        kCrossedLimit = 36,  // float: the zone limit that value passed
        kChannelCode = 40,   // byte: the packed machine class of its channel
        kSpeed = 41,
        kValueCount = 53,
        kDataSize = 57,
        kStatus = 61,
        kGap0 = 65,
        kGap1 = 69,
        kAbscissaStart = 73,
        kSingleChannel = 86,
        kAverages = 87,
        kLineFrequency = 91,
        kTimeStatus = 95,
        kElapsed = 99,
        kFlags = 103,
        kUnitFactor = 104,
        kValueFormat = 127,
    };

    std::uint8_t bytes[kSize];

    RecordHeader() { Reset(); }

    // Bytes 0..126 zero, the word at 127 is 1.
    RecordHeader& Reset();

    template <class T>
    T Get(std::uint32_t offset) const {
        static_assert(sizeof(T) <= 8);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
        T value;
        if constexpr (sizeof(T) == 8) {
            std::memcpy(&value, &bits, 8);
        } else if constexpr (sizeof(T) == 4) {
            std::uint32_t b = static_cast<std::uint32_t>(bits);
            std::memcpy(&value, &b, 4);
        } else if constexpr (sizeof(T) == 2) {
            std::uint16_t b = static_cast<std::uint16_t>(bits);
            std::memcpy(&value, &b, 2);
        } else {
            std::uint8_t b = static_cast<std::uint8_t>(bits);
            std::memcpy(&value, &b, 1);
        }
        return value;
    }
    template <class T>
    void Set(std::uint32_t offset, T value) {
        static_assert(sizeof(T) <= 8);
        std::uint64_t bits = 0;
        if constexpr (sizeof(T) == 8) {
            std::memcpy(&bits, &value, 8);
        } else if constexpr (sizeof(T) == 4) {
            std::uint32_t b;
            std::memcpy(&b, &value, 4);
            bits = b;
        } else if constexpr (sizeof(T) == 2) {
            std::uint16_t b;
            std::memcpy(&b, &value, 2);
            bits = b;
        } else {
            std::uint8_t b;
            std::memcpy(&b, &value, 1);
            bits = b;
        }
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }

    // Named fields.
    std::int32_t GetCellId() const { return Get<std::int32_t>(kCellId); }
    void SetCellId(std::int32_t v) { Set(kCellId, v); }
    std::uint64_t GetTime() const { return Get<std::uint64_t>(kTime); }
    void SetTime(std::uint64_t v) { Set(kTime, v); }
    FILETIME GetTimeFt() const { return host::u64_to_filetime(GetTime()); }
    std::uint64_t GetSecondTime() const { return Get<std::uint64_t>(kSecondTime); }
    void SetSecondTime(std::uint64_t v) { Set(kSecondTime, v); }
    std::uint8_t GetAveragesByte() const { return bytes[kAveragesByte]; }
    std::uint8_t GetDefinitionFollows() const { return bytes[kDefinitionFollows]; }
    std::uint8_t GetSensorFollows(int channel) const { return bytes[kDefinitionFollows + channel]; }  // 1..3
    double GetSpeed() const { return Get<double>(kSpeed); }
    void SetSpeed(double v) { Set(kSpeed, v); }
    std::int32_t GetValueCount() const { return Get<std::int32_t>(kValueCount); }
    void SetValueCount(std::int32_t v) { Set(kValueCount, v); }
    std::int32_t GetDataSize() const { return Get<std::int32_t>(kDataSize); }
    void SetDataSize(std::int32_t v) { Set(kDataSize, v); }
    std::uint32_t GetStatus() const { return Get<std::uint32_t>(kStatus); }
    void SetStatus(std::uint32_t v) { Set(kStatus, v); }
    double GetAbscissaStart() const { return Get<double>(kAbscissaStart); }
    void SetAbscissaStart(double v) { Set(kAbscissaStart, v); }
    std::int32_t GetAverages() const { return Get<std::int32_t>(kAverages); }
    void SetAverages(std::int32_t v) { Set(kAverages, v); }
    float GetLineFrequency() const { return Get<float>(kLineFrequency); }
    std::int32_t GetValueFormat() const { return Get<std::int32_t>(kValueFormat); }
    void SetValueFormat(std::int32_t v) { Set(kValueFormat, v); }

    bool IsBit0() const { return (bytes[kFlags] & 1u) != 0; }
    void SetBit0(bool on) { flags_set(on, bytes[kFlags], 1); }
    void SetIcpBit(std::uint32_t slot, bool on);
    void SetLevelBit(std::uint32_t slot, bool on);
    // The status word takes every non-channel bit of the other reading and
    // the channel bits of its slot `fromSlot` as those of `toSlot` (0..2).
    void MergeStatus(const RecordHeader& other, std::uint32_t fromSlot, std::uint32_t toSlot, bool reset);
    // Describes another reading in this processor's header (see the merge).
    void AssignFrom(const RecordHeader& other, std::uint32_t fromSlot, std::uint32_t toSlot, bool reset);

    // The 131 stored bytes on a stream.
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);

    bool operator==(const RecordHeader& other) const { return std::memcmp(bytes, other.bytes, kSize) == 0; }
};

}  // namespace k2210
