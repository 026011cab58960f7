#include "modules/balancing/adv_balancer_run_calculation.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <deque>

#include "modules/balancing/adv_balancer_report.h"
#include "modules/balancing/adv_balancer_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace balancing {
namespace {

using adv_balancer_testing::reading;

// Records what the window would show and answers questions from a script.
struct ScriptedAnswerer : AdvBalancerAnswerer {
    std::vector<std::pair<CString, std::vector<CString>>> lists;
    std::vector<std::vector<CString>> messages;
    std::vector<CString> questions;
    std::deque<bool> answers;
    int waits = 0;
    int saves = 0;
    ExternalBalancer* other = nullptr;
    std::wstring dataFolder;

    void ShowMessageList(const CString& title, const std::vector<CString>& lines) override {
        lists.emplace_back(title, lines);
    }
    void ShowMessage(const std::vector<CString>& lines) override { messages.push_back(lines); }
    bool AskYesNo(const CString& q) override {
        questions.push_back(q);
        const bool a = answers.empty() ? false : answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    }
    void ShowWait(const CString&) override { ++waits; }
    void SaveProject(AdvBalancerProject&) override { ++saves; }
    ExternalBalancer* GetExternalBalancer() override { return other; }
    std::wstring GetDataFolder() override { return dataFolder; }
};

AdvBalancerProject measured(int planes, int points, unsigned runs) {
    AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.Normalize();
    AdvBalancerProject p(s);
    for (unsigned j = 0; j < static_cast<unsigned>(planes); ++j) p.SetTrialWeightAt(j, 10.0, 0.0);
    for (unsigned run = 0; run < runs; ++run)
        for (unsigned i = 0; i < static_cast<unsigned>(points); ++i)
            p.SetReading(run, i, reading(run == 0 ? 10.0 : 10.0 + 3.0 * run + i, 20.0 * run + 7.0 * i));
    return p;
}

// Runs the calculation to its end as the window's message would.
void finish(AdvBalancerRunCalculation& c) {
    ASSERT_TRUE(adv_balancer_testing::wait_solved(c.GetAlgorithm()));
    c.OnCalculationDone();
}

TEST(AdvBalancerRunCalculation, OpeningCalculatesTheLastTrialRunOnce) {
    AdvBalancerProject p = measured(2, 2, 3);
    ScriptedAnswerer ui;
    AdvBalancerRunCalculation c(&p, &ui, nullptr);
    c.SetCurrentRun(2);
    c.AutoCompleteResults();
    EXPECT_TRUE(c.GetCalculatingState());
    EXPECT_EQ(c.CalculateRun(2), 1);  // busy: "Wait", nothing else
    EXPECT_EQ(ui.waits, 1);
    finish(c);
    EXPECT_FALSE(c.GetCalculatingState());
    EXPECT_TRUE(p.HasCorrection(2));
    EXPECT_EQ(ui.saves, 1);
    c.AutoCompleteResults();
    EXPECT_FALSE(c.GetCalculatingState());  // complete: nothing to do
}

TEST(AdvBalancerRunCalculation, OnePlaneAdvice) {
    for (const bool kept : {false, true}) {
        AdvBalancerProject p = measured(1, 1, 2);
        p.SetRemoveTrial(0, !kept);
        ScriptedAnswerer ui;
        AdvBalancerRunCalculation c(&p, &ui, nullptr);
        c.SetCurrentRun(1);
        c.SetResultView(true);
        ASSERT_EQ(c.CalculateRun(1), 1);
        finish(c);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], std::vector<CString>{CString(kept ? L"Keep trial weight!" : L"Remove trial weight!")});
        EXPECT_TRUE(ui.questions.empty());
    }
}

TEST(AdvBalancerRunCalculation, KeepTemporarilyQuestionOnlyBeforeTheLastTrialRun) {
    AdvBalancerProject p = measured(3, 3, 2);  // runs 0 and 1 measured
    ScriptedAnswerer ui;
    ui.answers = {true};
    AdvBalancerRunCalculation c(&p, &ui, nullptr);
    c.SetCurrentRun(1);
    EXPECT_EQ(c.CalculateRun(1), 0);  // run 3 lacks data: not started
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0],
              CString(L"Temporarily keep trial weight in plane 1 also during measurements with trial weight in next planes?"));
    EXPECT_TRUE(p.IsTrialOnLater(0));

    // The next run has data: no question.
    p.SetReading(2, 0, reading(12.0, 1.0));
    c.CalculateRun(1);
    EXPECT_EQ(ui.questions.size(), 1u);
}

TEST(AdvBalancerRunCalculation, ARefusedStartListsTheErrorsInOrder) {
    AdvBalancerProject p = measured(1, 1, 2);
    p.SetReading(1, 0, reading(10.0, 0.0, 40.0));  // no effect and another speed
    ScriptedAnswerer ui;
    AdvBalancerRunCalculation c(&p, &ui, nullptr);
    c.SetCurrentRun(1);
    EXPECT_EQ(c.CalculateRun(1), 0);
    ASSERT_EQ(ui.lists.size(), 1u);
    EXPECT_EQ(ui.lists[0].first, CString(L"Balancing Error"));
    EXPECT_EQ(ui.lists[0].second,
              (std::vector<CString>{CString(L"Unacceptable speed change"), CString(L"The effect of trial weight is low.")}));
}

