#include "core/datafile/record_header.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace k2210;

TEST(BuffersMarkers, NoValueRules) {
    using namespace k2210::markers;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(is_no_value(max_double()));
    EXPECT_TRUE(is_no_value(3.4028234663852886e38));
    EXPECT_TRUE(is_no_value(inf));
    EXPECT_FALSE(is_no_value(1e300));
    EXPECT_FALSE(is_no_value(-inf));
    EXPECT_TRUE(is_valid_value(-inf));
    EXPECT_FALSE(is_no_value(nan));
    EXPECT_FALSE(is_valid_value(nan));
    EXPECT_FALSE(is_positive_value(nan));
    EXPECT_EQ(value_or_zero(nan), 0.0);
    EXPECT_EQ(value_or_zero(DBL_MAX), 0.0);
    EXPECT_EQ(value_or_zero(-2.5), -2.5);
    EXPECT_FALSE(is_positive_value(0.0));
    EXPECT_TRUE(is_positive_value(1e-300));
    double x = 4;
    set_no_value(x) = set_no_value(x);
    EXPECT_EQ(x, DBL_MAX);
}

TEST(BuffersStatus, MaskingAndChannelBits) {
    EXPECT_FALSE(status_has_alarm(true, false, true, 0x40004));
    EXPECT_TRUE(status_has_alarm(false, false, true, 0x4));
    EXPECT_FALSE(status_has_alarm(false, true, false, 0x13));
    EXPECT_TRUE(status_has_fault(false, false, 0x80000));
    EXPECT_FALSE(status_has_fault(false, false, 0x40000));
    EXPECT_FALSE(status_has_fault(false, false, 0x220000));
    EXPECT_TRUE(status_has_fault(false, false, 0x400000));
    EXPECT_EQ(status_without(false, false, false, true, 0x7e0001u), 0x180001u);
    EXPECT_EQ(status_without(true, true, true, false, 0xffffffffu), 0xff81ffc0u);
    EXPECT_EQ(status_without_mask(false, false, 0x80, 0x81), 0x1u);
    EXPECT_FALSE(status_has_alarm_masked(false, true, 0x80, 0x81));
    EXPECT_TRUE(status_any_level(0x10));
    EXPECT_FALSE(status_any_level(0x4));
    EXPECT_TRUE(status_any_icp(0x20));
    EXPECT_TRUE(status_level_bit(2, 0x10));
    EXPECT_TRUE(status_icp_bit(1, 0x8));
    EXPECT_FALSE(status_level_bit(3, 0xffffffffu));
    EXPECT_FALSE(status_icp_bit(7, 0xffffffffu));
    EXPECT_TRUE(flag_bit13(0x2000));
    EXPECT_FALSE(flag_bit13(0x1000));
    EXPECT_TRUE(flag_bit22(0x400000));
    EXPECT_TRUE(flags_test(0x101, 0x1));
    EXPECT_FALSE(flags_test(0x100, 0xff));
    std::uint8_t b = 0x10;
    flags_set(true, b, 0x3);
    EXPECT_EQ(b, 0x13);
    flags_set(false, b, 0x1);
    EXPECT_EQ(b, 0x12);
}

TEST(BuffersStatus, EveryNamedBitIsOneBitOfItsOwn) {
    namespace sb = status_bits;
    const std::uint32_t bits[] = {sb::kOverload0,       sb::kOverload1,
                                  sb::kIcp0,            sb::kIcp1,
                                  sb::kOverload2,       sb::kIcp2,
                                  sb::kLowSpeed,        sb::kHighSpeed,
                                  sb::kUnstableAmplitude, sb::kUnstablePhase,
                                  sb::kUnstableSpeed,   sb::kLineFrequencyError,
                                  sb::kNoValidValue,    sb::kUnstableLineFrequency,
                                  sb::kRetriggered,     sb::kRetriggeredWithData,
                                  sb::kBelowThreshold,  sb::kInitial,
                                  sb::kRestarted,       sb::kBlockedByButtons,
                                  sb::kSpeedConditionNotMet, sb::kHoldsErrors};
    std::uint32_t seen = 0;
    for (std::uint32_t b : bits) {
        EXPECT_EQ(b & (b - 1), 0u) << b;  // a single bit
        EXPECT_EQ(seen & b, 0u) << b;     // named once
        seen |= b;
    }
    EXPECT_EQ(sb::kStateBits, 0x7e0000u);  // bits 17 to 22
    EXPECT_EQ(sb::kChannelBits, 0x3fu);
    EXPECT_EQ(sb::kOutsideLimits, sb::kInitial);
}

