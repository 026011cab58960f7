#include "gui/graphs/polar_geometry.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/axis_ticks.h"
#include "gui/graphs/picture_helpers.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/pictures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180.0;

// The chart's colours by role.
COLORREF data_colour() { return theme::polarAccent; }
COLORREF scale_colour() { return theme::polarLine; }
COLORREF grid_colour() { return theme::polarGrid; }
COLORREF background_colour() { return theme::paper; }
CFont* small_font() { return &theme::fontSmall; }
constexpr COLORREF kHistoryGreen = RGB(0, 128, 0);

int round_half_away(double v) { return static_cast<int>(std::lround(v)); }

COLORREF pen_colour(const CDC& dc) {
    LOGPEN lp{};
    if (const CPen* pen = dc.GetCurrentPen()) pen->GetLogPen(&lp);
    return lp.lopnColor;
}

RECT circle_box(POINT c, int r) { return RECT{c.x - r, c.y - r, c.x + r, c.y + r}; }

POINT polar_point(POINT c, double r, double a, bool clockwise) {
    const int dx = round_half_away(r * std::cos(a));
    const int dy = round_half_away(r * std::sin(a));
    return POINT{c.x + dx, clockwise ? c.y + dy : c.y - dy};
}

// Selects the small font and an opaque background in the chart's background colour.
class ScaleTextScope {
public:
    explicit ScaleTextScope(CDC& dc) : dc_(dc) {
        font_ = dc.SelectObject(small_font());
        mode_ = dc.SetBkMode(OPAQUE);
        bk_ = dc.SetBkColor(background_colour());
        text_ = dc.SetTextColor(scale_colour());
    }
    ~ScaleTextScope() {
        dc_.SetTextColor(text_);
        dc_.SetBkColor(bk_);
        dc_.SetBkMode(mode_);
        if (font_ != nullptr) dc_.SelectObject(font_);
    }

private:
    CDC& dc_;
    CFont* font_;
    int mode_;
    COLORREF bk_, text_;
};

}  // namespace

void PolarGeometry::Layout(const RECT& rect, double max, int m, int left, int right, int top, int bottom,
                           bool smallInner) {
    outer = rect;
    plot = rect;
    plot.left += m + left;
    plot.right -= m + right;
    plot.top += m + top;
    plot.bottom -= m + bottom;
    margin = m;
    centre = POINT{(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2};
    radius = std::max(0, std::min(plot.right - plot.left, plot.bottom - plot.top) / 2);
    innerRadius = smallInner ? radius * 4 / 5 : radius;
    maxValue = max;
    // A maximum of 0 (nothing measured yet) puts every value at the centre.
    scale = max > 0.0 ? innerRadius / max : 0.0;
}

void PolarGeometry::SetZeroAngle(double degrees) { zeroAngle = degrees * kRadPerDeg; }

void PolarGeometry::SetSectors(int count) { sectorAngle = count > 0 ? 360.0 / count : 360.0; }

POINT PolarGeometry::PolarToPoint(double r, double radians) const {
    return polar_point(centre, r, radians + zeroAngle, clockwise);
}

POINT PolarGeometry::PolarToPointDeg(double r, double degrees) const { return PolarToPoint(r, degrees * kRadPerDeg); }

POINT PolarGeometry::ComplexToPoint(std::complex<double> z) const {
    return PolarToPoint(std::abs(z) * scale, std::atan2(z.imag(), z.real()));
}

bool PolarGeometry::IntersectsAny(const RECT& rect, const std::vector<RECT>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&rect](const RECT& o) {
        RECT both;
        return IntersectRect(&both, &rect, &o) != 0;
    });
}

int PolarGeometry::AngleLabelSize(CDC& dc) const {
    const CSize s = dc.GetTextExtent(CString(L"-360\u00B0"));
    return static_cast<int>(std::ceil(std::hypot(s.cx, s.cy)));
}

RECT PolarGeometry::CentredBox(CDC& dc, POINT p, const CString& text) {
    const CSize s = dc.GetTextExtent(text);
    const int left = p.x - s.cx / 2, top = p.y - s.cy / 2;
    return RECT{left, top, left + s.cx, top + s.cy};
}

