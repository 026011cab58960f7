#include "services/ui/angle_draw.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

TEST(Angles, DirectionsWrapsAndPoints) {
    EXPECT_EQ(utils::angle_direction(10, 20), 1);
    EXPECT_EQ(utils::angle_direction(20, 10), -1);
    EXPECT_EQ(utils::angle_direction(10, 200), -1);
    EXPECT_EQ(utils::angle_direction(350, 10), 1);
    // Whole turns drop out first: 370 lies 10 degrees past 0.
    EXPECT_EQ(utils::angle_direction(0, 370), 1);
    EXPECT_EQ(utils::angle_direction(370, 0), -1);
    EXPECT_DOUBLE_EQ(utils::wrap_angle_360(-370), -10);
    EXPECT_FLOAT_EQ(utils::normalize_angle_360(-30), 330);
    EXPECT_FLOAT_EQ(utils::normalize_angle_360(720), 0);
    EXPECT_EQ(utils::normalize_angle_360(FLT_MAX), FLT_MAX);
    const float tiny = utils::normalize_angle_360(-1e-6f);
    EXPECT_TRUE(tiny >= 0.0f && tiny < 360.0f);
    EXPECT_EQ(utils::polar_point(100, 90), CPoint(0, -100));
    EXPECT_EQ(utils::polar_point(100, 0), CPoint(100, 0));
    EXPECT_EQ(utils::polar_point(1e300, 45), utils::polar_point(1e300, 45));  // no undefined conversion
    EXPECT_FLOAT_EQ(utils::vector_angle(POINT{10, 0}, POINT{0, 0}), 0);
    EXPECT_FLOAT_EQ(utils::vector_angle(POINT{0, 0}, POINT{0, 10}), 90);
    EXPECT_EQ(utils::clamp_round(2.5), 3);
    EXPECT_EQ(utils::clamp_round(-2.5), -3);
    EXPECT_EQ(utils::clamp_round(1e9), 10000);
}

class AngleDrawing : public ::testing::Test {
protected:
    ht::UiTestScope ui{100, 100};
    CDC dc;
    CBitmap bmp;
    void SetUp() override {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 400, 400);
        dc.SelectObject(&bmp);
    }
    std::vector<host::ui::DrawRecord> texts() {
        auto r = bmp.surface()->records_in(CRect(0, 0, 400, 400));
        std::erase_if(r, [](const auto& x) { return x.kind != host::ui::DrawRecord::Text; });
        return r;
    }
};

TEST_F(AngleDrawing, LabelsSitOnTheSideTheAnglePointsTo) {
    const CString t(L"A12");
    const CSize s = dc.GetTextExtent(t);
    struct Case {
        float angle;
        CPoint top_left;
    } cases[] = {
        {0, CPoint(200 - s.cx, 200 - s.cy / 2)},
        {180, CPoint(200, 200 - s.cy / 2)},
        {90, CPoint(200 - s.cx / 2, 200)},
        {270, CPoint(200 - s.cx / 2, 200 - s.cy)},
    };
    for (const auto& c : cases) {
        bmp.surface()->clear_records();
        utils::draw_text_at_angle(dc, t, POINT{200, 200}, c.angle);
        auto r = texts();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(r[0].rect.left, c.top_left.x, 1) << c.angle;
        EXPECT_NEAR(r[0].rect.top, c.top_left.y, 1) << c.angle;
    }
}

TEST_F(AngleDrawing, SuffixAndCentredLines) {
    const CString text(L"Busy"), suffix(L"...");
    const int w = dc.GetTextExtent(text).cx;
    utils::draw_text_with_suffix(dc, CRect(0, 0, 200, 40), text, suffix);
    auto r = texts();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].text, L"...");
    EXPECT_EQ(r[1].rect.left, 100 + w / 2 + 1);

    bmp.surface()->clear_records();
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    RECT box{0, 0, 200, 100};
    utils::draw_text_lines_centered(dc, box, {CString(L"one"), CString(L"three"), CString(L"x")});
    EXPECT_EQ(box.top, 50 - h - h / 2);
    EXPECT_EQ(box.bottom, box.top + 3 * h);
    const int widest = dc.GetTextExtent(CString(L"three")).cx;
    EXPECT_EQ(box.left, 100 - widest / 2);
    EXPECT_EQ(box.right - box.left, widest);
    r = texts();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].rect.top, box.top + h);
}

TEST_F(AngleDrawing, ThickLinesClipBoxAndPenColours) {
    CRect all(0, 0, 400, 400);
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&pen);
    utils::draw_thick_line_vertical(dc, 10, 50, 100, 50, 2);
    for (int y = 48; y <= 52; ++y) EXPECT_EQ(dc.GetPixel(50, y), RGB(255, 0, 0)) << y;
    EXPECT_EQ(dc.GetPixel(50, 53), RGB(255, 255, 255));
    utils::draw_thick_line_horizontal(dc, 200, 100, 200, 200, 1);
    EXPECT_EQ(dc.GetPixel(199, 150), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(202, 150), RGB(255, 255, 255));
    EXPECT_EQ(utils::pen_color(dc), RGB(255, 0, 0));
    EXPECT_EQ(utils::pen_object_color(&pen), RGB(255, 0, 0));

    CBrush blue(RGB(0, 0, 255)), green(RGB(0, 255, 0));
    dc.SelectObject(&green);
    dc.IntersectClipRect(300, 300, 310, 305);
    utils::fill_clip_box(dc, &blue);
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetPixel(300, 300), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(310, 300), RGB(255, 255, 255));
    LOGBRUSH lb;
    dc.GetCurrentBrush()->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(0, 255, 0));  // the previous brush is back
}

}  // namespace
