#include "gui/graphs/graph_rec_actual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/buffers/recording_buffer.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

using host::ui::DrawRecord;

namespace {

std::wstring numbered(const CString& t, int n) { return std::wstring(t.GetString()) + std::to_wstring(n); }

class GraphRecActualTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    k2210::DataBufferRecord buffer;

    std::vector<std::wstring> Texts(CGraphRecActual& g) {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text) out.push_back(r.text);
        return out;
    }
    bool Has(CGraphRecActual& g, const std::wstring& t) {
        for (const auto& s : Texts(g))
            if (s == t) return true;
        return false;
    }
    void Redraw(CGraphRecActual& g) {
        g.BackBuffer().target()->clear_records();
        g.Redraw();
    }
    // Four live AC inputs with a sine block of amplitude 1.2, 2.4, ...
    void FillAc() {
        for (int c = 0; c < 4; ++c) {
            auto& a = buffer.ac[static_cast<std::size_t>(c)];
            a.used = 1;
            a.samples.resize(256);
            for (int i = 0; i < 256; ++i) a.samples[static_cast<std::size_t>(i)] = 1.2 * (c + 1) * std::sin(i * 0.1);
            a.minimum = -1.2 * (c + 1);
            a.maximum = 1.2 * (c + 1);
        }
    }
};

TEST_F(GraphRecActualTest, WithoutDataEveryBandSaysSo) {
    CGraphRecActual g(&buffer, &canvas.main, CRect(0, 0, 1000, 700), 1, 4, 4);
    Redraw(g);
    int noData = 0;
    for (const auto& t : Texts(g)) noData += t == L"No Data" ? 1 : 0;
    EXPECT_EQ(noData, 6);  // header, DC band, four strips
    EXPECT_TRUE(Has(g, numbered(k2210::menu_sensors_texts().Ac, 4)));
    EXPECT_TRUE(Has(g, L"Speed"));
}

TEST_F(GraphRecActualTest, DcCellsShowScaledValuesOffAndDashes) {
    FillAc();
    buffer.MarkNewRecord();
    // 1: (7 - 1) / 2 = 3; 2: in overload; 3: sensitivity 0; 4: not recorded.
    buffer.dc[0] = {};
    buffer.dc[0].used = 1;
    buffer.dc[0].channel = 0;
    buffer.dc[0].value = 7.0;
    buffer.dc[0].settings[0] = 1.0;
    buffer.dc[0].settings[1] = 2.0;
    buffer.dc[1].used = 1;
    buffer.dc[1].channel = 1;
    buffer.dc[1].settings[1] = 1.0;
    buffer.dc[1].flag = 1;
    buffer.dc[2].used = 1;
    buffer.dc[2].channel = 2;
    buffer.dc[2].value = 3.0;
    buffer.dc[2].settings[1] = 0.0;
    CGraphRecActual g(&buffer, &canvas.main, CRect(0, 0, 1000, 700), 1, 4, 4);
    Redraw(g);
    EXPECT_EQ(std::wstring(g.DcCell(0).lines[0].text.GetString()), numbered(k2210::menu_sensors_texts().Dc, 1));
    EXPECT_EQ(g.DcCell(0).lines[1].text, format_status_value(3.0));
    EXPECT_EQ(g.DcCell(1).lines[1].text, CString(L"-"));
    EXPECT_EQ(g.DcCell(2).lines[1].text, CString(L"-"));
    EXPECT_EQ(g.DcCell(3).lines[1].text, CString(L"off"));
    EXPECT_TRUE(g.DcCell(3).lines[2].text.IsEmpty());
    EXPECT_TRUE(Has(g, L"overload 2"));
    // Both overloaded inputs are listed.
    buffer.dc[3].used = 1;
    buffer.dc[3].channel = 3;
    buffer.dc[3].flag = 1;
    Redraw(g);
    EXPECT_TRUE(Has(g, L"overload 2 4"));
    // Cells side by side, (cx - 3) / m wide.
    EXPECT_EQ(g.DcCell(1).lines[0].rect.left - g.DcCell(0).lines[0].rect.left, (1000 - 3) / 4);
}

