#include "measure/processors/processor_time.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

TEST(TimeProcessor, StoresTheSamplesOfOneRecord) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    DataProcessorTime p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_waveform_definition(4096, 1000.0f)));
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.2);
    auto* b = dynamic_cast<k2210::DataBufferTime*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    EXPECT_EQ(b->GetValueCount(), 4096);
    // Within the channel low-pass's pass-band ripple (+-0.05 dB).
    EXPECT_NEAR(time_buffer_rms(*b, 4096), 1.0, 6e-3);
    EXPECT_NEAR(b->GetMax(), std::sqrt(2.0), std::sqrt(2.0) * 6e-3);
    EXPECT_NEAR(b->GetMin(), -std::sqrt(2.0), std::sqrt(2.0) * 6e-3);
    // Consecutive samples follow the sine: 100 Hz at 4096 Hz.
    const double* v = b->GetData();
    const double w = 2.0 * M_PI * 100.0 / 4096.0;
    for (int i = 1; i + 1 < 4096; i += 511) EXPECT_NEAR(v[i + 1] + v[i - 1], 2.0 * std::cos(w) * v[i], 1e-3) << i;
    EXPECT_TRUE(p.IsFinished());
    EXPECT_FALSE(b->GetMarker().on);  // free run: no trigger to mark
}

TEST(TimeProcessor, PretriggerHistoryComesBeforeTheTrigger) {
    Rig rig(4096, 1, 25);
    rig.Sine(100.0, 1.0);
    rig.trigger = [](long long s) { return static_cast<std::uint8_t>(s % 65536 == 5000 ? 1 : 0); };
    DataProcessorTime p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_waveform_definition(1024, 25600.0f)));
    EXPECT_EQ(p.Header().Get<std::int32_t>(k2210::RecordHeader::kPretrigger), 256);
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.1);
    auto* b = dynamic_cast<k2210::DataBufferTime*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    const std::uint8_t* flags = b->GetFlags();
    int first = -1;
    for (int i = 0; i < 1024 && first < 0; ++i)
        if (flags[i] == 1) first = i;
    EXPECT_EQ(first, 256);
    // The graph learns where the trigger fell.
    EXPECT_TRUE(b->GetMarker().on);
    EXPECT_EQ(b->GetMarker().index, 256);
}

TEST(TimeProcessor, FreeRunAveragingWaitsForFlagsAndGivesUp) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    k2210::DataCellTypeParam d = k2210::make_waveform_definition(1024, 1000.0f);
    d.params.time.avgnum = 4;
    DataProcessorTime p;
    ASSERT_TRUE(rig.Bind(p, d));
    p.BeginReading(&rig.modul);
    // No flags for longer than one revolution at the slowest speed (1 Hz).
    rig.Run({&p}, 1.2);
    auto* b = p.GetBuffer();
    ASSERT_TRUE(b->HasValue());
    EXPECT_EQ(b->GetHeader().GetStatus() & 0x80u, 0x80u);
    EXPECT_TRUE(p.IsFinished());
}

TEST(TimeProcessor, SpeedControlledRecordRunsFromPulseToThirdPulse) {
    Rig rig(4096);
    rig.Sine(100.0, 1.0);
    rig.trigger = [](long long s) { return static_cast<std::uint8_t>(s % 1000 == 0 ? 1 : 0); };
    k2210::DataCellTypeParam d = k2210::make_waveform_definition(3, 25600.0f);  // 3 revolutions
    d.params.time.trigger = true;
    ASSERT_TRUE(d.IsSpeedControlled());
    DataProcessorTimeSpeedControled p;
    ASSERT_TRUE(rig.Bind(p, d));
    rig.Run({&p}, 0.1);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.2);
    auto* b = dynamic_cast<k2210::DataBufferTime*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    EXPECT_EQ(b->GetValueCount(), 3001);
    EXPECT_EQ(b->GetFlags()[0], 1);
    EXPECT_EQ(b->GetFlags()[1000], 1);
    EXPECT_EQ(b->GetFlags()[3000], 1);
    EXPECT_TRUE(p.IsFinished());
}

TEST(TimeProcessor, NegativePretriggerDelaysTheRecordAfterTheTrigger) {
    Rig rig(4096, 1, -10);
    const long long trigger = 70000;
    rig.signal = [trigger](int, double t) { return std::llround(t * Rig::kRate) == trigger + 150 ? 1.0 : 0.0; };
    rig.trigger = [trigger](long long s) { return static_cast<std::uint8_t>(s == trigger ? 1 : 0); };
    DataProcessorTime p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_waveform_definition(1024, 25600.0f)));
    EXPECT_EQ(p.Header().Get<std::int32_t>(k2210::RecordHeader::kPretrigger), -102);
    EXPECT_TRUE(p.IsFinished());  // no history to wait for
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.2);
    auto* b = dynamic_cast<k2210::DataBufferTime*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    // The spike 150 samples after the trigger lands about 48 samples into the record.
    const double* v = b->GetData();
    int at = 0;
    for (int i = 1; i < 1024; ++i)
        if (std::fabs(v[i]) > std::fabs(v[at])) at = i;
    EXPECT_GE(at, 46);
    EXPECT_LE(at, 50);
}

}  // namespace

