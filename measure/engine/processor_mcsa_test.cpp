#include "measure/processors/processor_mcsa.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "core/records/meas_record.h"
#include "measure/engine/processor_factory.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/result_blocks_test_util.h"

namespace {

using processor_testing::Rig;

// The indicator scale: clamping, rounding, and no value for what is not a number.
TEST(McaIndicators, ScaleClampsRoundsAndLeavesNonNumbersUnevaluated) {
    struct Case {
        double x;
        int want;
    } cases[] = {{-3.0, 1}, {0.0, 1}, {0.4, 1}, {1.49, 1}, {84.6, 85}, {255.4, 255}, {255.6, 255}, {1e9, 255},
                 {std::nan(""), 0}, {INFINITY, 0}, {-INFINITY, 0}};
    for (const Case& c : cases) EXPECT_EQ(mca_indicator(c.x), c.want) << c.x;
    // Distortion 4 / 8 / 12 % and more.
    EXPECT_EQ(mca_indicator(2125.0 * 0.04), 85);
    EXPECT_EQ(mca_indicator(2125.0 * 0.08), 170);
    EXPECT_EQ(mca_indicator(2125.0 * 0.12), 255);
    EXPECT_EQ(mca_indicator(2125.0 * 0.5), 255);
    // Slot harmonics 15 and 30 dB above the noise; none without a ratio.
    EXPECT_EQ(mca_slot_indicator(std::pow(10.0, 15.0 / 20.0)), 85);
    EXPECT_EQ(mca_slot_indicator(std::pow(10.0, 30.0 / 20.0)), 170);
    EXPECT_EQ(mca_slot_indicator(0.0), 0);
    // The rotor-bar map: lim2 gives 170, lim0 gives 85; equal limits give a flat 170.
    EXPECT_EQ(mca_rotor_bar_indicator(-40.0, -50.0, -40.0), 170);
    EXPECT_EQ(mca_rotor_bar_indicator(-50.0, -50.0, -40.0), 85);
    EXPECT_EQ(mca_rotor_bar_indicator(-60.0, -50.0, -40.0), 1);
    EXPECT_EQ(mca_rotor_bar_indicator(-12.0, -40.0, -40.0), 170);
}

// Equal currents: unbalance 0, indicator 1; three zero currents are 0 / 0,
// which leaves the indicator unevaluated instead of turning NaN into a byte.
TEST(McaIndicators, UnbalanceOfEqualAndOfZeroCurrents) {
    const double equal[3] = {2.0, 2.0, 2.0};
    EXPECT_EQ(mca_unbalance(equal, 3), 0.0);
    EXPECT_EQ(mca_indicator(2125.0 * mca_unbalance(equal, 3)), 1);
    const double uneven[3] = {1.0, 1.1, 0.9};
    EXPECT_NEAR(mca_unbalance(uneven, 3), 0.1 / 0.9, 1e-12);
    const double zero[3] = {0.0, 0.0, 0.0};
    EXPECT_EQ(mca_indicator(2125.0 * mca_unbalance(zero, 3)), 0);
}

// A sideband counts only when some line between it and the line frequency
// is lower by more than the ratio, walking in either direction.
TEST(McaIndicators, SidebandStandsApartWalkingTowardsTheLine) {
    const double lines[9] = {0.0, 1.0, 0.5, 0.2, 10.0, 0.5, 0.5, 1.0, 0.0};
    SpectrumAxis axis{1.0, 0.0, 0, 8, 9};
    const SpectrumView view(lines, &axis, 1.0);
    const double r = std::pow(10.0, 0.5);
    EXPECT_TRUE(mca_stands_apart(view, 1.0, 4.0, r));   // 1.0 over 0.2: apart
    EXPECT_FALSE(mca_stands_apart(view, 7.0, 4.0, r));  // 1.0 over 0.5: not
    EXPECT_FALSE(mca_stands_apart(view, 4.0, 4.0, r));
    EXPECT_FALSE(mca_stands_apart(view, 20.0, 4.0, r));  // outside the spectrum
}

// The 56-byte block as an independent struct decoder reads it.
TEST(McaBlock, PythonDecoderReadsTheFields) {
    if (!result_blocks_testing::python_available()) GTEST_SKIP() << "no python3";
    McaResult r;
    const double equal[3] = {5.0, 5.0, 5.0};
    r.indicators[0] = 119;
    r.indicators[1] = mca_indicator(2125.0 * mca_unbalance(equal, 3));
    r.indicators[2] = 0;
    r.indicators[3] = mca_indicator(2125.0 * 0.08);
    for (int i = 0; i < 3; ++i) {
        r.rms[i] = 5.0f;
        r.angle[i] = -120.0f * static_cast<float>(i);
        r.thd[i] = 0.04f * static_cast<float>(i + 1);
    }
    r.lineFrequency = 50.0f;
    r.synchronousFrequency = 25.0f;
    r.rotationFrequency = 24.5f;
    r.slipFrequency = 0.5f;
    const auto block = mca_block(r);
    ASSERT_EQ(block.size(), 56u);
    auto f = result_blocks_testing::decode("mcsa", block);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f["rotor"], 119);
    EXPECT_EQ(f["unbalance"], 1);
    EXPECT_EQ(f["slot"], 0);
    EXPECT_EQ(f["distortion"], 170);
    EXPECT_EQ(f["rms3"], 5.0);
    EXPECT_EQ(f["angle2"], -120.0);
    EXPECT_EQ(f["angle3"], -240.0);
    EXPECT_FLOAT_EQ(f["thd1"], 0.04f);
    EXPECT_FLOAT_EQ(f["thd3"], 0.12f);
    EXPECT_EQ(f["line"], 50.0);
    EXPECT_EQ(f["synchronous"], 25.0);
    EXPECT_EQ(f["rotation"], 24.5);
    EXPECT_EQ(f["slip"], 0.5);
    // The distortion bytes of 4, 8 and 12 %.
    for (auto [thd, want] : {std::pair{0.04, 85}, {0.08, 170}, {0.12, 255}}) {
        r.indicators[3] = mca_indicator(2125.0 * thd);
        EXPECT_EQ(result_blocks_testing::decode("mcsa", mca_block(r))["distortion"], want) << thd;
    }
}

