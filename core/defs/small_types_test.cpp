#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "core/defs/orders_param.h"
#include "core/defs/severity_params.h"
#include "core/defs/value_history.h"
#include "core/io/stream.h"
#include "core/params/param.h"

namespace k2210 {
namespace {

FILETIME at_seconds(double s) { return host::u64_to_filetime(static_cast<std::uint64_t>(1e15 + s * 1e7)); }

TEST(OrdersParam, StoredFormShortBlockAndText) {
    OrdersParam o;
    o.halfOrder = 1;
    o.highestOrder = 20;
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    ASSERT_TRUE(o.Write(s));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{6, 0, 0, 0, 1, 20}));
    EXPECT_EQ(o.ToText(), CString(L"1/2, 1-20"));
    bytes[0] = 5;  // a block that holds only the half-order byte
    s.Rewind();
    OrdersParam back;
    ASSERT_TRUE(back.Load(s));
    EXPECT_EQ(back.halfOrder, 1);
    EXPECT_EQ(back.highestOrder, 10);
    EXPECT_EQ(OrdersParam{}.ToText(), CString(L"1-10"));
    EXPECT_TRUE(OrdersParam{} == OrdersParam{});
}

TEST(OrdersParam, RawFieldOfAParameterIsEightBytes) {
    OrdersParam o;
    o.highestOrder = 12;
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    ASSERT_TRUE(ParamRawIO<OrdersParam>::Write(s, o));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{8, 0, 0, 0, 0, 12, 0, 0}));
    s.Rewind();
    OrdersParam back;
    ASSERT_TRUE(ParamRawIO<OrdersParam>::Read(s, back));
    EXPECT_EQ(back, o);
}

TEST(SeverityParams, RoundTripAndJson) {
    SeverityParams a;
    a.type = 2;
    a.ref100 = 7.5;
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    ASSERT_TRUE(a.Write(s));
    EXPECT_EQ(bytes.size(), 40u);
    // The stored form: length, type, warning, danger, ref100, multiplier.
    const std::vector<std::uint8_t> golden = {
        0x28, 0, 0, 0,    2, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0xf0, 0x3f, 0, 0, 0,    0,
        0,    0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x1e, 0x40, 0, 0, 0,    0,    0, 0, 0xf0, 0x3f,
    };
    EXPECT_EQ(bytes, golden);
    s.Rewind();
    SeverityParams b;
    ASSERT_TRUE(b.Read(s));
    EXPECT_EQ(a, b);
    Json::Value v;
    a.ToJson(v);
    SeverityParams c;
    EXPECT_TRUE(c.FromJson(v));
    EXPECT_EQ(a, c);
}

TEST(SeverityParams, LimitsBySpeed) {
    SeverityParams s;
    s.type = 1;
    s.ApplySpeedRange(20, 40);
    EXPECT_DOUBLE_EQ(s.warning, 0.66);
    EXPECT_DOUBLE_EQ(s.danger, 1.32);
    EXPECT_DOUBLE_EQ(s.ref100, 1.32);
    EXPECT_EQ(s.type, 0);
    s.ApplySpeed(100);  // fixed now: unchanged
    EXPECT_DOUBLE_EQ(s.warning, 0.66);
    SeverityParams t;
    t.type = 1;
    t.multiplier = 2;
    t.ApplySpeed(5);
    EXPECT_DOUBLE_EQ(t.warning, 0.44);
    EXPECT_EQ(t.type, 1);
}

TEST(ValueHistory, CapacityKeepAndDrop) {
    ValueHistory h;
    h.Init(10, 5, 1, at_seconds(0));
    EXPECT_EQ(h.GetCapacity(), 11u);
    for (int i = 0; i < 11; ++i) {
        h.Add(at_seconds(i), i);
        h.SetRow(0, i * 2.0);
    }
    EXPECT_EQ(h.GetLength(), 11u);
    h.Add(at_seconds(11), DBL_MAX);  // no value: stored, but min and max stay
    EXPECT_EQ(h.GetLength(), 11u);
    EXPECT_DOUBLE_EQ(h.GetSeconds(0), 1.0);
    EXPECT_DOUBLE_EQ(h.GetMinimum(), 1.0);
    EXPECT_DOUBLE_EQ(h.GetMaximum(), 10.0);
    EXPECT_DOUBLE_EQ(h.FirstValue(0), 2.0);
    EXPECT_EQ(h.RowRange(0), std::make_pair(2.0, 20.0));

    ValueHistory one;
    one.Init(1, 4, 2, at_seconds(0));
    for (int i = 0; i < 6; ++i) one.Add(at_seconds(i), 1.0);
    EXPECT_LE(one.GetLength(), 4u);
    ValueHistory empty;
    empty.Init(1, 4, 2, at_seconds(0));
    empty.Add(at_seconds(1), 1.0);
    EXPECT_EQ(empty.RowRange(1), std::make_pair(0.0, 0.7));
    EXPECT_EQ(empty.FirstValueOrZero(1), 0.0);
    ValueHistory none;
    none.Init(1, 4, 0);
    none.Add(at_seconds(1), 1.0);  // rows 0: takes nothing
    EXPECT_EQ(none.GetLength(), 0u);
}

TEST(ValueHistory, DisplayWindowAdvancesInThirds) {
    ValueHistory h;
    h.Init(1, 300, 1, at_seconds(0));
    for (int i = 0; i <= 200; i += 10) h.Add(at_seconds(i), 1.0);
    FILETIME from{}, to{};
    double fromS = 0, toS = 0;
    const std::int64_t span = 60LL * 10000000;
    h.DisplayWindow(span, from, to, fromS, toS);
    EXPECT_DOUBLE_EQ(toS, 200.0);
    EXPECT_DOUBLE_EQ(fromS, 140.0);
    EXPECT_DOUBLE_EQ(h.GetSeconds(0), 140.0);
    h.Add(at_seconds(205), 1.0);
    h.DisplayWindow(span, from, to, fromS, toS);
    EXPECT_DOUBLE_EQ(toS, 220.0);
    h.DisplayWindow(1, from, to, fromS, toS);  // a tiny span still ends
    h.Mark(at_seconds(205));
    h.EnableMarks();
}

TEST(TimeLatch, FirstSetterWins) {
    TimeLatch latch;
    latch.SetOnce(at_seconds(5));
    latch.SetOnce(at_seconds(9));
    EXPECT_EQ(host::filetime_to_u64(latch.Get()), host::filetime_to_u64(at_seconds(5)));
    latch.Clear();
    latch.SetOnce(at_seconds(9));
    EXPECT_EQ(host::filetime_to_u64(latch.Get()), host::filetime_to_u64(at_seconds(9)));
}

}  // namespace
}  // namespace k2210
