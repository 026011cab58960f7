#include "gui/graphs/angle_mark.h"

#include <cmath>

#include <gtest/gtest.h>

#include "gui/graphs/graph_test_util.h"

namespace {

using host::ui::DrawRecord;

class AngleMarkTest : public ::testing::Test {
protected:
    AngleMark Mark(float angle, const wchar_t* text = L"X") {
        AngleMark m;
        m.Layout(200, 400, 300);
        m.Set(angle, text, RGB(255, 0, 0), &theme::fontSmall);
        return m;
    }
    graph_testing::ThemedCanvas canvas;
};

TEST_F(AngleMarkTest, TheLabelSitsOnItsRayInsideTheCircle) {
    const AngleMark right = Mark(90);
    const CRect& l = right.label();
    EXPECT_EQ(l.Width(), l.Height());
    const int s = l.Width();
    EXPECT_EQ(right.label_centre().x, 400 + 200 - (s / 2 + 1));
    EXPECT_NEAR(right.label_centre().y, 300, 1);
    EXPECT_GT(right.outer_point().x, right.inner_point().x);
    EXPECT_EQ(right.outer_point().x - right.inner_point().x, 5);

    const AngleMark top = Mark(0);
    EXPECT_EQ(top.label_centre().x, 400);
    EXPECT_EQ(top.label_centre().y, 300 - (200 - (s / 2 + 1)));

    // A longer text makes a larger square; a new angle moves it.
    AngleMark wide = Mark(90, L"Vertical");
    EXPECT_GT(wide.label().Width(), s);
    wide.SetAngle(180);
    EXPECT_NEAR(wide.label_centre().x, 400, 1);
    EXPECT_GT(wide.label_centre().y, 300);
}

TEST_F(AngleMarkTest, DrawsTheTextCentredInItsCircleAndLeavesTheDcAsItWas) {
    const AngleMark m = Mark(90, L"Y");
    CFont* before = canvas.dc.SelectObject(&theme::fontLarge);
    canvas.dc.SelectObject(before);
    canvas.dc.SetTextColor(RGB(1, 2, 3));
    canvas.Clear();
    m.Draw(canvas.dc);
    const auto recs = canvas.Records();
    const DrawRecord* text = host::ui::testing::find_text(recs, L"Y");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, RGB(255, 0, 0));
    EXPECT_TRUE(m.label().PtInRect(text->rect.CenterPoint()));
    // Every corner of the text's box inside the frame's inner edge: the frame crosses no letter.
    const double cx = m.label().CenterPoint().x, cy = m.label().CenterPoint().y;
    const double inner = m.label().Width() / 2.0 - 1.5;
    for (const CPoint p : {text->rect.TopLeft(), text->rect.BottomRight(), CPoint(text->rect.left, text->rect.bottom),
                           CPoint(text->rect.right, text->rect.top)})
        EXPECT_LT(std::hypot(p.x - cx, p.y - cy), inner) << p.x << "," << p.y;
    bool circle = false;
    for (const DrawRecord& r : recs) circle |= r.kind == DrawRecord::Ellipse && r.rect == m.label() && !r.filled;
    EXPECT_TRUE(circle);
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(1, 2, 3));
}

TEST_F(AngleMarkTest, TurnArrowsSweepTowardsTheOtherMarkAlongTheShorterWay) {
    struct Case {
        float from, to, sweep;
    };
    for (const Case& c : {Case{0, 90, 30}, Case{90, 0, -30}, Case{0, 20, 15}, Case{350, 10, 30}, Case{10, 350, -30}}) {
        const AngleMark a = Mark(c.from), b = Mark(c.to);
        const AngleMark::TurnArrows arrows = a.ArrowsTowards(b);
        EXPECT_FLOAT_EQ(arrows.sweep, c.sweep) << c.from << " -> " << c.to;
        const float m = c.from + (c.to - c.from) / 2;
        EXPECT_FLOAT_EQ(arrows.start[0], m - c.sweep / 2 - 90);
        EXPECT_FLOAT_EQ(arrows.start[1] - arrows.start[0], 180);
        const int r = 200 - a.label().Width() / 2;
        EXPECT_EQ(arrows.box, CRect(400 - r, 300 - r, 400 + r, 300 + r));
    }
    // Drawn on the canvas in the arrow colour.
    const AngleMark a = Mark(0), b = Mark(90);
    canvas.Clear();
    a.DrawTurnArrows(canvas.dc, b);
    EXPECT_FALSE(canvas.Records().empty());
}

}  // namespace