k2210::DataCellTypeParam single_phase(float lineFrequency, float speed) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
    d.params.mcsa.three_phase = false;
    d.params.mcsa.channel = 0;
    d.params.mcsa.word_a = 2;  // pole pairs
    d.params.mcsa.word_b = 0;  // no rotor-slot factor
    d.params.mcsa.value_a = lineFrequency;
    d.params.mcsa.value_b = speed;
    return d;
}

struct McaFixture {
    Rig rig;
    DataProcessorMca p;
    // Line 50 Hz with a 3rd harmonic of `thd`, sidebands at 50 +- 2 Hz `db` below the line.
    McaFixture(double thd, double db) {
        for (auto& s : rig.table.boards[0].measPlace.sensors) s.unit = k2210::units::A;
        const double side = std::pow(10.0, db / 20.0);
        rig.signal = [thd, side](int, double t) {
            const double w = 2.0 * M_PI * t;
            return std::sqrt(2.0) * (std::sin(50.0 * w) + thd * std::sin(150.0 * w) + side * std::sin(48.0 * w) +
                                     side * std::sin(52.0 * w));
        };
    }
    k2210::DataBufferMca* Buffer() { return dynamic_cast<k2210::DataBufferMca*>(p.GetBuffer()); }
};

// One phase at 50 Hz, 24.5 Hz rotation (two pole pairs, pole pass 2 Hz):
// the sidebands 46 dB below the line map between the reference levels
// -50 and -40 dB, the 8 % third harmonic gives the distortion 170; the
// unbalance and the phase-2 and phase-3 fields stay 0.
TEST(McaProcessor, SinglePhaseRecordHoldsSidebandAndDistortionIndicators) {
    McaFixture fx(0.08, -46.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, single_phase(50.0f, 24.5f)))
        << (fx.rig.errors.empty() ? CString() : fx.rig.errors.back()).GetString();
    EXPECT_EQ(fx.p.Phases(), 1);
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 9.0);
    k2210::DataBufferMca* b = fx.Buffer();
    ASSERT_TRUE(b->HasValue());
    const McaResult& r = fx.p.Result();
    const double rotor = 8.5 * -46.0 + 510.0;  // h = 8.5 dB slope
    EXPECT_NEAR(r.indicators[0], rotor, 2.0);
    EXPECT_EQ(r.indicators[1], 0);
    EXPECT_EQ(r.indicators[2], 0);  // no slot markers without a rotor-slot factor
    EXPECT_NEAR(r.indicators[3], 170, 1);
    EXPECT_NEAR(r.thd[0], 0.08, 0.002);
    const double scale = fx.p.PhaseSpectrum(0)->AcScales()[0];
    EXPECT_NEAR(r.rms[0], std::fabs(scale) * std::sqrt(1.0 + 0.0064), std::fabs(scale) * 0.01);
    EXPECT_EQ(r.rms[1], 0.0f);
    EXPECT_EQ(r.angle[0], 0.0f);
    EXPECT_NEAR(r.lineFrequency, 50.0f, 0.01);  // the line's marker, moved onto its peak
    EXPECT_EQ(r.synchronousFrequency, 25.0f);
    EXPECT_EQ(r.rotationFrequency, 24.5f);
    EXPECT_EQ(r.slipFrequency, 0.5f);
    EXPECT_EQ(b->GetHeader().GetStatus() & (0x80u | 0x100u | 0x1000u | 0x4000u | 0x800u), 0u);
    EXPECT_EQ(b->GetHeader().GetLineFrequency(), r.lineFrequency);
    // What the buffer stores is the block of the result.
    const auto block = mca_block(r);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), b->GetBlock()));
}

