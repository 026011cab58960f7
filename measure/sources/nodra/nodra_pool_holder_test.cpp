#include "measure/sources/nodra/nodra_pool_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/base/log_test_util.h"
#include "platform/settings/module_settings.h"
#include "platform/system/net/wifi.h"
#include "platform/system/process/machine_backend.h"

namespace {
class NodraPoolHolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings_records();
        table_ = Instrument();
    }
    void TearDown() override { reset_settings_records(); }
    Instrument table_;
};
}  // namespace

TEST_F(NodraPoolHolderTest, SettersThatLeaveNoNetworkedBoardStopThePool) {
    log_testing::MainLogCapture log;
    // The pool's worker must not act on the machine: no Wi-Fi, a recording back end.
    const auto oldBackend = set_machine_backend(std::make_shared<RecordingMachineBackend>());
    const auto oldWifi = set_wifi_interface_check([] { return false; });
    const auto stops = [&log] {
        const auto texts = log.Texts();
        return std::count(texts.begin(), texts.end(), std::string("NodraPool: stop"));
    };
    table_.InitCnt(1, 2);
    k2210::Sensor wired = table_.boards[0].measPlace.sensors[0];
    k2210::Sensor wireless = wired;
    wireless.sourceType = k2210::SourceWireless;
    wireless.sourceSn = 4711;
    table_.SetChannelSettings(4, &wireless);  // board 1, channel 0
    NodraPoolHolder::Of(table_).EnableNodraPool(true);
    ASSERT_NE(NodraPoolHolder::Of(table_).NodraPoolOf(), nullptr);
    table_.SetChannelSettings(0, &wired);  // board 1 is still a networked unit
    EXPECT_EQ(stops(), 0);
    table_.SetChannelSettings(4, &wired);
    EXPECT_EQ(stops(), 1);
    table_.SetChannelSettings(99, &wireless);  // no such channel: nothing
    EXPECT_EQ(stops(), 1);

    table_.SetOwnSensorFor(4, &wireless);
    NodraPoolHolder::Of(table_).EnableNodraPool(true);
    table_.SetAllDemo(L"demo.txt");
    EXPECT_EQ(stops(), 2);
    EXPECT_NE(NodraPoolHolder::Of(table_).NodraPoolOf(), nullptr);  // stopped, not deleted

    NodraPoolHolder::Of(table_).DeleteNodraPool();
    set_wifi_interface_check(oldWifi);
    set_machine_backend(oldBackend);
}

// The pool serves the boards of the table it was made for: a rebuilt table
// ends it (the shortened waits stay), a table taken over ends it with them.
TEST_F(NodraPoolHolderTest, TheTableEndsThePool) {
    const auto oldBackend = set_machine_backend(std::make_shared<RecordingMachineBackend>());
    const auto oldWifi = set_wifi_interface_check([] { return false; });
    table_.InitCnt(1, 1);
    NodraPoolHolder& holder = NodraPoolHolder::Of(table_);
    EXPECT_EQ(&NodraPoolHolder::Of(table_), &holder);
    EXPECT_EQ(holder.NodraPoolOf(), nullptr);
    NodraUnitRecord record;
    std::int32_t status = -1;
    EXPECT_FALSE(holder.GetNodraDevice(4711, record, status));
    EXPECT_EQ(status, NodraPool::kStateStopped);

    holder.nodraPoolTimings.retryWaitMs = 20;
    holder.EnableNodraPool(true);
    ASSERT_NE(holder.NodraPoolOf(), nullptr);
    table_.InitCnt(1, 1);  // the same table: kept
    EXPECT_NE(holder.NodraPoolOf(), nullptr);
    table_.InitCnt(1, 2);
    EXPECT_EQ(holder.NodraPoolOf(), nullptr);
    EXPECT_EQ(holder.nodraPoolTimings.retryWaitMs, 20u);

    holder.EnableNodraPool(true);
    table_ = Instrument();
    EXPECT_EQ(table_.Resource(), nullptr);
    EXPECT_EQ(NodraPoolHolder::Of(table_).nodraPoolTimings.retryWaitMs, NodraPoolOptions().retryWaitMs);
    set_wifi_interface_check(oldWifi);
    set_machine_backend(oldBackend);
}
