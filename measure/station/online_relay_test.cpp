#include "measure/station/online_relay.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/io_board_sim.h"

namespace {

constexpr int kPort = 45;
constexpr double kNone = DBL_MAX;

RelayAssignment Assign(int relay, double l1, double l2, double l3, double l4) {
    RelayAssignment a;
    a.relayIndex = relay;
    a.limits[0] = l1, a.limits[1] = l2, a.limits[2] = l3, a.limits[3] = l4;
    return a;
}

RelayValueSource Value(const std::optional<double>& v) {
    return [v] { return v; };
}

TEST(OnlineRelayAlarmTest, LimitOrderAndRange) {
    RelayAssignment overL2 = Assign(0, kNone, 5, kNone, 10);
    overL2.overL2 = 1;
    RelayAssignment inRange = Assign(0, 2, 8, kNone, kNone);
    inRange.inRange = 1;
    struct Case {
        const RelayAssignment* a;
        std::optional<double> v;
        int result;
    };
    const Case cases[] = {
        {&overL2, 7.0, 1}, {&overL2, 12.0, 2},  // L4 decides first; its flag is clear
        {&overL2, 3.0, 2}, {&overL2, std::nullopt, 0}, {&overL2, DBL_MAX, 0},
        {&inRange, 5.0, 1}, {&inRange, 8.0, 2}, {&inRange, 2.0, 2}, {&inRange, 9.0, 2},
    };
    for (const auto& c : cases) {
        OnlineRelayAlarm alarm(11, *c.a, Value(c.v));
        EXPECT_EQ(alarm.Evaluate(), c.result) << (c.v ? *c.v : -1.0);
    }
}

class OnlineRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousBackend_ = set_machine_backend(std::make_shared<RecordingMachineBackend>());
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 0);
        ASSERT_TRUE(sim_.Start());
        set_com_port_path(kPort, sim_.DevicePath());
        SerialPortSettings s;
        s.port = kPort;
        channel_.SetPort(L"board", s);
        ASSERT_TRUE(channel_.Reserve(false, false, false));
        status_.relayCount = 8;
    }
    void TearDown() override {
        channel_.Return(false);
        AccessArbiter::Destroy();
        sim_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
    }
    // One relay 5 with two alarms on the given values (upper limit 5, overL2).
    OnlineRelay& Relay(RelayDefinition def, std::optional<double>* first, std::optional<double>* second = nullptr) {
        def.relayIndex = 5;
        EXPECT_TRUE(list_.Add(def, status_.relayCount));
        RelayAssignment a = Assign(5, kNone, 5, kNone, kNone);
        a.overL2 = 1;
        list_.AddAlarmsOf(1, {a}, [first] { return *first; });
        if (second) list_.AddAlarmsOf(2, {a}, [second] { return *second; });
        return *list_.Relays().back();
    }
    void Step(DWORD now) { list_.UpdateAll(channel_, status_, now); }

    sim::IoBoardSim sim_;
    std::shared_ptr<MachineBackend> previousBackend_;
    SerialChannel channel_;
    OnlineIoBoardStatus status_;
    OnlineRelayList list_;
};

TEST_F(OnlineRelayTest, AnyModeCombination) {
    struct Case {
        int anyMode;
        std::optional<double> a, b;
        int output;  // 1: alarm digit sent
    };
    const Case cases[] = {
        {1, 1.0, 9.0, 1},           // first ok, second alarms
        {0, 1.0, 9.0, 2},           // all must alarm
        {0, 9.0, std::nullopt, 1},  // undefined second does not count as ok
    };
    for (const auto& c : cases) {
        list_.Relays().clear();
        std::optional<double> a = c.a, b = c.b;
        RelayDefinition def;
        def.anyMode = c.anyMode;
        OnlineRelay& relay = Relay(def, &a, &b);
        Step(0);
        EXPECT_EQ(relay.OutputState(), c.output) << c.anyMode;
    }
}

TEST_F(OnlineRelayTest, AlarmDelayAndHold) {
    std::optional<double> v = 1.0;
    RelayDefinition def;
    def.alarmDelay = 10;
    def.hold = 1;
    OnlineRelay& relay = Relay(def, &v);
    Step(0);  // the normal level goes out once
    EXPECT_EQ(sim_.CommandTexts(), (std::vector<std::string>{"REL:05,0;"}));
    // A 9 s alarm never switches.
    v = 9.0;
    Step(1000);
    Step(9000);
    v = 1.0;
    Step(10000);
    EXPECT_EQ(relay.OutputState(), 2);
    // An 11 s alarm switches once 10 s have passed.
    v = 9.0;
    Step(20000);
    Step(29000);
    EXPECT_EQ(relay.OutputState(), 2);
    Step(30001);
    EXPECT_EQ(relay.OutputState(), 1);
    // Held after the value recovers.
    v = 1.0;
    Step(31000);
    Step(60000);
    EXPECT_EQ(relay.OutputState(), 1);
    EXPECT_EQ(sim_.CommandTexts(), (std::vector<std::string>{"REL:05,0;", "REL:05,1;"}));
    EXPECT_EQ(status_.relays[5].state, 1);
    // Forgetting the outputs releases the hold.
    list_.ForgetOutputs();
    Step(61000);
    EXPECT_EQ(relay.OutputState(), 2);
}

TEST_F(OnlineRelayTest, AlarmLevelZeroInverts) {
    std::optional<double> v = 1.0;
    RelayDefinition def;
    def.alarmLevel = 0;
    Relay(def, &v);
    Step(0);
    v = 9.0;
    Step(1000);
    EXPECT_EQ(sim_.CommandTexts(), (std::vector<std::string>{"REL:05,1;", "REL:05,0;"}));
}

TEST_F(OnlineRelayTest, RefusedRelaysAndAssignments) {
    RelayDefinition def;
    def.relayIndex = 8;
    EXPECT_FALSE(list_.Add(def, 8));
    def.relayIndex = -1;
    EXPECT_FALSE(list_.Add(def, 8));
    def.relayIndex = 2;
    EXPECT_TRUE(list_.Add(def, 8));
    EXPECT_FALSE(list_.Add(def, 8));
    RelayAssignment a = Assign(7, kNone, 5, kNone, kNone);
    a.overL2 = 1;
    list_.AddAlarmsOf(1, {a}, Value(9.0));  // no relay 7
    list_.Prune();
    EXPECT_TRUE(list_.Relays().empty());

    OnlineIoBoardStatus status;
    RelayDefinition d0, d9, dm;
    d9.relayIndex = 9;
    dm.relayIndex = -3;
    EXPECT_TRUE(list_.AddAll({d0, d9, dm}, status, L"board"));
    EXPECT_EQ(status.relayCount, 3);
    ASSERT_EQ(list_.Relays().size(), 1u);
    EXPECT_FALSE(list_.AddAll(std::vector<RelayDefinition>(129), status, L"board"));
    EXPECT_EQ(status.relayCount, 129);
}

}  // namespace