void PolarGeometry::DrawCentred(CDC& dc, POINT p, const CString& text) {
    CRect box(CentredBox(dc, p, text));
    dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    lastTextRect = box;
}

CString PolarGeometry::AngleText(int degrees) const {
    const int shown = degrees > 180 && format_settings::phase_range() != 1 ? degrees - 360 : degrees;
    CString t;
    t.Format(L"%d\u00B0", shown);
    return t;
}

void PolarGeometry::DrawPolarChart(CDC& dc, const RECT& rect, double max, const CString& title, bool use270) {
    const CString zero = L"0\u00B0", up = L"90\u00B0", half = L"180\u00B0";
    const CString down = use270 ? L"270\u00B0" : L"-90\u00B0";
    const int fontHeight = text_height(dc);
    const int wide = std::max(static_cast<int>(dc.GetTextExtent(zero).cx), static_cast<int>(dc.GetTextExtent(half).cx));
    // The diameters run on a little past the circle, and each axis text stands beyond the end of
    // its line with a gap: on the line's end the "°" of "90°" touched it, the minus of "-90°" read
    // as part of it, and "180°" stood on the ring.
    constexpr int kGap = 3;
    const int overshoot = std::max(3, fontHeight / 2);
    // The scale's title in the top right corner beside "90°", or in a row of its own above it
    // where it would not fit there: shrunk into the corner, a small chart's scale took the font
    // table's smallest entries and could not be read.
    const CSize titleSize = dc.GetTextExtent(title);
    const int upHalf = static_cast<int>(dc.GetTextExtent(up).cx) / 2;
    const bool titleBeside = titleSize.cx <= rect.right - ((rect.left + rect.right) / 2 + upHalf + kGap) - 1;
    const int titleRow = max > 0.0 && !titleBeside ? titleSize.cy + 3 : 0;
    Layout(rect, max, overshoot, wide + kGap, wide + kGap, fontHeight + kGap + titleRow, fontHeight + kGap, false);
    DrawGrid(dc);

    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const UINT oldAlign = dc.GetTextAlign();
    const COLORREF oldColour = dc.SetTextColor(scale_colour());
    const int end = radius + overshoot + kGap;
    const int middle = centre.y - fontHeight / 2;
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(centre.x + end, middle, zero);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(centre.x - end, middle, half);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(centre.x, centre.y - end, up);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(centre.x, centre.y + end, down);
    if (max > 0.0) {
        const int w = titleBeside ? rect.right - (centre.x + upHalf + kGap) - 1 : rect.right - rect.left - 2;
        const int h = titleBeside ? centre.y - radius - rect.top - 2 : titleRow;
        CFont* old = nullptr;
        if (titleSize.cx > w || titleSize.cy > h) {
            const int index = font_fit_index(theme::fontTable, dc, w, h, title, 5);
            old = dc.SelectObject(font_from_table(theme::fontTable, std::max(index, 0)));
        }
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        dc.TextOut(rect.right - 1, rect.top + 1, title);
        if (old != nullptr) dc.SelectObject(old);
    }
    dc.SetTextColor(oldColour);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
}

void PolarGeometry::DrawGrid(CDC& dc) const {
    const int rings = RingCount();
    for (int i = 1; i < rings; ++i)
        utils::draw_circle(dc, grid_colour(), 1.0f, centre, static_cast<float>(i * radius / rings), true);
    utils::draw_circle(dc, scale_colour(), 2.0f, centre, static_cast<float>(radius), false);
    const int o = margin + static_cast<int>(radius * std::cos(kPi / 4));
    utils::draw_dashed_line(dc, grid_colour(), 255, 0.5f, POINT{centre.x - o, centre.y - o},
                            POINT{centre.x + o, centre.y + o});
    utils::draw_dashed_line(dc, grid_colour(), 255, 0.5f, POINT{centre.x + o, centre.y - o},
                            POINT{centre.x - o, centre.y + o});
    const int e = radius + margin;
    utils::draw_line(dc, scale_colour(), 255, 0.5f, POINT{centre.x, centre.y - e}, POINT{centre.x, centre.y + e});
    utils::draw_line(dc, scale_colour(), 255, 0.5f, POINT{centre.x - e, centre.y}, POINT{centre.x + e, centre.y});
}

