#include "gui/graphs/graph_binary.h"

#include <gtest/gtest.h>

#include "core/buffers/binary_buffer.h"
#include "core/buffers/buffer_factory.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"

using host::ui::DrawRecord;

namespace {

class GraphBinaryTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    CWnd host;
    void SetUp() override {
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main, 1);
    }
    static bool Has(CGraph& g, const std::wstring& t) {
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text && r.text == t) return true;
        return false;
    }
};

TEST_F(GraphBinaryTest, ShowsZeroForAClearStateAndOneForAnySetByte) {
    k2210::DataBufferHolder holder(k2210::make_definition(k2210::DataTypeBinary));
    auto* b = dynamic_cast<k2210::DataBufferBinary*>(holder.Get());
    ASSERT_NE(b, nullptr);
    CGraphBinary g;
    EXPECT_FALSE(g.HasProperties());
    g.AttachBuffer(&host, b);
    g.SetGraphNumber(0, CRect(0, 0, 800, 300));
    for (std::uint8_t state : {0, 1, 0, 7, 255}) {
        b->SetState(state);
        b->MarkNewRecord();
        g.BackBuffer().target()->clear_records();
        g.Refresh();
        const wchar_t* text = state != 0 ? L"1" : L"0";
        EXPECT_EQ(g.Readout2Text(), CString(text)) << int(state);
        EXPECT_TRUE(Has(g, text)) << int(state);
        // Neither a cursor nor a zoom.
        EXPECT_FALSE(g.CanPickCursor());
        EXPECT_FALSE(g.CanZoomX());
    }
}

}  // namespace
