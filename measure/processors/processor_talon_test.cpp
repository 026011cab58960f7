#include "measure/processors/processor_talon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "dsp/peak_search.h"
#include "dsp/speed/threshold_group.h"
#include "platform/paths/app_paths.h"

using namespace k2210;

namespace {

std::unique_ptr<DataBuffer> make_cell(std::uint32_t id, const DataCellTypeParam& d, double threshold = 0.0) {
    CellRecord node;
    MakeDefaultMeasCell(node);
    node.id = id;
    node.payload.measurement.definition = d;
    node.payload.measurement.threshold = threshold;
    return create_cell_buffer(&node, nullptr);
}

// A member that reports a fixed speed (no spectrum of its own).
struct FixedSpeed : SignalAnalysis::SpeedDetectionMember {
    double speed;
    explicit FixedSpeed(double s) : speed(s) {}
    void Visit(const std::function<void(const SignalAnalysis::SpeedDetectionView&)>& fn) override {
        SignalAnalysis::SpeedDetectionView v;
        v.speed = speed;
        fn(v);
    }
};

// A Talon point over computed auxiliary results: a velocity spectrum of 400
// lines of 4 Hz with chosen lines, and an overall value.
class TalonPoint : public ::testing::Test {
protected:
    void SetUp() override {
        // The long-term averages keep backups in the data folder when one is
        // set up: an earlier test's backups of the same point must not feed this one.
        if (!app_paths().data_dir.empty()) k2210::delete_dir_ret(averaging_dir(), nullptr);
        DataCellTypeParam d = make_definition(DataTypeTalonPoint);
        d.params.talon.machine_id = 3;
        SeverityLimits s;
        s.warning = 1.0;
        s.danger = 2.0;
        s.ref100 = ref100;
        d.params.talon.machine_severity = d.params.talon.bearing_severity = s;
        point = make_cell(7, d);
        spectrum = make_cell(70, make_spectrum_definition(400, 1000.0f));
        overall = make_cell(71, make_overall_definition(0), threshold);
        p.OnAttachBuffer(point.get());
        DataProcessorTalon::Inputs in;
        in.velocitySpectrum = dynamic_cast<DataBufferSpec*>(spectrum.get());
        in.overall = dynamic_cast<DataBufferStatic*>(overall.get());
        ASSERT_NE(in.velocitySpectrum, nullptr);
        ASSERT_NE(in.overall, nullptr);
        p.SetInputs(in);
        auto speeds = std::make_shared<SignalAnalysis::SpeedDetectionGroup>(3, true);
        speeds->AddMember(std::make_shared<FixedSpeed>(40.0));
        speeds->ClearComputed();
        p.SetSpeedDetectionGroup(speeds, true);
        thresholds = std::make_shared<SignalAnalysis::TresholdGroup>(3, true);
        thresholds->Add(overall.get());
        p.SetTresholdGroup(thresholds, true);
        nb = spectrum->GetDefinition().GetWindowNoiseBandwidth();
    }

    // Lines at 1x (40 Hz), 2x and a non-synchronous one; the overall value.
    void Reading(double a1, double a2, double rest, std::uint32_t overallStatus = 0) {
        spectrum->Resize(400);
        double* lines = spectrum->GetData();
        ASSERT_NE(lines, nullptr);
        for (int i = 0; i < 400; ++i) lines[i] = 0.0;
        lines[10] = a1;
        lines[20] = a2;
        lines[150] = rest;
        RecordHeader h;
        h.SetValueCount(400);
        h.SetAverages(1);
        ASSERT_TRUE(spectrum->BeginRecord(h, true, false));
        dynamic_cast<DataBufferStatic&>(*overall).SetValue(0, 4.0);
        RecordHeader o;
        o.SetValueCount(1);
        o.SetAverages(1);
        o.SetStatus(overallStatus);
        o.SetTime(134120448000000000ULL + 36000000000ULL * ++readings);
        ASSERT_TRUE(overall->BeginRecord(o, true, false));
        p.Compute(2);
    }

    const TalonValueRecord& Record(int i) const { return p.WorkingBlock().records[i]; }

    double threshold = 0.0;  // 0 disables the machine's threshold group
    double ref100 = 100.0;
    std::unique_ptr<DataBuffer> point, spectrum, overall;
    std::shared_ptr<SignalAnalysis::TresholdGroup> thresholds;
    DataProcessorTalon p;
    double nb = 1.0;
    int readings = 0;
};

class TalonPointBelowThreshold : public TalonPoint {
protected:
    void SetUp() override {
        threshold = 10.0;
        TalonPoint::SetUp();
    }
};

// Limits on a 100 % reference of 4: the shown records are in percent.
class TalonPointPercent : public TalonPoint {
protected:
    void SetUp() override {
        ref100 = 4.0;
        TalonPoint::SetUp();
    }
};

}  // namespace

