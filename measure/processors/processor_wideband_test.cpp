#include "measure/processors/processor_wideband.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

TEST(OverallProcessor, SineGivesRmsPeakAndCrestFactor) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    struct Case {
        int detect;
        double want;
    } cases[] = {{0, 1.0}, {1, std::sqrt(2.0)}, {2, 2.0 * std::sqrt(2.0)}, {3, std::sqrt(2.0)},
                 {4, 1.5},  {5, 2.0 * std::sqrt(2.0) / M_PI}, {6, std::sqrt(2.0)}, {7, 2.0 * std::sqrt(2.0)}};
    std::vector<std::unique_ptr<DataProcessorWideband>> ps;
    std::vector<DataProcessor*> raw;
    for (const Case& c : cases) {
        ps.push_back(std::make_unique<DataProcessorWideband>());
        ASSERT_TRUE(rig.Bind(*ps.back(), k2210::make_overall_definition(c.detect))) << c.detect;
        raw.push_back(ps.back().get());
    }
    rig.Run(raw, 1.0);  // the filters settle while the processors are idle
    for (DataProcessor* p : raw) p->BeginReading(&rig.modul);
    rig.Run(raw, 1.1);
    for (std::size_t i = 0; i < ps.size(); ++i) {
        auto* b = dynamic_cast<k2210::DataBufferStatic*>(ps[i]->GetBuffer());
        ASSERT_TRUE(b->HasValue()) << cases[i].detect;
        // Within the channel low-pass's pass-band ripple (+-0.05 dB).
        EXPECT_NEAR(b->GetValue(0), cases[i].want, cases[i].want * 6e-3) << "detect " << cases[i].detect;
        EXPECT_TRUE(ps[i]->IsFinished());
        EXPECT_EQ(b->GetHeader().GetAverages(), 1);
    }
}

TEST(OverallProcessor, CouplingOfOnePlusSine) {
    BlockStats stats;
    const int n = 4096;
    stats.Init(1.0, 1.0, &n);
    for (int k = 0; k < n; ++k) stats.Add(1.0 + std::sin(2.0 * M_PI * 16.0 * k / n));
    const double scale = 2.0;
    const double rms = window_value(stats, 0, scale);
    struct Case {
        int coupling;
        double want;
    } cases[] = {{0, std::sqrt(1.5) * scale}, {1, std::sqrt(0.5) * scale}, {2, 1.0 * scale}};
    for (const Case& c : cases)
        EXPECT_NEAR(coupled_value(rms, stats.Mean() * scale, c.coupling), c.want, 1e-9) << c.coupling;
    EXPECT_TRUE(std::isnan(coupled_value(1.0, 2.0, 1)));  // a mean above the value
}

TEST(OverallProcessor, GDemodOverallTakesItsCoupling) {
    // A 4 kHz carrier whose amplitude swings by half around 1 at 50 Hz: the
    // envelope's mean and its AC part stand as 1 to 0.5 / sqrt(2).
    Rig rig;
    for (auto& s : rig.table.boards[0].measPlace.sensors) s.unit = k2210::units::G;
    rig.signal = [](int, double t) {
        return (1.0 + 0.5 * std::sin(2.0 * M_PI * 50.0 * t)) * std::sin(2.0 * M_PI * 4000.0 * t);
    };
    double values[3] = {};
    std::vector<std::unique_ptr<DataProcessorWideband>> ps;
    std::vector<DataProcessor*> raw;
    for (std::uint32_t coupling = 0; coupling < 3; ++coupling) {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeEstat);
        *d.GetCouplingPtr() = coupling;
        d.params.estat.samples = 16384;
        ps.push_back(std::make_unique<DataProcessorWideband>());
        ASSERT_TRUE(rig.Bind(*ps.back(), d)) << coupling;
        raw.push_back(ps.back().get());
    }
    rig.Run(raw, 1.0);
    for (DataProcessor* p : raw) p->BeginReading(&rig.modul);
    rig.Run(raw, 1.0);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* b = dynamic_cast<k2210::DataBufferStatic*>(ps[i]->GetBuffer());
        ASSERT_TRUE(b->HasValue()) << i;
        values[i] = b->GetValue(0);
    }
    EXPECT_GT(values[2], 0.0);
    EXPECT_NEAR(values[1] / values[2], 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(values[1] * values[1] + values[2] * values[2], values[0] * values[0], values[0] * values[0] * 1e-6);
}

