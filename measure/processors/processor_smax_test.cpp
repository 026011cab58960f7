#include "measure/processors/processor_smax.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/probe_test_util.h"
#include "measure/processors/processor_orbit.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

constexpr double kShaft = 200.0;

void two_probes(Rig& rig, double a0, double a1, double r) {
    rig.table.boards[0].measPlace.trigger.trigMode = 0;
    auto& s = rig.table.boards[0].measPlace.sensors;
    for (int c = 0; c < 2; ++c) {
        s[c].unit = k2210::units::Um;
        s[c].sensitivity = 1.0f;
    }
    s[0].angle = static_cast<float>(a0);
    s[1].angle = static_cast<float>(a1);
    rig.signal = [=](int c, double t) { return probe_testing::circle_probe(r, kShaft, c == 0 ? a0 : a1, t); };
}

k2210::DataCellTypeParam smax_definition(std::int32_t type, std::uint32_t averages = 1) {
    k2210::DataCellTypeParam d = k2210::make_definition(type);
    d.params.smax.unit = k2210::units::Um;
    d.params.smax.samples = 2048;
    d.params.smax.avgnum = averages;
    d.params.smax.fmax = 25600.0f;
    return d;
}

double smax_of(DataProcessor& p) {
    if (auto* c = dynamic_cast<k2210::DataBufferSmax*>(p.GetBuffer())) return c->GetAmplitude();
    return dynamic_cast<k2210::DataBufferStatic*>(p.GetBuffer())->GetValue(0);
}

// Probes at 45 and 135 degrees on a circular orbit of radius r: both kinds
// give r, averaged or not. The channel chain's band filters pass the probe
// frequency within a few tenths of a percent; its exact gain comes from an
// orbit processor on the same band (the peak of a stored probe signal).
TEST(SmaxProcessor, BothKindsGiveTheRadiusOfACircularOrbit) {
    const double r = 25.0;
    for (std::int32_t type : {k2210::DataTypeSmax, k2210::DataTypeComplexSmax}) {
        for (std::uint32_t averages : {1u, 3u}) {
            Rig rig;
            two_probes(rig, 45.0, 135.0, r);
            const k2210::DataCellTypeParam def = smax_definition(type, averages);
            std::unique_ptr<DataProcessor> p = type == k2210::DataTypeSmax ? make_real_smax_processor(def)
                                                                           : make_complex_smax_processor(def);
            ASSERT_TRUE(rig.Bind(*p, def)) << type;
            k2210::DataCellTypeParam orbitDef = k2210::make_definition(k2210::DataTypeOrbit);
            orbitDef.params.orbit.unit = k2210::units::Um;
            orbitDef.params.orbit.fmax = def.params.smax.fmax;
            orbitDef.params.orbit.samples = 4096;
            DataProcessorOrbit orbit;
            ASSERT_TRUE(rig.Bind(orbit, orbitDef));
            rig.Run({p.get(), &orbit}, 0.1);
            p->BeginReading(&rig.modul);
            orbit.BeginReading(&rig.modul);
            rig.Run({p.get(), &orbit}, 3.0);
            ASSERT_TRUE(p->GetBuffer()->HasValue()) << type;
            auto* ob = dynamic_cast<k2210::DataBufferOrbit*>(orbit.GetBuffer());
            double peak = 0.0;
            for (int i = 0; i < 4096; ++i) peak = std::max(peak, std::hypot(ob->GetX()[i], ob->GetY()[i]));
            EXPECT_NEAR(smax_of(*p), peak, r * 1e-3) << type << " " << averages;
            EXPECT_NEAR(smax_of(*p), r, r * 5e-3) << type << " " << averages;
            EXPECT_EQ(p->GetBuffer()->GetHeader().GetAverages(), static_cast<std::int32_t>(averages)) << type;
            EXPECT_EQ(p->GetBuffer()->GetHeader().GetStatus() & 0x2000u, 0u);
        }
    }
}

