#include "modules/balancing/adv_balancer_algorithm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/ui/testing.h"
#include "host/ui/wnd.h"
#include "modules/balancing/adv_balancer_test_util.h"
#include "modules/balancing/direction_generator.h"
#include "testsupport/temp_dir_test.h"

namespace balancing {
namespace {

using adv_balancer_testing::reading;
using adv_balancer_testing::SyntheticRotor;
using cd = std::complex<double>;

AdvBalancerProject project_of(int planes, int points) {
    AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.Normalize();
    return AdvBalancerProject(s);
}

SyntheticRotor rotor(unsigned planes, unsigned points) {
    SyntheticRotor r;
    for (unsigned i = 0; i < points; ++i) {
        std::vector<cd> row;
        for (unsigned j = 0; j < planes; ++j)
            row.push_back(std::polar(0.05 + 0.03 * ((i + 2 * j) % 5), 0.7 * i + 1.3 * j + 0.2));
        r.A.push_back(row);
        r.v0.push_back(std::polar(3.0 + i, 0.4 + 0.9 * i));
    }
    return r;
}

// Solves `run` of the project and returns the solver's copy. The min-max
// search's clock stands still, so that a loaded machine cannot cut it short
// and two solves stay comparable.
AdvBalancerProject solve(AdvBalancerProject& p, unsigned run) {
    AdvBalancerAlgorithm a(nullptr);
    a.SetTickSource([] { return DWORD{0}; });
    EXPECT_TRUE(a.Start(p, run)) << p.GetErrorFlags();
    EXPECT_TRUE(adv_balancer_testing::wait_solved(a));
    return a.GetProject();
}

TEST(AdvBalancerSolver, OnePlaneOnePointExample) {
    AdvBalancerProject p;
    p.SetReading(0, 0, reading(10.0, 0.0));
    p.SetTrialWeightAt(0, 5.0, 0.0);
    p.SetReading(1, 0, reading(5.0, 90.0));
    const AdvBalancerProject r = solve(p, 1);
    ASSERT_EQ(r.GetSolutionCount(1), 1u);
    const PolarValue w = r.GetCorrectionWeight(1, 0, 0);
    EXPECT_NEAR(w.magnitude, 4.472, 5e-4);
    EXPECT_NEAR(w.angle, 26.57, 5e-3);
    EXPECT_TRUE(r.GetResiduals(1, 0).empty());
    EXPECT_EQ(r.GetBands(1, 0, 3).bands.size(), 3u);
}

TEST(AdvBalancerSolver, ARunBelowThePlanesIsStoredUnderTheLastTrialRun) {
    AdvBalancerProject p = project_of(2, 2);
    rotor(2, 2).Fill(p, 10.0, 0.0);
    AdvBalancerAlgorithm a(nullptr);
    ASSERT_TRUE(a.Start(p, 0));
    ASSERT_TRUE(adv_balancer_testing::wait_solved(a));
    EXPECT_EQ(a.GetResultRun(), 2u);
    EXPECT_EQ(a.GetProject().GetSolutionCount(2), 1u);
    EXPECT_EQ(a.GetProject().GetSolutionCount(0), 0u);
}

TEST(AdvBalancerSolver, IdenticalInfluenceColumnsShareTheWeight) {
    // Two planes that act alike: the minimum-norm answer puts half on each.
    SyntheticRotor twin;
    twin.A = {{cd(0.1, 0.05), cd(0.1, 0.05)}, {cd(-0.02, 0.08), cd(-0.02, 0.08)}};
    twin.v0 = {cd(3.0, 1.0), cd(-1.0, 2.0)};
    const SyntheticRotor& same = twin;
    AdvBalancerProject q = project_of(2, 2);
    for (unsigned j = 0; j < 2; ++j) q.SetTrialWeightAt(j, 10.0, 0.0);
    for (unsigned run = 0; run < 3; ++run)
        for (unsigned i = 0; i < 2; ++i) {
            cd v = same.v0[i] + (run > 0 ? same.A[i][0] * 10.0 : cd(0.0));
            const PolarValue pv = complex_to_polar(v);
            q.SetReading(run, i, reading(pv.magnitude, pv.angle));
        }
    AdvBalancerProject one = project_of(1, 2);
    one.SetTrialWeightAt(0, 10.0, 0.0);
    for (unsigned run = 0; run < 2; ++run)
        for (unsigned i = 0; i < 2; ++i) one.SetReading(run, i, q.GetRawReading(run, i));
    const AdvBalancerProject twoPlanes = solve(q, 2);
    const AdvBalancerProject onePlane = solve(one, 1);
    const cd single = polar_to_complex(onePlane.GetCorrectionWeight(1, 0, 0).magnitude,
                                       onePlane.GetCorrectionWeight(1, 0, 0).angle);
    for (unsigned j = 0; j < 2; ++j) {
        const PolarValue w = twoPlanes.GetCorrectionWeight(2, 0, j);
        EXPECT_NEAR(std::abs(polar_to_complex(w.magnitude, w.angle) - single / 2.0), 0.0, 1e-9 * std::abs(single));
    }
}

TEST(AdvBalancerSolver, RefusalsSetTheCallersFlagsOnly) {
    AdvBalancerProject p = project_of(1, 1);
    p.SetReading(0, 0, reading(10.0, 0.0));
    AdvBalancerAlgorithm a(nullptr);
    EXPECT_FALSE(a.Start(p, 1));  // run 1 missing
    p.SetReading(1, 0, reading(10.0, 0.0));
    p.ClearFlags();
    EXPECT_FALSE(a.Start(p, 1));  // no trial weight, no effect
    EXPECT_EQ(p.GetErrorFlags(), kFlagTrialUndefined | kFlagLowEffect);
    EXPECT_EQ(a.GetProject().GetErrorFlags(), 0u);
}

TEST(AdvBalancerSolver, NoticesArePostedOnceTheWorkerHasFinished) {
    host::ui::testing::UiTestScope ui{100, 100, false};
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, L"solver", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 1));
    AdvBalancerProject p;
    p.SetReading(0, 0, reading(10.0, 0.0));
    p.SetTrialWeightAt(0, 5.0, 0.0);
    p.SetReading(1, 0, reading(5.0, 90.0));
    AdvBalancerAlgorithm a(&window);
    ASSERT_TRUE(a.Start(p, 1));
    std::vector<UINT> seen;
    bool runningAtFinish = true;
    for (int i = 0; i < 20000 && seen.size() < 2; ++i) {
        MSG msg;
        if (PeekMessage(&msg, window.GetSafeHwnd(), 0x8026, 0x8027, PM_REMOVE)) {
            seen.push_back(msg.message);
            if (msg.message == kMsgSolveFinished) runningAtFinish = a.IsRunning();
        } else {
            Sleep(1);
        }
    }
    EXPECT_EQ(seen, (std::vector<UINT>{kMsgSolveStarted, kMsgSolveFinished}));
    EXPECT_FALSE(runningAtFinish);
    window.DestroyWindow();
}

