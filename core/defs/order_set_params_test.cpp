#include "core/defs/order_set_params.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(OrdersParamSet, TextsChecksAndChoices) {
    OrdersParam value;
    value.halfOrder = 1;
    value.highestOrder = 5;
    ParamDstOrders p(&value);
    EXPECT_EQ(p.GetValueText(), CString(L"1/2, 1-5"));
    value.halfOrder = 0;
    value.highestOrder = 10;
    EXPECT_EQ(p.GetValueText(), CString(L"1-10"));
    OrdersParam bad = value;
    bad.highestOrder = 11;
    EXPECT_THROW(p.Check(bad), Exceptions::MustBeLessOrEq);
    bad.highestOrder = 0;
    EXPECT_THROW(p.Check(bad), Exceptions::MustBeGreaterOrEq);
    OrdersParam sizeless = value;
    sizeless.size = 0;
    EXPECT_TRUE(p.Compare(sizeless));
    EXPECT_THROW(p.SetFromText(L"1-10"), Exceptions::InvalidText);
    EXPECT_THROW(p.SetFromKey(L"1-10"), Exceptions::InvalidText);
    const VariableList items = p.GetAllowedValues();
    ASSERT_EQ(items.size(), 4u);
    const auto& first = dynamic_cast<VariableTemplate<OrdersParam>&>(*items[0]).value;
    EXPECT_EQ(first.halfOrder, 1);
    EXPECT_EQ(first.highestOrder, 5);
}

TEST(OrdersParamSet, TheResolutionFollowsTheHalfOrder) {
    OrdersParam value;
    unsigned int resolution = 4;
    auto orders = std::make_shared<ParamDstOrders>(&value);
    auto r = ParamDstResolutionOrders::Create(&resolution, orders);
    EXPECT_EQ(r->GetBaseOrder(), 1.0f);
    EXPECT_EQ(r->GetValueText(), CString(L"speed / 4"));
    OrdersParam half = value;
    half.halfOrder = 1;
    orders->Set(half);
    EXPECT_EQ(r->GetBaseOrder(), 0.5f);
    EXPECT_EQ(resolution, 8u);
}

}  // namespace
}  // namespace k2210