TEST_F(GraphRecActualTest, AcStripsGetASymmetricRangeAndStripsPastFourAreOff) {
    FillAc();
    auto& quiet = buffer.ac[1];
    std::fill(quiet.samples.begin(), quiet.samples.end(), 0.0);
    quiet.minimum = quiet.maximum = 0.0;
    buffer.ac[2].SetFlags(0, 1);  // ICP error
    buffer.ac[3].SetFlags(1, 0);  // overload
    buffer.MarkNewRecord();
    CGraphRecActual g(&buffer, &canvas.main, CRect(0, 0, 1000, 700), 1, 5, 0);
    Redraw(g);
    // 1.2 reads as +-1.5, 2.4 as +-2.5; the silent input as +-1.
    EXPECT_DOUBLE_EQ(g.AcWindow(0).yAxis.GetVisibleMax(), 1.5);
    EXPECT_DOUBLE_EQ(g.AcWindow(1).yAxis.GetVisibleMax(), 1.0);
    for (int i = 0; i < 4; ++i) {
        const GraphAxis& y = g.AcWindow(i).yAxis;
        EXPECT_LT(y.GetVisibleMin(), 0.0) << i;
        EXPECT_DOUBLE_EQ(y.GetVisibleMin(), -y.GetVisibleMax()) << i;
        if (i != 1) {
            EXPECT_GE(y.GetVisibleMax(), 1.2 * (i + 1)) << i;
        }
    }
    EXPECT_EQ(std::wstring(g.AcCaption(4).GetString()), numbered(k2210::menu_sensors_texts().Ac, 5));
    EXPECT_EQ(std::wstring(g.AcCaption(0).GetString()).rfind(numbered(k2210::menu_sensors_texts().Ac, 1) + L" (", 0), 0u);
    EXPECT_TRUE(Has(g, L"ICP error"));
    EXPECT_TRUE(Has(g, L"overload"));
    EXPECT_TRUE(Has(g, L"off"));  // the fifth strip and the missing speed
    // Every frame keeps a pixel of the window clear on each side: the last strip's bottom edge on
    // the window's last row (699) read as no edge at all.
    EXPECT_EQ(g.AcWindow(4).captionRect.bottom, 698);
    int lowest = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        if (r.kind != DrawRecord::Line) continue;
        for (const POINT& p : r.points) {
            EXPECT_GE(p.x, 1);
            EXPECT_LE(p.x, 998);
            EXPECT_LE(p.y, 698);
            lowest = std::max<int>(lowest, p.y);
        }
    }
    EXPECT_EQ(lowest, 698) << "the last strip's bottom edge";
}

TEST_F(GraphRecActualTest, TheHeaderShowsTheSpeedAndTheHighSpeedNotice) {
    FillAc();
    buffer.tacho.used = 1;
    buffer.tacho.value = 25.0;
    buffer.speedFlag = 1;
    buffer.MarkNewRecord();
    CGraphRecActual g(&buffer, &canvas.main, CRect(0, 0, 1000, 700), 1, 4, 4);
    Redraw(g);
    EXPECT_EQ(g.SpeedLines().lines[0].text, CString(L"25"));
    EXPECT_TRUE(Has(g, L"High speed"));
}

}  // namespace

namespace {

// The captions ("Speed", "DC", "AC1 (..)") and the DC cells' lines keep off the panels' frame
// lines and the window's top: the captions' descenders stood on their panel's top edge, the
// DC cell's unit on its bottom edge and "Speed" on the screen's top.
TEST_F(GraphRecActualTest, CaptionsAndCellsKeepOffTheFrames) {
    FillAc();
    buffer.dc[0].used = 1;
    buffer.dc[0].value = 41.2;
    buffer.MarkNewRecord();
    CGraphRecActual g(&buffer, &canvas.main, CRect(0, 0, 1000, 700), 1, 4, 4);
    Redraw(g);
    const auto all = g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
    int texts = 0;
    for (const DrawRecord& t : all) {
        if (t.kind != DrawRecord::Text || t.text.empty()) continue;
        ++texts;
        EXPECT_GE(t.rect.top, 1) << host::to_utf8(t.text);
        for (const DrawRecord& l : all) {
            if (l.kind != DrawRecord::Line || l.points.size() != 2 || l.points[0].y != l.points[1].y) continue;
            const int y = l.points[0].y;
            const int x0 = std::min(l.points[0].x, l.points[1].x), x1 = std::max(l.points[0].x, l.points[1].x);
            const bool across = x0 < t.rect.right && x1 > t.rect.left;
            EXPECT_FALSE(across && y >= t.rect.top && y < t.rect.bottom + 1)
                << host::to_utf8(t.text) << " on the line at " << y;
        }
    }
    EXPECT_GT(texts, 8);
}

}  // namespace
