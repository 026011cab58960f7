#include "core/params/point_direction_param.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(PointDirectionParamTest, ShowsTheDirectionOfTheStoredCode) {
    PointDirection direction = PointDirectionAxial;
    ParamDstPointDirection param(&direction);
    EXPECT_EQ(param.GetValueText(), L"axial");
    direction = PointDirectionRadial;
    EXPECT_EQ(param.GetValueText(), L"radial");
    EXPECT_EQ(param.GetName(), L"Point Direction");
    // A code that names no direction.
    direction = static_cast<PointDirection>(7);
    EXPECT_EQ(param.GetValueText(), L"undef");
    EXPECT_THROW(param.CheckOwn(), Exceptions::InvalidValue);
}

}  // namespace
}  // namespace k2210
