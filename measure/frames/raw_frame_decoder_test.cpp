#include "measure/frames/raw_frame_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/simd.h"
#include "measure/frames/frames_test_util.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"

using frames_testing::make_frame;
using frames_testing::make_setup;

namespace {
auto no_bits = [](int) { return false; };

struct CountingListener : FrameListener {
    void Configure(const k2210::raw::RecordingSetup&) override { ++configured; }
    void OnBlock(const double*, int length) override { blocks.push_back(length); }
    void OnDcValue(double v) override { dc = v; }
    int configured = 0;
    std::vector<int> blocks;
    double dc = 0.0;
};
}  // namespace

TEST(RawFrameDecoder, SamplesFollowTheChannelOrderTable) {
    auto s = make_setup({0, 2}, 2);
    s.channelOrder[0] = 2;  // channel 2's sample comes first in each set
    s.channelOrder[1] = 0;
    s.channelOrder[2] = 1;
    s.channelOrder[3] = 3;
    RawFrameDecoder d;
    ASSERT_TRUE(d.Setup(s, false, false, false));
    EXPECT_EQ(d.FrameSize(), 49u * 2 + 16);
    const auto frame = make_frame(s, 0, [](int c, int i) { return c * 1000 + i; }, [](int i) { return i == 3; });
    // Swap the channels in the bytes: the decoder must use the table, not the numbers.
    d.DecodeFrame(frame.data());
    ASSERT_TRUE(d.IsBlockComplete());
    const double k = frames::kAcMvPerCount;
    EXPECT_DOUBLE_EQ(d.channelData(0)[5], 5 * k);
    EXPECT_DOUBLE_EQ(d.channelData(2)[5], 2005 * k);
    EXPECT_EQ(d.binary()[3], 1);
    EXPECT_EQ(d.pulses()[3], 1);  // without pulse processing the pulse is the input
    EXPECT_EQ(d.binary()[4], 0);
}

TEST(RawFrameDecoder, EveryCodeOfAFullBoardKeepsItsValueAndOverload) {
    // Codes over the whole 24-bit range, an overload top byte on one channel
    // only, a permuted channel order, the header before or after the data;
    // every decoding kernel the processor can run.
    for (host::simd::Level level : host::simd::offered_levels()) {
        SCOPED_TRACE(host::simd::level_name(level));
        const host::simd::ScopedLevel forced(level);
        for (bool headerFirst : {false, true}) {
            auto s = make_setup({0, 1, 2, 3}, 37);
            s.channelOrder[0] = 3;
            s.channelOrder[1] = 0;
            s.channelOrder[2] = 2;
            s.channelOrder[3] = 1;
            s.sensors[2].sensitivity = 7.0f;
            auto code = [](int c, int i) {
                std::uint32_t h = static_cast<std::uint32_t>(i * 7919 + c * 104729) * 2654435761u;
                h ^= h >> 13;
                std::int32_t v = static_cast<std::int32_t>(h & 0xFFFFFF);
                if (v & 0x800000) v -= 0x1000000;
                if (c != 1 && frames::is_overload_top_byte(static_cast<std::uint8_t>(v >> 16))) v = 0x123456;
                if (c == 1 && i == 250) v = 0x7F0000;
                return v;
            };
            auto frame = make_frame(s, 0, code, no_bits);
            if (headerFirst) std::rotate(frame.begin(), frame.end() - 16, frame.end());
            RawFrameDecoder d;
            ASSERT_TRUE(d.Setup(s, headerFirst, false, false));
            d.DecodeFrame(frame.data());
            ASSERT_TRUE(d.IsBlockComplete());
            for (int c = 0; c < 4; ++c) {
                const double scale = frames::kAcMvPerCount / (c == 2 ? 7.0 : 1.0);
                for (int i = 0; i < 37 * 8; ++i)
                    ASSERT_EQ(d.channelData(c)[i], code(c, i) * scale) << "channel " << c << ", sample " << i;
                EXPECT_EQ(d.rawAcOverload(c), c == 1) << c;
            }
        }
    }
}