TEST(TalonBands, FactorsAndFewHarmonics) {
    EXPECT_EQ(talon_unbal_factor(0.0), 1.0);
    EXPECT_NEAR(talon_unbal_factor(0.3), 0.6, 1e-12);
    EXPECT_EQ(talon_unbal_factor(0.5), 0.2);
    EXPECT_EQ(talon_loos_factor(0.05), 0.0);
    EXPECT_NEAR(talon_loos_factor(0.15), 0.5, 1e-12);
    EXPECT_EQ(talon_loos_factor(0.3), 1.0);

    std::vector<double> lines(100, 0.0);
    lines[10] = 3.0;
    lines[20] = 2.0;
    lines[30] = 1.0;
    SpectrumAxis axis{1.0, 0.0, 0, 99, 100};
    SpectrumView view(lines.data(), &axis, 1.0);
    const SpectrumEvaluation e = talon_band_values(view, 10.0, 3);  // harmonics 2..n-1: 2x alone
    EXPECT_NEAR(e.values[5], 2.0, 1e-12);
    EXPECT_NEAR(e.values[4], std::sqrt(13.0), 1e-12);
    EXPECT_NEAR(e.values[6], 1.0, 1e-12);
}

TEST_F(TalonPoint, PureOnceARevolution) {
    Reading(2.0, 0.0, 0.5);
    ASSERT_EQ(spectrum->GetAbscissaStep(), 4.0);
    const double a1 = 2.0 / std::sqrt(nb);
    EXPECT_EQ(p.WorkingBlock().header[0].value, 40.0);
    EXPECT_EQ(p.WorkingBlock().header[0].status, 0u);
    // The overall entry is the spectrum's total RMS.
    const double total = std::sqrt((2.0 * 2.0 + 0.5 * 0.5) / nb);
    EXPECT_NEAR(p.WorkingBlock().header[1].value, total, 1e-9);
    EXPECT_NEAR(Record(TalonValueBlock::RecordUnbal).live.live, a1, 1e-9);
    EXPECT_EQ(Record(TalonValueBlock::RecordLoos).live.live, 0.0);
    EXPECT_NEAR(Record(TalonValueBlock::RecordMachine).live.live, total, 1e-9);
    EXPECT_NEAR(Record(TalonValueBlock::RecordOther).live.live, 0.5 / std::sqrt(nb), 1e-9);
    EXPECT_EQ(Record(TalonValueBlock::RecordUnbal).live.valid, 1);
    // No VFD bearing value: the bearing class has no value.
    EXPECT_EQ(p.WorkingBlock().header[3].status, 0x2000u);
    EXPECT_EQ(Record(TalonValueBlock::RecordBearing).live.valid, 0);

    // The buffer holds the refreshed copy; the working block stays raw.
    auto& t = dynamic_cast<DataBufferTalon&>(*point);
    EXPECT_NEAR(t.GetTalonBlock().records[0].live.live, total, 1e-9);  // percent of ref100 100
    EXPECT_EQ(t.GetTalonBlock().records[0].live.semaphore_status, SemaphoreWarning);
    EXPECT_NEAR(t.GetBlockDouble(DataBufferPeltoVal::kVelocity), total, 1e-9);
    EXPECT_EQ(t.GetTalonBlock().records[0].point_id, 7);
}

TEST_F(TalonPoint, LoosenessFromHarmonics) {
    Reading(2.0, 0.6, 0.0);  // L = 0.3
    const double a1 = 2.0 / std::sqrt(nb);
    const double s = std::sqrt(2.0 * 2.0 + 0.6 * 0.6) / std::sqrt(nb);
    EXPECT_NEAR(Record(TalonValueBlock::RecordUnbal).live.live, 0.6 * a1, 1e-9);
    EXPECT_NEAR(Record(TalonValueBlock::RecordLoos).live.live, s, 1e-9);
    EXPECT_EQ(p.Average(TalonValueBlock::RecordMisal), nullptr);  // radial point
}

TEST_F(TalonPointBelowThreshold, AllClassesNoValue) {
    Reading(2.0, 0.6, 0.5, 0x20000);
    const TalonValueBlock& b = p.WorkingBlock();
    EXPECT_EQ(b.header[0].value, 0.0);
    EXPECT_EQ(b.header[0].status, 128u);
    for (int i : {0, 1, 2, 3, 5}) {
        const TalonLiveValue& live = Record(i).live;
        EXPECT_EQ(live.valid, 0) << i;
        EXPECT_NE(live.status & 0x20000u, 0u) << i;
        EXPECT_NE(live.status & 128u, 0u) << i;
    }
    EXPECT_EQ(Record(TalonValueBlock::RecordUnbal).live.live, DBL_MAX);
    EXPECT_NE(p.Header().GetStatus() & 0x20000u, 0u);
}

// The buffer's eight summary values and their level bytes are in the units
// of the values, not in the percent of the shown records.
TEST_F(TalonPointPercent, SummaryInTheValuesUnits) {
    Reading(2.0, 0.0, 0.5);
    const double total = std::sqrt((2.0 * 2.0 + 0.5 * 0.5) / nb);
    const double a1 = 2.0 / std::sqrt(nb);
    auto& t = dynamic_cast<DataBufferTalon&>(*point);
    EXPECT_NEAR(t.GetTalonBlock().records[0].live.live, total * 25.0, 1e-9);  // shown in percent
    EXPECT_EQ(t.GetBlockDouble(DataBufferPeltoVal::kVelocityLimit), 1.0);
    EXPECT_NEAR(t.GetBlockDouble(DataBufferPeltoVal::kVelocity), total, 1e-9);
    EXPECT_NEAR(t.GetBlockDouble(DataBufferPeltoVal::kShare1), a1, 1e-9);
    EXPECT_EQ(t.GetBlock()[DataBufferPeltoVal::kLevels], talon_level_byte(total, 1.0));
}