TEST(BuffersStatus, AveragingAndTriggerModeCodes) {
    EXPECT_TRUE(is_three(3));
    EXPECT_FALSE(is_high_trigger_mode(2));
    EXPECT_TRUE(is_high_trigger_mode(3));
    EXPECT_TRUE(is_high_trigger_mode(-1));
}

TEST(BuffersRecordHeader, ResetAndFields) {
    RecordHeader h;
    std::memset(h.bytes, 0xAB, RecordHeader::kSize);
    h.Reset();
    for (std::uint32_t i = 0; i < RecordHeader::kSize; ++i) EXPECT_EQ(h.bytes[i], i == 127 ? 1 : 0) << i;
    h.SetStatus(0x01020304);
    EXPECT_EQ(h.bytes[61], 0x04);
    EXPECT_EQ(h.bytes[64], 0x01);
    h.SetSpeed(25.0);
    EXPECT_EQ(h.GetSpeed(), 25.0);
    h.bytes[103] = 0x80;
    h.SetBit0(true);
    EXPECT_TRUE(h.IsBit0());
    EXPECT_EQ(h.bytes[103], 0x81);
    h.SetBit0(false);
    EXPECT_EQ(h.bytes[103], 0x80);
    h.SetStatus(0);
    h.SetIcpBit(2, true);
    h.SetLevelBit(1, true);
    EXPECT_EQ(h.GetStatus(), 0x22u);
    h.SetIcpBit(2, false);
    EXPECT_EQ(h.GetStatus(), 0x2u);
}

TEST(BuffersRecordHeader, MergeStatusRemapsChannelSlots) {
    RecordHeader own, other;
    other.SetStatus(0x11 | 0x80000);
    own.SetStatus(0x1);
    own.MergeStatus(other, 2, 1, false);
    EXPECT_EQ(own.GetStatus(), 0x3u | 0x80000);
    own.SetStatus(0x1);
    own.MergeStatus(other, 2, 1, true);
    EXPECT_EQ(own.GetStatus(), 0x2u | 0x80000);
    // A slot beyond 2 brings no channel bit, but clears the target's.
    own.SetStatus(0x4);
    other.SetStatus(0x3f);
    own.MergeStatus(other, 5, 0, false);
    EXPECT_EQ(own.GetStatus(), 0u);
}

TEST(BuffersRecordHeader, AssignFromCopiesReadingKeepsOwnFields) {
    RecordHeader own, other;
    for (std::uint32_t i = 0; i < RecordHeader::kSize; ++i) {
        own.bytes[i] = 0x11;
        other.bytes[i] = 0x22;
    }
    other.SetStatus(0x0);
    own.SetStatus(0x0);
    own.AssignFrom(other, 1, 0, true);
    auto copied = [](std::uint32_t i) {
        return (i >= 4 && i <= 28) || (i >= 41 && i <= 52) || (i >= 81 && i <= 107) || i >= 127;
    };
    for (std::uint32_t i = 0; i < RecordHeader::kSize; ++i) {
        if (i >= 61 && i <= 64) continue;
        EXPECT_EQ(own.bytes[i], copied(i) ? 0x22 : 0x11) << i;
    }
    // Gap values follow only an unchanged slot.
    own.AssignFrom(other, 0, 0, true);
    EXPECT_EQ(own.bytes[65], 0x22);
    EXPECT_EQ(own.bytes[69], 0x11);
    own.AssignFrom(other, 1, 1, true);
    EXPECT_EQ(own.bytes[69], 0x22);
}
