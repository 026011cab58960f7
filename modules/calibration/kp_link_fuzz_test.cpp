// A calibration station sending damaged settings packets over the link: each
// packet gets exactly one well-formed reply, the link keeps running, and the
// engine holds settings that write and read back the same.
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "modules/calibration/kp_link.h"
#include "modules/calibration/kp_link_test_util.h"
#include "modules/calibration/kp_thread.h"
#include "platform/system/ports/comm_dev.h"

namespace {

bool well_formed_reply(const std::string& r) {
    if (r.size() < 2 || r.back() != ';') return false;
    if (r[0] != '1' && r[0] != '0' && r[0] != '?') return false;
    return r.size() == 2 || (r[1] == ':' && r.find(';') == r.size() - 1);
}

class KpLinkFuzz : public kp_testing::LinkFixture {};

TEST_F(KpLinkFuzz, DamagedSettingsPacketsGetOneReplyEach) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    KpSettings sample;
    sample.meas.board.fsc = 65536;
    sample.meas.board.channel = 2;
    sample.output.unit = L"m/s\u00b2";
    const std::string payload = "s:" + format_kp_settings(sample);
    const k2210::fuzzing::Bytes seed(payload.begin(), payload.end());
    const long runs = k2210::fuzzing::run_mutations({seed}, [&](const k2210::fuzzing::Bytes& input) {
        std::string packet(input.begin(), input.end());
        // One settings packet each time: the letters that start, stop or
        // poll a measurement have tests of their own.
        for (char& c : packet)
            if (c == ';') c = ',';
        if (packet.empty() || packet[0] != 's') packet.insert(packet.begin(), 's');
        packet += ';';
        const std::string reply = station_.Exchange(packet);
        EXPECT_TRUE(well_formed_reply(reply)) << "\"" << reply << "\" to \"" << packet << "\"";
        EXPECT_TRUE(link_->IsRunning());
        KpSettings now;
        KpResult result;
        bool changed = false, fresh = false;
        engine_.Query(now, result, changed, fresh);
        const std::string text = format_kp_settings(now);
        KpSettings again;
        ParseKpSettings(text, again);
        EXPECT_EQ(format_kp_settings(again), text);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_EQ(station_.Exchange("v;"), "1:3;");
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
