#include "platform/numeric/unit_scaling.h"

#include <gtest/gtest.h>

#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"

namespace {

TEST(UnitScaling, SameUnitOffsetUnitsAndFailures) {
    UnitConversion same(k2210::units::Hz, k2210::units::Hz, false);
    EXPECT_EQ(same.Scale(), 1.0);
    EXPECT_EQ(same.Offset(), 0.0);
    EXPECT_FALSE(same.ChangesValues());

    UnitConversion c_to_f(k2210::units::DegC, k2210::units::DegF, false);
    EXPECT_TRUE(c_to_f.ChangesValues());
    EXPECT_NEAR(c_to_f.Apply(100.0), 212.0, 1e-9);
    EXPECT_NEAR(c_to_f.Inverse(32.0), 0.0, 1e-9);
    EXPECT_TRUE(UnitConversion(1.0, 5.0).ChangesValues());  // scale 1 with an offset still converts limits

    UnitConversion tolerant(k2210::units::Hz, k2210::units::MPerS, true);
    EXPECT_FALSE(tolerant.ChangesValues());

    log_testing::MainLogCapture log;
    try {
        UnitConversion strict(k2210::units::Hz, k2210::units::MPerS, false);
        ADD_FAILURE();
    } catch (const utils::UtilsError& e) {
        const CString from = k2210::units::Hz.ToCString();
        const CString to = k2210::units::MPerS.ToCString();
        EXPECT_EQ(CStringA(e.Front()), CStringA(L"Error while converting units: " + from + L", " + to));
        ASSERT_FALSE(log.Texts().empty());
        EXPECT_EQ(log.Texts().back(), std::string(CStringA(L"Error while converting units: " + from + L", " + to)));
    }
}

TEST(UnitScaling, TargetLabel) {
    UnitConversion c(k2210::units::Hz, k2210::units::Hz, false);
    EXPECT_EQ(CStringA(c.TargetLabel()), CStringA(k2210::units::Hz.ToCString()));
    UnitConversion none(1.0, 0.0);
    EXPECT_EQ(CStringA(none.TargetLabel()), CStringA("-"));
    EXPECT_EQ(CStringA(unit_label(nullptr)), CStringA("-"));
}

}  // namespace
