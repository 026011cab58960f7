// The measuring road as the module runs it (fast kernels in the channel
// chains, every processor taking the whole step) against the plain road
// (the plain reference kernels, every processor called at every tick), on
// one fixed input: spectra, overall values and waveforms must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_cepstrum.h"
#include "measure/processors/processor_orbit.h"
#include "measure/processors/processor_smax.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_time.h"
#include "measure/processors/processor_wideband.h"

namespace {

using processor_testing::Rig;

constexpr int kStep = 8192;
constexpr double kTolerance = 1e-12;  // relative to the largest value of the array

// A fixed input: a sine of 100 + 10 c Hz plus a repeatable noise on channel c.
double fixed_input(int c, double t) {
    const auto i = static_cast<std::uint64_t>(std::llround(t * Rig::kRate));
    std::uint64_t h = (i + 1) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(c + 1) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 29;
    const double noise = static_cast<double>(h >> 11) / 9007199254740992.0 - 0.5;
    return std::sin(2.0 * M_PI * (100.0 + 10.0 * c) * t) + 0.2 * noise;
}

struct RoadCase {
    std::string name;
    int triggerSource;
    int preTrigger;
    int triggerPeriod;  // samples between trigger pulses (0: none)
};

// One road: a rig with its processors, all bound to the same definitions.
class Road {
public:
    Road(const RoadCase& c, bool plain) : rig(kStep, c.triggerSource, c.preTrigger, plain), plain_(plain) {
        rig.signal = fixed_input;
        if (c.triggerPeriod > 0) {
            const int period = c.triggerPeriod;
            rig.trigger = [period](long long sample) { return static_cast<std::uint8_t>(sample % period == 0); };
        }
        rig.Record(12);
        for (int ch = 0; ch < 4; ++ch) {
            const auto channel = static_cast<std::uint8_t>(ch);
            Add<DataProcessorWideband>(k2210::make_overall_definition(ch == 1 ? 1 : ch == 2 ? 4 : 0, channel));
            // 3 200 and 400 lines to 800 Hz, 1 600 and 3 200 lines to 25 600 Hz.
            const std::uint32_t lines = ch == 1 ? 400 : ch == 2 ? 1600 : 3200;
            k2210::DataCellTypeParam spec = k2210::make_spectrum_definition(lines, ch >= 2 ? 25600.0f : 800.0f, channel);
            spec.params.spec.overlap = 50;
            spec.params.spec.avgnum = ch == 0 ? 1 : 3;
            Add<DataProcessorSpec>(spec);
            k2210::DataCellTypeParam time = k2210::make_waveform_definition(4096, ch == 2 ? 1000.0f : 25600.0f, channel);
            if (ch == 1) time.params.time.avgnum = 2;
            Add<DataProcessorTime>(time);
        }
        // Two probes on channels 0 and 1: an orbit, a complex Smax; a cepstrum.
        rig.table.boards[0].measPlace.sensors[0].angle = 45.0f;
        rig.table.boards[0].measPlace.sensors[1].angle = 135.0f;
        k2210::DataCellTypeParam orbit = k2210::make_definition(k2210::DataTypeOrbit);
        orbit.params.orbit.unit = k2210::units::MmPerS;
        orbit.params.orbit.samples = 4096;
        orbit.params.orbit.avgnum = 2;
        Add<DataProcessorOrbit>(orbit);
        k2210::DataCellTypeParam smax = k2210::make_definition(k2210::DataTypeComplexSmax);
        smax.params.smax.unit = k2210::units::MmPerS;
        smax.params.smax.samples = 4096;
        smax.params.smax.avgnum = 2;
        Add<DataProcessorComplexSmax>(smax);
        k2210::DataCellTypeParam ceps = k2210::make_definition(k2210::DataTypeCeps);
        ceps.params.ceps.unit = k2210::units::MmPerS;
        ceps.params.ceps.lines = 400;
        ceps.params.ceps.overlap = 50;
        ceps.params.ceps.avgnum = 2;
        Add<DataProcessorCeps>(ceps);
        for (DataProcessor* p : ps) p->BeginReading(&rig.modul);
    }

    void Step() {
        rig.Step(ps, plain_);
        for (DataProcessor* p : ps)
            if (p->IsFinished()) p->BeginReading(&rig.modul);
    }

    Rig rig;
    std::vector<std::unique_ptr<DataProcessor>> owned;
    std::vector<DataProcessor*> ps;

private:
    template <class P>
    void Add(const k2210::DataCellTypeParam& def) {
        owned.push_back(std::make_unique<P>());
        EXPECT_TRUE(rig.Bind(*owned.back(), def, static_cast<std::uint32_t>(owned.size())))
            << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
        ps.push_back(owned.back().get());
    }