void PolarGeometry::DrawAngleScale(CDC& dc) const {
    for (int a = 0; a < 360; a += 10) {
        if (a % 90 == 0) continue;  // the diameters stand there
        int inner = radius - radius / 16, outerEnd = radius;
        if (a % 30 == 0) {
            inner -= margin;
            outerEnd += margin;
        }
        utils::draw_line(dc, scale_colour(), 255, 0.5f, PolarToPointDeg(inner, a), PolarToPointDeg(outerEnd, a));
    }
    ScaleTextScope scope(dc);
    PolarGeometry& self = const_cast<PolarGeometry&>(*this);  // only lastTextRect changes
    // Inside the ring, and in from it until the box's farthest corner keeps a gap from the ring's
    // 2-pixel line: at a tenth of the radius "0°", "90°" and "-90°" stood on it.
    // A label on a diameter stands beside its line (above the horizontal one, right of the
    // vertical one): centred on it, the line ran into the minus of "-90°".
    constexpr int kGap = 3;
    for (int a = 0; a < 360; a += 30) {
        const CString text = AngleText(a);
        const CSize size = dc.GetTextExtent(text);
        const POINT d0 = PolarToPointDeg(radius, a);
        const bool onHorizontal = a % 90 == 0 && d0.y == centre.y, onVertical = a % 90 == 0 && d0.x == centre.x;
        const auto at = [&](int r) {
            POINT q = PolarToPointDeg(r, a);
            if (onHorizontal) q.y = centre.y - 2 - (size.cy + 1) / 2;
            if (onVertical) q.x = centre.x + 2 + (size.cx + 1) / 2;
            return q;
        };
        POINT p = at(radius - radius / 10);
        for (int in = radius - radius / 10; in > radius / 2; --in) {
            p = at(in);
            const RECT b = CentredBox(dc, p, text);
            const double fx = std::max(std::abs(b.left - centre.x), std::abs(b.right - centre.x));
            const double fy = std::max(std::abs(b.top - centre.y), std::abs(b.bottom - centre.y));
            if (std::hypot(fx, fy) <= radius - 1 - kGap) break;
        }
        self.DrawCentred(dc, p, text);
    }
}

void PolarGeometry::DrawRingValues(CDC& dc, const std::vector<RECT>& avoid) const {
    if (maxValue == 0.0) return;
    const double step = maxValue / 4;
    ScaleTextScope scope(dc);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    for (int e = 0; e < RingCount(); ++e) {
        const double v = e * step;
        CString text;
        if (step < 0.01) {
            text = format_value(v, 3, true, false, false, false);
        } else {
            text.Format(L"%.*f", EffectiveDecimals(step, 4), v);
            if (text.Find(L'.') >= 0) {
                text.TrimRight(L'0');
                text.TrimRight(L'.');
            }
        }
        // Right of the vertical diameter; where a point stands on that place (a run's dot hid
        // the "5" under it) the value moves on to the right past it, a few times at most, else
        // it is left out.
        const int y = centre.y - innerRadius * e / 4;
        const CSize s = dc.GetTextExtent(text);
        int x = centre.x + 1;
        for (int tries = 0; tries < 4; ++tries) {
            const RECT box{x, y - s.cy, x + s.cx, y};
            const auto hit = std::find_if(avoid.begin(), avoid.end(), [&box](const RECT& o) {
                RECT both;
                return IntersectRect(&both, &box, &o) != 0;
            });
            if (hit == avoid.end()) {
                dc.TextOut(x, y, text);
                break;
            }
            x = hit->right + 1;
        }
    }
    dc.SetTextAlign(oldAlign);
}

POINT PolarGeometry::LabelPointClearOfRing(CDC& dc, int r, double a, const CString& text) const {
    // A box centred on its radius reaches back toward the ring with a corner on the slanted
    // angles (±60°, ±120°): "-120°" touched the circle. It moves out until the box's point
    // nearest the centre stands a gap beyond the ring's line.
    constexpr int kGap = 3;
    POINT p = PolarToPointDeg(r, a);
    for (int out = r; out <= r + radius / 4 + 1; ++out) {
        p = PolarToPointDeg(out, a);
        const RECT b = CentredBox(dc, p, text);
        const double nx = std::clamp<double>(centre.x, b.left, b.right), ny = std::clamp<double>(centre.y, b.top, b.bottom);
        if (std::hypot(nx - centre.x, ny - centre.y) >= radius + kGap) break;
    }
    return p;
}

