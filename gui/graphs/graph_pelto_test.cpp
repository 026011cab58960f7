#include "gui/graphs/graph_pelto.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/pelto_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/mem_bitmap.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/source_dir.h"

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
        k2210::RecordHeader& h = buffer->GetHeader();
        h.Set<std::int32_t>(k2210::RecordHeader::kElapsed, 3);
        h.Set<std::int32_t>(k2210::RecordHeader::kAlarmLevel, 3);
        h.Set<float>(k2210::RecordHeader::kCrossedLimit, 2.8f);
        h.bytes[k2210::RecordHeader::kChannelCode] = 2;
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

TEST_F(GraphPeltoTest, LevelBytesLightTheirBarsBesideTheirValues) {
    EXPECT_EQ(CGraphPelto::BarLevel(255), 20);
    EXPECT_EQ(CGraphPelto::BarLevel(1), 1);
    EXPECT_EQ(CGraphPelto::BarLevel(0), 0);
    EXPECT_EQ(CGraphPelto::BarLevel(128), 11);
    Result({255, 1, 0, 128, 13, 254}, {1, 1, 1, 1});
    CGraphPelto g;
    EXPECT_FALSE(g.HasProperties());
    Show(g);
    // In the order of the level bytes: machine, bearing, then the corners.
    EXPECT_EQ(g.Levels(), (std::array<int, 6>{20, 1, 0, 11, 2, 20}));
    EXPECT_TRUE(Has(g, L"% Distribution"));
    // The machine's bars carry the velocity (in mm/s by default), the bearing's the
    // acceleration, a dash for its value of 0.
    EXPECT_EQ(g.ValueTextA(), CString(L"2.5") + g.View().UnitText2());
    EXPECT_NE(g.View().UnitText2().Find(L"mm/s"), -1);
    EXPECT_EQ(g.ValueTextB(), CString(L"-") + g.View().UnitText1());
    EXPECT_TRUE(Has(g, g.ValueTextA().GetString()));
    // The zone icon of the header: class, limit and the zone letter.
    EXPECT_TRUE(Has(g, L"C"));
    EXPECT_TRUE(Has(g, L"ISO 20816"));
    EXPECT_FALSE(g.View().ClassText().IsEmpty());
    EXPECT_TRUE(Has(g, g.View().ClassText().GetString()));
    EXPECT_TRUE(Has(g, g.View().LimitText().GetString()));
    EXPECT_NE(g.View().LimitText().Find(L"2.8"), -1);
    // The header bars and the zone icon share the header row; the corners lie below it.
    EXPECT_EQ(g.BarRect(CGraphPelto::HeaderA).top, g.ZoneIcon(false).OuterRect().top);
    EXPECT_GE(g.BarRect(CGraphPelto::CornerTopLeft).top, g.ZoneIcon(false).OuterRect().bottom);
}

// Without a machine class there is no ISO zone: the icon names neither the standard nor a
// class "not used".
TEST_F(GraphPeltoTest, WithoutAMachineClassTheZoneIconStaysEmpty) {
    Result({10, 10, 10, 10, 10, 10}, {1, 1, 1, 1});
    k2210::RecordHeader& h = buffer->GetHeader();
    h.Set<std::int32_t>(k2210::RecordHeader::kAlarmLevel, 0);
    h.Set<float>(k2210::RecordHeader::kCrossedLimit, 0.0f);
    h.bytes[k2210::RecordHeader::kChannelCode] = 0;
    buffer->MarkNewRecord();
    CGraphPelto g;
    Show(g);
    EXPECT_TRUE(g.View().ClassText().IsEmpty());
    EXPECT_FALSE(Has(g, L"ISO 20816"));
    EXPECT_FALSE(Has(g, L"not used"));
}

TEST_F(GraphPeltoTest, UnitsTypeImperialShowsTheVelocityInInchesPerSecond) {
    Result({10, 10, 10, 10, 10, 10}, {1, 1, 1, 1});
    instrument_globals().unitsType = 1;
    CGraphPelto g;
    Show(g);
    EXPECT_NEAR(g.View().Factor2(), 1.0 / 25.4, 1e-9);
    EXPECT_EQ(g.ValueTextA().Left(4), CString(L"0.09"));
    instrument_globals().unitsType = 0;
}

TEST_F(GraphPeltoTest, ShippedIconsGiveTheCornersTwoIconRows) {
    PeltoIconStore icons(host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp");
    Result({100, 100, 100, 100, 100, 100}, {1, 2, 3, 4});
    CGraphPelto g(&icons);
    Show(g);
    ASSERT_NE(g.BarDisplay(CGraphPelto::CornerTopLeft).Icon(), nullptr);
    EXPECT_EQ(g.BarDisplay(CGraphPelto::HeaderA).Icon(), icons.MachineIcon());
    EXPECT_EQ(g.BarDisplay(CGraphPelto::CornerBottomLeft).Icon(), icons.LoosenessIcon());
    EXPECT_EQ(g.BarDisplay(CGraphPelto::CornerTopRight).Icon(), icons.MisalignmentIcon());
    EXPECT_EQ(g.ZoneIcon(false).Icon(), icons.IsoIcon());
    const int m = static_cast<int>(icons.MachineIcon()->GetSize().cy);
    EXPECT_EQ(g.BarRect(CGraphPelto::CornerTopLeft).Height(), 2 * m);
    // The pie takes the share chart's place, slices in the legend's colours.
    EXPECT_TRUE(g.ChartRect().PtInRect(g.Chart().Square().CenterPoint()));
    EXPECT_EQ(g.Chart().Angles().size(), 4u);
}

// On a low plot the stacked corner meters share its height: the upper one, its bars and icon,
// stay clear of the lower one.
TEST_F(GraphPeltoTest, OnALowPlotTheStackedCornerMetersStayApart) {
    PeltoIconStore icons(host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp");
    Result({100, 100, 100, 100, 100, 100}, {1, 2, 3, 4});
    CGraphPelto g(&icons);
    g.AttachBuffer(&host, buffer);
    for (int height : {500, 260, 200, 160}) {
        g.SetGraphNumber(0, CRect(0, 0, 1000, height));
        g.Refresh();
        for (auto [upper, lower] : {std::pair{CGraphPelto::CornerTopLeft, CGraphPelto::CornerBottomLeft},
                                    std::pair{CGraphPelto::CornerTopRight, CGraphPelto::CornerBottomRight}}) {
            const CRect a = g.BarRect(upper), b = g.BarRect(lower);
            EXPECT_LT(a.bottom, b.top) << height;
            for (int i : {upper, lower}) {
                const CRect box = g.BarRect(i), icon = g.BarDisplay(i).IconRect();
                EXPECT_GE(icon.top, box.top) << height;
                EXPECT_LE(icon.bottom, box.bottom) << height;
            }
        }
    }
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
