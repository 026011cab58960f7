#include "modules/calibration/kp_thread.h"

#include <gtest/gtest.h>

#include <future>

#include "modules/calibration/kp_link.h"
#include "modules/calibration/kp_link_test_util.h"
#include "testsupport/wait_until.h"
#include "platform/system/ports/comm_dev.h"

namespace {

using calib_station_sim::reply_series_count;

class KpThreadTest : public kp_testing::LinkFixture {
protected:
    // The owner's apply with settings of its own.
    void OwnerApply() {
        KpSettings s(next_kp_stamp());
        s.meas.board.fsc = 65536;
        engine_.ApplySettings(s);
    }
    bool LinkEnds(int ms = 3000) {
        return testsupport::wait_until([&] { return !link_->GetTask().IsAlive(); }, ms / 1000.0,
                                       std::chrono::milliseconds(10));
    }
};

TEST_F(KpThreadTest, NoIdentificationAnswersWithoutPayload) {
    Connect();
    EXPECT_EQ(station_.Exchange("n;"), "1;");
}

TEST_F(KpThreadTest, VersionIdentificationAndUnknownLetters) {
    // Set before the link starts, as the program does at start-up.
    instrument().serialNumber = "K2210-0042";
    Connect();
    EXPECT_EQ(station_.Exchange("v;"), "1:3;");
    EXPECT_EQ(station_.Exchange("n;"), "1:K2210-0042;");
    EXPECT_EQ(station_.Exchange("q;"), "?;");
    EXPECT_EQ(station_.Exchange("V;"), "?;");  // letters are case-sensitive
    EXPECT_EQ(station_.Exchange("vxyz;"), "1:3;");  // only the first letter counts
    // A burst of two packets: answered in order, one reply each.
    ASSERT_TRUE(station_.Send("v;n;"));
    EXPECT_EQ(station_.Reply(), "1:3;");
    EXPECT_EQ(station_.Reply(), "1:K2210-0042;");
    EXPECT_TRUE(station_.Silent(300));
    EXPECT_TRUE(link_->IsRunning());
}

TEST_F(KpThreadTest, APollBeforeAnySettingsIsRefusedAndEndsTheLink) {
    OwnerApply();
    Connect();
    EXPECT_EQ(station_.Exchange("g;"), "0;");
    EXPECT_TRUE(LinkEnds());
    EXPECT_FALSE(link_->IsRunning());
    EXPECT_EQ(link_->GetErrorText(), CString(L"Unexpected cfg"));
}

TEST_F(KpThreadTest, AFullCalibrationExchange) {
    OwnerApply();
    Connect();
    EXPECT_EQ(station_.Exchange("s:meas.board.fsc=65536,;"), "1;");
    EXPECT_EQ(station_.Exchange("X;"), "1;");
    EXPECT_TRUE(engine_.IsRunning());
    // The apply emptied the results under a new stamp: a new, empty result.
    EXPECT_EQ(station_.Exchange("g;"), "1:0 0 ;");
    EXPECT_EQ(station_.Exchange("X;"), "1;");  // running: no restart
    const std::string series = station_.PollSeries(5, 30000);
    ASSERT_EQ(reply_series_count(series), 5) << series;
    std::istringstream in(series.substr(2));
    std::vector<double> rms, freq;
    ASSERT_TRUE(read_kp_series(in, rms));
    ASSERT_TRUE(read_kp_series(in, freq));
    for (double v : rms) EXPECT_NEAR(v, 70.7107, 70.7107 * 0.002);
    for (double f : freq) EXPECT_NEAR(f, 100.0, 0.01);
    // Once the full series was fetched nothing new comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(station_.Exchange("g;"), "1;");
    EXPECT_EQ(station_.Exchange("x;"), "1;");
    EXPECT_TRUE(LinkEnds());
    EXPECT_TRUE(link_->IsRunning());  // no error: a stop
    testsupport::wait_until([&] { return !engine_.IsRunning(); }, 3.0, std::chrono::milliseconds(10));
    EXPECT_FALSE(engine_.IsRunning());
    const std::vector<std::string> log = station_.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "R: 1;");
}

