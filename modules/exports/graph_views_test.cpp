#include "modules/exports/graph_views.h"

#include <gtest/gtest.h>

#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"

using namespace k2210;

namespace {

std::unique_ptr<DataBuffer> orders_buffer(bool halfOrder) {
    DataCellTypeParam definition = make_definition(9);
    if (OrdersParam* orders = definition.GetOrders()) orders->halfOrder = halfOrder ? 1 : 0;
    CellRecord node = result_record_testing::cell(1, definition);
    auto buffer = create_cell_buffer(&node, nullptr);
    buffer->GetHeader().SetValueCount(4);
    buffer->Resize(4);
    return buffer;
}

}  // namespace

TEST(BufferGraphViews, OrdersAbscissaMarksTheHalfOrderByTheDefinition) {
    BufferGraphViews views;
    AxisNotes notes;
    auto plain = orders_buffer(false);
    ASSERT_TRUE(views.GetAxisNotes(*plain, notes));
    ASSERT_EQ(notes.Count(), 11);
    EXPECT_EQ(notes.shown[0], 0) << "no half order";
    EXPECT_EQ(notes.shown[1], 1);
    EXPECT_EQ(notes.texts[1], L"1");
    EXPECT_EQ(notes.texts[10], L"10");
    EXPECT_EQ(notes.name, L"n");
    EXPECT_EQ(notes.unit, L"");
    if (make_definition(9).GetOrders() == nullptr) GTEST_SKIP() << "this type keeps the default orders";
    auto half = orders_buffer(true);
    ASSERT_TRUE(views.GetAxisNotes(*half, notes));
    EXPECT_EQ(notes.shown[0], 1);
    EXPECT_EQ(notes.texts[0], L"1/2");
}
