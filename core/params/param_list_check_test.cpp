#include "core/params/param_list_check.h"

#include <gtest/gtest.h>

#include "core/params/spectrum_flag_params.h"

namespace k2210 {
namespace {

TEST(ParamListCheck, CollectsEveryMessageOrStopsAtTheFirst) {
    unsigned int a = 0, b = 8, c = 2000;
    const ParamList list{std::make_shared<ParamDstHarmonicLines>(&a), std::make_shared<ParamDstPeriodicLines>(&b),
                         nullptr, std::make_shared<ParamDstSidebandLines>(&c)};
    std::vector<CString> messages;
    EXPECT_FALSE(check_param_list(list, &messages));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], CString(L"Harmonic Lines: must be greater than 0"));
    EXPECT_EQ(messages[1], CString(L"Sideband Lines: must be less or equal to 1000"));
    EXPECT_FALSE(check_param_list(list, nullptr));
    a = 1;
    c = 1000;
    messages.clear();
    EXPECT_TRUE(check_param_list(list, &messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(a, 1u);  // checking changes nothing
}

}  // namespace
}  // namespace k2210