TEST(DirectionGeneratorRandom, CountsNamesAndUnitDirections) {
    DirectionGeneratorRandom g(3, 10000);
    int trues = 0;
    while (g.Next()) ++trues;
    EXPECT_EQ(trues, 10000);
    g.Reset();
    EXPECT_TRUE(g.Next());
    EXPECT_EQ(g.GetName(), CString(L"Direction Generator Random (10000 iterations)"));
    const Eigen::VectorXcd d = g.Generate();
    for (Eigen::Index k = 0; k < d.size(); ++k) EXPECT_NEAR(std::abs(d(k)), 1.0, 1e-15);
}

TEST(DirectionGeneratorRandom, AnglesMatchAnIndependentMersenneTwister) {
    if (!adv_balancer_testing::python_with("json")) GTEST_SKIP() << "python3 is not installed";
    const Json::Value expected = adv_balancer_testing::run_checker("angles 2000");
    DirectionGeneratorRandom g(1, 10000);
    ASSERT_EQ(expected.size(), 2000u);
    for (Json::ArrayIndex k = 0; k < expected.size(); ++k) EXPECT_EQ(g.NextAngle(), expected[k].asDouble()) << k;
}

class AdvBalancerAgainstNumpy : public testsupport::TempDirTest {
protected:
    // Solves, saves and lets numpy/scipy solve the saved runs.
    void Check(int planes, int points, unsigned run, void (*setup)(AdvBalancerProject&)) {
        AdvBalancerProject p = project_of(planes, points);
        if (setup != nullptr) setup(p);
        rotor(static_cast<unsigned>(planes), static_cast<unsigned>(points)).Fill(p, 10.0, 20.0);
        if (run > static_cast<unsigned>(planes)) {
            for (unsigned i = 0; i < static_cast<unsigned>(points); ++i)
                p.SetReading(run, i, reading(1.0 + 0.5 * i, 40.0 * i));
        }
        AdvBalancerProject solved = solve(p, run);
        const unsigned n = std::max(run, static_cast<unsigned>(planes));
        ASSERT_EQ(solved.GetErrorFlags(), 0u);
        const std::string folder = "job" + std::to_string(++jobs_);
        ASSERT_EQ(solved.SaveAs(P(std::wstring(folder.begin(), folder.end()))), k2210::NoError);
        const Json::Value ref = adv_balancer_testing::run_checker("solve '" + N(folder + "/script").string() +
                                                                  "' " + std::to_string(run));
        for (int j = 0; j < planes; ++j) {
            const PolarValue w = solved.GetCorrectionWeight(n, 0, static_cast<unsigned>(j));
            const cd own = polar_to_complex(w.magnitude, w.angle);
            const cd expected(ref["lstsq"][j][0].asDouble(), ref["lstsq"][j][1].asDouble());
            EXPECT_LE(std::abs(own - expected), 1e-9 * std::abs(expected)) << planes << "x" << points << " " << j;
        }
        if (planes < points) {
            ASSERT_EQ(solved.GetSolutionCount(n), 2u);
            double max0 = 0.0, max1 = 0.0;
            for (const PolarValue& r : solved.GetResiduals(n, 0)) max0 = std::max(max0, r.magnitude);
            for (const PolarValue& r : solved.GetResiduals(n, 1)) max1 = std::max(max1, r.magnitude);
            EXPECT_LE(max1, max0);
            EXPECT_NEAR(max0, ref["lstsqMax"].asDouble(), 1e-9 * max0);
            EXPECT_LE(max1, ref["minimaxUpper"].asDouble() * 1.01) << planes << "x" << points;
            EXPECT_GE(max1, ref["minimax"].asDouble() * 0.99);
            // A second solve draws the same directions.
            AdvBalancerProject again = solve(p, run);
            EXPECT_EQ(again.GetCorrectionWeights(n, 1), solved.GetCorrectionWeights(n, 1));
        } else {
            EXPECT_EQ(solved.GetSolutionCount(n), 1u);
            EXPECT_TRUE(solved.GetResiduals(n, 0).empty());
        }
    }
    int jobs_ = 0;
};

