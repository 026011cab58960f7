#include "modules/calculator/machine_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/framework/ui_theme.h"
#include "services/ui/pictures.h"

namespace calculator {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(40, 40, 40);
constexpr COLORREF kMark = RGB(180, 50, 0);  // dimensions and their labels, dark enough on paper
constexpr COLORREF kSteel = RGB(150, 165, 182);
constexpr COLORREF kSteelDark = RGB(112, 124, 137);
constexpr COLORREF kBall = RGB(84, 96, 114);
constexpr COLORREF kShaft = RGB(214, 214, 214);
constexpr COLORREF kBelt = RGB(52, 52, 52);
constexpr COLORREF kStage1 = RGB(70, 120, 185);
constexpr COLORREF kStage1Text = RGB(40, 84, 140);
constexpr COLORREF kStage2 = RGB(215, 140, 40);
constexpr COLORREF kStage2Text = RGB(140, 80, 0);

COLORREF shade(COLORREF c, double k) {
    return RGB(static_cast<int>(GetRValue(c) * k), static_cast<int>(GetGValue(c) * k),
               static_cast<int>(GetBValue(c) * k));
}

// Design coordinates (the picture's own pixels) to the box it is drawn in.
class Canvas {
public:
    Canvas(CDC& dc, const CSize& design, const CRect& box) : dc_(dc) {
        scale_ = std::min(static_cast<double>(box.Width()) / design.cx, static_cast<double>(box.Height()) / design.cy);
        scale_ = std::max(scale_, 0.0);
        const double w = design.cx * scale_, h = design.cy * scale_;
        x0_ = box.left + (box.Width() - w) / 2.0;
        y0_ = box.top + (box.Height() - h) / 2.0;
        taken_ = CRect(static_cast<int>(std::lround(x0_)), static_cast<int>(std::lround(y0_)),
                       static_cast<int>(std::lround(x0_ + w)), static_cast<int>(std::lround(y0_ + h)));
        // The labels a little larger than the drawing's 21-pixel letters, never below a readable size.
        font_.CreateFont(-std::max(11, static_cast<int>(std::lround(24.0 * scale_))), 0, 0, 0, FW_BOLD, 0, 0, 0, 0,
                         0, 0, 0, 0, theme::faceName);
    }

    const CRect& taken() const { return taken_; }
    POINT P(double x, double y) const {
        return POINT{static_cast<LONG>(std::lround(x0_ + x * scale_)), static_cast<LONG>(std::lround(y0_ + y * scale_))};
    }
    float W(double width) const { return static_cast<float>(std::max(1.0, width * scale_)); }

