// The element records of the online script: relay definitions, loop outputs,
// the byte table and measurement conditions.
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "core/records/record_test_util.h"
#include "core/script/loop_output_record.h"
#include "core/script/meas_condition.h"
#include "core/script/reference_info.h"
#include "core/script/script_byte_table.h"
#include "host/codepage.h"

namespace k2210 {
namespace {

using namespace record_testing;

TEST(ScriptRecords, StoredSizes) {
    ReferenceInfo ref;
    EXPECT_EQ(to_bytes(ref).size(), 29u);
    ref.name = L"Relay";
    EXPECT_EQ(to_bytes(ref).size(), 39u);
    EXPECT_EQ(ref.GetStoredSize(), 39u);
    LoopOutputRecord loop;
    EXPECT_EQ(to_bytes(loop).size(), 65u);
    loop.name = L"ab";
    EXPECT_EQ(loop.GetStoredSize(), 69u);
    ScriptByteTable table;
    EXPECT_EQ(to_bytes(table).size(), 223u);
    MeasCondition cond;
    EXPECT_EQ(to_bytes(cond).size(), 28u);
    ConditionCell cell;
    EXPECT_EQ(cell.GetStoredSize(), 32u + cell.cell.GetStoredSize());
    EXPECT_EQ(to_bytes(cell).size(), cell.GetStoredSize());
}

TEST(ScriptRecords, RoundTripsKeepEveryField) {
    ReferenceInfo ref;
    ref.relayIndex = 3;
    ref.alarmDelay = -2;
    ref.dealarmDelay = 5;
    ref.hold = 1;
    ref.anyMode = 0;
    ref.alarmLevel = 7;
    ref.name = L"R\u00e9lais \U0001F600";
    ReferenceInfo r2;
    ASSERT_TRUE(from_bytes(to_bytes(ref), r2));
    EXPECT_EQ(r2, ref);

    LoopOutputRecord loop;
    loop.enabled = 1;
    loop.outputChannel = 2;
    loop.measurementId = 77;
    loop.valueAt20mA = std::nan("");
    loop.faultCurrentB = 22.0;
    loop.name = L"Loop";
    LoopOutputRecord l2;
    ASSERT_TRUE(from_bytes(to_bytes(loop), l2));
    EXPECT_EQ(l2, loop);  // NaN equals NaN
    l2.valueAt4mA = -0.0;
    EXPECT_EQ(l2, loop);  // -0.0 equals 0.0
    l2.name = L"Loop2";
    EXPECT_NE(l2, loop);

    ConditionCell cc;
    cc.condition.name = L"max";
    cc.condition.type = ConditionType::Between;
    cc.condition.low = 1.0;
    cc.condition.high = 3.0;
    cc.cell.id = 12;
    ConditionCell c2;
    ASSERT_TRUE(from_bytes(to_bytes(cc), c2));
    EXPECT_EQ(c2, cc);
    c2.condition.high = 4.0;
    EXPECT_NE(c2, cc);
}

TEST(ScriptRecords, ShortBlocksKeepTheDefaults) {
    LoopOutputRecord loop;
    loop.valueAt4mA = 9.0;
    loop.name = L"x";
    loop.enabled = 1;
    loop.measurementId = 5;
    LoopOutputRecord back;
    ASSERT_TRUE(from_bytes(cut_block(to_bytes(loop), 13), back));  // ends after measurementId
    EXPECT_EQ(back.enabled, 1);
    EXPECT_EQ(back.measurementId, 5);
    EXPECT_EQ(back.valueAt4mA, 0.0);
    EXPECT_EQ(back.valueAt20mA, 32.0);
    EXPECT_EQ(back.currentBelow, 4.0);
    EXPECT_EQ(back.currentAbove, 20.0);
    EXPECT_EQ(back.faultCurrentA, 3.5);
    EXPECT_EQ(back.faultCurrentB, 24.0);
    EXPECT_TRUE(back.name.empty());

    ReferenceInfo ref;
    ref.relayIndex = 4;
    ref.anyMode = 0;
    ReferenceInfo rb;
    ASSERT_TRUE(from_bytes(cut_block(to_bytes(ref), 8), rb));
    EXPECT_EQ(rb.relayIndex, 4);
    EXPECT_EQ(rb.anyMode, 1);
    EXPECT_EQ(rb.alarmLevel, 1);

    // A field that starts inside the block but is cut by the data.
    Bytes cut = to_bytes(loop);
    cut.resize(20);
    EXPECT_FALSE(from_bytes(cut, back));

    ConditionCell cc;
    cc.condition.name = L"kept?";
    cc.condition.type = ConditionType::AtMost;
    const std::uint32_t cellEnd = 4 + cc.cell.GetStoredSize();
    ConditionCell cb;
    ASSERT_TRUE(from_bytes(cut_block(to_bytes(cc), cellEnd), cb));
    EXPECT_EQ(cb.condition, MeasCondition::Default());
    EXPECT_EQ(cb.cell, cc.cell);
}

TEST(ScriptRecords, ByteTableCountsAndEquality) {
    ScriptByteTable t;
    t.valueA = 5;
    t.table[0] = 1;
    t.table[199] = 2;
    t.count = 10;
    Bytes b = to_bytes(t);  // writes a copy: the copy's count became 200
    EXPECT_EQ(get_u32(b, 19), 200u);
    EXPECT_EQ(b[23 + 199], 2);
    StreamMem detached;
    EXPECT_FALSE(t.Write(detached));  // nothing attached: fails, but sets the count first
    EXPECT_EQ(t.count, 200u);

    // A block of 23 bytes stores no table byte: all 200 keep their default.
    ScriptByteTable shortTable;
    Bytes s = cut_block(b, 23);
    put_u32(s, 19, 7);
    ASSERT_TRUE(from_bytes(s, shortTable));
    EXPECT_EQ(shortTable.valueA, 5);
    EXPECT_EQ(shortTable.count, 7u);
    EXPECT_EQ(shortTable.table[0], 0);
    EXPECT_EQ(get_u32(to_bytes(shortTable), 19), 200u);

    // A longer block is read to its 200th table byte and skipped to its end.
    Bytes longer = b;
    longer.insert(longer.end(), {9, 9, 9});
    put_u32(longer, 0, 226);
    longer.push_back(0x42);
    StreamMem m;
    m.AttachVector(&longer);
    ScriptByteTable l;
    ASSERT_TRUE(l.Read(m));
    EXPECT_EQ(m.GetPosition(), 226);

    ScriptByteTable a, c;
    a.count = c.count = 10;
    c.table[10] = 9;
    c.table[199] = 9;
    EXPECT_EQ(a, c);
    c.table[9] = 1;
    EXPECT_NE(a, c);
    a.count = 4000;  // never more than the 200 bytes held
    c = a;
    c.table[199] = 3;
    EXPECT_NE(a, c);
}

TEST(MeasCondition, CheckValueByType) {
    const double nan = std::nan("");
    const double fmax = static_cast<double>(FLT_MAX);
    MeasCondition none;
    for (double v : {0.0, fmax, DBL_MAX, nan}) EXPECT_TRUE(none.CheckValue(v));

    MeasCondition atMost;
    atMost.type = ConditionType::AtMost;
    atMost.low = 5.0;
    EXPECT_TRUE(atMost.CheckValue(5.0));
    EXPECT_TRUE(atMost.CheckValue(-3.0));
    for (double v : {5.1, DBL_MAX, fmax, nan}) EXPECT_FALSE(atMost.CheckValue(v)) << v;

    MeasCondition atLeast;
    atLeast.type = ConditionType::AtLeast;
    atLeast.low = 5.0;
    EXPECT_TRUE(atLeast.CheckValue(5.0));
    EXPECT_FALSE(atLeast.CheckValue(4.9));
    EXPECT_FALSE(atLeast.CheckValue(fmax));

    MeasCondition between;
    between.type = ConditionType::Between;
    between.low = 1.0;
    between.high = 1.0;
    EXPECT_TRUE(between.CheckValue(1.0));
    EXPECT_FALSE(between.CheckValue(1.0000001));
    between.low = 2.0;
    EXPECT_FALSE(between.CheckValue(1.0));
    EXPECT_FALSE(between.CheckValue(2.0));
    between.high = DBL_MAX;  // the default upper bound: everything from low up, but not the marker
    EXPECT_TRUE(between.CheckValue(1e300));
    EXPECT_FALSE(between.CheckValue(DBL_MAX));
    EXPECT_FALSE(between.CheckValue(nan));

    MeasCondition three;
    three.type = static_cast<ConditionType>(3);
    for (double v : {0.0, 1.0, nan}) EXPECT_FALSE(three.CheckValue(v));
}

TEST(MeasCondition, CheckBinaryByType) {
    MeasCondition c;
    int accepted = 0;
    for (int b = 0; b < 256; ++b) accepted += c.CheckBinary(static_cast<std::uint8_t>(b));
    EXPECT_EQ(accepted, 256);
    struct Case {
        ConditionType type;
        double low, high;
        int first, last;  // the accepted range, first > last: none
    } cases[] = {{ConditionType::AtMost, 0, 0, 0, 0},
                 {ConditionType::AtLeast, 0, 0, 1, 255},
                 {ConditionType::Between, 1.0, 3.0, 1, 3},
                 {static_cast<ConditionType>(3), 0, 255, 1, 0}};
    for (const Case& k : cases) {
        c.type = k.type;
        c.low = k.low;
        c.high = k.high;
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(c.CheckBinary(static_cast<std::uint8_t>(b)), b >= k.first && b <= k.last)
                << static_cast<int>(k.type) << " " << b;
    }
}

TEST(MeasCondition, DefaultCellAndSingleValueTypes) {
    const ConditionCell& d = ConditionCell::Default();
    EXPECT_EQ(d.cell.GetKind(), Measurement);
    EXPECT_EQ(d.cell.nameCodePage, GetACP());
    EXPECT_EQ(d.cell.payload.measurement.valid, 1);
    EXPECT_EQ(d.cell.payload.measurement.definition.type, 1);
    EXPECT_EQ(ConditionCell().cell, d.cell);
    int count = 0;
    for (int t = -1; t < 60; ++t) count += is_single_value_type(t);
    EXPECT_EQ(count, 9);
    for (int t : {1, 6, 10, 12, 15, 17, 18, 33, 53}) EXPECT_TRUE(is_single_value_type(t));
}


}  // namespace
}  // namespace k2210