// The rotor view (the main spectrum) and the power-quality view (the first phase's spectrum)
// show one current: their supply lines read that phase's RMS current, their sidebands the
// played level below it.
TEST(McaProcessor, MainAndPhaseSpectraReadTheSameLine) {
    McaFixture fx(0.0, -46.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, single_phase(50.0f, 24.5f)));
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 9.0);
    k2210::DataBufferMca* b = fx.Buffer();
    ASSERT_TRUE(b->HasValue());
    const double rms = fx.p.Result().rms[0];
    const auto line_at = [](k2210::DataBuffer* s, double f) {
        std::lock_guard lock(s->GetLock());
        const double step = s->GetOwnDefinition().GetAbscissaStep();
        const double* v = s->GetArray(0);
        const auto i = static_cast<std::int32_t>(std::lround(f / step));
        return v != nullptr && i < s->GetValueCount() ? v[i] : 0.0;
    };
    for (k2210::DataBuffer* s : {b->GetMainBuffer(), b->GetPartBuffer(0)}) {
        const double line = line_at(s, 50.0);
        EXPECT_NEAR(20.0 * std::log10(line / rms), 0.0, 0.2);
        EXPECT_NEAR(20.0 * std::log10(line_at(s, 48.0) / line), -46.0, 0.5);
        EXPECT_NEAR(20.0 * std::log10(line_at(s, 52.0) / line), -46.0, 0.5);
    }
}

// Rotation at the synchronous speed: no slip (status 0x100), the rotor-bar
// indicator is not evaluated; the distortion still is.
TEST(McaProcessor, NoSlipLeavesRotorBarsUnevaluated) {
    McaFixture fx(0.04, -46.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, single_phase(50.0f, 25.0f)));
    fx.rig.Run({&fx.p}, 1.0);  // past the channel filters' start, which the distortion would read
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 3.0);
    ASSERT_TRUE(fx.Buffer()->HasValue());
    EXPECT_EQ(fx.p.Result().indicators[0], 0);
    EXPECT_NEAR(fx.p.Result().indicators[3], 85, 1);
    EXPECT_EQ(fx.Buffer()->GetHeader().GetStatus() & 0x100u, 0x100u);
}

// A line frequency below 1 Hz (none given, none on the board) is invalid:
// status 0x1000, and neither rotor bars nor distortion are evaluated.
TEST(McaProcessor, InvalidLineFrequencyLeavesIndicatorsUnevaluated) {
    McaFixture fx(0.04, -46.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, single_phase(-1.0f, 24.5f)));
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 3.0);
    ASSERT_TRUE(fx.Buffer()->HasValue());
    EXPECT_EQ(fx.p.Result().indicators[0], 0);
    EXPECT_EQ(fx.p.Result().indicators[3], 0);
    EXPECT_EQ(fx.Buffer()->GetHeader().GetStatus() & 0x1000u, 0x1000u);
}

// The current's line at 50 Hz while the definition says 55 Hz: the module's
// line-frequency detector finds the drift and the record carries 0x4000.
TEST(McaProcessor, DetectedLineFrequencyFarFromTheGivenOneSetsDriftStatus) {
    McaFixture fx(0.04, -46.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, single_phase(55.0f, 24.5f)));
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 9.0);
    ASSERT_TRUE(fx.Buffer()->HasValue());
    ASSERT_NE(fx.p.LineFrequency(), nullptr);
    EXPECT_NEAR(fx.p.LineFrequency()->SpeedAt(0), 50.0, 2.0);
    EXPECT_EQ(fx.Buffer()->GetHeader().GetStatus() & 0x4000u, 0x4000u);
}

