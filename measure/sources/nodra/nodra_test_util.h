// For tests of the networked source and of runs with it: a simulated unit on
// loopback, the Instrument's pool pointed at it (interface "lo", a recorded
// hotspot command, a Wi-Fi check that says yes, short discovery waits) and a
// board entry whose four channels are the unit's channels 0-3.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "measure/sources/nodra/nodra_pool_holder.h"
#include "measure/sources/nodra/signal_source_nodra.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/net/wifi.h"
#include "platform/system/process/machine_backend.h"
#include "sim/nodra_unit_sim.h"
#include "testsupport/wait_until.h"

namespace nodra_testing {

constexpr std::uint32_t kSerial = 4711;

inline sim::NodraUnitConfig unit_config() {
    sim::NodraUnitConfig c;
    c.address = "127.0.0.3";
    c.serial = kSerial;
    c.channelCount = 6;
    const float factors[6] = {0.01f, 0.02f, 0.04f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) c.scaleFactors[i] = factors[i];
    c.battery[0] = 1005;
    const float relative = 87.6f;
    std::memcpy(&c.battery[7], &relative, 4);
    c.password = "s3cr\"et";
    c.realTimeFactor = 0;
    return c;
}

class NodraTest : public ::testing::Test {
protected:
    void StartUnit(sim::NodraUnitConfig config = unit_config()) {
        unit = std::make_unique<sim::NodraUnitSim>(config);
        ASSERT_TRUE(unit->Start());
        InstrumentGlobals& g = instrument_globals();
        g.nodraDiscoveryPort = unit->DiscoveryPort();
        g.nodraHotspotInterface = L"lo";
        g.nodraHotspotCommand = L"hotspot-up --test";
        g.nodraPassword = L"s3cr\"et";
        instrument() = Instrument();
        instrument().InitCnt(1, 1);
        NodraPoolHolder::Of(instrument()).nodraPoolTimings.receiveTimeoutMs = 100;
        NodraPoolHolder::Of(instrument()).nodraPoolTimings.retryWaitMs = 20;
        NodraPoolHolder::Of(instrument()).nodraPoolTimings.adapterWaitMs = 5;
        entry = &instrument().boards[0];
        entry->SetHardware();
        for (int c = 0; c < 4; ++c) {
            k2210::Sensor& s = entry->measPlace.sensors[c];
            s.sourceType = k2210::SourceWireless;
            s.sourceSn = static_cast<std::int32_t>(kSerial);
            s.sourceChannel = c;
        }
        NodraPoolHolder::Of(instrument()).EnableNodraPool(true);
    }
    void SetUp() override {
        oldBackend_ = set_machine_backend(backend);
        oldWifi_ = set_wifi_interface_check([] { return true; });
    }
    void TearDown() override {
        instrument() = Instrument();
        if (unit) unit->Stop();
        set_machine_backend(oldBackend_);
        set_wifi_interface_check(oldWifi_);
        instrument_globals() = InstrumentGlobals();
    }

    // The timing of all four channels at 32 768 Hz.
    static SignalSource::TimingRecord FourChannels() {
        SignalSource::TimingRecord t;
        t.rate = 32768;
        for (auto& a : t.acChannels) a = 1;
        return t;
    }

    // Connect retried as the module loop does, until it succeeds or time is up.
    static bool ConnectWithin(SignalSource& source, double seconds) {
        return testsupport::wait_until([&] { return source.Connect(); }, seconds,
                                       std::chrono::milliseconds(10));
    }

    std::unique_ptr<SignalSourceNodra> MakeSource() {
        auto s = std::make_unique<SignalSourceNodra>(kSerial, entry);
        s->SetSettings(entry);
        return s;
    }

    std::shared_ptr<RecordingMachineBackend> backend = std::make_shared<RecordingMachineBackend>();
    std::unique_ptr<sim::NodraUnitSim> unit;
    BoardEntry* entry = nullptr;

private:
    std::shared_ptr<MachineBackend> oldBackend_;
    std::function<bool()> oldWifi_;
};

}  // namespace nodra_testing
