#include "core/params/order_params.h"

#include <gtest/gtest.h>

#include <cmath>

namespace k2210 {
namespace {

TEST(OrderParam, LimitsTextAndNearestPossible) {
    float order = 2.0f;
    float achievable = 1.95f;
    ParamDstOrder p(&order, NumberFormat{}, [&achievable] { return achievable; });
    EXPECT_THROW(p.Check(0.0f), Exceptions::MustBeGreater);
    EXPECT_NO_THROW(p.Check(6400.0f));
    EXPECT_THROW(p.Check(6400.5f), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(p.Check(std::nanf("")), Exceptions::InvalidValue);
    EXPECT_EQ(p.ValueToText(1.0f), CString(L"1"));
    EXPECT_EQ(p.ValueToText(0.333333f), CString(L"0.333333"));
    EXPECT_EQ(p.GetDescription(), CString(L"nearest possible = 1.95"));
    achievable = 2.0f;
    EXPECT_EQ(p.GetDescription(), CString());
    EXPECT_EQ(ParamDstOrder(&order, NumberFormat{}).GetDescription(), CString());
    EXPECT_EQ(p.GetHint(), CString(L"order"));
    const VariableList items = p.GetAllowedValues();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_TRUE(items.back()->IsUser());
}

TEST(NumOrdersParam, LimitsAndText) {
    float orders = 25.0f;
    auto p = ParamDstNumOrders::Create(&orders, NumberFormat{}, [] { return 64; }, nullptr);
    EXPECT_THROW(p->Check(4.9f), Exceptions::MustBeGreaterOrEq);
    EXPECT_NO_THROW(p->Check(5.0f));
    EXPECT_NO_THROW(p->Check(6400.0f));
    EXPECT_THROW(p->Check(6400.5f), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(p->Check(std::nanf("")), Exceptions::InvalidValue);
    EXPECT_EQ(p->ValueToText(6.25f), CString(L"5"));
    EXPECT_EQ(p->GetDescription(), CString(L"t = 64 revs"));
    EXPECT_EQ(p->GetDefault(), 400.0f);
    EXPECT_EQ(p->GetAllowedValues().size(), 11u);
}

TEST(NumOrdersParam, HighestOrderAndLinesFollowEachOther) {
    int lines = 400;
    float orders = 100.0f;
    auto linesParam = std::make_shared<ParamDstLinesOrdSpec>(&lines);
    auto p = ParamDstNumOrders::Create(&orders, NumberFormat{}, {}, linesParam);
    p->Set(200.0f);  // 4 x 200 > 400: the lines rise
    EXPECT_EQ(lines, 800);
    linesParam->Set(400);  // and back: the highest order falls
    EXPECT_EQ(orders, 100.0f);
    p->Set(6400.0f);  // asks for 25600 lines, the top of the list
    EXPECT_EQ(lines, 25600);

    std::weak_ptr<ParamDstNumOrders> gone = p;
    p.reset();
    EXPECT_TRUE(gone.expired());  // the lines' hook does not keep it
    linesParam->Set(25);          // and no longer reaches it
    EXPECT_EQ(orders, 6400.0f);
}

}  // namespace
}  // namespace k2210