    void Rect(double l, double t, double r, double b, COLORREF c) {
        const POINT a = P(l, t), z = P(r, b);
        dc_.FillSolidRect(a.x, a.y, z.x - a.x, z.y - a.y, c);
    }
    void Disc(double x, double y, double r, COLORREF c) {
        const POINT a = P(x - r, y - r), z = P(x + r, y + r);
        utils::fill_ellipse(dc_, c, 255, RECT{a.x, a.y, z.x, z.y});
    }
    void Ring(double x, double y, double r, double width, COLORREF c) {
        utils::draw_circle(dc_, c, W(width), P(x, y), static_cast<float>(r * scale_), false);
    }
    void Line(double xa, double ya, double xb, double yb, double width, COLORREF c) {
        utils::draw_line(dc_, c, 255, W(width), P(xa, ya), P(xb, yb));
    }
    void Dashed(double xa, double ya, double xb, double yb, double width, COLORREF c) {
        utils::draw_dashed_line(dc_, c, 255, W(width), P(xa, ya), P(xb, yb));
    }
    // A dimension line with an arrow head at both ends.
    void Dimension(double xa, double ya, double xb, double yb, COLORREF c) {
        const float head = W(10.0);
        utils::draw_line_with_arrows(dc_, c, W(2.0), P(xa, ya), P(xb, yb), head, head);
    }
    // An arc of radius r about (x, y) from a0 over sweep degrees (clockwise on the picture), its
    // head at the end.
    void TurningArrow(double x, double y, double r, double a0, double sweep) {
        const POINT a = P(x - r, y - r), z = P(x + r, y + r);
        utils::draw_arc_with_arrows(dc_, kInk, W(3.0), RECT{a.x, a.y, z.x, z.y}, static_cast<float>(a0),
                                    static_cast<float>(sweep), W(9.0), 0.0f);
    }
    // A gear of pitch radius r: the teeth stand out and cut in by the same height; a tooth's centre
    // at `phase` degrees.
    // With `halo` a paper edge round the outline sets it apart from a gear it stands in front of.
    void Gear(double x, double y, double r, int teeth, COLORREF c, double phase, double hub, bool halo = false) {
        const double h = 2.0 * kPi * r / teeth * 0.28;
        std::vector<POINT> outline;
        const int steps = teeth * 8;
        for (int i = 0; i < steps; ++i) {
            const double a = 2.0 * kPi * i / steps;
            double u = std::fmod((a - phase * kPi / 180.0) * teeth / (2.0 * kPi), 1.0);
            if (u < 0) u += 1.0;
            const double t = std::min(u, 1.0 - u) * 2.0;
            const double f = t < 0.38 ? 1.0 : t > 0.68 ? 0.0 : (0.68 - t) / 0.30;
            const double rr = r - h + 2.0 * h * f;
            outline.push_back(P(x + rr * std::cos(a), y + rr * std::sin(a)));
        }
        CBrush brush(c);
        CBrush* oldBrush = dc_.SelectObject(&brush);
        CPen edge(PS_SOLID, std::max(3, static_cast<int>(std::lround(W(5.0)))), kPaper);
        CPen* oldPen = dc_.SelectObject(&edge);
        if (halo) dc_.Polygon(outline.data(), static_cast<int>(outline.size()));
        CPen pen(PS_SOLID, 1, shade(c, 0.75));
        dc_.SelectObject(&pen);
        dc_.Polygon(outline.data(), static_cast<int>(outline.size()));
        dc_.SelectObject(oldBrush);
        dc_.SelectObject(oldPen);
        Ring(x, y, r - h - 5.0, 2.0, shade(c, 0.75));
        Disc(x, y, hub, shade(c, 0.75));
        Disc(x, y, hub * 0.5, kPaper);
    }
    // A label centred on (x, y), on a paper ground a little larger than the text, so no line
    // runs through its letters.
    void Label(double x, double y, const wchar_t* text, COLORREF c) {
        CFont* old = dc_.SelectObject(&font_);
        const CSize s = dc_.GetTextExtent(text, static_cast<int>(std::wcslen(text)));
        const POINT at = P(x, y);
        CRect r(at.x - s.cx / 2, at.y - s.cy / 2, at.x - s.cx / 2 + s.cx, at.y - s.cy / 2 + s.cy);
        CRect ground(r);
        ground.InflateRect(3, 0);
        dc_.FillSolidRect(&ground, kPaper);
        dc_.SetBkMode(TRANSPARENT);
        dc_.SetTextColor(c);
        dc_.DrawText(text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc_.SelectObject(old);
    }

private:
    CDC& dc_;
    double scale_ = 1.0, x0_ = 0.0, y0_ = 0.0;
    CRect taken_;
    CFont font_;
};

// A rolling bearing cut through its axis: rings, two balls, the shaft; Pd, Bd, Nb and the
// contact angle marked.
void bearing(Canvas& c) {
    const double w = 216, h = 540, left = 54, right = 152, mid = (left + right) / 2.0, axis = h / 2.0;
    const double rb = 34.0, yb = 128.0;
    c.Rect(0, 0, w, h, kPaper);
    c.Rect(left - 20, yb + 66, right + 20, h - yb - 66, kShaft);
    for (int sign : {-1, 1}) {
        const auto y = [&](double v) { return axis + sign * (axis - v); };
        const double ball = y(yb);
        c.Rect(left, std::min(y(yb - 78), y(yb - 17)), right, std::max(y(yb - 78), y(yb - 17)), kSteel);
        c.Rect(left, std::min(y(yb + 17), y(yb + 66)), right, std::max(y(yb + 17), y(yb + 66)), kSteel);
        c.Disc(mid, ball, rb + 3.0, kPaper);  // the raceway grooves
        c.Disc(mid, ball, rb, kBall);
        c.Disc(mid - rb * 0.35, ball - rb * 0.35, rb * 0.22, shade(kPaper, 0.8));
    }
    c.Dashed(8, axis, w - 8, axis, 2.0, kInk);
    const double top = yb, bottom = h - yb;
    // Pd between the balls' centres, on the left.
    for (double yy : {top, bottom}) c.Line(14, yy, mid - rb - 4, yy, 1.0, kMark);
    c.Dimension(20, top, 20, bottom, kMark);
    c.Label(22, axis - 28, L"Pd", kMark);
    // Bd across the top ball, on the right.
    for (double yy : {top - rb, top + rb}) c.Line(mid, yy, w - 8, yy, 1.0, kMark);
    c.Dimension(w - 14, top - rb, w - 14, top + rb, kMark);
    c.Label(w - 40, top, L"Bd", kMark);
    // Nb: the balls, pointed at from the top.
    c.Line(mid + 24, 28, mid + 10, top - rb - 4, 2.0, kInk);
    c.Label(mid + 36, 16, L"Nb", kInk);
    // The contact angle on the bottom ball: the line of contact against the radial line.
    const double angle = 20.0 * kPi / 180.0, reach = rb + 30.0;
    const double dx = std::sin(angle), dy = std::cos(angle);
    c.Dashed(mid, bottom - reach, mid, bottom + reach, 2.0, kInk);
    c.Line(mid - dx * reach, bottom - dy * reach, mid + dx * reach, bottom + dy * reach, 2.0, kMark);
    c.Label(mid + 30, bottom + reach + 16, L"\u03C6", kMark);
}

// A driving and a driven sheave with their belt: both diameters, the centre distance, the
// driving sheave's turning.
void belt(Canvas& c) {
    const double w = 420, h = 415, x1 = 98, y1 = 196, r1 = 58, x2 = 298, r2 = 100, band = 9;
    c.Rect(0, 0, w, h, kPaper);
    // The belt: both sheaves grown by its band, the straight runs along their common tangents.
    const double d = x2 - x1, b = (r1 - r2) / d, a = std::sqrt(std::max(0.0, 1.0 - b * b));
    for (int sign : {-1, 1}) {
        const double ra = r1 + band / 2, rbb = r2 + band / 2;
        c.Line(x1 + ra * b, y1 + sign * ra * a, x2 + rbb * b, y1 + sign * rbb * a, band, kBelt);
    }
    c.Ring(x1, y1, r1 + band / 2, band, kBelt);
    c.Ring(x2, y1, r2 + band / 2, band, kBelt);
    for (const auto& [x, r] : {std::pair{x1, r1}, std::pair{x2, r2}}) {
        c.Disc(x, y1, r, kSteel);
        c.Ring(x, y1, r - 6.0, 2.0, kSteelDark);
        c.Disc(x, y1, r * 0.3, kSteelDark);
        c.Disc(x, y1, r * 0.12, kPaper);
    }
    // The two diameters, vertical beside the centres; D1 under its sheave, D2 above its own.
    for (const auto& [x, r] : {std::pair{x1, r1}, std::pair{x2, r2}}) {
        const double off = r * 0.55, half = std::sqrt(r * r - off * off);
        c.Dimension(x + off, y1 - half, x + off, y1 + half, kMark);
    }
    c.Label(x1 - 30, y1 + r1 + band + 22, L"D1", kMark);
    c.Label(x2 + r2 * 0.55 + 26, y1 - r2 - band - 16, L"D2", kMark);
    // The centre distance under the belt.
    const double base = y1 + r2 + band + 34;
    for (double x : {x1, x2}) c.Dashed(x, y1 + r1 * 0.35, x, base + 8, 1.5, kMark);
    c.Dimension(x1, base, x2, base, kMark);
    c.Label((x1 + x2) / 2, base + 22, L"C", kMark);
    // The driving sheave turns clockwise: an arrow round its hub; the speeds above the sheaves.
    c.TurningArrow(x1, y1, r1 * 0.62, 200.0, 110.0);
    c.Label(x1 - r1 - 4, y1 - r1 - band - 30, L"n1", kInk);
    c.Label(x2 - 30, y1 - r2 - band - 22, L"n2", kInk);
}

// A two-stage gear train: the second pinion on the first wheel's shaft, in front of it; each
// stage's teeth numbers in its colour, all outside the gears, and the input speed n. The second
// stage's wheel meshes with that pinion, so it too stands in front of the first wheel (in one
// plane the two wheels would overlap): both meshes show, and the first wheel's teeth pass behind
// the second's edge instead of across its teeth.
void gearbox(Canvas& c) {
    const double w = 640, h = 262, cy = 114;
    const double ra = 40, rb = 84, rc = 36, rd = 76;
    const int za = 12, zb = 24, zc = 10, zd = 20;
    const double xa = 156, xb = xa + ra + rb, xd = xb + rc + rd;
    c.Rect(0, 0, w, h, kPaper);
    c.Gear(xb, cy, rb, zb, kStage1, 180.0 + 180.0 / zb, rc + 8.0);
    c.Gear(xa, cy, ra, za, kStage1, 0.0, ra * 0.28);
    c.Gear(xd, cy, rd, zd, kStage2, 180.0 + 180.0 / zd, rd * 0.28, true);
    c.Gear(xb, cy, rc, zc, kStage2, 0.0, rc * 0.28);
    // Stage 1: z1 under its pinion, z2 above its wheel.
    c.Label(xa, cy + ra + 26, L"z1", kStage1Text);
    c.Line(xb - rb * 0.55, cy - rb * 0.55, xb - rb - 6, cy - rb - 4, 1.5, kStage1Text);
    c.Label(xb - rb - 22, cy - rb - 8, L"z2", kStage1Text);
    // Stage 2: its pinion sits on the wheel, so its z1 stands below the train on a leader.
    c.Line(xb, cy + rc + 4, xb, cy + rb + 22, 1.5, kStage2Text);
    c.Label(xb, cy + rb + 36, L"z1", kStage2Text);
    c.Label(xd + rd + 30, cy, L"z2", kStage2Text);
    // The input speed: an arrow round the first pinion.
    c.TurningArrow(xa, cy, ra + 16, 200.0, 100.0);
    c.Label(xa - ra - 34, cy - ra - 24, L"n", kInk);
}

}  // namespace

CSize machine_picture_size(MachinePicture picture) {
    switch (picture) {
        case MachinePicture::kBearing: return CSize(216, 540);
        case MachinePicture::kBelt: return CSize(420, 415);
        default: return CSize(640, 262);
    }
}

CRect draw_machine_picture(CDC& dc, MachinePicture picture, const CRect& box) {
    Canvas canvas(dc, machine_picture_size(picture), box);
    if (canvas.taken().IsRectEmpty()) return canvas.taken();
    switch (picture) {
        case MachinePicture::kBearing: bearing(canvas); break;
        case MachinePicture::kBelt: belt(canvas); break;
        default: gearbox(canvas); break;
    }
    return canvas.taken();
}

BOOL MachinePictureBox::Create(CWnd* parent, const RECT& rect, MachinePicture what) {
    picture = what;
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, parent, 1);
}

void MachinePictureBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, background ? background : &theme::paperBrush);
    draw_machine_picture(dc, picture, client);
}

}  // namespace calculator