// A module that makes the auxiliary measurements its processors ask for (an
// equal definition gets the running one) and restarts finished readings at
// every step, the auxiliary ones first.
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
        return own != nullptr && own->GetBuffer() == b ? own : nullptr;
    }

    bool Bind(DataProcessor& p, const k2210::DataCellTypeParam& def) {
        k2210::DataBuffer* b = rig.MakeBuffer(def, 1);
        p.SetInstrument(&rig.table, &rig.globals);
        std::int32_t status = 0;
        if (!p.Init(b, {}, status, rig.errors, rig.warnings, std::make_shared<RunContext>())) return false;
        if (!p.AttachToModul(this, status, rig.errors, rig.warnings)) return false;
        p.BindOnlineCell(nullptr);
        own = &p;
        all.clear();
        for (auto& q : made) all.push_back(q.get());
        all.push_back(&p);
        for (DataProcessor* q : all) q->ResolveDependencies();
        for (DataProcessor* q : all)
            if (!q->Setup(&rig.h, &rig.errors)) return false;
        return true;
    }
    void Run(double seconds) {
        const long long steps = static_cast<long long>(std::ceil(seconds * Rig::kRate / rig.stepLength));
        for (long long i = 0; i < steps; ++i) {
            for (DataProcessor* p : all) p->BeginReading(this);
            rig.Step(all);
        }
    }

    Rig& rig;
    std::vector<std::unique_ptr<DataProcessor>> made;
    DataProcessor* own = nullptr;
    std::vector<DataProcessor*> all;
};

// Three phases 120 degrees apart, the third with 5 % more current: the
// phase-shift members give the angles between the phases, the currents'
// spread gives the unbalance indicator, and the members' amplitude-and-phase
// processors follow the module's line-frequency detector.
TEST(McaProcessor, ThreePhasesGiveAnglesAndUnbalance) {
    Rig rig;
    rig.table.boards[0].measPlace.trigger.trigMode = 0;
    for (auto& s : rig.table.boards[0].measPlace.sensors) s.unit = k2210::units::A;
    const double amp[3] = {1.0, 1.0, 1.05};
    rig.signal = [&amp](int c, double t) {
        if (c > 2) return 0.0;
        return amp[c] * std::sqrt(2.0) * std::sin(2.0 * M_PI * 50.0 * t - c * 2.0 * M_PI / 3.0);
    };
    AuxModul m(rig);
    DataProcessorMca p;
    k2210::DataCellTypeParam def = single_phase(50.0f, 24.5f);
    def.params.mcsa.three_phase = true;
    def.params.mcsa.channel2 = 1;
    def.params.mcsa.channel3 = 2;
    ASSERT_TRUE(m.Bind(p, def)) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    ASSERT_EQ(p.Phases(), 3);
    // Two amplitude-and-phase measurements per pair, shared between the pairs.
    ASSERT_EQ(m.made.size(), 3u);
    for (auto& aux : m.made) EXPECT_TRUE(p.IsDependentOn(aux.get()));
    // The members' inputs got the line-frequency source.
    ASSERT_NE(p.LineFrequency(), nullptr);
    for (auto& aux : m.made) EXPECT_EQ(aux->GetSpeedSource(), p.LineFrequency());

    m.Run(9.0);
    k2210::DataBufferMca* b = dynamic_cast<k2210::DataBufferMca*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    EXPECT_NEAR(p.LineFrequency()->SpeedAt(0), 50.0, 2.0);
    const McaResult& r = p.Result();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(std::fabs(r.angle[i]), 120.0, 1.0) << i;
        EXPECT_NEAR(r.angle[i], r.angle[0], 1.0) << i;
        EXPECT_GT(r.rms[i], 0.0f) << i;
    }
    EXPECT_NEAR(r.rms[2] / r.rms[0], 1.05, 0.005);
    const double mean = (r.rms[0] + r.rms[1] + r.rms[2]) / 3.0;
    const double u = std::max(std::fabs(r.rms[0] - mean) / r.rms[0], std::fabs(r.rms[2] - mean) / r.rms[2]);
    EXPECT_NEAR(r.indicators[1], 2125.0 * u, 1.0);
    EXPECT_NEAR(r.indicators[1], 67.5, 3.0);
    // The angles are also in the stored block.
    const auto block = mca_block(r);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), b->GetBlock()));
}

}  // namespace