void PolarGeometry::DrawAngleLabels(CDC& dc, int r, int step, const std::vector<RECT>& occupied) const {
    if (step <= 0) return;
    PolarGeometry& self = const_cast<PolarGeometry&>(*this);
    for (int a = 0; a < 360; a += step) {
        const CString text = AngleText(a);
        const POINT p = LabelPointClearOfRing(dc, r, a, text);
        if (IntersectsAny(CentredBox(dc, p, text), occupied)) continue;
        self.DrawCentred(dc, p, text);
    }
}

bool PolarGeometry::PlaceBeside(CDC& dc, int r, int maxR, double a, double spread, const CString& text,
                                const std::vector<RECT>& markers, const RECT& bounds,
                                const std::vector<RECT>& occupied, POINT& p) const {
    // A label keeps a few pixels of air from a marker: set flush on the trial triangle's corner
    // it read as part of it.
    constexpr int kAir = 3;
    std::vector<RECT> kept;
    for (const RECT& m : markers) kept.push_back(RECT{m.left - kAir, m.top - kAir, m.right + kAir, m.bottom + kAir});
    const auto inside = [&](const RECT& b) {
        return b.left >= bounds.left && b.top >= bounds.top && b.right <= bounds.right && b.bottom <= bounds.bottom;
    };
    // Within the ring: every corner of the box short of its line.
    const auto within_ring = [&](const RECT& b) {
        const double limit = radius - 2.0;
        for (const POINT c : {POINT{b.left, b.top}, POINT{b.right, b.top}, POINT{b.left, b.bottom},
                              POINT{b.right, b.bottom}})
            if (std::hypot(c.x - centre.x, c.y - centre.y) > limit) return false;
        return true;
    };
    const auto free = [&](const RECT& b) { return !IntersectsAny(b, kept) && !IntersectsAny(b, occupied); };
    p = LabelPointClearOfRing(dc, r, a, text);
    RECT box = CentredBox(dc, p, text);
    if (!IntersectsAny(box, kept)) return !IntersectsAny(box, occupied);
    // Beyond the marker where the room allows, else beside it on the label ring, else just inside
    // the ring.
    for (int out = r + 1; out <= maxR; ++out) {
        p = PolarToPointDeg(out, a);
        box = CentredBox(dc, p, text);
        if (free(box) && inside(box)) return true;
    }
    for (double d = 1.0; d < spread; d += 1.0) {
        for (const int side : {1, -1}) {
            p = LabelPointClearOfRing(dc, r, a + side * d, text);
            box = CentredBox(dc, p, text);
            if (free(box) && inside(box)) return true;
        }
    }
    for (int in = radius - 1; in > radius / 2; --in) {
        p = PolarToPointDeg(in, a);
        box = CentredBox(dc, p, text);
        if (within_ring(box) && free(box)) return true;
    }
    return false;
}

void PolarGeometry::DrawAngleLabelsBeside(CDC& dc, int r, int maxR, int step, const std::vector<RECT>& markers,
                                          const RECT& bounds, const std::vector<RECT>& occupied) const {
    if (step <= 0) return;
    PolarGeometry& self = const_cast<PolarGeometry&>(*this);
    for (int a = 0; a < 360; a += step) {
        const CString text = AngleText(a);
        POINT p{};
        if (PlaceBeside(dc, r, maxR, a, step / 2.0, text, markers, bounds, occupied, p)) self.DrawCentred(dc, p, text);
    }
}

void PolarGeometry::DrawSectors(CDC& dc, int r, int count) {
    if (count <= 0) return;
    SetSectors(count);
    for (int k = 0; k < count; ++k)
        DrawSector(dc, r, k * sectorAngle - sectorAngle / 4, k * sectorAngle + sectorAngle / 4);
}

void PolarGeometry::DrawSectorNumbers(CDC& dc, int r, int every, const std::vector<RECT>& occupied) const {
    if (every <= 0) return;
    PolarGeometry& self = const_cast<PolarGeometry&>(*this);
    for (int k = 0; k * sectorAngle <= 350.0; k += every) {
        CString text;
        text.Format(L"%d", k + 1);
        const POINT p = PolarToPointDeg(r, k * sectorAngle);
        if (IntersectsAny(CentredBox(dc, p, text), occupied)) continue;
        self.DrawCentred(dc, p, text);
    }
}

