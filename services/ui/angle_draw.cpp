#include "services/ui/angle_draw.h"

#include <cfloat>
#include <cmath>

#include "core/units/angle_wrap.h"

namespace utils {

namespace {
constexpr double kDegToRad = 0.017453292519943295;

// Truncation toward zero that stays defined for any double.
int trunc_int(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

CSize measure(CDC& dc, const CString& text) { return dc.GetTextExtent(text); }
int line_height(CDC& dc) {
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}
}  // namespace

int angle_direction(double a, double b) {
    const double d = wrap_angle_360(b) - wrap_angle_360(a);
    if (d > 0) return std::fabs(d) < 180.0 ? 1 : -1;
    return std::fabs(d) >= 180.0 ? 1 : -1;
}

double wrap_angle_360(double angle) { return std::fmod(angle, 360.0); }

float normalize_angle_360(float angle) {
    const float r = static_cast<float>(k2210::normalize_angle_360(angle));
    return r >= 360.0f && r < FLT_MAX ? 0.0f : r;  // just below 360 rounds up to 360 in float
}

CPoint polar_point(double r, double a) {
    return CPoint(trunc_int(std::cos(a * kDegToRad) * r), -trunc_int(std::sin(a * kDegToRad) * r));
}

float vector_angle(POINT p1, POINT p2) {
    return std::atan2(static_cast<float>(p2.y - p1.y), static_cast<float>(p1.x - p2.x)) * 57.29578f;
}

int clamp_round(double v) {
    if (std::isnan(v)) return 0;
    if (v > 10000.0) return 10000;
    if (v < -10000.0) return -10000;
    return static_cast<int>(std::lround(v));
}

void draw_text_at_angle(CDC& dc, const CString& text, POINT anchor, float angle) {
    draw_text_at_angle(dc, text, anchor, angle, measure(dc, text));
}

CRect text_box_at_angle(POINT anchor, float angle, CSize s) {
    const double cx = s.cx, cy = s.cy;
    CRect r(anchor.x, anchor.y, anchor.x + s.cx, anchor.y + s.cy);
    double a = normalize_angle_360(angle);
    if (a > 315.0) a -= 360.0;
    double dx = 0, dy = 0;
    if (a < 45.0) {
        dx = -cx;
        dy = cy * a / 90.0 - cy / 2.0;
    } else if (a < 135.0) {
        dx = cx * a / 90.0 - 1.5 * cx;
    } else if (a < 225.0) {
        dy = 1.5 * cy - cy * a / 90.0;
    } else if (a < 315.0) {
        dx = 2.5 * cx - cx * a / 90.0;
        dy = -cy;
    }
    r.OffsetRect(clamp_round(dx), clamp_round(dy));
    return r;
}

void draw_text_at_angle(CDC& dc, const CString& text, POINT anchor, float angle, CSize s) {
    CRect r = text_box_at_angle(anchor, angle, s);
    CString t = text;
    dc.DrawText(t, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

void draw_text_with_suffix(CDC& dc, const RECT& rect, const CString& text, const CString& suffix) {
    CRect r(rect);
    dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    if (suffix.IsEmpty()) return;
    const int w = measure(dc, text).cx;
    CRect s(rect);
    s.left = rect.left + (rect.right - rect.left) / 2 + w / 2 + 1;
    dc.DrawText(suffix, &s, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

void draw_text_lines_centered(CDC& dc, RECT& rect, const std::vector<CString>& lines) {
    const int h = line_height(dc);
    const int n = static_cast<int>(lines.size());
    int top = (rect.top + rect.bottom) / 2 - h * (n / 2);
    if (n % 2) top -= h / 2;
    const int first = top;
    int widest = 0;
    for (const CString& line : lines) {
        CRect r(rect.left, top, rect.right, top + h);
        dc.DrawText(line, &r, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
        widest = std::max<int>(widest, measure(dc, line).cx);
        top += h;
    }
    const int centre = (rect.left + rect.right) / 2;
    rect.left = centre - widest / 2;
    rect.right = rect.left + widest;
    rect.top = first;
    rect.bottom = first + n * h;
}

void draw_thick_line_vertical(CDC& dc, int x1, int y1, int x2, int y2, int n) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    for (int k = 1; k <= n; ++k) {
        dc.MoveTo(x1, y1 - k);
        dc.LineTo(x2, y2 - k);
        dc.MoveTo(x1, y1 + k);
        dc.LineTo(x2, y2 + k);
    }
}

void draw_thick_line_horizontal(CDC& dc, int x1, int y1, int x2, int y2, int n) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    for (int k = 1; k <= n; ++k) {
        dc.MoveTo(x1 - k, y1);
        dc.LineTo(x2 - k, y2);
        dc.MoveTo(x1 + k, y1);
        dc.LineTo(x2 + k, y2);
    }
}

void fill_clip_box(CDC& dc, CBrush* brush) {
    if (!brush) return;
    CBrush* old = dc.SelectObject(brush);
    CRect box;
    dc.GetClipBox(&box);
    dc.PatBlt(box.left, box.top, box.Width(), box.Height(), PATCOPY);
    if (old) dc.SelectObject(old);
}

COLORREF pen_color(CDC& dc) { return pen_object_color(dc.GetCurrentPen()); }

COLORREF pen_object_color(CPen* pen) {
    LOGPEN lp;
    if (!pen || !pen->GetLogPen(&lp)) return 0;
    return lp.lopnColor;
}

}  // namespace utils
