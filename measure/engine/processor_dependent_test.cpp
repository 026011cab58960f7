// The dependent processors on a small module that makes their auxiliary
// measurements: the phase shift between two channels and the VFD bearing
// value and spectrum.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <mutex>
#include <utility>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "core/records/meas_record.h"
#include "measure/engine/processor_factory.h"
#include "measure/processors/processor_phase_shift.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_vfd_bearing.h"

namespace {

using processor_testing::Rig;

// A module that makes the auxiliary measurements of its processors on the
// rig's hub: an equal definition gets the running measurement's buffer.
class AuxModul : public processor_testing::TestModul {
public:
    explicit AuxModul(Rig& r) : rig(r) { hub = &r.h; }

    k2210::DataBuffer* AddAuxMeasurement(const k2210::MeasRecord& record, std::int32_t& status,
                                         std::vector<CString>& errors) override {
        for (auto& p : made)
            if (p->GetBuffer()->GetDefinition().IsSameMeasurement(record.definition)) return p->GetBuffer();
        k2210::DataBuffer* b = rig.MakeBuffer(record.definition, 100u + static_cast<std::uint32_t>(made.size()));
        std::unique_ptr<DataProcessor> p = CreateDataProcessor(b, false);
        if (!p) return nullptr;
        p->SetInstrument(&rig.table, &rig.globals);
        std::vector<CString> warnings;
        if (!p->Init(b, {}, status, errors, warnings, std::make_shared<RunContext>())) return nullptr;
        if (!p->AttachToModul(this, status, errors, warnings)) return nullptr;
        p->BindOnlineCell(nullptr);
        made.push_back(std::move(p));
        return b;
    }
    DataProcessor* ProcessorOf(const k2210::DataBuffer* b) const override {
        for (auto& p : made)
            if (p->GetBuffer() == b) return p.get();
        for (DataProcessor* p : own)
            if (p->GetBuffer() == b) return p;
        return nullptr;
    }

    // Binds a processor of the test on this module.
    bool Bind(DataProcessor& p, const k2210::DataCellTypeParam& def, std::uint32_t id) {
        k2210::DataBuffer* b = rig.MakeBuffer(def, id);
        p.SetInstrument(&rig.table, &rig.globals);
        std::int32_t status = 0;
        if (!p.Init(b, {}, status, rig.errors, rig.warnings, std::make_shared<RunContext>())) return false;
        if (!p.AttachToModul(this, status, rig.errors, rig.warnings)) return false;
        p.BindOnlineCell(nullptr);
        own.push_back(&p);
        return true;
    }

    // Resolves, sets up and returns every processor in the module's order:
    // the auxiliary ones first.
    std::vector<DataProcessor*> Start() {
        std::vector<DataProcessor*> all;
        for (auto& p : made) all.push_back(p.get());
        for (DataProcessor* p : own) all.push_back(p);
        for (DataProcessor* p : all) p->ResolveDependencies();
        for (DataProcessor* p : all) EXPECT_TRUE(p->Setup(&rig.h, &rig.errors));
        return all;
    }
    // One step with every reading restarted that has finished (begin false:
    // the readings wait, the filters settle).
    void Step(const std::vector<DataProcessor*>& all, bool begin = true) {
        if (begin)
            for (DataProcessor* p : all) p->BeginReading(this);
        rig.Step(all);
    }

    Rig& rig;
    std::vector<std::unique_ptr<DataProcessor>> made;
    std::vector<DataProcessor*> own;
};

k2210::DataCellTypeParam phase_shift(double frequency, std::uint32_t averages) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypePhaseShift);
    d.params.phase_shift.channel = 0;
    d.params.phase_shift.channel2 = 1;
    d.params.phase_shift.frequency = frequency;
    d.params.phase_shift.avgnum = averages;
    return d;
}

}  // namespace

