#include "measure/sources/nodra/nodra_packet.h"

#include <gtest/gtest.h>

#include <random>

#include "testsupport/byte_mutator.h"
#include "platform/base/utils_error.h"
#include "testsupport/fuzz_rounds.h"

namespace {

NodraPacketBuffer packet(std::uint32_t key, std::uint32_t cmd, std::uint32_t param, std::uint32_t length) {
    std::vector<BYTE> bytes;
    append_nodra_header(bytes, key, cmd, param, length);
    NodraPacketBuffer b;
    b.Append(bytes.data(), bytes.size());
    return b;
}

TEST(NodraPacket, WordsPastTheEndReadAsZeroAndStillAdvance) {
    NodraPacketBuffer b;
    const BYTE bytes[6] = {1, 2, 3, 4, 5, 6};
    b.Append(bytes, sizeof bytes);
    EXPECT_EQ(read_word(b), 0x04030201u);
    EXPECT_EQ(read_word(b), 0u);  // only two bytes left
    EXPECT_EQ(b.position_, 8u);
    EXPECT_EQ(read_word(b), 0u);
    NodraPacketBuffer empty(84);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(read_word(empty), 0u);
}

TEST(NodraPacket, HeaderCheck) {
    std::uint32_t p = 0, n = 0;
    NodraPacketBuffer good = packet(k2210::kNodraPacketKey, 0x8D, 6, 68);
    EXPECT_TRUE(check_packet_text(good, L"Nodra 1", L"X", k2210::kNodraPacketKey, 0x8D, &p, &n).IsEmpty());
    EXPECT_EQ(p, 6u);
    EXPECT_EQ(n, 68u);
    NodraPacketBuffer key = packet(0x1234, 0x8D, 6, 68);
    EXPECT_EQ(check_packet_text(key, L"Nodra 1", L"CMD", 0x42, 0x8D, &p, &n),
              CString(L"Nodra 1: CheckPacket CMD: wrong key 0x1234 (expected 0x42)"));
    NodraPacketBuffer cmd = packet(0x42, 0x82, 6, 68);
    EXPECT_EQ(check_packet_text(cmd, L"nodra udp", L"CMD_PARAM", 0x42, 0x81, nullptr, nullptr),
              CString(L"nodra udp CheckPacket CMD_PARAM: wrong cmd 0x82 (expected 0x81)"));
    NodraPacketBuffer huge = packet(0x42, 0x96, 0, 0x80000000u);
    n = 7;
    EXPECT_EQ(check_packet_text(huge, L"N", L"C", 0x42, 0x96, nullptr, &n),
              CString(L"N CheckPacket C: wrong length 2147483648 (at most 65536)"));
    EXPECT_EQ(n, 7u);
    // 64 KiB is the largest length taken.
    NodraPacketBuffer largest = packet(0x42, 0x96, 0, 65536);
    EXPECT_TRUE(check_packet_text(largest, L"N", L"C", 0x42, 0x96, nullptr, &n).IsEmpty());
    EXPECT_EQ(n, 65536u);
    NodraPacketBuffer beyond = packet(0x42, 0x96, 0, 65537);
    EXPECT_FALSE(check_packet_text(beyond, L"N", L"C", 0x42, 0x96, nullptr, &n).IsEmpty());
    NodraPacketBuffer again = packet(0x1234, 0x8D, 6, 68);
    EXPECT_THROW(CheckPacket(again, L"N", L"C", 0x42, 0x8D, nullptr, nullptr), utils::UtilsError);
    // A length not asked for is not checked (discovery answers).
    NodraPacketBuffer udp = packet(0x42, 0x81, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(check_packet_text(udp, L"N", L"C", 0x42, 0x81, nullptr, nullptr).IsEmpty());
}

TEST(NodraPacket, DiscoveryRequestAndAnswer) {
    const std::vector<BYTE> request = build_discovery_request();
    EXPECT_EQ(request, (std::vector<BYTE>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    std::vector<BYTE> answer;
    for (std::uint32_t w : {192u, 168u, 137u, 12u, 0x10000u + 6001u, 98765u}) append_word(answer, w);
    for (int i = 6; i < 53; ++i) {
        if (i >= 34 && i <= 39) {
            append_float(answer, 0.5f * static_cast<float>(i - 33));
        } else {
            append_word(answer, i == 8 ? 4u : 0u);
        }
    }
    NodraPacketBuffer b;
    b.Append(answer.data(), answer.size());
    NodraUnitRecord r;
    std::uint32_t serial = 0;
    read_unit_record(b, r, serial);
    EXPECT_EQ(r.address, CString(L"192.168.137.12"));
    EXPECT_EQ(r.port, 6001);
    EXPECT_EQ(serial, 98765u);
    EXPECT_EQ(r.ChannelCount(), 4u);
    EXPECT_EQ(r.ScaleFactor(0), 0.5f);
    EXPECT_EQ(r.ScaleFactor(5), 3.0f);
    EXPECT_EQ(r.ScaleFactor(6), 0.0f);
}

// Damaged packets: every read stays inside the bytes, whatever they hold.
TEST(NodraPacket, DamagedPacketsAreReadSafely) {
    std::mt19937 rng(7);
    std::vector<BYTE> base;
    append_nodra_header(base, k2210::kNodraPacketKey, 0x81, 0, 212);
    for (int i = 0; i < 53; ++i) append_word(base, static_cast<std::uint32_t>(i * 977));
    const int rounds = testsupport::fuzz_rounds(300);
    for (int r = 0; r < rounds; ++r) {
        const std::vector<BYTE> bytes = k2210::fuzzing::mutate(base, rng);
        NodraPacketBuffer b;
        b.Append(bytes.data(), bytes.size());
        std::uint32_t p = 0, n = 0;
        const CString text = check_packet_text(b, L"n", L"c", k2210::kNodraPacketKey, 0x81, &p, &n);
        NodraUnitRecord rec;
        std::uint32_t serial = 0;
        read_unit_record(b, rec, serial);
        if (text.IsEmpty()) {
            EXPECT_LE(n, nodra::kMaxPayloadBytes);
        }
    }
}

}  // namespace
