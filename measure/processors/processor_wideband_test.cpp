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