// Channel 2 twice channel 1 and 30 degrees ahead at 50 Hz: ratio 2, phase
// 30, coherence 1; with 4 averages record 5 opens a new cycle.
TEST(PhaseShiftProcessor, RatioPhaseAndCycles) {
    for (std::uint32_t averages : {1u, 4u}) {
        Rig rig;
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.signal = [](int c, double t) {
            const double w = 2.0 * M_PI * 50.0 * t;
            return c == 1 ? 2.0 * std::sin(w + M_PI / 6.0) : std::sin(w);
        };
        AuxModul m(rig);
        DataProcessorPhaseShift p;
        ASSERT_TRUE(m.Bind(p, phase_shift(50.0, averages), 1));
        ASSERT_NE(p.Channel1(), nullptr);
        ASSERT_NE(p.Channel2(), nullptr);
        ASSERT_EQ(m.made.size(), 2u);
        ASSERT_EQ(p.Resolved().size(), 0u);  // resolved at the module's end of initialisation
        const auto all = m.Start();
        ASSERT_EQ(p.Resolved().size(), 2u);
        EXPECT_TRUE(p.IsDependentOn(m.made[0].get()));
        EXPECT_FALSE(m.made[0]->IsDependentOn(&p));

        auto* b = dynamic_cast<k2210::DataBufferPhaseShift*>(p.GetBuffer());
        for (int step = 0; step < 8; ++step) m.Step(all, false);
        std::vector<std::int32_t> averagesSeen;
        std::int32_t last = b->GetRecordCounter();
        for (int step = 0; step < 200 && averagesSeen.size() < 6; ++step) {
            m.Step(all);
            if (b->GetRecordCounter() != last) {
                last = b->GetRecordCounter();
                averagesSeen.push_back(p.AveragesDone());
                EXPECT_NEAR(b->GetValue(0), 2.0, 0.01) << averages;
                EXPECT_NEAR(b->GetValue(1), 30.0, 0.5) << averages;
                EXPECT_NEAR(b->GetValue(2), 1.0, 1e-6) << averages;
            }
        }
        ASSERT_EQ(averagesSeen.size(), 6u);
        if (averages == 4) {
            EXPECT_EQ(averagesSeen, (std::vector<std::int32_t>{1, 2, 3, 4, 1, 2}));
        } else {
            EXPECT_EQ(averagesSeen, (std::vector<std::int32_t>(6, 1)));
        }
    }
}

// A channel the board does not have refuses the measurement with status 3
// and makes no auxiliary measurement.
TEST(PhaseShiftProcessor, MissingChannelRefused) {
    Rig rig;
    rig.table.boards[0].acUsed = 1;
    AuxModul m(rig);
    DataProcessorPhaseShift p;
    k2210::DataBuffer* b = rig.MakeBuffer(phase_shift(50.0, 1), 1);
    p.SetInstrument(&rig.table, &rig.globals);
    std::int32_t status = 0;
    const bool bound = p.Init(b, {}, status, rig.errors, rig.warnings, std::make_shared<RunContext>()) &&
                       p.AttachToModul(&m, status, rig.errors, rig.warnings);
    EXPECT_FALSE(bound);
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(m.made.empty());
}

namespace {

// Stores one new record on each amplitude-and-phase input of the processor
// (channel 1 only when `both` is false).
void store_inputs(DataProcessorPhaseShift& p, double a1, double p1, double a2, double p2, bool both = true) {
    const std::pair<k2210::DataBufferAps*, std::pair<double, double>> records[] = {
        {p.Channel1(), {a1, p1}}, {p.Channel2(), {a2, p2}}};
    for (const auto& [b, ap] : records) {
        if (b == p.Channel2() && !both) break;
        std::lock_guard g(b->GetLock());
        b->SetAmplitudePhase(ap.first, ap.second);
        b->MarkNewRecord();
    }
}

// A phase shift bound on the module, its inputs resolved; the inputs are
// written by the test and the processor runs from AfterBlocks only.
struct PhaseShiftOnInputs {
    explicit PhaseShiftOnInputs(std::uint32_t averages) : m(rig) {
        EXPECT_TRUE(m.Bind(p, phase_shift(50.0, averages), 1));
        m.Start();
        p.BeginReading(&m);
        b = dynamic_cast<k2210::DataBufferPhaseShift*>(p.GetBuffer());
    }
    // Stores the inputs and runs the step's end; true when a record was made.
    bool Record(double a1, double p1, double a2, double p2, bool both = true) {
        const std::int32_t before = b->GetRecordCounter();
        store_inputs(p, a1, p1, a2, p2, both);
        p.AfterBlocks();
        return b->GetRecordCounter() != before;
    }
    Rig rig;
    AuxModul m;
    DataProcessorPhaseShift p;
    k2210::DataBufferPhaseShift* b = nullptr;
};

}  // namespace