TEST(AdvBalancerRunCalculation, RepeatedComparisonsGiveUpOnARunThatCannotBeCalculated) {
    AdvBalancerProject p = measured(2, 2, 3);
    ScriptedAnswerer ui;
    AdvBalancerRunCalculation c(&p, &ui, nullptr);
    c.SetCurrentRun(4);  // a correction run the random data never fills
    c.SetComparisonSeed(7);
    c.ToggleRandomComparison();
    EXPECT_FALSE(c.IsRepeatingComparisons());
    EXPECT_FALSE(c.GetCalculatingState());
    EXPECT_EQ(p.GetRunCount(), 3u);
}

// The other program as a table of texts.
struct FakeOther : ExternalBalancer {
    std::vector<std::string> inputs, outputs, residuals;
    std::size_t InputCount() const override { return inputs.size(); }
    void SetInput(std::size_t i, const std::string& t) override { inputs[i] = t; }
    std::size_t OutputCount() const override { return outputs.size(); }
    std::string GetOutput(std::size_t i) const override { return outputs[i]; }
    std::size_t ResidualCount() const override { return residuals.size(); }
    std::string GetResidual(std::size_t i) const override { return residuals[i]; }
};

class VtoolHarness : public testsupport::TempDirTest {};

TEST_F(VtoolHarness, ErrorsCountsAndStatisticsFile) {
    FakeOther other;
    other.inputs.resize(2);
    other.outputs = {"10,5", "0"};
    other.residuals = {"0.8", "0,2"};
    VtoolComparison h(2, 1, &other, P());
    h.SendInput(CString(L"1.5"));
    h.SendInput(CString(L"20"));
    h.SendInput(CString(L"ignored"));
    EXPECT_EQ(other.inputs, (std::vector<std::string>{"1.5", "20"}));
    h.Compare({PolarValue{0, 10.0, 0.0}}, {PolarValue{0, 0.9, 0.0}, PolarValue{0, 0.1, 0.0}});
    ASSERT_EQ(h.GetWorstCases().size(), 1u);
    const VtoolCase& c = h.GetWorstCases()[0];
    EXPECT_NEAR(c.maxError1, 4.76, 5e-3);
    EXPECT_NEAR(c.residualError, 12.5, 1e-9);
    const int* k = h.GetCounters();
    EXPECT_EQ(std::vector<int>(k + 6, k + 14), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(k, k + 3), (std::vector<int>{1, 0, 0}));
    const std::string text = Read("vtools/vtools_2x1.txt");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "tested:    1, residual error >0%:    1, residual error >+5%:    1, residual error >+10%:    1, "
              "residual error >+25%:    0");
    EXPECT_NE(text.find("residual error [%]:  12.50, "), std::string::npos);
    EXPECT_NE(text.find("input: 1.5, 20, "), std::string::npos);
}

TEST_F(VtoolHarness, ImportedTestInputIsSolvedAndCompared) {
    AdvBalancerSettings s;
    s.planeCount = 1;
    s.pointCount = 2;
    s.Normalize();
    AdvBalancerProject p(s);
    Put("vtools/input.txt", "10,0, 8,90, 12,10, 9,80, 5,0,");
    FakeOther other;
    other.inputs.resize(10);
    other.outputs = {"3", "180"};
    other.residuals = {"1", "1"};
    ScriptedAnswerer ui;
    ui.other = &other;
    ui.dataFolder = P();
    AdvBalancerRunCalculation c(&p, &ui, nullptr);
    c.SetCurrentRun(1);
    c.ImportTestInput();
    EXPECT_EQ(other.inputs[8], "5.00");
    ASSERT_TRUE(c.GetCalculatingState());
    finish(c);
    EXPECT_EQ(c.GetHarness(), nullptr);  // one comparison, then gone
    EXPECT_TRUE(Exists("vtools/vtools_2x1.txt"));
    EXPECT_EQ(p.GetSolutionCount(1), 2u);
}

class AdvBalancerReport : public testsupport::TempDirTest {};