TEST_F(KpThreadTest, TheFirstPollAfterSettingsAndStartReportsAnEmptyResult) {
    OwnerApply();
    Connect();
    // Settings with a long settling: nothing is measured while the polls run.
    EXPECT_EQ(station_.Exchange("s:meas.board.fsc=65536,meas.proc.settlingLen=10000000,;"), "1;");
    EXPECT_EQ(station_.Exchange("X;"), "1;");
    EXPECT_EQ(station_.Exchange("g;"), "1:0 0 ;");
    // Settling samples change the result's stamp (its view block) but the
    // series stay empty.
    const std::string next = station_.Exchange("g;");
    EXPECT_TRUE(next == "1;" || next == "1:0 0 ;") << next;
    EXPECT_EQ(station_.Exchange("x;"), "1;");
    EXPECT_TRUE(LinkEnds());
    testsupport::wait_until([&] { return !engine_.IsRunning(); }, 3.0, std::chrono::milliseconds(10));
    EXPECT_FALSE(engine_.IsRunning());
}

TEST_F(KpThreadTest, SettingsPayloadReadsInvalidUtf8AsReplacementCharacters) {
    Connect();
    EXPECT_EQ(station_.Exchange("s:meas.sensor.unit=m\xff,output.unit=\xc3\xa9,;"), "1;");
    KpSettings copy;
    KpResult result;
    bool changed = false, fresh = false;
    engine_.Query(copy, result, changed, fresh);
    EXPECT_TRUE(changed);
    EXPECT_EQ(copy.meas.sensor.unit, CString(L"m\uFFFD"));
    EXPECT_EQ(copy.output.unit, CString(L"\u00e9"));
    EXPECT_EQ(station_.Exchange("g;"), "0;");  // the device loop does not run
    // An 's' without ':' sets nothing but is accepted and still resets the results.
    const std::uint32_t before = copy.stamp;
    EXPECT_EQ(station_.Exchange("s;"), "1;");
    engine_.Query(copy, result, changed, fresh);
    EXPECT_TRUE(changed);
    EXPECT_NE(copy.stamp, before);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(copy.meas.sensor.unit, CString(L"m\uFFFD"));
}

TEST_F(KpThreadTest, ARunWithoutTerminatorIsDroppedAndTheLinkGoesOn) {
    Connect();
    ASSERT_TRUE(station_.Send(std::string(64 * 1024 + 100, 'a')));
    EXPECT_EQ(station_.Exchange("v;", 20000), "?;");  // the tail of the run ahead of it
    EXPECT_EQ(station_.Exchange("v;"), "1:3;");
    EXPECT_TRUE(link_->IsRunning());
}

TEST_F(KpThreadTest, AStopIsNoticedBetweenBytes) {
    Connect();
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        while (sending && station_.Send(std::string(64, 'a'))) {
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    link_->RequestStop();
    auto stopped = std::async(std::launch::async, [&] { link_->Stop(); });
    const bool ended = stopped.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    sending = false;
    sender.join();
    EXPECT_TRUE(ended);
    stopped.wait();
}

TEST_F(KpThreadTest, AStationThatStopsReadingEndsTheLinkWithAWriteTimeout) {
    Connect();
    // Packets keep coming but no reply is taken: once the terminal is full a
    // reply is left short and the link ends instead of waiting for ever.
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        const std::string burst = [] {
            std::string b;
            for (int i = 0; i < 512; ++i) b += "v;";
            return b;
        }();
        while (sending && station_.Send(burst)) {
        }
    });
    const bool ended = LinkEnds(60000);
    sending = false;
    sender.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(link_->GetErrorText(), CString(L"Error write timeout"));
}

TEST_F(KpThreadTest, DeviceFaultsEndTheLinkWithTheirText) {
    const struct {
        const char* fault;
        const wchar_t* text;
    } cases[] = {
        {"fail_read_after = 0\n", L"Error read\nFT_IO_ERROR"},
        {"fail_write = 1\n", L"Error write\nFT_IO_ERROR"},
        {"short_write = 1\n", L"Error write timeout"},
    };
    for (const auto& c : cases) {
        Connect(c.fault);
        station_.Send("v;");
        EXPECT_TRUE(LinkEnds()) << c.fault;
        EXPECT_FALSE(link_->IsRunning());
        EXPECT_EQ(link_->GetErrorText(), CString(c.text)) << c.fault;
        link_.reset();
        device_.Close();
        unload_ftdi_library();
        station_.Reply(200);  // what a short write let through
    }
}

}  // namespace
