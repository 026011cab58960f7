#include "core/datafile/record_header.h"

#include "core/io/stream.h"

namespace k2210 {

namespace {
constexpr std::uint32_t kLevelMasks[3] = {status_bits::kOverload0, status_bits::kOverload1, status_bits::kOverload2};
constexpr std::uint32_t kIcpMasks[3] = {status_bits::kIcp0, status_bits::kIcp1, status_bits::kIcp2};

std::uint32_t strip_channels(bool ignoreIcp, bool ignoreOverload, std::uint32_t status) {
    if (ignoreIcp) status &= ~status_bits::kIcpBits;
    if (ignoreOverload) status &= ~status_bits::kLevelBits;
    return status;
}
}  // namespace

std::uint32_t level_bit_mask(std::uint32_t slot) { return slot <= 2 ? kLevelMasks[slot] : 0; }
std::uint32_t icp_bit_mask(std::uint32_t slot) { return slot <= 2 ? kIcpMasks[slot] : 0; }

bool status_level_bit(std::uint32_t slot, std::uint32_t status) { return (status & level_bit_mask(slot)) != 0; }
bool status_icp_bit(std::uint32_t slot, std::uint32_t status) { return (status & icp_bit_mask(slot)) != 0; }
bool status_any_level(std::uint32_t status) { return (status & status_bits::kLevelBits) != 0; }
bool status_any_icp(std::uint32_t status) { return (status & status_bits::kIcpBits) != 0; }

std::uint32_t status_without(bool ignoreIcp, bool ignoreOverload, bool ignoreStates, bool ignoreConditions,
                             std::uint32_t status) {
    status = strip_channels(ignoreIcp, ignoreOverload, status);
    if (ignoreStates) status &= ~status_bits::kStateBits;
    if (ignoreConditions) status &= ~status_bits::kConditionBits;
    return status;
}

bool status_has_alarm(bool ignoreIcp, bool ignoreOverload, bool ignoreStates, std::uint32_t status) {
    return status_without(ignoreIcp, ignoreOverload, ignoreStates, false, status) != 0;
}

std::uint32_t status_without_mask(bool ignoreIcp, bool ignoreOverload, std::uint32_t mask, std::uint32_t status) {
    return strip_channels(ignoreIcp, ignoreOverload, status) & ~mask;
}

bool status_has_alarm_masked(bool ignoreIcp, bool ignoreOverload, std::uint32_t mask, std::uint32_t status) {
    return status_without_mask(ignoreIcp, ignoreOverload, mask, status) != 0;
}

bool status_has_fault(bool ignoreIcp, bool ignoreOverload, std::uint32_t status) {
    return (strip_channels(ignoreIcp, ignoreOverload, status) & ~status_bits::kNoFaultBits) != 0;
}

RecordHeader& RecordHeader::Reset() {
    std::memset(bytes, 0, kSize);
    Set<std::uint32_t>(kValueFormat, 1);
    return *this;
}

void RecordHeader::SetIcpBit(std::uint32_t slot, bool on) {
    const std::uint32_t mask = icp_bit_mask(slot);
    const std::uint32_t s = GetStatus();
    SetStatus(on ? (s | mask) : (s & ~mask));
}

void RecordHeader::SetLevelBit(std::uint32_t slot, bool on) {
    const std::uint32_t mask = level_bit_mask(slot);
    const std::uint32_t s = GetStatus();
    SetStatus(on ? (s | mask) : (s & ~mask));
}

void RecordHeader::MergeStatus(const RecordHeader& other, std::uint32_t fromSlot, std::uint32_t toSlot, bool reset) {
    if (toSlot > 2) return;  // callers pass 0..2 only
    const std::uint32_t theirs = other.GetStatus();
    std::uint32_t s = reset ? 0u : GetStatus();
    s |= theirs & ~status_bits::kChannelBits;
    const bool icp = fromSlot <= 2 && status_icp_bit(fromSlot, theirs);
    const bool level = fromSlot <= 2 && status_level_bit(fromSlot, theirs);
    s = icp ? (s | kIcpMasks[toSlot]) : (s & ~kIcpMasks[toSlot]);
    s = level ? (s | kLevelMasks[toSlot]) : (s & ~kLevelMasks[toSlot]);
    SetStatus(s);
}

void RecordHeader::AssignFrom(const RecordHeader& other, std::uint32_t fromSlot, std::uint32_t toSlot, bool reset) {
    auto copy = [&](std::uint32_t from, std::uint32_t to) {
        std::memcpy(bytes + from, other.bytes + from, to - from + 1);
    };
    copy(4, 23);
    copy(24, 28);
    copy(41, 52);
    MergeStatus(other, fromSlot, toSlot, reset);
    if (fromSlot == 0 && toSlot == 0) copy(kGap0, kGap0 + 3);
    if (fromSlot == 1 && toSlot == 1) copy(kGap1, kGap1 + 3);
    copy(81, 107);
    copy(127, 130);
}

bool RecordHeader::Write(Stream& stream) const { return stream.Write(bytes, kSize); }
bool RecordHeader::Read(Stream& stream) { return stream.Read(bytes, kSize); }

}  // namespace k2210
