#include "gui/graphs/graph_pelto.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/pelto_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"

using host::ui::DrawRecord;

namespace {

class GraphPeltoTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    CWnd host;
    k2210::DataBufferHolder holder{k2210::make_definition(k2210::DataTypePelto)};
    k2210::DataBufferPeltoVal* buffer = nullptr;
    void SetUp() override {
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main, 1);
        buffer = dynamic_cast<k2210::DataBufferPeltoVal*>(holder.Get());
        ASSERT_NE(buffer, nullptr);
    }
    void Result(const std::array<std::uint8_t, 6>& levels, const std::array<double, 4>& q) {
        for (std::size_t i = 0; i < 6; ++i) buffer->GetBlock()[k2210::DataBufferPeltoVal::kLevels + i] = levels[i];
        buffer->SetBlockDouble(k2210::DataBufferPeltoVal::kShare1, q[0]);
        buffer->SetBlockDouble(k2210::DataBufferPeltoVal::kShare2, q[1]);
        buffer->SetBlockDouble(k2210::DataBufferPeltoVal::kShare3, q[2]);
        buffer->SetBlockDouble(k2210::DataBufferPeltoVal::kShare4, q[3]);
        buffer->SetBlockDouble(k2210::DataBufferPeltoVal::kVelocity, 2.5);
        buffer->SetBlockDouble(k2210::DataBufferPeltoVal::kAcceleration, 0.0);
        buffer->GetHeader().Set<std::int32_t>(k2210::RecordHeader::kElapsed, 3);
        buffer->MarkNewRecord();
    }
    void Show(CGraphPelto& g) {
        g.AttachBuffer(&host, buffer);
        g.SetGraphNumber(0, CRect(0, 0, 1000, 500));
        g.Refresh();
    }
    static bool Has(CGraph& g, const std::wstring& t) {
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text && r.text == t) return true;
        return false;
    }
};

TEST_F(GraphPeltoTest, LevelBytesLightTheirBars) {
    EXPECT_EQ(CGraphPelto::BarLevel(255), 20);
    EXPECT_EQ(CGraphPelto::BarLevel(1), 1);
    EXPECT_EQ(CGraphPelto::BarLevel(0), 0);
    EXPECT_EQ(CGraphPelto::BarLevel(128), 11);
    Result({255, 1, 0, 128, 13, 254}, {1, 1, 1, 1});
    CGraphPelto g;
    EXPECT_FALSE(g.HasProperties());
    Show(g);
    EXPECT_EQ(g.Levels(), (std::array<int, 6>{20, 1, 0, 11, 2, 20}));
    EXPECT_TRUE(Has(g, L"% Distribution"));
    // A value of 0 reads as a dash with its unit.
    EXPECT_EQ(g.ValueTextA().Left(1), CString(L"-"));
    EXPECT_NE(g.ValueTextB().Left(1), CString(L"-"));
}

TEST_F(GraphPeltoTest, SharesGoToTheChartInItsOrderAndNeverBelowZero) {
    struct Case {
        std::array<double, 4> q;
        std::array<double, 4> chart;  // p1, p3, p4, p2
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, {10, 30, 40, 20}},
        {{50, 40, 30, -20}, {50, 30, 0, 40}},  // the first three pass the total: p4 = 0
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, -5, 0}, {0, 0, 0, 0}},          // no positive total
        {{NAN, 1, 1, 1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Result({0, 0, 0, 0, 0, 0}, c.q);
        CGraphPelto g;
        Show(g);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(g.ChartShares()[i], c.chart[i], 1e-9) << c.q[0] << " " << i;
    }
}

TEST_F(GraphPeltoTest, UnframedDrawsTheDashboardBeforeTheFirstResult) {
    CGraphPelto g;
    g.showFrame = false;
    Show(g);
    EXPECT_TRUE(g.HasData());
    EXPECT_EQ(g.Levels(), (std::array<int, 6>{}));
    EXPECT_EQ(g.ValueTextA().Left(1), CString(L"-"));
    EXPECT_TRUE(Has(g, L"% Distribution"));
    // The legend squares sit beside the corner bars, the chart between them.
    EXPECT_GT(g.LegendRect(0).left, g.BarRect(2).right);
    EXPECT_LT(g.LegendRect(3).right, g.BarRect(4).left);
    EXPECT_GE(g.ChartRect().left, g.LegendRect(0).right);
}

}  // namespace