TEST(OverallProcessor, SeverityZonesOfTheMachineClass) {
    AlarmLevels levels;
    const k2210::DataCellTypeParam rms = k2210::make_overall_definition(0);  // 10..1000 Hz, mm/s
    k2210::IsoClass rigidGroup2 = k2210::IsoClass::Unpack(2);
    levels.Setup(&rms, &rigidGroup2);
    EXPECT_EQ(levels.GetLimits(), (std::vector<double>{1.4, 2.8, 4.5}));
    struct Case {
        double value;
        std::int32_t zone;
        float limit;
    } cases[] = {{3.0, 3, 2.8f}, {1.4, 1, 0.0f}, {-5.0, 4, 4.5f}, {2.0, 2, 1.4f}};
    for (const Case& c : cases) {
        std::int32_t zone = -1;
        float limit = -1.0f;
        levels.Classify(c.value, zone, limit);
        EXPECT_EQ(zone, c.zone) << c.value;
        EXPECT_FLOAT_EQ(limit, c.limit) << c.value;
    }
    const k2210::DataCellTypeParam pp = k2210::make_overall_definition(7);  // peak to peak
    levels.Setup(&pp, &rigidGroup2);
    ASSERT_EQ(levels.GetLimits().size(), 3u);
    EXPECT_NEAR(levels.GetLimits()[0], 1.4 * 2.0 * std::sqrt(2.0), 1e-9);

    // No limits: an acceleration, or no machine group. The zone stays.
    k2210::DataCellTypeParam accel = rms;
    accel.params.stat.unit = k2210::units::G;
    levels.Setup(&accel, &rigidGroup2);
    std::int32_t zone = 9;
    float limit = 1.0f;
    levels.Classify(100.0, zone, limit);
    EXPECT_EQ(zone, 9);
    EXPECT_EQ(limit, 0.0f);
    k2210::IsoClass none = k2210::IsoClass::Unpack(5);
    levels.Setup(&rms, &none);
    EXPECT_TRUE(levels.GetLimits().empty());

    // The processor puts the channel's class and the value's zone into the header.
    Rig rig;
    rig.Sine(100.0, 3.0);
    rig.table.boards[0].measPlace.channelFlags[0].flagA = 2;  // group 2
    rig.table.boards[0].measPlace.channelFlags[0].flagB = 1;  // flexible: 2.3 / 4.5 / 7.1 mm/s
    DataProcessorWideband p;
    ASSERT_TRUE(rig.Bind(p, rms));
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.1);
    const k2210::RecordHeader& h = p.GetBuffer()->GetHeader();
    EXPECT_EQ(h.bytes[40], 2 | 64);
    EXPECT_EQ(h.Get<std::int32_t>(32), 2);
    EXPECT_FLOAT_EQ(h.Get<float>(36), 2.3f);
}

TEST(AvgStat, BlockAndFloatingAverages) {
    using SignalAnalysis::avg_stat_step;
    using SignalAnalysis::make_avg_stat;
    // Maximum over 3 readings: 2, 5, 5, finished at the third.
    auto mx = make_avg_stat(3, 1, 0, false);
    std::vector<double> got;
    std::vector<bool> done;
    for (double x : {2.0, 5.0, 3.0}) {
        done.push_back(avg_stat_step(*mx, x));
        got.push_back(x);
    }
    EXPECT_EQ(got, (std::vector<double>{2, 5, 5}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, true}));
    // The next value starts a new block.
    double x = 1.0;
    EXPECT_FALSE(avg_stat_step(*mx, x));
    EXPECT_EQ(x, 1.0);

    // Floating linear average of 4: from the fourth value on every value
    // completes a reading with the mean of the last four.
    auto fl = make_avg_stat(4, 0, 1, true);
    std::vector<double> in = {1, 2, 3, 4, 5, 6};
    for (std::size_t i = 0; i < in.size(); ++i) {
        double v = in[i];
        const bool fin = avg_stat_step(*fl, v);
        EXPECT_EQ(fin, i >= 3) << i;
        if (i >= 3) {
            EXPECT_DOUBLE_EQ(v, (in[i] + in[i - 1] + in[i - 2] + in[i - 3]) / 4.0);
        }
    }
    // RMS kinds average squares; medians of even counts take the middle mean.
    auto sq = make_avg_stat(2, 0, 0, false);
    double a = 3.0, b = 4.0;
    avg_stat_step(*sq, a);
    avg_stat_step(*sq, b);
    EXPECT_DOUBLE_EQ(b, std::sqrt(12.5));
    auto md = make_avg_stat(4, 3, 0, false);
    double m = 0;
    for (double v : {4.0, 1.0, 3.0, 2.0}) {
        m = v;
        avg_stat_step(*md, m);
    }
    EXPECT_DOUBLE_EQ(m, 2.5);
    // A single average is complete at once.
    auto one = make_avg_stat(1, 0, 0, false);
    double y = 7.0;
    EXPECT_TRUE(avg_stat_step(*one, y));
    EXPECT_EQ(y, 7.0);
}

TEST(OverallProcessor, SpeedControlledEvaluatesWholeRevolutions) {
    Rig rig;
    rig.Sine(64.0, 1.0);
    rig.trigger = [](long long s) { return static_cast<std::uint8_t>(s % 1024 == 0 ? 1 : 0); };
    k2210::DataCellTypeParam d = k2210::make_overall_definition(0);
    d.params.stat.trigger = true;
    d.params.stat.samples = 2;  // revolutions
    DataProcessorWidebandSpeedControled p;
    ASSERT_TRUE(rig.Bind(p, d));
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.2);
    auto* b = dynamic_cast<k2210::DataBufferStatic*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    EXPECT_NEAR(b->GetValue(0), 1.0, 0.02);
    EXPECT_EQ(b->GetHeader().GetStatus() & 0x80u, 0u);
}

TEST(OverallProcessor, DcTakesOneValuePerStep) {
    Rig rig(512);
    rig.modul.dc[0] = 3.5;
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeDc);
    d.params.speed_dc.avgnum = 3;
    DataProcessorDc p;
    ASSERT_TRUE(rig.Bind(p, d));
    p.BeginReading(&rig.modul);
    for (int step = 1; step <= 3; ++step) {
        rig.Step({&p});
        EXPECT_EQ(p.GetBuffer()->GetHeader().GetAverages(), step);
        EXPECT_EQ(p.IsFinished(), step == 3);
    }
    auto* b = dynamic_cast<k2210::DataBufferStatic*>(p.GetBuffer());
    EXPECT_DOUBLE_EQ(b->GetValue(0), 3.5);
}

}  // namespace
