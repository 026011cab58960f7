#include "dsp/speed/speed_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/base/utils_error.h"
#include "testsupport/source_dir.h"

namespace {

using namespace SignalAnalysis;

k2210::raw::RecordingSetup setup_at(std::uint32_t rate) {
    k2210::raw::RecordingSetup s;
    s.format.rate = rate;
    s.tachoSensor.minSpeedHz = 0.5;
    return s;
}

TEST(SpeedSources, ValueKindsStartAsSpecified) {
    struct Case {
        std::shared_ptr<ValueSpeedSource> source;
        bool valid;
    } cases[] = {{std::make_shared<ValueSpeedSource>(0.0), true},
                 {std::make_shared<ValueSpeedSource>(-5.0), true},
                 {std::make_shared<ValueSpeedSource>(), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.source->HasValues(), c.valid);
        EXPECT_EQ(c.source->SpeedAt(3), 0.0);
        double speeds[4] = {9, 9, 9, 9};
        std::uint8_t pulses[4] = {1, 1, 1, 1};
        bool valid = !c.valid;
        c.source->GetSpeeds(true, speeds, pulses, 4, valid);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(speeds[3], 0.0);
        EXPECT_EQ(pulses[3], 0);
    }
    ValueSpeedSource server;
    server.SetValue(12.5);
    EXPECT_TRUE(server.HasValues());
    EXPECT_EQ(server.SpeedAt(0), 12.5);
}

TEST(SpeedSources, ShortBlockRepeatsItsLastSpeedAndFlag) {
    TachoSpeedSource tacho;
    std::vector<double> s(512);
    std::vector<std::uint8_t> p(512, 0);
    for (int i = 0; i < 512; ++i) s[i] = 10.0 + i;
    p[511] = 1;
    tacho.OnSpeeds(s.data(), p.data(), 512);
    std::vector<double> speeds(1024);
    std::vector<std::uint8_t> pulses(1024, 7);
    bool valid = false;
    tacho.GetSpeeds(true, speeds.data(), pulses.data(), 1024, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(speeds[100], 110.0);
    EXPECT_EQ(speeds[1023], 521.0);
    EXPECT_EQ(pulses[1023], 1);
    EXPECT_EQ(pulses[0], 0);
    tacho.GetSpeeds(false, speeds.data(), pulses.data(), 1024, valid);
    EXPECT_EQ(pulses[1023], 0);
    EXPECT_EQ(tacho.SpeedAt(600), 0.0);
    tacho.Reset();
    EXPECT_FALSE(tacho.HasValues());
    tacho.GetSpeeds(true, speeds.data(), pulses.data(), 1024, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(speeds[0], 0.0);
}

TEST(SpeedSources, AcChannelFindsTheRateOfZeroCrossings) {
    AcSignalSpeedSource ac(0);
    ac.SetCoefFolder(
        testsupport::coef_dir().wstring());
    k2210::raw::RecordingSetup s = setup_at(8192);
    s.sensors[0].sensitivity = 100.0f;
    ac.Setup(s);
    EXPECT_TRUE(ac.IsFiltered());
    // An all-zero block: the hysteresis becomes the amplitude of 1 mV.
    std::vector<double> x(1024, 0.0);
    ac.OnSamples(x.data(), 1024);
    EXPECT_DOUBLE_EQ(ac.Hysteresis(), 0.01);
    EXPECT_EQ(ac.SpeedAt(1023), 0.0);
    // A 25 Hz sine.
    long long t = 0;
    for (int block = 0; block < 16; ++block) {
        for (double& v : x) v = std::sin(2.0 * M_PI * 25.0 * static_cast<double>(t++) / 8192.0);
        ac.OnSamples(x.data(), 1024);
    }
    EXPECT_NEAR(ac.SpeedAt(1023), 25.0, 0.1);
    EXPECT_NEAR(ac.Hysteresis(), 0.5, 0.05);
    // Below the filter's rate limit the samples pass unfiltered.
    AcSignalSpeedSource slow(1);
    slow.Setup(setup_at(2048));
    EXPECT_FALSE(slow.IsFiltered());
}

TEST(SpeedSources, ChannelsOutsideTheModuleAreRefused) {
    EXPECT_THROW(AcSignalSpeedSource(4), utils::UtilsError);
    EXPECT_THROW(DcSpeedSource(-1), utils::UtilsError);
    EXPECT_NO_THROW(DcSpeedSource(3));
}

TEST(SpeedSources, DcValueConvertsLinearlyAndRespectsTheMinimum) {
    DcSpeedSource dc(1);
    k2210::raw::RecordingSetup s = setup_at(8192);
    s.dcSensors[1].unit = k2210::units::Hz;
    s.dcSensors[1].sensitivity = 2.0f;
    s.dcSensors[1].offset = 1.0f;
    s.tachoSensor.minSpeedHz = 5.0;
    dc.Setup(s);
    EXPECT_FALSE(dc.HasValues());
    dc.OnValue(6.0);  // (6 - 1) / (1 / 2)
    EXPECT_TRUE(dc.HasValues());
    EXPECT_DOUBLE_EQ(dc.SpeedAt(0), 10.0);
    dc.OnValue(2.0);  // 2 Hz is below the 5 Hz minimum
    EXPECT_TRUE(dc.HasValues());
    EXPECT_EQ(dc.SpeedAt(0), 0.0);
    dc.Reset();
    EXPECT_FALSE(dc.HasValues());
}

TEST(SpeedSources, LineFrequencyIntervalFollowsItsInnerSource) {
    auto inner = std::make_shared<ValueSpeedSource>(0.0);
    SpeedIntervalSpeedSource interval(inner, 2.0, 5);
    double lo = -1, hi = -1;
    interval.GetInterval(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    EXPECT_EQ(interval.FallbackSpeed(), 0.0);
    inner->SetValue(25.0);
    interval.GetInterval(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 47.5);
    EXPECT_DOUBLE_EQ(hi, 50.0);
    EXPECT_DOUBLE_EQ(interval.FallbackSpeed(), 49.75);
    SpeedIntervalValues fixed(10, 20);
    fixed.GetInterval(lo, hi);
    EXPECT_EQ(lo, 10.0);
    EXPECT_EQ(hi, 20.0);
    EXPECT_EQ(fixed.FallbackSpeed(), 0.0);
}

}  // namespace