TEST_F(AdvBalancerAgainstNumpy, TrialWeightsRemoved) {
    if (!adv_balancer_testing::python_with("numpy, scipy")) GTEST_SKIP() << "numpy or scipy missing";
    Check(2, 2, 2, nullptr);
    Check(1, 3, 1, nullptr);
    Check(2, 4, 2, nullptr);
}

TEST_F(AdvBalancerAgainstNumpy, TrialWeightsKeptAndKeptTemporarily) {
    if (!adv_balancer_testing::python_with("numpy, scipy")) GTEST_SKIP() << "numpy or scipy missing";
    Check(2, 4, 2, [](AdvBalancerProject& p) { p.SetRemoveTrial(0, false); });
    Check(3, 3, 3, [](AdvBalancerProject& p) { p.SetKeepTrialTemporarily(0, true); });
    Check(2, 4, 2, [](AdvBalancerProject& p) {
        p.SetRemoveTrial(1, false);
        p.SetKeepTrialTemporarily(0, true);
    });
}

TEST_F(AdvBalancerAgainstNumpy, CorrectionRunCompensatesItsOwnVibration) {
    if (!adv_balancer_testing::python_with("numpy, scipy")) GTEST_SKIP() << "numpy or scipy missing";
    Check(2, 4, 4, [](AdvBalancerProject& p) { p.SetRemoveTrial(0, false); });
}

TEST(AdvBalancerSolver, MinMaxStopsAtTheTimeLimitOfItsClock) {
    AdvBalancerProject p = project_of(1, 3);
    rotor(1, 3).Fill(p, 10.0, 0.0);
    AdvBalancerAlgorithm a(nullptr);
    DWORD now = 0;
    a.SetTickSource([&now] { return now += 6000; });  // every reading is past the limit
    ASSERT_TRUE(a.Start(p, 1));
    ASSERT_TRUE(adv_balancer_testing::wait_solved(a));
    // Cut before the first step level: the min-max solution is the least-squares one.
    EXPECT_EQ(a.GetProject().GetCorrectionWeights(1, 1), a.GetProject().GetCorrectionWeights(1, 0));
}

}  // namespace
}  // namespace balancing