TEST(RawFrameDecoder, BlockLengthAndTripleBlocks) {
    struct Case {
        std::uint32_t groups, rate;
        bool triple;
        std::uint32_t block;
    } cases[] = {{2, 196608, true, 48}, {3, 196608, true, 24}, {2, 65536, true, 16}, {2, 196608, false, 16}};
    for (const Case& c : cases) {
        RawFrameDecoder d;
        ASSERT_TRUE(d.Setup(make_setup({0}, c.groups, c.rate), false, false, c.triple));
        EXPECT_EQ(d.blockLength(), c.block) << c.groups << " " << c.rate;
    }
    RawFrameDecoder d;
    const auto s = make_setup({0}, 2, 196608);
    ASSERT_TRUE(d.Setup(s, false, false, true));
    const auto frame = make_frame(s, 0, [](int, int) { return 1; }, no_bits);
    d.DecodeFrame(frame.data());
    d.DecodeFrame(frame.data());
    EXPECT_FALSE(d.IsBlockComplete());
    d.DecodeFrame(frame.data());
    EXPECT_TRUE(d.IsBlockComplete());
}

TEST(RawFrameDecoder, RefusesSettingsThatWouldReadOutsideTheFrame) {
    RawFrameDecoder d;
    auto s = make_setup({0}, 4);
    s.channelOrder[1] = 0;  // channel 0 twice
    EXPECT_FALSE(d.Setup(s, false, false, false));
    s = make_setup({0}, 4);
    s.channelOrder[3] = 9;
    EXPECT_FALSE(d.Setup(s, false, false, false));
    s = make_setup({0}, 0);
    EXPECT_FALSE(d.Setup(s, false, false, false));
    s = make_setup({0}, 4);
    s.blockHeaderBytes = 8;
    EXPECT_FALSE(d.Setup(s, false, false, false));
}

TEST(RawFrameDecoder, DcValuesOverloadsAndListeners) {
    const auto s = make_setup({0, 1, 2, 3}, 1);
    RawFrameDecoder d;
    auto dcl = std::make_shared<CountingListener>();
    dcl->channel = 1;
    auto chl = std::make_shared<CountingListener>();
    chl->channel = 3;
    d.AddDcListener(dcl);
    d.AddChannelListener(chl);
    ASSERT_TRUE(d.Setup(s, false, false, false));
    EXPECT_EQ(chl->configured, 1);
    EXPECT_TRUE(d.HasChannelListener(3));
    EXPECT_FALSE(d.HasChannelListener(0));
    const std::uint16_t dc[4] = {1359, 0x7FFF, 0x7FFE, 0x8000};
    const auto frame = make_frame(s, 0, [](int c, int) { return c == 2 ? 0x7E0000 : 10; }, no_bits, 0, dc);
    d.DecodeFrame(frame.data());
    EXPECT_NEAR(d.dcValue(0), 999.5, 0.1);
    EXPECT_TRUE(d.rawDcOverload(1));
    EXPECT_FALSE(d.rawDcOverload(2));
    EXPECT_DOUBLE_EQ(d.dcValue(3), -32768 * 0.7354736328125);
    EXPECT_EQ(dcl->dc, d.dcValue(1));
    EXPECT_TRUE(d.rawAcOverload(2));
    EXPECT_FALSE(d.rawAcOverload(0));
    EXPECT_EQ(chl->blocks, std::vector<int>{8});
}

TEST(RawFrameDecoder, IcpFaultHoldTimes) {
    auto s = make_setup({0}, 1);
    s.sensors[0].icp = 1;
    for (int hold : {0, 5}) {
        RawFrameDecoder d;
        ASSERT_TRUE(d.Setup(s, false, false, false));
        d.SetHoldBlocks(hold);
        const auto faulty = make_frame(s, 0, [](int, int) { return 0; }, no_bits, 0x80);
        const auto fine = make_frame(s, 0, [](int, int) { return 0; }, no_bits, 0x00);
        d.DecodeFrame(faulty.data());
        EXPECT_TRUE(d.rawIcpFault(0));
        EXPECT_TRUE(d.heldIcp(0));
        int heldAfter = 0;
        for (int i = 0; i < 10; ++i) {
            d.DecodeFrame(fine.data());
            if (d.heldIcp(0)) ++heldAfter;
        }
        EXPECT_EQ(heldAfter, hold == 0 ? 0 : 4) << hold;
    }
}

TEST(RawFrameDecoder, NoChannelsStillAdvanceWithTheBinaryInput) {
    const auto s = make_setup({}, 2);
    RawFrameDecoder d;
    ASSERT_TRUE(d.Setup(s, false, false, false));
    EXPECT_EQ(d.FrameSize(), 2u + 16);
    const auto frame = make_frame(s, 0, [](int, int) { return 0; }, [](int i) { return i % 2 == 1; });
    d.DecodeFrame(frame.data());
    EXPECT_EQ(d.position(), 16u);
    EXPECT_EQ(d.binary()[1], 1);
    EXPECT_EQ(d.binary()[2], 0);
}

