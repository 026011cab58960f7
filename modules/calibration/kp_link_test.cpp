#include "modules/calibration/kp_link.h"

#include <gtest/gtest.h>

#include "modules/calibration/kp_link_test_util.h"
#include "modules/calibration/kp_thread.h"
#include "platform/system/ports/comm_dev.h"

TEST(KpLinkPackets, RepliesAndPayloads) {
    EXPECT_EQ(make_kp_reply('1', "3"), "1:3;");
    EXPECT_EQ(make_kp_reply('1', ""), "1;");
    EXPECT_EQ(make_kp_reply('?', ""), "?;");
    const struct {
        const char* packet;
        const char* payload;
    } cases[] = {
        {"s:meas.board.fsc=65536,;", "meas.board.fsc=65536,"},
        {"s;", ""},
        {"s:;", ""},
        {"s:a:b;c;", "a:b"},
        {"s:no end", "no end"},
    };
    for (const auto& c : cases) EXPECT_EQ(extract_kp_payload(c.packet), c.payload) << c.packet;
}

TEST(KpLinkPackets, ResultPayloadHasSixSignificantDigitsAndReadsBack) {
    KpResult r;
    r.rms = {0.0123456789, 1.5e-7, 70.71067811};
    r.freq = {100.00012};
    r.view = {1, 2, 3};  // not sent
    EXPECT_EQ(format_kp_result(r), "3 0.0123457 1.5e-07 70.7107 1 100 ");
    EXPECT_EQ(format_kp_result(KpResult{}), "0 0 ");
    KpResult back;
    ASSERT_TRUE(parse_kp_result(format_kp_result(r), back));
    EXPECT_NE(back.stamp, 0u);
    ASSERT_EQ(back.rms.size(), 3u);
    EXPECT_DOUBLE_EQ(back.rms[2], 70.7107);
    ASSERT_EQ(back.freq.size(), 1u);
    // Malformed payloads fail; a huge count fails at the end of the text
    // instead of allocating.
    for (const char* bad : {"", "2 1 ", "1 1 x", "4294967295 1 2 ", "-1 "}) {
        KpResult x;
        EXPECT_FALSE(parse_kp_result(bad, x)) << bad;
    }
}

// --------------------------------------------------------------- the port

class KpPortTest : public kp_testing::PeerFixture {};

TEST_F(KpPortTest, OpensTheConverterByDescriptionAndSetsItUp) {
    Peer("");
    CommDevFtdi device;
    KpThread link(&device, nullptr);
    KpPortSettings port;
    port.SetDefaults();
    open_kp_port(device, link, port, 500, 500);
    EXPECT_TRUE(link.IsRunning()) << link.GetErrorText().GetString();
    const std::string log = PeerLog();
    EXPECT_NE(log.find("USB Serial Converter open by description USB Serial Converter"), std::string::npos) << log;
    EXPECT_NE(log.find("data characteristics 8 0 0"), std::string::npos);
    EXPECT_NE(log.find("baud 115200"), std::string::npos);
    close_kp_port(device, link);
    EXPECT_TRUE(link.IsRunning());
}

TEST_F(KpPortTest, EachSetUpFaultEndsTheOpeningWithItsText) {
    const struct {
        const char* fault;
        const wchar_t* text;
    } cases[] = {
        {"fail_open = 1\n", L"Error open\nFT_DEVICE_NOT_OPENED"},
        {"fail_timeouts = 1\n", L"Error set timeouts\nFT_IO_ERROR"},
        {"fail_data = 1\n", L"Error set data characteristics\nFT_IO_ERROR"},
        {"fail_baud = 1\n", L"Error set baud rate\nFT_IO_ERROR"},
        {"description = Other\n", L"Error open\nFT_DEVICE_NOT_FOUND"},
    };
    for (const auto& c : cases) {
        Peer(c.fault);
        CommDevFtdi device;
        KpThread link(&device, nullptr);
        KpPortSettings port;
        port.SetDefaults();
        open_kp_port(device, link, port, 500, 500);
        EXPECT_FALSE(link.IsRunning()) << c.fault;
        EXPECT_EQ(link.GetErrorText(), CString(c.text)) << c.fault;
        device.Close();
        unload_ftdi_library();
    }
}