void PolarGeometry::DrawSectorNumbersBeside(CDC& dc, int r, int maxR, int every, const std::vector<RECT>& markers,
                                            const RECT& bounds, const std::vector<RECT>& occupied) const {
    if (every <= 0) return;
    PolarGeometry& self = const_cast<PolarGeometry&>(*this);
    for (int k = 0; k * sectorAngle <= 350.0; k += every) {
        CString text;
        text.Format(L"%d", k + 1);
        POINT p{};
        if (PlaceBeside(dc, r, maxR, k * sectorAngle, sectorAngle * every / 2.0, text, markers, bounds, occupied, p))
            self.DrawCentred(dc, p, text);
    }
}

void PolarGeometry::DrawSector(CDC& dc, int r, double from, double to) const {
    // GDI runs a pie counter-clockwise from its start point.
    if (clockwise) std::swap(from, to);
    const RECT box = circle_box(centre, r);
    dc.Pie(&box, PolarToPointDeg(r, from), PolarToPointDeg(r, to));
}

void PolarGeometry::DrawArc(CDC& dc, int r, double from, double to) const {
    const POINT a = PolarToPointDeg(r, from), b = PolarToPointDeg(r, to);
    if (a.x == b.x && a.y == b.y) return;
    const int old = dc.SetArcDirection((from < to) == clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
    const RECT box = circle_box(centre, r);
    dc.Arc(&box, a, b);
    dc.SetArcDirection(old);
}

void PolarGeometry::DrawCircle(CDC& dc, int r) const {
    const RECT box = circle_box(centre, r);
    dc.Ellipse(&box);
}

void PolarGeometry::DrawSmoothCircle(CDC& dc, int r, float width) const {
    utils::draw_circle(dc, pen_colour(dc), width, centre, static_cast<float>(r), false);
}

void PolarGeometry::DrawMetafileAt(CDC& dc, int r, double angle, EmfPicture* metafile, int size) const {
    const POINT p = PolarToPointDeg(r, angle);
    const RECT box = circle_box(p, size);
    if (metafile == nullptr || metafile->Play(&dc, box) == 0) dc.Ellipse(&box);
}

void PolarGeometry::DrawMetafileAtSector(CDC& dc, int r, int k, EmfPicture* metafile, int size) const {
    DrawMetafileAt(dc, r, (k - 1) * sectorAngle, metafile, size);
}

void PolarGeometry::DrawRadialLine(CDC& dc, int r, int half, double angle) const {
    dc.MoveTo(PolarToPointDeg(r + half, angle));
    dc.LineTo(PolarToPointDeg(r - half, angle));
}

RECT PolarGeometry::DrawRadialArrow(CDC& dc, int r, int length, double angle) const {
    const POINT p1 = PolarToPointDeg(r, angle), p2 = PolarToPointDeg(r + length, angle);
    utils::draw_line_with_arrows(dc, pen_colour(dc), 1.0f, PolarToPointDeg(r + length / 2.0, angle), p1,
                                 static_cast<float>(length) / 2.0f, 0.0f);
    const int hx = -(p2.y - p1.y) / 2, hy = (p2.x - p1.x) / 2;
    const POINT c1{p2.x + hx, p2.y + hy}, c2{p2.x - hx, p2.y - hy};
    return RECT{std::min({p1.x, c1.x, c2.x}), std::min({p1.y, c1.y, c2.y}), std::max({p1.x, c1.x, c2.x}),
                std::max({p1.y, c1.y, c2.y})};
}

void PolarGeometry::DrawCross(CDC& dc, int r, double angle, int size) const {
    const POINT p = PolarToPointDeg(r, angle);
    const COLORREF red = RGB(255, 0, 0);
    utils::draw_line(dc, red, 255, 2.0f, POINT{p.x - size, p.y - size}, POINT{p.x + size, p.y + size});
    utils::draw_line(dc, red, 255, 2.0f, POINT{p.x + size, p.y - size}, POINT{p.x - size, p.y + size});
}

RECT PolarGeometry::DrawTrialTriangle(CDC& dc, int r, int size, double angle) const {
    const POINT tip = PolarToPointDeg(r, angle), base = PolarToPointDeg(r + size, angle);
    // Half the height to either side of the base: an equal-sided look at every angle.
    const double dx = base.x - tip.x, dy = base.y - tip.y;
    const int hx = round_half_away(-dy / 2.0), hy = round_half_away(dx / 2.0);
    const POINT pts[3] = {tip, POINT{base.x + hx, base.y + hy}, POINT{base.x - hx, base.y - hy}};
    dc.Polygon(pts, 3);
    return RECT{std::min({pts[0].x, pts[1].x, pts[2].x}), std::min({pts[0].y, pts[1].y, pts[2].y}),
                std::max({pts[0].x, pts[1].x, pts[2].x}) + 1, std::max({pts[0].y, pts[1].y, pts[2].y}) + 1};
}

void PolarGeometry::DrawDirectionArrow(CDC& dc, int r, int type) const {
    if (type != 0 && type != 1) return;
    utils::draw_arc_with_arrows(dc, pen_colour(dc), 1.0f, circle_box(centre, r), 60.0f, 60.0f, type == 0 ? 4.0f : 0.0f,
                                type == 1 ? 4.0f : 0.0f);
    const CString caption = k2210::balancer_basic_dlg_texts().Rotation;
    const CSize s = dc.GetTextExtent(caption);
    CRect box(centre.x - s.cx / 2, centre.y + r + 1, centre.x - s.cx / 2 + s.cx, centre.y + r + 1 + s.cy);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(caption, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetBkMode(oldMode);
}

void PolarGeometry::TextShifted(CDC& dc, int r, double angle, const CString& text, int direction) {
    const CSize s = dc.GetTextExtent(text);
    const int half = static_cast<int>(std::ceil(std::hypot(s.cx, s.cy) / 2));
    DrawCentred(dc, PolarToPointDeg(r + direction * half, angle), text);
}

void PolarGeometry::TextInside(CDC& dc, int r, double angle, const CString& text) { TextShifted(dc, r, angle, text, -1); }
void PolarGeometry::TextOutside(CDC& dc, int r, double angle, const CString& text) { TextShifted(dc, r, angle, text, 1); }
void PolarGeometry::TextAt(CDC& dc, int r, double angle, const CString& text) { TextShifted(dc, r, angle, text, 0); }

void PolarGeometry::DrawTitle(CDC& dc, const CString& text) const {
    const UINT old = dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(centre.x, centre.y - (margin + radius), text);
    dc.SetTextAlign(old);
}

void PolarGeometry::PlotVector(CDC& dc, double amplitude, double angle) const {
    if (is_no_value(amplitude) || is_no_value(angle)) return;
    PlotComplex(dc, std::polar(amplitude, angle * kRadPerDeg), data_colour(), 255, 5);
}

void PolarGeometry::PlotComplex(CDC& dc, std::complex<double> z, COLORREF colour, BYTE alpha, int size) const {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return;
    const POINT p = ComplexToPoint(z);
    utils::fill_ellipse(dc, colour, alpha, circle_box(p, size));
}

void PolarGeometry::PlotHistory(CDC& dc, const std::vector<double>& amplitudes, const std::vector<double>& angles) const {
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    if (w <= 0 || h <= 0) return;
    // The dots go into a clear layer of their own, which is then laid over the chart at half alpha.
    CDC layer;
    layer.CreateCompatibleDC(&dc);
    CBitmap bits;
    if (!bits.CreateBitmap(w, h, 1, 32, nullptr)) return;
    CBitmap* old = layer.SelectObject(&bits);
    layer.SetViewportOrg(-outer.left, -outer.top);
    const std::size_t n = std::min(amplitudes.size(), angles.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (is_no_value(amplitudes[i]) || is_no_value(angles[i])) continue;
        const POINT p = ComplexToPoint(std::polar(amplitudes[i], angles[i] * kRadPerDeg));
        utils::fill_ellipse(layer, kHistoryGreen, 255, circle_box(p, 3));
    }
    layer.SetViewportOrg(0, 0);
    dc.AlphaBlend(outer.left, outer.top, w, h, &layer, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA});
    layer.SelectObject(old);
}