    bool plain_;
};

void expect_close(const double* fast, const double* plain, std::size_t n, const std::string& what) {
    double largest = 0.0, worst = 0.0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, std::fabs(plain[i]));
        const double d = std::fabs(fast[i] - plain[i]);
        if (d > worst || std::isnan(d)) {
            worst = d;
            at = i;
        }
    }
    EXPECT_LE(worst, kTolerance * largest) << what << ": largest difference at " << at << " of " << n;
}

void expect_same_results(const DataProcessor& fast, const DataProcessor& plain, const std::string& what) {
    k2210::DataBuffer* a = fast.GetBuffer();
    k2210::DataBuffer* b = plain.GetBuffer();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->HasValue(), b->HasValue()) << what;
    EXPECT_EQ(a->GetHeader().GetAverages(), b->GetHeader().GetAverages()) << what;
    EXPECT_EQ(a->GetHeader().GetStatus(), b->GetHeader().GetStatus()) << what;
    EXPECT_EQ(a->GetHeader().GetSecondTime(), b->GetHeader().GetSecondTime()) << what;
    if (auto* s = dynamic_cast<k2210::DataBufferSpec*>(a)) {
        auto* t = dynamic_cast<k2210::DataBufferSpec*>(b);
        const auto lines = static_cast<std::size_t>(dynamic_cast<const DataProcessorSpec&>(fast).LineCount());
        expect_close(s->GetData(), t->GetData(), lines, what + " amplitudes");
        expect_close(s->GetPhase(), t->GetPhase(), lines, what + " phases");
    } else if (auto* s = dynamic_cast<k2210::DataBufferStatic*>(a)) {
        const double x = s->GetValue(0);
        const double y = dynamic_cast<k2210::DataBufferStatic*>(b)->GetValue(0);
        expect_close(&x, &y, 1, what + " value");
    } else if (auto* s = dynamic_cast<k2210::DataBufferOrbit*>(a)) {
        auto* t = dynamic_cast<k2210::DataBufferOrbit*>(b);
        ASSERT_EQ(s->GetCapacity(), t->GetCapacity());
        expect_close(s->GetChannel1(), t->GetChannel1(), s->GetCapacity(), what + " first probe");
        expect_close(s->GetChannel2(), t->GetChannel2(), s->GetCapacity(), what + " second probe");
        expect_close(s->GetX(), t->GetX(), s->GetCapacity(), what + " X");
    } else if (auto* s = dynamic_cast<k2210::DataBufferSmax*>(a)) {
        const double x[2] = {s->GetAmplitude(), s->GetPhase()};
        auto* t = dynamic_cast<k2210::DataBufferSmax*>(b);
        const double y[2] = {t->GetAmplitude(), t->GetPhase()};
        expect_close(x, y, 2, what + " Smax");
    } else if (auto* s = dynamic_cast<k2210::DataBufferCeps*>(a)) {
        auto* t = dynamic_cast<k2210::DataBufferCeps*>(b);
        const auto n = static_cast<std::size_t>(dynamic_cast<const DataProcessorCeps&>(fast).ValueCount());
        expect_close(s->GetData(), t->GetData(), n, what + " cepstrum");
    } else if (auto* s = dynamic_cast<k2210::DataBufferTime*>(a)) {
        auto* t = dynamic_cast<k2210::DataBufferTime*>(b);
        ASSERT_EQ(s->GetCapacity(), t->GetCapacity());
        expect_close(s->GetData(), t->GetData(), s->GetCapacity(), what + " samples");
        EXPECT_TRUE(std::equal(s->GetFlags(), s->GetFlags() + s->GetCapacity(), t->GetFlags())) << what << " marks";
    }
}

class ProcessorRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(ProcessorRoad, SpansAndFastKernelsGiveThePlainRoadsResults) {
    Road fast(GetParam(), false);
    Road plain(GetParam(), true);
    ASSERT_EQ(fast.ps.size(), plain.ps.size());
    for (int step = 0; step < 40; ++step) {
        fast.Step();
        plain.Step();
        for (std::size_t i = 0; i < fast.ps.size(); ++i)
            expect_same_results(*fast.ps[i], *plain.ps[i],
                                "step " + std::to_string(step) + ", measurement " + std::to_string(i + 1));
        if (HasFailure()) return;
    }
    for (DataProcessor* p : fast.ps) EXPECT_TRUE(p->GetBuffer()->HasValue());
}

INSTANTIATE_TEST_SUITE_P(Runs, ProcessorRoad,
                         ::testing::Values(RoadCase{"FreeRun", 0, 0, 0}, RoadCase{"PreTrigger", 1, 20, 30000},
                                           RoadCase{"TriggerDelay", 1, -10, 45001}),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return i.param.name; });

}  // namespace
