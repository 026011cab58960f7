#include <gtest/gtest.h>

#include <limits>

#include <cfloat>
#include <cmath>
#include <complex>

#include "core/units/no_value.h"
#include "project/balancer/project_balancer.h"

namespace {

using k2210::CorrectionWeight;
using k2210::ProjectBalancer;
using cplx = std::complex<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kRpm = 1500.0;  // 25 Hz in the default speed unit

double deg(cplx v) { return std::atan2(v.imag(), v.real()) * 180.0 / kPi; }
cplx polar_deg(double m, double a) { return std::polar(m, a * kPi / 180.0); }

// Stores a vibration vector (mm/s RMS, the default units) as a measurement.
void store(ProjectBalancer& p, int run, int plane, cplx v, double rpm = kRpm) {
    ASSERT_TRUE(p.StoreMeasurement(run, plane, FILETIME{}, false, std::abs(v), deg(v), rpm));
}

// The correction of a run as a complex mass in kg (the mass unit is g).
cplx correction_kg(const ProjectBalancer& p, int run, int plane) {
    double m = 0, a = 0;
    EXPECT_TRUE(p.GetCorrection(run, plane, m, a)) << "run " << run << " plane " << plane;
    return polar_deg(m / 1000.0, a);
}

void expect_close(cplx got, cplx want, const char* what) {
    EXPECT_LE(std::abs(got - want), 1e-9 * std::abs(want)) << what << ": got " << got << " want " << want;
}

void one_plane(ProjectBalancer& p, std::uint8_t keep) {
    p.settings.image = 0;
    p.settings.flagB = keep;
    p.SetPlaneMapSize(1);
    p.AddRun();
}

// A synthetic one-plane rotor: vibration = W + A x (mass on the rotor, kg).
TEST(BalancingComputations, OnePlaneCorrectionIsMinusWOverA) {
    const cplx a = polar_deg(3.7, 40.0);  // mm/s per kg
    const cplx w = polar_deg(5.2, -70.0);
    const cplx t = polar_deg(0.05, 90.0);  // trial weight, kg
    for (std::uint8_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        ProjectBalancer p;
        one_plane(p, keep);
        store(p, 0, 0, w);
        EXPECT_DOUBLE_EQ(p.settings.valueA, 25.0);
        p.SetTrialWeight(0, std::abs(t) * 1000.0, deg(t));
        store(p, 1, 0, w + a * t);
        ASSERT_TRUE(p.IsRunComplete(1));
        // The trial weight stays on: the correction is what is still needed.
        const cplx onRotor = keep ? t : cplx(0.0);
        expect_close(correction_kg(p, 1, 0), -w / a - onRotor, "trial run");
        double kg = 0;
        ASSERT_TRUE(p.GetCorrectionMassKg(1, 0, kg));
        EXPECT_NEAR(kg, std::abs(w / a), 1e-9 * std::abs(w / a));  // as if the trial came off
        double effAmp = 0, effPhase = 0;
        ASSERT_TRUE(p.GetEffect(0, 0, effAmp, effPhase));
        EXPECT_NEAR(effAmp, std::abs(a), 1e-9);
        EXPECT_NEAR(effPhase, deg(a), 1e-9);
        // A trim run: whatever vibrates now is corrected through the same effect.
        const cplx w2 = polar_deg(0.8, 150.0);
        store(p, 2, 0, w2);
        expect_close(correction_kg(p, 2, 0), -w2 / a, "trim run");
        EXPECT_EQ(p.GetRunCount(), 4);
        k2210::BalancerPolarPoints points;
        EXPECT_EQ(p.FillVectorSet(points), 3);  // runs 0 to 2; run 3 is empty
        ASSERT_EQ(points.GetPlaneCount(), 1);
        EXPECT_NEAR(std::abs(points.GetPlane(0)[2] - w2), 0.0, 1e-12);
        bool invalid[4] = {};
        p.GetInvalidValues(3, 0, invalid);
        EXPECT_FALSE(invalid[0] || invalid[1] || invalid[2] || invalid[3]);
        p.GetInvalidValues(9, 0, invalid);
        EXPECT_TRUE(invalid[0] && invalid[1] && invalid[2] && invalid[3]);
    }
}

TEST(BalancingComputations, TwoPlaneCorrectionSolvesTheInfluenceMatrix) {
    const cplx a00 = polar_deg(2.0, 30.0), a01 = polar_deg(0.7, -100.0);
    const cplx a10 = polar_deg(0.9, 160.0), a11 = polar_deg(2.6, 10.0);
    const cplx w0 = polar_deg(4.0, 20.0), w1 = polar_deg(3.1, -45.0);
    const cplx t0 = polar_deg(1.0, 0.0), t1 = polar_deg(0.8, 120.0);
    // Both trial weights removed, only the first kept, both kept.
    for (std::uint8_t keep : {0, 1, 3}) {
        SCOPED_TRACE(keep);
        ProjectBalancer p;
        p.settings.image = 2;
        p.settings.flagB = keep;
        p.SetPlaneMapSize(2);
        p.AddRun();
        store(p, 0, 0, w0);
        store(p, 0, 1, w1);
        p.SetTrialWeight(0, std::abs(t0) * 1000.0, deg(t0));
        p.SetTrialWeight(1, std::abs(t1) * 1000.0, deg(t1));
        store(p, 1, 0, w0 + a00 * t0);
        store(p, 1, 1, w1 + a10 * t0);
        ASSERT_TRUE(p.IsRunComplete(1));
        const cplx m0 = (keep & 1) != 0 ? t0 : cplx(0.0);
        const cplx m1 = (keep & 2) != 0 ? t1 : cplx(0.0);
        store(p, 2, 0, w0 + a00 * m0 + a01 * t1);
        store(p, 2, 1, w1 + a10 * m0 + a11 * t1);
        ASSERT_TRUE(p.IsRunComplete(2));
        // The residual with the correction mounted vanishes.
        const cplx c0 = correction_kg(p, 2, 0), c1 = correction_kg(p, 2, 1);
        const cplx v0 = w0 + a00 * (m0 + c0) + a01 * (m1 + c1);
        const cplx v1 = w1 + a10 * (m0 + c0) + a11 * (m1 + c1);
        EXPECT_LE(std::abs(v0) + std::abs(v1), 1e-9 * (std::abs(w0) + std::abs(w1)));
        const cplx det = a00 * a11 - a01 * a10;
        expect_close(c0 + m0, -(a11 * w0 - a01 * w1) / det, "plane 1");
        expect_close(c1 + m1, -(a00 * w1 - a10 * w0) / det, "plane 2");
        // Reported as if the trial weights had come off.
        for (int plane = 0; plane < 2; ++plane) {
            const cplx initial = plane == 0 ? -(a11 * w0 - a01 * w1) / det : -(a00 * w1 - a10 * w0) / det;
            double kg = 0;
            ASSERT_TRUE(p.GetCorrectionMassKg(2, plane, kg));
            EXPECT_NEAR(kg, std::abs(initial), 1e-9 * std::abs(initial));
        }
        // A correction run goes through the stored effects.
        const cplx r0 = polar_deg(0.5, 80.0), r1 = polar_deg(0.3, -20.0);
        store(p, 3, 0, r0);
        store(p, 3, 1, r1);
        expect_close(correction_kg(p, 3, 0), -(a11 * r0 - a01 * r1) / det, "run 3 plane 1");
        expect_close(correction_kg(p, 3, 1), -(a00 * r1 - a10 * r0) / det, "run 3 plane 2");
    }
}

TEST(BalancingComputations, EnteredEffectGivesTheCorrectionAndADegenerateOneFlags0x20) {
    ProjectBalancer p;
        one_plane(p, 0);
    const cplx w = polar_deg(2.0, 10.0);
    store(p, 0, 0, w);
    ASSERT_TRUE(p.EnterEffect(0, 0, FILETIME{}, 4.0, 50.0));
    EXPECT_TRUE(p.IsEffectEntered(1, 0));
    expect_close(correction_kg(p, 1, 0), -w / polar_deg(4.0, 50.0), "entered");
    ASSERT_TRUE(p.EnterEffect(0, 0, FILETIME{}, 1e-41, 0.0));
    std::uint8_t flags = 0;
    // An effect too small to be valid leaves the run without correction.
    ASSERT_TRUE(p.GetRecordFlags(1, 0, flags));
    EXPECT_EQ(flags, 0x20);
    double m = 0, a = 0;
    EXPECT_FALSE(p.GetCorrection(1, 0, m, a));
    EXPECT_EQ(p.GetRunCount(), 2);
}

TEST(BalancingComputations, ChecksOfSpeedAndTrialEffect) {
    const cplx w = polar_deg(10.0, 0.0);
    struct Case {
        cplx trial;
        double rpm;
        std::uint8_t flags;
        std::uint8_t warnings;
    };
    const Case cases[] = {
        {w + polar_deg(0.05, 90.0), kRpm, 0x08, 0},  // 0.5 %: error
        {w + polar_deg(1.0, 90.0), kRpm, 0, 0x08},   // 10 %: warning
        {w + polar_deg(3.0, 90.0), kRpm, 0, 0},      // 30 %
        {w + polar_deg(3.0, 90.0), kRpm * 1.06, 0x02, 0},
        {w + polar_deg(3.0, 90.0), kRpm * 1.04, 0, 0},
        {w + polar_deg(3.0, 90.0), 0.1, 0x10, 0},  // below 0.01 Hz
        {w, kRpm, 0x08, 0},                        // no change at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        ProjectBalancer p;
        one_plane(p, 0);
        store(p, 0, 0, w);
        p.SetTrialWeight(0, 10.0, 0.0);
        store(p, 1, 0, c.trial, c.rpm);
        std::uint8_t flags = 0, warnings = 0;
        ASSERT_TRUE(p.GetRecordFlags(1, 0, flags));
        ASSERT_TRUE(p.GetRecordWarnings(1, 0, warnings));
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(warnings, c.warnings);
        double m = 0, a = 0;
        EXPECT_EQ(p.GetCorrection(1, 0, m, a), c.flags == 0);
        if (c.warnings != 0) {
            p.EscalateWarnings(1);
            ASSERT_TRUE(p.GetRecordFlags(1, 0, flags));
            EXPECT_EQ(flags, 0x08);
            EXPECT_FALSE(p.GetCorrection(1, 0, m, a));
            EXPECT_EQ(p.GetRunCount(), 2);
        }
    }
}

// Two planes: a trial run judges the effect of its plane's weight at both points alike,
// an error below 1 % and a warning below 20 % on the record of the point concerned.
TEST(BalancingComputations, TwoPlaneTrialEffectIsJudgedAtEachPoint) {
    const cplx w0 = polar_deg(10.0, 0.0), w1 = polar_deg(8.0, 45.0);
    const cplx tiny = polar_deg(0.05, 90.0), strong = polar_deg(3.0, 90.0);
    struct Case {
        const char* what;
        int run;              // 1: weight in plane 1, 2: weight in plane 2
        cplx own, cross;      // changes at the weight's point and at the other one
        std::uint8_t flags[2];     // per record (point A, point B) of the trial run
        std::uint8_t warnings[2];
    };
    const Case cases[] = {
        {"plane 1 low", 1, tiny, strong, {0x08, 0}, {0, 0}},
        {"plane 1 with a small cross effect", 1, strong, tiny, {0, 0x08}, {0, 0}},
        {"plane 1 with a weak cross effect", 1, strong, polar_deg(1.0, 90.0), {0, 0}, {0, 0x08}},
        {"plane 1 weak", 1, polar_deg(1.0, 90.0), strong, {0, 0}, {0x08, 0}},
        {"plane 2 low", 2, tiny, strong, {0, 0x08}, {0, 0}},
        {"plane 2 with a small cross effect", 2, strong, tiny, {0x08, 0}, {0, 0}},
        {"plane 2 with a weak cross effect", 2, strong, polar_deg(1.0, 90.0), {0, 0}, {0x08, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectBalancer p;
        p.settings.image = 2;
        p.settings.flagB = 0;
        p.SetPlaneMapSize(2);
        p.AddRun();
        store(p, 0, 0, w0);
        store(p, 0, 1, w1);
        p.SetTrialWeight(0, 10.0, 0.0);
        p.SetTrialWeight(1, 10.0, 0.0);
        const int own = c.run - 1;
        cplx first[2] = {w0 + strong, w1 + strong * 0.5};
        if (c.run == 1) {
            first[0] = w0 + c.own;
            first[1] = w1 + c.cross;
        }
        store(p, 1, 0, first[0]);
        store(p, 1, 1, first[1]);
        if (c.run == 2) {
            ASSERT_TRUE(p.IsRunComplete(1));
            const cplx second[2] = {w0 + (own == 0 ? c.own : c.cross), w1 + (own == 1 ? c.own : c.cross)};
            store(p, 2, 0, second[0]);
            store(p, 2, 1, second[1]);
        }
        for (int plane = 0; plane < 2; ++plane) {
            std::uint8_t flags = 0xFF, warnings = 0xFF;
            ASSERT_TRUE(p.GetRecordFlags(c.run, plane, flags));
            ASSERT_TRUE(p.GetRecordWarnings(c.run, plane, warnings));
            EXPECT_EQ(flags, c.flags[plane]) << "record of plane " << plane + 1;
            EXPECT_EQ(warnings, c.warnings[plane]) << "record of plane " << plane + 1;
        }
        double percent = 0;
        ASSERT_TRUE(p.GetEffectPercent(c.run, own, percent));
        EXPECT_NEAR(percent, std::abs(c.own) / 10.0 * 100.0, 1e-9);
    }
}

// A record holding a correction of `mass` g at `angle`.
void with_correction(ProjectBalancer& p, double mass, double angle) {
    one_plane(p, 0);
    k2210::BalancerRunRecord& r = p.records[0];
    r.weightUnit = k2210::units::Gram;
    r.results[3] = mass;
    r.results[4] = angle;
}

// A stored correction angle of minus infinity names no position: the weight
// is not split (the position index it would give is undefined).
TEST(BalancingComputations, ComponentsOfAnAngleThatIsNoNumber) {
    ProjectBalancer p;
    with_correction(p, 1.0, -std::numeric_limits<double>::infinity());
    p.settings.flagA = 6;
    CorrectionWeight w;
    ASSERT_TRUE(p.GetCorrectionWeight(0, 0, w));
    EXPECT_NE(w.kind, CorrectionWeight::Components);
    EXPECT_EQ(w.component[0], CorrectionWeight{}.component[0]);
}

TEST(BalancingComputations, PresentationsOfTheExamples) {
    {
        ProjectBalancer p;
        with_correction(p, 10.0, 30.0);
        p.settings.correctionWeights = 1;  // remove
        double m = 0, a = 0;
        ASSERT_TRUE(p.GetCorrection(0, 0, m, a));
        EXPECT_DOUBLE_EQ(m, -10.0);
        EXPECT_DOUBLE_EQ(a, -150.0);
    }
    {
        ProjectBalancer p;
        with_correction(p, 1.0, 45.0);
        p.settings.flagA = 6;
        CorrectionWeight w;
        ASSERT_TRUE(p.GetCorrectionWeight(0, 0, w));
        EXPECT_EQ(w.kind, CorrectionWeight::Components);
        EXPECT_EQ(w.component[0], 1);
        EXPECT_EQ(w.component[1], 2);
        EXPECT_NEAR(w.partMass[0], 0.299, 5e-4);
        EXPECT_NEAR(w.partMass[1], 0.816, 5e-4);
        // Positions chosen by the user.
        p.SetSplitComponents(0, 0, 5, 1);
        ASSERT_TRUE(p.GetCorrectionWeight(0, 0, w));
        EXPECT_EQ(w.component[0], 6);
        EXPECT_EQ(w.component[1], 2);
        const cplx sum = polar_deg(w.partMass[0], 300.0) + polar_deg(w.partMass[1], 60.0);
        EXPECT_NEAR(std::abs(sum - polar_deg(1.0, 45.0)), 0.0, 1e-12);
    }
    {
        ProjectBalancer p;
        with_correction(p, 1.0, 45.0);
        p.SetSplitAngles(0, 0, 0.0, 90.0);
        CorrectionWeight w;
        ASSERT_TRUE(p.GetCorrectionWeight(0, 0, w));
        EXPECT_EQ(w.kind, CorrectionWeight::SplitAngles);
        EXPECT_NEAR(w.partMass[0], std::sqrt(0.5), 1e-12);
        EXPECT_NEAR(w.partMass[1], std::sqrt(0.5), 1e-12);
    }
    struct Blocks {
        int n;
        double mass;
        bool ok;
        std::vector<double> angles;
        double remainder;
    };
    const Blocks blocks[] = {
        {4, 2.0, true, {-90.0, 0.0, 0.0, 90.0}, 0.0},
        {4, 5.0, true, {0.0, 0.0, 0.0, 0.0}, 1.0},
        {8, 3.0, false, {}, 0.0},  // below N - 4: the arc cosine has no angle
        {1, 0.5, false, {}, 0.0},  // a file may hold fewer than two blocks
        {2000000000, 2e9, false, {}, 0.0},  // or a damaged count
    };
    for (const Blocks& b : blocks) {
        SCOPED_TRACE(b.n);
        ProjectBalancer p;
        with_correction(p, b.mass, 0.0);
        p.settings.correctionWeights = 2;
        p.settings.slidingBlocksNumber = b.n;
        CorrectionWeight w;
        ASSERT_EQ(p.GetCorrectionWeight(0, 0, w), b.ok);
        if (!b.ok) continue;
        EXPECT_EQ(w.kind, CorrectionWeight::SlidingBlocks);
        ASSERT_EQ(w.blockAngles.size(), b.angles.size());
        for (std::size_t i = 0; i < b.angles.size(); ++i) EXPECT_NEAR(w.blockAngles[i], b.angles[i], 1e-9);
        EXPECT_DOUBLE_EQ(w.remainder, b.remainder);
    }
}

// Sliding blocks: one block weighs one unit of the mass unit (1 g); the
// correction is the block resultant wanted, and the next run starts from it.
TEST(BalancingComputations, SlidingBlocksFlowFromTrialToCorrection) {
    ProjectBalancer p;
    one_plane(p, 0);
    p.settings.correctionWeights = 2;
    p.settings.slidingBlocksNumber = 3;
    const cplx a = polar_deg(2000.0, 30.0);  // mm/s per kg: 2 mm/s per block
    const cplx w = polar_deg(3.0, 100.0);
    auto resultant_kg = [](const std::vector<double>& angles) {
        cplx sum = 0.0;
        for (double x : angles) sum += polar_deg(0.001, x);
        return sum;
    };
    const std::vector<double> start = {0.0, 120.0, -120.0};  // balanced: no resultant
    p.SetBlockAngles(0, 0, start);
    store(p, 0, 0, w);
    ASSERT_EQ(p.GetBlockAngles(1, 0), start);  // the trial run starts from run 0
    const std::vector<double> trial = {0.0, 0.0, -120.0};
    p.SetBlockAngles(1, 0, trial);
    double m = 0, angle = 0;
    ASSERT_TRUE(p.GetTrialWeight(0, m, angle));
    EXPECT_NEAR(m, std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(angle, -30.0, 1e-9);
    store(p, 1, 0, w + a * resultant_kg(trial));
    ASSERT_TRUE(p.IsRunComplete(1));
    CorrectionWeight cw;
    ASSERT_TRUE(p.GetCorrectionWeight(1, 0, cw));
    ASSERT_EQ(cw.kind, CorrectionWeight::SlidingBlocks);
    // The blocks at their new angles cancel the initial vibration.
    const cplx wanted = -w / a;
    EXPECT_LE(std::abs(resultant_kg(cw.blockAngles) - wanted), 1e-12);
    EXPECT_EQ(p.GetBlockAngles(2, 0), cw.blockAngles);
    EXPECT_TRUE(p.BlockAnglesComplete(2));
    EXPECT_EQ(p.GetTrialInstructions(1), std::vector<int>{0});
}

TEST(BalancingComputations, PermissibleUnbalanceAndRecommendedTrialWeight) {
    ProjectBalancer p;
        one_plane(p, 0);
    p.settings.valueD = 2.5;    // G, mm/s
    p.settings.valueB = 100.0;  // kg
    p.settings.valueF = 25.0;   // Hz
    p.settings.valueC = 100.0;  // mm
    // ISO 21940-11: U = 1000 G m / Omega in g·mm.
    const double iso = 1000.0 * 2.5 * 100.0 / (2.0 * kPi * 25.0) / 1000.0;
    double u = 0;
    ASSERT_TRUE(p.GetPermissibleUnbalanceRaw(0, 0, u));
    EXPECT_NEAR(u, iso, 1e-12);
    EXPECT_NEAR(u, 1.59, 0.005);
    EXPECT_NEAR(p.GetPermissibleUnbalance(0, 0), iso, 1e-12);  // unbalance unit g·m
    double trial = 0;
    ASSERT_TRUE(p.GetRecommendedTrialWeight(0, trial));
    EXPECT_NEAR(trial / 1000.0, 0.127, 0.0005);  // mass unit g
    p.settings.valueC = 0.0;
    EXPECT_FALSE(p.GetRecommendedTrialWeight(0, trial));
    p.settings.valueD = 0.0;
    EXPECT_TRUE(k2210::is_no_value(p.GetPermissibleUnbalance(0, 0)));
}

TEST(BalancingComputations, UnbalanceAndQualityOfACompleteRun) {
    ProjectBalancer p;
        one_plane(p, 0);
    p.settings.valueB = 50.0;
    p.settings.valueC = 200.0;
    p.settings.valueD = 6.3;
    const cplx a = polar_deg(2.0, 0.0);
    const cplx w = polar_deg(1.0, 0.0);
    store(p, 0, 0, w);
    p.SetTrialWeight(0, 100.0, 0.0);
    store(p, 1, 0, w + a * 0.1);
    double q = 0, u = 0;
    ASSERT_TRUE(p.GetTotalUnbalance(1, q, u));
    // Correction 0.5 kg at 200 mm: 100 g·m; quality 100 / 50 x 2 pi 25.
    EXPECT_NEAR(u, 100.0, 1e-9);
    EXPECT_NEAR(q, 100.0 / 50.0 * 2.0 * kPi * 25.0, 1e-9);
    double qp = 0, up = 0;
    ASSERT_TRUE(p.GetPlaneUnbalance(1, 0, qp, up));
    EXPECT_NEAR(up, u, 1e-12);
    EXPECT_FALSE(p.GetTotalUnbalance(0, q, u));
}

}  // namespace
