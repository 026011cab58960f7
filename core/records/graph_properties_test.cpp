#include "core/records/graph_properties.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

TEST(GraphProperties, DefaultBlockIs212BytesAndReadsBackEqual) {
    GraphProperties gp;
    bool ok = false;
    Bytes b = to_bytes(gp, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(b.size(), 212u);
    EXPECT_EQ(get_u32(b, 0), 212u);
    EXPECT_EQ(get_u32(b, 208), 0u);  // no table positions
    GraphProperties back;
    back.frfView = 0;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, GraphProperties::Default());
}

TEST(GraphProperties, ChangedFieldsAndPositionsRoundTrip) {
    GraphProperties gp;
    gp.frfView = 6;
    gp.scaleValue = std::nan("");
    gp.periodLines[3] = 1;
    gp.orderVisible[10] = 0;
    gp.graphUnit = units::MmPerS;
    gp.lineStyle = 0;
    gp.tablePositions = {5, -7, 100};
    EXPECT_EQ(gp.GetStoredSize(), 224u);
    Bytes b = to_bytes(gp);
    ASSERT_EQ(b.size(), 224u);
    GraphProperties back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, gp);
    EXPECT_EQ(back.tablePositions, (std::vector<std::int32_t>{5, -7, 100}));
}

TEST(GraphProperties, BlockEndingAfterRangeDbKeepsLaterDefaults) {
    GraphProperties gp;
    gp.rangeDb = 60.0;
    gp.ordersTable = 1;
    gp.displayValueA = 5.0;
    gp.lineStyle = 1;
    gp.orderVisible[0] = 0;
    // length, byte, 5 ints, 2 doubles, 2 ints, byte, int, double = 62 bytes
    Bytes b = cut_block(to_bytes(gp), 62);
    GraphProperties back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.rangeDb, 60.0);
    EXPECT_EQ(back.ordersTable, 0);
    EXPECT_EQ(back.displayValueA, 120.0);
    EXPECT_EQ(back.lineStyle, 2);
    for (std::uint8_t v : back.orderVisible) EXPECT_EQ(v, 1);
}

TEST(GraphProperties, CutFieldAndOverlongPositionCountFail) {
    Bytes b = to_bytes(GraphProperties{});
    Bytes cut(b.begin(), b.begin() + 30);  // the file ends inside a field
    GraphProperties back;
    Ret err = NoError;
    EXPECT_FALSE(from_bytes(cut, back, &err));
    EXPECT_EQ(err, StructSizeError);

    put_u32(b, 208, 0x40000000u);  // announces a billion positions
    err = NoError;
    EXPECT_FALSE(from_bytes(b, back, &err));
    EXPECT_EQ(err, StructSizeError);
    EXPECT_TRUE(back.tablePositions.empty());
}

TEST(GraphProperties, EqualityIgnoresOnlyFlagB) {
    GraphProperties a, b;
    b.displayFlagB = 1;
    b.sizeWord = 7;
    EXPECT_EQ(a, b);
    b.orderVisible[4] = 0;
    EXPECT_NE(a, b);
    GraphProperties c;
    c.tablePositions = {1};
    EXPECT_NE(a, c);
}

TEST(GraphProperties, MoveTakesPositionsOver) {
    GraphProperties a;
    a.tablePositions = {1, 2};
    a.axisX = 2;
    GraphProperties b;
    b = std::move(a);
    EXPECT_EQ(b.tablePositions.size(), 2u);
    EXPECT_EQ(b.axisX, 2);
    EXPECT_TRUE(a.tablePositions.empty());
}

TEST(GraphProperties, Helpers) {
    GraphProperties gp;
    EXPECT_EQ(pick_code_default3(gp, 0), 3);
    EXPECT_EQ(pick_code_default3(gp, 2), 2);
    gp.detection = 1;
    EXPECT_EQ(pick_code_default3(gp, 2), 1);

    gp.fftOutput = 3;
    EXPECT_FALSE(gp.IsSpectrumOutput());
    gp.ResetDensityOutput();
    EXPECT_EQ(gp.fftOutput, 0);
    gp.fftOutput = 1;
    gp.ResetDensityOutput();
    EXPECT_EQ(gp.fftOutput, 1);

    gp.periodLines[0] = gp.periodLines[4] = 1;
    gp.HidePeriodLines();
    for (std::uint8_t v : gp.periodLines) EXPECT_EQ(v, 0);

    gp.spectrumCursorType = 2;
    gp.timeCursorType = 0;
    EXPECT_TRUE(gp.IsPairedSpectrumCursor());
    EXPECT_FALSE(gp.IsPairedTimeCursor());
}

TEST(GraphProperties, FrfUnitPair) {
    FrfUnitSource s{units::N, units::G, units::MmPerS, units::Um};
    const Unit a = units::V, b = units::Pa;
    for (int code : {0, 7, -1}) EXPECT_EQ(frf_unit_pair(code, a, b, s), std::make_pair(a, b)) << code;
    EXPECT_EQ(frf_unit_pair(1, a, b, s), std::make_pair(units::N, units::G));
    EXPECT_EQ(frf_unit_pair(3, a, b, s), std::make_pair(units::N, units::Um));
    EXPECT_EQ(frf_unit_pair(5, a, b, s), std::make_pair(units::MmPerS, units::N));
    EXPECT_EQ(frf_unit_pair(6, a, b, s), std::make_pair(units::Um, units::N));
}

}  // namespace
}  // namespace k2210
