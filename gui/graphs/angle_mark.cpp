#include "gui/graphs/angle_mark.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/ui_theme.h"
#include "services/ui/angle_draw.h"
#include "services/ui/pictures.h"

namespace {

// The labels are measured in the graphs' own font, whatever font they are drawn in.
CFont* graph_font() { return &theme::fontSmall; }

constexpr float kArrowPenWidth = 2;
constexpr int kFramePenWidth = 3;  // theme::dialogFramePen
constexpr float kArrowSize = 6;

}  // namespace

void AngleMark::Set(float angle, const CString& text, COLORREF colour, CFont* font) {
    angle_ = angle;
    text_ = text;
    colour_ = colour;
    font_ = font;
    Layout(radius_, x_, y_);
}

void AngleMark::SetAngle(float angle) {
    if (angle == angle_) return;
    angle_ = angle;
    Layout(radius_, x_, y_);
}

void AngleMark::Layout(int radius, int centreX, int centreY) {
    radius_ = radius;
    x_ = centreX;
    y_ = centreY;
    CSize extent(0, 0);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(graph_font());
        extent = dc.GetTextExtent(text_);
        dc.SelectObject(old);
    }
    // The circle holds the whole text box (its diagonal) clear of the 3-pixel frame pen, so the
    // frame never crosses the letters.
    const int s = static_cast<int>(std::ceil(std::hypot(extent.cx, extent.cy))) + 2 * kFramePenWidth + 2;
    const double theta = angle_ * M_PI / 180.0;
    const double h = radius - (s / 2 + 1);
    const double sn = std::sin(theta), cs = std::cos(theta);
    const int lx = static_cast<int>(x_ + h * sn), ly = static_cast<int>(y_ - h * cs);
    label_ = CRect(lx - s / 2, ly - s / 2, lx - s / 2 + s, ly - s / 2 + s);
    outer_ = CPoint(static_cast<int>(x_ + (h - 10) * sn), static_cast<int>(y_ - (h - 10) * cs));
    inner_ = CPoint(static_cast<int>(x_ + (h - 15) * sn), static_cast<int>(y_ - (h - 15) * cs));
}

void AngleMark::Draw(CDC& dc) const {
    const COLORREF oldColour = dc.SetTextColor(colour_);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = font_ ? dc.SelectObject(font_) : nullptr;
    CPen* oldPen = dc.SelectObject(&theme::dialogFramePen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    CRect r = label_;
    dc.DrawText(text_, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.Ellipse(&label_);
    if (oldBrush) dc.SelectObject(static_cast<CBrush*>(oldBrush));
    dc.SelectObject(oldPen);
    if (oldFont) dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}

AngleMark::TurnArrows AngleMark::ArrowsTowards(const AngleMark& other) const {
    TurnArrows a;
    const int s = label_.Width();
    const int r = radius_ - s / 2;
    a.box = CRect(x_ - r, y_ - r, x_ + r, y_ + r);
    const float d = other.angle_ - angle_;
    const int direction = utils::angle_direction(angle_, other.angle_);
    a.sweep = static_cast<float>(direction) * std::min(std::fabs(d) - 5.0f, 30.0f);
    const float m = angle_ + d / 2;
    // The marks count from the top, the arcs from the right.
    a.start[0] = m - a.sweep / 2 - 90;
    a.start[1] = m + 180 - a.sweep / 2 - 90;
    return a;
}

void AngleMark::DrawTurnArrows(CDC& dc, const AngleMark& other) const {
    const TurnArrows a = ArrowsTowards(other);
    for (float start : a.start)
        utils::draw_arc_with_arrows(dc, graph_colors().orbitArrow, kArrowPenWidth, a.box, start, a.sweep, kArrowSize,
                                    0);
}