// The scalar Smax averages by the definition's mode: on an orbit that grows
// from block to block, the maximum of three blocks lies above their
// linear average and that above their minimum.
TEST(SmaxProcessor, RealSmaxFollowsTheAveragingMode) {
    double result[3] = {};
    for (std::int32_t mode : {0, 1, 2}) {
        Rig rig;
        two_probes(rig, 45.0, 135.0, 10.0);
        rig.signal = [](int c, double t) {
            return probe_testing::circle_probe(10.0 * (1.0 + 4.0 * t), kShaft, c == 0 ? 45.0 : 135.0, t);
        };
        k2210::DataCellTypeParam def = smax_definition(k2210::DataTypeSmax, 3);
        def.params.smax.avgtype = mode;
        DataProcessorRealSmax p;
        ASSERT_TRUE(rig.Bind(p, def)) << mode;
        rig.Run({&p}, 0.1);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.2);
        ASSERT_TRUE(p.GetBuffer()->HasValue()) << mode;
        result[mode] = smax_of(p);
    }
    EXPECT_GT(result[1], result[0] * 1.02);
    EXPECT_GT(result[0], result[2] * 1.02);
}

// Equal angles pass the angle check when its setting is 0: no value and
// status 0x2000, never inf or NaN.
TEST(SmaxProcessor, ProbesInLineStoreNoValueWithTheirStatus) {
    for (std::int32_t type : {k2210::DataTypeSmax, k2210::DataTypeComplexSmax}) {
        Rig rig;
        rig.globals.minimalSensorAnglesDifference = 0.0;
        two_probes(rig, 60.0, 60.0, 10.0);
        const k2210::DataCellTypeParam def = smax_definition(type);
        std::unique_ptr<DataProcessor> p = type == k2210::DataTypeSmax ? make_real_smax_processor(def)
                                                                       : make_complex_smax_processor(def);
        ASSERT_TRUE(rig.Bind(*p, def)) << type;
        p->BeginReading(&rig.modul);
        rig.Run({p.get()}, 0.5);
        EXPECT_NE(p->GetBuffer()->GetHeader().GetStatus() & 0x2000u, 0u) << type;
        EXPECT_EQ(smax_of(*p), DBL_MAX) << type;
    }
}

// Under speed control (at most 16 revolutions, the settings check refuses
// more) the block holds
// min(r x 2 Fs, 819200) samples; a stopped pulse train ends the reading
// with 0x80 after the wait limit.
TEST(SmaxProcessor, SpeedControlledBlockAndStoppedPulses) {
    struct Case {
        std::uint32_t revolutions;
        float fmax;
        int blockLength;
    };
    for (const Case& c : {Case{16, 1000.0f, 16 * 2 * 4096}, Case{4, 3200.0f, 4 * 2 * 8192}}) {
        Rig rig;
        two_probes(rig, 45.0, 135.0, 10.0);
        k2210::DataCellTypeParam def = smax_definition(k2210::DataTypeSmax);
        def.params.smax.trigger = true;
        def.params.smax.samples = c.revolutions;
        def.params.smax.fmax = c.fmax;
        DataProcessorRealSmax p;
        ASSERT_TRUE(rig.Bind(p, def)) << rig.lastStatus << " " << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
        EXPECT_TRUE(p.SpeedControlled());
        EXPECT_EQ(p.Revolutions(), static_cast<int>(c.revolutions));
        EXPECT_EQ(p.BlockLength(), c.blockLength) << def.GetFs();
        // No pulse at all: the block never starts.
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 1.5);
        EXPECT_NE(p.GetBuffer()->GetHeader().GetStatus() & 0x80u, 0u);
        EXPECT_FALSE(std::isfinite(p.GetBuffer()->GetData()[0]) && p.GetBuffer()->GetData()[0] < DBL_MAX &&
                     p.GetBuffer()->GetData()[0] > 0.0);
    }
}

}  // namespace
