#include "modules/balancing/balancer_run.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <filesystem>

#include "core/buffers/data_buffer.h"
#include "core/files/file_time.h"
#include "core/units/angle_wrap.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "testsupport/temp_dir_test.h"

using balancer_run_testing::feed;
using balancer_run_testing::make_setup;
using balancer_run_testing::measure;
using balancer_run_testing::open_new;

namespace {

constexpr double kNone = DBL_MAX;

class BalancerRunTest : public testsupport::TempDirTest {
protected:
    BalancerRun run;
    bool Open(int planes, const std::vector<std::uint8_t>& channels = {}) {
        return open_new(run, P(), L"job.bal", make_setup(planes), channels);
    }
};

// The first run of one plane: the live values of the engine's buffer, then
// stored; the trial weight and the typed trial run give the correction.
TEST_F(BalancerRunTest, OnePlaneLiveValuesStoreAndCorrection) {
    ASSERT_TRUE(Open(1));
    EXPECT_EQ(run.SharedPoint(), -1);
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    ASSERT_EQ(engine.size(), 1u);
    const k2210::DataCellTypeParam& d = engine[0]->GetDefinition();
    EXPECT_EQ(d.type, k2210::DataTypeAps);
    ASSERT_NE(d.GetUnit(), nullptr);
    EXPECT_TRUE(*d.GetUnit() == k2210::units::MmPerS);

    double a = 0, p = 0, s = 0;
    int done = 0, wanted = 0;
    MeasStatusCollector status;
    EXPECT_FALSE(run.GetPointValues(0, a, p, s, status, done, wanted)) << "no result yet";
    feed(engine[0], 10.0, 30.0, 25.0);
    ASSERT_TRUE(run.GetPointValues(0, a, p, s, status, done, wanted));
    EXPECT_DOUBLE_EQ(a, 10.0);
    EXPECT_DOUBLE_EQ(p, 30.0);
    EXPECT_DOUBLE_EQ(s, 25.0);
    EXPECT_FALSE(status.HasStatus());
    EXPECT_FALSE(run.GetPointValues(1, a, p, s, status, done, wanted)) << "no second plane";
    ASSERT_NE(run.GetHistoryBlock(0), nullptr);
    EXPECT_EQ(run.GetHistoryBlock(0)->convertedAmplitudes.size(), 1u);
    EXPECT_DOUBLE_EQ(run.GetHistoryMaximum(), 10.0);

    run.StoreMeasurement();
    EXPECT_TRUE(run.Buffers().empty());
    EXPECT_TRUE(run.IsModified());
    ASSERT_TRUE(run.GetRunValues(0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 10.0);
    EXPECT_DOUBLE_EQ(s, 25.0);
    EXPECT_NE(run.GetHistoryBlock(0), nullptr) << "the history stays with the stored run";

    ASSERT_TRUE(run.NextRun());
    EXPECT_EQ(run.CurrentRun(), 1);
    EXPECT_EQ(run.TrialPlane(), 0);
    run.SetPlannedTrialWeight(0, 5.0, 0.0);
    double mass = 0, angle = 0;
    ASSERT_TRUE(run.GetEnteredTrialWeight(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 5.0);
    EXPECT_DOUBLE_EQ(angle, 0.0);
    run.SetManualValues(0, k2210::local_filetime_now(), 5.0, 90.0, 25.0);
    // The last trial run holds the correction to mount.
    EXPECT_TRUE(run.Project().IsRunMeasured(1));
    k2210::CorrectionWeight w;
    int mode = -1;
    ASSERT_TRUE(run.GetCorrection(0, w, mode));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(w.kind, k2210::CorrectionWeight::Plain);
    // Influence (V1 - V0) / W, correction -V0 / influence, the trial weight removed.
    const std::complex<double> v0 = std::polar(10.0, 30.0 * M_PI / 180), v1 = std::polar(5.0, M_PI / 2);
    const std::complex<double> c = -v0 / ((v1 - v0) / 5.0);
    EXPECT_NEAR(w.mass, std::abs(c), 0.005);
    EXPECT_NEAR(k2210::normalize_angle_180(w.angle - std::arg(c) * 180 / M_PI), 0.0, 0.05);

    // The project on disk holds it all.
    BalancerRun again;
    ASSERT_TRUE(again.OpenProject(P(), L"job.bal"));
    ASSERT_TRUE(run.NextRun());
    again.SelectLastRun();
    EXPECT_EQ(again.CurrentRun(), 2);
    EXPECT_FALSE(again.IsModified());
}

TEST_F(BalancerRunTest, DetectionScalesLiveAndStoredAmplitudes) {
    k2210::BalancerSettings s = make_setup(1);
    s.detection = 1;  // peak
    ASSERT_TRUE(open_new(run, P(), L"peak.bal", s));
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    ASSERT_EQ(engine.size(), 1u);
    feed(engine[0], 10.0, 0.0, 25.0);
    double a = 0, p = 0, sp = 0;
    int done = 0, wanted = 0;
    MeasStatusCollector status;
    ASSERT_TRUE(run.GetPointValues(0, a, p, sp, status, done, wanted));
    EXPECT_NEAR(a, 10.0 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(run.GetHistoryBlock(0)->largest, 10.0 * std::sqrt(2.0), 1e-9);
    run.StoreMeasurement();
    ASSERT_TRUE(run.GetRunValues(0, a, p, sp));
    EXPECT_NEAR(a, 10.0 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(run.GetDetection(s), 1u);
    s.detection = 0;
    EXPECT_EQ(run.GetDetection(s), 3u) << "no setup and no instrument detection: RMS";
}

// A start refused after the buffers were built keeps the run as it was;
// only a measurement that is stored replaces it.
TEST_F(BalancerRunTest, RefusedStartKeepsTheStoredRun) {
    ASSERT_TRUE(Open(1));
    measure(run, {{8.0, 45.0}}, 25.0);
    ASSERT_TRUE(run.NextRun());
    run.SetPlannedTrialWeight(0, 5.0, 0.0);
    run.SetManualValues(0, k2210::local_filetime_now(), 4.0, 10.0, 25.0);
    ASSERT_EQ(run.Project().GetRunCount(), 3);
    run.SetCurrentRun(0);
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    ASSERT_EQ(engine.size(), 1u);
    run.DiscardMeasurement();
    EXPECT_TRUE(run.Buffers().empty());
    double a = 0, p = 0, s = 0;
    ASSERT_TRUE(run.GetRunValues(0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 8.0);
    EXPECT_EQ(run.Project().GetRunCount(), 3) << "later runs kept";
    EXPECT_NE(run.GetHistoryBlock(0, 0), nullptr);

    // A measurement that does run replaces the run and drops the later ones.
    measure(run, {{9.0, 40.0}}, 25.0);
    ASSERT_TRUE(run.GetRunValues(0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 9.0);
    EXPECT_EQ(run.Project().GetRunCount(), 2);
}

TEST_F(BalancerRunTest, StatusBitStoresNoValuesAndTheRunStaysOpen) {
    ASSERT_TRUE(Open(1));
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    ASSERT_EQ(engine.size(), 1u);
    feed(engine[0], 10.0, 0.0, 25.0, 1u << 2);  // ICP error
    double a = 0, p = 0, s = 0;
    int done = 5, wanted = 5;
    MeasStatusCollector status;
    ASSERT_TRUE(run.GetPointValues(0, a, p, s, status, done, wanted));
    EXPECT_EQ(a, kNone);
    EXPECT_EQ(s, kNone);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(wanted, 0);
    EXPECT_TRUE(status.HasStatus());
    EXPECT_FALSE(status.Text().IsEmpty());
    EXPECT_TRUE(run.HasMeasurementStatus());
    EXPECT_FALSE(run.GetMeasurementStatusText().IsEmpty());
    run.StoreMeasurement();
    EXPECT_FALSE(run.Project().IsRunComplete(0));
    EXPECT_FALSE(run.NextRun()) << "the incomplete last run cannot be left";
    EXPECT_EQ(run.CurrentRun(), 0);
    EXPECT_FALSE(run.PreviousRun());
}

TEST_F(BalancerRunTest, SharedPointMeasuresOnePlaneAtATime) {
    ASSERT_TRUE(Open(2, {0, 0}));
    EXPECT_EQ(run.PointCount(), 1);
    EXPECT_EQ(run.SharedPoint(), 0);
    run.SetSharedPoint(1);
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(run.Nodes()[0]->id, 1u);
    feed(engine[0], 3.0, 20.0, 25.0);
    double a = 0, p = 0, s = 0;
    int done = 0, wanted = 0;
    MeasStatusCollector status;
    EXPECT_FALSE(run.GetPointValues(0, a, p, s, status, done, wanted));
    ASSERT_TRUE(run.GetPointValues(1, a, p, s, status, done, wanted));
    EXPECT_DOUBLE_EQ(a, 3.0);
    run.StoreMeasurement();
    ASSERT_TRUE(run.GetRunValues(1, a, p, s));
    EXPECT_DOUBLE_EQ(a, 3.0);
    EXPECT_FALSE(run.GetRunValues(0, a, p, s) && a != kNone);

    // Plane 1's record found faulty (its speed out of tolerance): the start
    // through the point of plane 0 replaces it as well.
    ASSERT_NE(run.Project().GetRecord(0, 1), nullptr);
    run.Project().GetRecord(0, 1)->flags = 0x08;
    run.SetSharedPoint(0);
    balancer_run_testing::measure(run, {{5.0, 30.0}}, 25.0);
    ASSERT_TRUE(run.GetRunValues(0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 5.0);
    run.GetRunValues(1, a, p, s);
    EXPECT_EQ(a, kNone) << "the faulty record of plane 1 was cleared";
    // A record without fault stays when the other plane is measured.
    run.SetSharedPoint(1);
    balancer_run_testing::measure(run, {{3.0, 20.0}}, 25.0);
    ASSERT_TRUE(run.GetRunValues(0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 5.0);

    // Each plane its own point: both measured together, no shared index.
    BalancerRun other;
    ASSERT_TRUE(open_new(other, P(), L"two.bal", make_setup(2), {0, 1}));
    EXPECT_EQ(other.SharedPoint(), -1);
    other.SetSharedPoint(1);
    other.UpdateSharedPoint();
    EXPECT_EQ(other.SharedPoint(), -1);
    std::vector<k2210::DataBuffer*> both;
    other.BuildRunRecords(both);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(*both[1]->GetDefinition().GetChannel1(), 1);
}

TEST_F(BalancerRunTest, HistoryConvertsAccelerationIntoDisplacement) {
    BalancerHistory h;
    h.unit = k2210::units::MPerS2;
    h.amplitudes = {1.0, 2.0, kNone};
    h.phases = {0.0, 100.0, 5.0};
    h.frequencies = {10.0, 20.0, 20.0};
    h.Recompute(k2210::units::Um, 3);
    ASSERT_EQ(h.convertedAmplitudes.size(), 3u);
    const double w1 = 2 * M_PI * 10, w2 = 2 * M_PI * 20;
    EXPECT_NEAR(h.convertedAmplitudes[0], 1.0 / (w1 * w1) * 1e6, 1e-6);
    EXPECT_NEAR(h.convertedAmplitudes[1], 2.0 / (w2 * w2) * 1e6, 1e-6);
    EXPECT_EQ(h.convertedAmplitudes[2], kNone);
    EXPECT_NEAR(h.convertedPhases[0], 180.0, 1e-9);  // -180 wraps to 180
    EXPECT_NEAR(h.convertedPhases[1], -80.0, 1e-9);
    EXPECT_NEAR(h.largest, 1.0 / (w1 * w1) * 1e6, 1e-6);

    BalancerHistory same;
    same.unit = k2210::units::MmPerS;
    same.amplitudes = {2.0};
    same.phases = {400.0};
    same.frequencies = {25.0};
    same.Recompute(k2210::units::MmPerS, 2);  // peak-to-peak
    EXPECT_NEAR(same.convertedAmplitudes[0], 2.0 * 2 * std::sqrt(2.0), 1e-9);
    EXPECT_DOUBLE_EQ(same.convertedPhases[0], 400.0) << "no integration: phases untouched";
    BalancerHistory empty;
    empty.Recompute(k2210::units::Um, 3);
    EXPECT_EQ(empty.largest, 0.0);
}

TEST_F(BalancerRunTest, SettingsChangeRecomputesHistoriesAndAnIdenticalOneChangesNothing) {
    ASSERT_TRUE(Open(1));
    measure(run, {{10.0, 0.0}}, 25.0);
    run.ClearModified();
    const auto file = N("job.bal");
    const auto before = std::filesystem::last_write_time(file);
    k2210::BalancerPlane table[1];
    table[0].pointChannel = run.Project().GetPlaneSensor(0);
    EXPECT_TRUE(run.ApplySettings(run.Project().settings, table));
    EXPECT_FALSE(run.IsModified());
    EXPECT_EQ(std::filesystem::last_write_time(file), before);

    k2210::BalancerSettings s = run.Project().settings;
    s.detection = 2;
    EXPECT_TRUE(run.ApplySettings(s, nullptr));
    EXPECT_TRUE(run.IsModified());
    ASSERT_NE(run.GetHistoryBlock(0, 0), nullptr);
    EXPECT_NEAR(run.GetHistoryBlock(0, 0)->largest, 10.0 * 2 * std::sqrt(2.0), 1e-9);

    k2210::BalancerPlane two[2];
    run.Project().planeMap.clear();
    EXPECT_FALSE(run.ApplySettings(s, two)) << "no point table entry for the plane";
}

// One plane made two in the same dialog: the point table the dialog gives is the one the
// project measures with (before, the second point fell back to another channel than shown).
TEST_F(BalancerRunTest, APlaneCountChangeTakesThePointTableGiven) {
    ASSERT_TRUE(Open(1));
    k2210::BalancerSettings s = run.Project().settings;
    s.image = 3;  // two planes
    ASSERT_EQ(s.PlaneCount(), 2);
    k2210::BalancerPlane table[2];
    table[0].pointChannel = 2;
    table[1].pointChannel = 5;
    ASSERT_TRUE(run.ApplySettings(s, table));
    ASSERT_EQ(run.Project().PlaneCount(), 2);
    EXPECT_EQ(run.Project().GetPlaneSensor(0), 2);
    EXPECT_EQ(run.Project().GetPlaneSensor(1), 5);
}

TEST_F(BalancerRunTest, NavigationAndOpenFailures) {
    std::vector<CString> errors;
    bool locked = true;
    EXPECT_FALSE(run.OpenProject(P(), L"missing.bal", &locked, &errors));
    EXPECT_FALSE(locked);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].IsEmpty());

    ASSERT_TRUE(Open(1));
    EXPECT_FALSE(run.FindFirstOpenRun()) << "a single open run";
    EXPECT_EQ(run.CurrentRun(), 0);
    EXPECT_FALSE(run.SelectLastTrialRun());
    measure(run, {{10.0, 0.0}}, 25.0);
    ASSERT_TRUE(run.NextRun());
    run.SetPlannedTrialWeight(0, 5.0, 0.0);
    run.SetManualValues(0, k2210::local_filetime_now(), 5.0, 90.0, 25.0);
    run.SetCurrentRun(0);
    EXPECT_FALSE(run.FindFirstOpenRun()) << "stops at the open correction run";
    EXPECT_EQ(run.CurrentRun(), 2);
    EXPECT_TRUE(run.SelectLastTrialRun());
    EXPECT_EQ(run.CurrentRun(), 1);
    EXPECT_TRUE(run.PreviousRun());
    EXPECT_EQ(run.CurrentRun(), 0);
    run.DropLaterRuns();
    EXPECT_EQ(run.Project().GetRunCount(), 1);
    run.ClearRunValues(false);
    EXPECT_FALSE(run.Project().IsRunComplete(0));
    EXPECT_EQ(run.GetHistoryBlock(0, 0), nullptr);
    EXPECT_EQ(run.GetRecommendedTrialMass(), kNone) << "run 0 is no trial run";
}

TEST_F(BalancerRunTest, DynamicFactorIsReadBackForTheTrialRun) {
    ASSERT_TRUE(Open(1));
    measure(run, {{10.0, 0.0}}, 25.0);
    ASSERT_TRUE(run.NextRun());
    run.SetDynamicFactor(0, k2210::local_filetime_now(), 2.0, 45.0);
    int r = -1, pl = -1;
    double a = 0, p = 0;
    ASSERT_TRUE(run.GetDynamicFactor(0, r, pl, a, p));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(pl, 0);
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(p, 45.0);
    run.SetCurrentRun(0);
    EXPECT_FALSE(run.GetDynamicFactor(0, r, pl, a, p));
    EXPECT_EQ(a, kNone);
}

// Splitting the correction is undone by a reset: the plain correction is
// computed again from the same measurements and no run is lost.
TEST_F(BalancerRunTest, ResetRunRecordsUndoesTheSplitCorrection) {
    ASSERT_TRUE(Open(1));
    measure(run, {{10.0, 0.0}}, 25.0);
    ASSERT_TRUE(run.NextRun());
    run.SetPlannedTrialWeight(0, 5.0, 0.0);
    run.SetManualValues(0, k2210::local_filetime_now(), 5.0, 90.0, 25.0);
    k2210::CorrectionWeight plain, split;
    int mode = 0;
    ASSERT_TRUE(run.GetCorrection(0, plain, mode));
    run.SetSplitAngles(0, 0.0, 90.0);
    ASSERT_TRUE(run.GetCorrection(0, split, mode));
    EXPECT_EQ(split.kind, k2210::CorrectionWeight::SplitAngles);
    const int runs = run.Project().GetRunCount();
    run.ResetRunRecords();
    k2210::CorrectionWeight again;
    ASSERT_TRUE(run.GetCorrection(0, again, mode));
    EXPECT_EQ(again.kind, k2210::CorrectionWeight::Plain);
    EXPECT_DOUBLE_EQ(again.mass, plain.mass);
    EXPECT_DOUBLE_EQ(again.angle, plain.angle);
    EXPECT_EQ(run.Project().GetRunCount(), runs);
    double m = 0, a = 0;
    run.SetCurrentRun(0);
    run.ResetRunRecords();
    ASSERT_TRUE(run.GetEnteredTrialWeight(0, m, a));
    EXPECT_DOUBLE_EQ(m, 5.0) << "run 0 keeps its trial weight";
}

}  // namespace