// The phase difference is wrapped into (-180, +180]; a record on one input
// only computes nothing; a zero channel-1 amplitude has no ratio, phase or
// coherence; a no-value phase ends the reading with a reset buffer.
TEST(PhaseShiftProcessor, WrapStaleInputZeroAndNoValue) {
    PhaseShiftOnInputs s(1);
    ASSERT_NE(s.b, nullptr);
    const struct {
        double p1, p2, want;
    } wraps[] = {{170.0, -170.0, 20.0}, {-100.0, 100.0, -160.0}, {0.0, 180.0, 180.0}, {0.0, -180.0, 180.0},
                 {10.0, 40.0, 30.0}};
    for (const auto& w : wraps) {
        ASSERT_TRUE(s.Record(1.0, w.p1, 3.0, w.p2)) << w.p1 << " " << w.p2;
        EXPECT_DOUBLE_EQ(s.b->GetValue(0), 3.0);
        EXPECT_NEAR(s.b->GetValue(1), w.want, 1e-9) << w.p1 << " " << w.p2;
        EXPECT_EQ(s.b->GetValue(2), 1.0);
        EXPECT_EQ(s.p.AveragesDone(), 1);
    }
    // Channel 2 has not stored a new record: nothing is computed.
    EXPECT_FALSE(s.Record(2.0, 0.0, 0.0, 0.0, false));
    EXPECT_NEAR(s.b->GetValue(1), 30.0, 1e-9);
    // Channel 2 follows: now both are new.
    EXPECT_TRUE(s.Record(2.0, 0.0, 4.0, 90.0));
    EXPECT_DOUBLE_EQ(s.b->GetValue(0), 2.0);

    ASSERT_TRUE(s.Record(0.0, 10.0, 2.0, 20.0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.b->GetValue(i), DBL_MAX) << i;

    ASSERT_TRUE(s.Record(1.0, 10.0, 2.0, DBL_MAX));
    EXPECT_EQ(s.p.AveragesDone(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.b->GetValue(i), DBL_MAX) << i;
}

namespace {

// A dependent that counts its computations; inputs added by hand.
class CountingDependent : public DataProcessorDependentEx {
public:
    bool SetDataBuffer(k2210::DataBuffer*, std::int32_t&, Texts&, Texts&) override { return true; }
    void Compute(int count) override {
        ++computed;
        lastCount = count;
    }
    void AddInput(k2210::DataBuffer* b, DataProcessor* producer = nullptr) {
        inputs.push_back(b);
        seen.push_back(b->GetRecordCounter());
        if (producer) resolved.push_back(producer);
    }
    int computed = 0, lastCount = -1;
};

}  // namespace

// Without inputs a dependent computes on every step; with inputs once per
// complete set of new records, an input without a new record holding it.
TEST(DependentProcessor, ComputesOncePerCompleteSetOfNewRecords) {
    CountingDependent none;
    for (int i = 0; i < 3; ++i) none.AfterBlocks();
    EXPECT_EQ(none.computed, 3);
    EXPECT_EQ(none.lastCount, 0);
    EXPECT_TRUE(none.IsFinished());

    k2210::DataBufferHolder h1, h2;
    h1.Create(k2210::make_definition(k2210::DataTypeStat), 1);
    h2.Create(k2210::make_definition(k2210::DataTypeStat), 2);
    ASSERT_NE(h1.Get(), nullptr);
    ASSERT_NE(h2.Get(), nullptr);
    CountingDependent d;
    d.AddInput(h1.Get());
    d.AddInput(h2.Get());
    d.AfterBlocks();
    EXPECT_EQ(d.computed, 0);  // no data yet
    h1.Get()->MarkNewRecord();
    d.AfterBlocks();
    EXPECT_EQ(d.computed, 0);  // the second input has no record
    h2.Get()->MarkNewRecord();
    d.AfterBlocks();
    EXPECT_EQ(d.computed, 1);
    EXPECT_EQ(d.lastCount, 2);
    d.AfterBlocks();
    EXPECT_EQ(d.computed, 1);  // nothing new
    h2.Get()->MarkNewRecord();
    d.AfterBlocks();
    EXPECT_EQ(d.computed, 1);  // the first input is not new
    h1.Get()->MarkNewRecord();
    d.AfterBlocks();
    EXPECT_EQ(d.computed, 2);
}

// A dependent depends directly on the producers of its inputs and
// indirectly on theirs; never the other way round.
TEST(DependentProcessor, DirectAndIndirectDependencies) {
    k2210::DataBufferHolder h1, h2;
    h1.Create(k2210::make_definition(k2210::DataTypeStat), 1);
    h2.Create(k2210::make_definition(k2210::DataTypeStat), 2);
    CountingDependent source, middle, top;
    middle.AddInput(h1.Get(), &source);
    top.AddInput(h2.Get(), &middle);
    EXPECT_TRUE(middle.IsDependentOn(&source));
    EXPECT_TRUE(top.IsDependentOn(&middle));
    EXPECT_TRUE(top.IsDependentOn(&source));
    EXPECT_FALSE(source.IsDependentOn(&top));
    EXPECT_FALSE(middle.IsDependentOn(&top));
    EXPECT_FALSE(top.IsDependentOn(nullptr));
}

namespace {

k2210::DataCellTypeParam vfd_bearing() {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeVfdBearing);
    d.params.vfd_bearing.fmin = 500.0f;
    d.params.vfd_bearing.fmax = 25600.0f;
    d.params.vfd_bearing.unit = k2210::units::MmPerS;
    return d;
}

}  // namespace

// Two equal VFD bearing measurements share their hidden spectra; each value
// is min(RMS of the median spectrum, RMS of the plain spectrum).
TEST(VfdBearingProcessor, SharedSpectraAndValue) {
    Rig rig;
    rig.globals.bearMedianMaskHalfSizeHz = 10.0;
    // A drive line over a broad floor.
    rig.signal = [](int, double t) {
        double x = 2.0 * std::sin(2.0 * M_PI * 1000.0 * t);
        for (int k = 1; k < 200; ++k) x += 0.05 * std::sin(2.0 * M_PI * (600.0 + 97.3 * k) * t + k * k);
        return x;
    };
    AuxModul m(rig);
    DataProcessorVfdBearing a, b;
    ASSERT_TRUE(m.Bind(a, vfd_bearing(), 1));
    ASSERT_TRUE(m.Bind(b, vfd_bearing(), 2));
    ASSERT_EQ(m.made.size(), 2u);  // one plain spectrum, one median spectrum
    EXPECT_EQ(a.PlainSpectrum(), b.PlainSpectrum());
    EXPECT_EQ(a.MedianSpectrum(), b.MedianSpectrum());
    auto* spec = dynamic_cast<DataProcessorVfdBearingSpec*>(m.ProcessorOf(a.MedianSpectrum()));
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->Plain(), a.PlainSpectrum());
    EXPECT_EQ(spec->MaskLength(), 21);  // 10 Hz over 1 Hz lines

    const auto all = m.Start();
    EXPECT_TRUE(a.IsDependentOn(spec));
    for (int step = 0; step < 40 && !a.GetBuffer()->HasValue(); ++step) m.Step(all);
    ASSERT_TRUE(a.GetBuffer()->HasValue());
    const k2210::DataCellTypeParam d = vfd_bearing_spectrum_definition(vfd_bearing());
    const double nb = d.GetWindowNoiseBandwidth();
    auto rms = [nb](k2210::DataBufferSpec* s) {
        double sum = 0.0;
        for (int i = 0; i < s->GetValueCount(); ++i) sum += s->GetData()[i] * s->GetData()[i];
        return std::sqrt(sum / nb);
    };
    auto* plain = a.PlainSpectrum();
    auto* median = a.MedianSpectrum();
    const double expected = std::min(rms(plain), rms(median));
    EXPECT_GT(expected, 0.0);
    EXPECT_LT(rms(median), rms(plain));  // the drive line is gone from the floor
    EXPECT_NEAR(dynamic_cast<k2210::DataBufferStatic*>(a.GetBuffer())->GetValue(0), expected, 1e-9 * expected);
    EXPECT_NEAR(dynamic_cast<k2210::DataBufferStatic*>(b.GetBuffer())->GetValue(0), expected, 1e-9 * expected);
}