TEST_F(AdvBalancerReport, OnePlaneReport) {
    AdvBalancerProject p = measured(1, 1, 2);
    AdvBalancerProject solved;
    {
        AdvBalancerAlgorithm a(nullptr);
        ASSERT_TRUE(a.Start(p, 1));
        ASSERT_TRUE(adv_balancer_testing::wait_solved(a));
        solved = a.GetProject();
    }
    const CString message = export_adv_balancer_report(solved, CString(L"rotor"), P(), 3);
    EXPECT_EQ(message, CString(L"Balancing Report saved"));
    const std::string text = Read("QM7balancer_protocol/rotor.txt");
    EXPECT_EQ(text.rfind("Name: rotor\r\nDate,time: ", 0), 0u) << text;
    EXPECT_NE(text.find("Planes: 1\r\nPoints: 1\r\nBalancing Speed: 25 Hz\r\n\r\nRemove Trial Weight\r\nPlane 1: yes\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nTrial Run\r\nPoint A: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Trial Run 1"), std::string::npos);
    EXPECT_NE(text.find("\r\nCorrection Weight 1\r\nPlane 1: "), std::string::npos) << text;
    EXPECT_NE(text.find("\xC2\xB0wr"), std::string::npos);  // UTF-8 degree sign
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.find("L2"), std::string::npos);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r');
}

// An export that cannot be written whole (a full disk, here the file size
// limit) leaves the report that was there as it was.
TEST_F(AdvBalancerReport, AFailedExportLeavesTheEarlierReportWhole) {
    AdvBalancerProject p = measured(1, 1, 2);
    AdvBalancerProject solved;
    {
        AdvBalancerAlgorithm a(nullptr);
        ASSERT_TRUE(a.Start(p, 1));
        ASSERT_TRUE(adv_balancer_testing::wait_solved(a));
        solved = a.GetProject();
    }
    ASSERT_EQ(export_adv_balancer_report(solved, CString(L"rotor"), P(), 3), CString(L"Balancing Report saved"));
    const std::string before = Read("QM7balancer_protocol/rotor.txt");
    ASSERT_GT(before.size(), 200u);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const CString message = export_adv_balancer_report(solved, CString(L"rotor"), P(), 3);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(message, CString(L"Balancing Report not saved"));
    EXPECT_EQ(Read("QM7balancer_protocol/rotor.txt"), before);
    EXPECT_FALSE(Exists("QM7balancer_protocol/rotor.txt.tmp"));
}

TEST_F(AdvBalancerReport, TwoSolutionsAreNamedAndNoSpeedIsADash) {
    AdvBalancerProject p = measured(1, 2, 2);
    for (unsigned run = 0; run < 2; ++run)
        for (unsigned i = 0; i < 2; ++i) {
            RunReading r = p.GetRawReading(run, i);
            r.speed = kNoValue;
            p.SetReading(run, i, r);
        }
    AdvBalancerAlgorithm a(nullptr);
    ASSERT_TRUE(a.Start(p, 1));
    ASSERT_TRUE(adv_balancer_testing::wait_solved(a));
    const std::string text = format_adv_balancer_report(a.GetProject(), CString(L"x"), CString(L"now"), 3);
    EXPECT_NE(text.find("Balancing Speed: - Hz\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nL2\r\nPlane 1: "), std::string::npos);
    EXPECT_NE(text.find("\r\nLinf\r\nPlane 1: "), std::string::npos);
}

TEST_F(AdvBalancerReport, TestInputFillsTheRunsInOrder) {
    AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 2;
    s.Normalize();
    AdvBalancerProject p(s);
    Put("vtools/input.txt", "1.5, 10,\n2,20, 3,30,4,40, 100,45,\n5,50,6,60,200,90,7");
    FakeOther other;
    other.inputs.resize(64);
    VtoolComparison h(2, 2, &other, P());
    read_adv_balancer_test_input(p, P(L"vtools/input.txt"), &h);
    EXPECT_EQ(p.GetRawReading(0, 0).amplitude, 1.5);
    EXPECT_EQ(p.GetRawReading(0, 1).phase, 20.0);
    EXPECT_EQ(p.GetRawReading(1, 1).amplitude, 4.0);
    EXPECT_EQ(p.GetTrialWeightAt(0).magnitude, 100.0);
    EXPECT_EQ(p.GetTrialWeightAt(0).angle, 45.0);
    EXPECT_EQ(p.GetRawReading(2, 1).amplitude, 6.0);
    EXPECT_EQ(p.GetTrialWeightAt(1).magnitude, 200.0);
    EXPECT_EQ(p.GetRawReading(2, 0).speed, kNoValue);
    EXPECT_EQ(h.GetCurrentCase().inputs.size(), 16u);
    EXPECT_EQ(h.GetCurrentCase().inputs[0], "1.5");
}

TEST_F(AdvBalancerReport, AShortOrMalformedTestInput) {
    AdvBalancerProject p;
    Put("vtools/input.txt", "3, x, 9,");
    read_adv_balancer_test_input(p, P(L"vtools/input.txt"), nullptr);
    EXPECT_EQ(p.GetRawReading(0, 0).amplitude, 3.0);
    EXPECT_EQ(p.GetRawReading(0, 0).phase, 0.0);      // malformed: 0, and the reading ends
    EXPECT_EQ(p.GetRawReading(1, 0).amplitude, kNoValue);
    EXPECT_EQ(p.GetTrialWeightAt(0).magnitude, kNoValue);
}

}  // namespace
}  // namespace balancing