// The board table's diagnostics switch comes back in TearDown.
class RawFrameDecoderDiagnostics : public board_table_testing::BoardTableTest {};

TEST_F(RawFrameDecoderDiagnostics, UnitDiagnosticsFramesAndTexts) {
    instrument().unitDiagnostics = 1;
    const auto s = make_setup({0}, 1);
    RawFrameDecoder d;
    ASSERT_TRUE(d.Setup(s, false, false, false));
    const std::uint16_t words[4] = {32768, 0xE12C, 15000, 0};
    const auto odd = make_frame(s, 1, [](int, int) { return 0; }, no_bits, 0, words);
    d.DecodeFrame(odd.data());
    EXPECT_EQ(d.dcValue(0), 0.0);  // a status frame carries no DC values
    EXPECT_EQ(format_supply_voltage(d.supplyVoltage()), CString(L"4.28 V"));
    EXPECT_EQ(format_unit_temperature(d.temperature(0)), CString(L"error I2C (0xe12c)"));
    EXPECT_EQ(format_unit_temperature(d.temperature(1)), CString(L"26.9 \u00B0C"));
    UnitTemperature t;
    t.Set(0x8001);
    EXPECT_EQ(format_unit_temperature(t), CString(L"error (0x8001)"));
}

TEST(RawFrameDecoder, BinaryInputDelay) {
    auto s = make_setup({0}, 2);
    s.rateCode = 9;
    RawFrameDecoder d;
    ASSERT_TRUE(d.Setup(s, false, false, false));
    const auto frame = make_frame(s, 0, [](int, int) { return 0; }, [](int i) { return i == 2; });
    d.DecodeFrame(frame.data());
    EXPECT_EQ(d.binary()[2], 0);
    EXPECT_EQ(d.binary()[11], 1);
}

// Every pattern of a group's binary byte reaches its eight ticks in order,
// as the binary input and (without pulse processing) as the pulses, on a
// block of several frames.
TEST(RawFrameDecoder, EveryBinaryBytePatternSpreadsToItsTicks) {
    const auto s = make_setup({0, 1, 2, 3}, 256);
    RawFrameDecoder d;
    ASSERT_TRUE(d.Setup(s, false, false, false));
    // Group g of the frame carries the byte g (each bit k of it at tick 8 g + k).
    const auto bit = [](int i) { return (((i / 8) >> (i % 8)) & 1) != 0; };
    const auto frame = make_frame(s, 0, [](int, int) { return 0; }, bit);
    d.DecodeFrame(frame.data());
    ASSERT_TRUE(d.IsBlockComplete());
    for (int i = 0; i < 8 * 256; ++i) {
        ASSERT_EQ(d.binary()[i], bit(i) ? 1 : 0) << i;
        ASSERT_EQ(d.pulses()[i], bit(i) ? 1 : 0) << i;
    }
}

// An overload code flags its own channel only, wherever it lies in a group
// and whatever the channel's place in the frame's order.
TEST(RawFrameDecoder, AnOverloadFlagsOnlyItsChannel) {
    auto s = make_setup({0, 1, 2, 3}, 4);
    s.channelOrder[0] = 2;
    s.channelOrder[1] = 3;
    s.channelOrder[2] = 1;
    s.channelOrder[3] = 0;
    for (int channel = 0; channel < 4; ++channel)
        for (int tick : {0, 3, 4, 7, 9, 14, 20, 31}) {
            RawFrameDecoder d;
            ASSERT_TRUE(d.Setup(s, false, false, false));
            const auto frame = make_frame(
                s, 0, [&](int c, int i) { return c == channel && i == tick ? -0x7E0000 + 0x1000 * channel : i - c; },
                no_bits);
            d.DecodeFrame(frame.data());
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(d.rawAcOverload(c), c == channel) << "channel " << channel << ", tick " << tick << ", " << c;
                for (int i = 0; i < 32; ++i) {
                    if (c != channel || i != tick) {
                        ASSERT_EQ(d.channelData(c)[i], (i - c) * frames::kAcMvPerCount) << c << " " << i;
                    }
                }
            }
        }
}
