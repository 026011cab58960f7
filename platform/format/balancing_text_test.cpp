#include "platform/format/balancing_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;

std::vector<std::wstring> plain(const std::vector<CString>& list) {
    std::vector<std::wstring> out;
    for (const CString& s : list) out.push_back(s.str());
    return out;
}

class BalancingTextTest : public FormatTest {};

TEST_F(BalancingTextTest, RunAndWeightNames) {
    EXPECT_EQ(format_run_name(0, 1).str(), L"Initial Run");
    EXPECT_EQ(format_run_name(1, 1).str(), L"Trial Run");
    EXPECT_EQ(format_run_name(2, 1).str(), L"Correction Run 1");
    EXPECT_EQ(format_run_name(3, 1).str(), L"Correction Run 2");
    EXPECT_EQ(format_run_name(2, 2).str(), L"Trial Run 2");
    EXPECT_EQ(format_run_name(3, 2).str(), L"Correction Run 1");
    EXPECT_EQ(format_correction_weight_name(1, 2).str(), L"???");
    EXPECT_EQ(format_correction_weight_name(3, 2).str(), L"Correction Weight 2");
}

TEST_F(BalancingTextTest, ProblemsPerPlaneAndPoint) {
    CString s;
    format_speed_error(s, true, 1);
    EXPECT_EQ(s.str(), L"Point B: Speed error");
    format_speed_error(s, false, 1);
    EXPECT_EQ(s.str(), L"Speed error");
    format_trial_low_effect(s, true, 0);
    EXPECT_EQ(s.str(), L"Plane 1: The effect of trial weight is low.");
    format_unstable_phase(s, true, 2);
    EXPECT_EQ(s.str(), L"Point C: The phase is unstable or undefined.");
}

TEST_F(BalancingTextTest, ProblemListKeepsItsOwnOrder) {
    EXPECT_EQ(plain(format_balancer_problems(0x14)),
              (std::vector<std::wstring>{L"Speed error", L"Trial weight is not defined"}));
    EXPECT_TRUE(format_balancer_problems(0).empty());
    const std::vector<std::wstring> all = plain(format_balancer_problems(static_cast<std::int32_t>(0x800000FF)));
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Undefined values", L"Unacceptable speed change", L"Speed error",
                                               L"Trial weight is not defined", L"Dynamic factor error",
                                               L"The phase is unstable or undefined.", L"Amplitude error",
                                               L"The effect of trial weight is low.", L"Unknown Error"}));
}

}  // namespace
