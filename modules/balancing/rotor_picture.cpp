#include "modules/balancing/rotor_picture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "host/codepage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Where the bearings and the discs sit along the shaft (fractions of the width, seen from the
// right), and which disc belongs to which plane.
struct Layout {
    std::vector<double> bearings;
    std::vector<double> discs;
    bool drum = false;  // the two planes of one rotor body
};

bool layout_of(std::uint32_t arrangement, Layout& out) {
    switch (arrangement) {
        case 0: out = {{0.14, 0.86}, {0.5}, false}; return true;
        case 1: out = {{0.12, 0.46}, {0.8}, false}; return true;
        case 2: out = {{0.12, 0.88}, {0.36, 0.64}, true}; return true;
        case 3: out = {{0.36, 0.64}, {0.12, 0.88}, false}; return true;
        case 6: out = {{0.1, 0.4}, {0.62, 0.86}, false}; return true;
        default: return false;  // 4, 5 and unknown codes: undefined
    }
}

int round_px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

struct RotorPicture::Palette {
    CPen* outline;
    CPen* shaft;
    CPen* arrow;
    CBrush* paper;
    CBrush* metal;
    CBrush* disc;
    CBrush* marker;
    CBrush* trial;
    COLORREF text;
};

RotorPicture::RotorPicture() {
    outline_.CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
    shaft_.CreatePen(PS_SOLID, 5, RGB(90, 90, 90));
    arrow_.CreatePen(PS_SOLID, 3, RGB(200, 30, 30));
    grey_.CreatePen(PS_SOLID, 1, RGB(150, 150, 150));
    paper_.CreateSolidBrush(RGB(255, 255, 255));
    metal_.CreateSolidBrush(RGB(120, 130, 145));
    disc_.CreateSolidBrush(RGB(170, 190, 215));
    marker_.CreateSolidBrush(RGB(20, 60, 160));
    trial_.CreateSolidBrush(RGB(230, 140, 20));
    greyFill_.CreateSolidBrush(RGB(215, 215, 215));
    font_.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
}

RotorPicture::~RotorPicture() { DestroyWindow(); }

BOOL RotorPicture::Create(CWnd* parent) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), parent, 1);
}

bool RotorPicture::PlaysBackwards(const k2210::BalancerSettings& s) {
    if (s.PlaneCount() == 2) return s.rotation == 0;
    return s.look == 1 ? s.rotation == 0 : s.rotation == 1;
}

bool RotorPicture::LoadFrames(const std::wstring& folder, int height) {
    // Most installations have no frames: no folder is no error to log.
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(host::to_utf8(folder)), ec)) return false;
    Stop();
    if (!files_.Load(folder, height, true)) {
        // The earlier frames are gone with the failed load; a drawn picture stays.
        if (fromFiles_) picture_ = false;
        fromFiles_ = false;
        return false;
    }
    fromFiles_ = true;
    picture_ = true;
    size_ = files_.GetSize();
    if (GetSafeHwnd()) {
        SetWindowPos(nullptr, 0, 0, size_.cx, size_.cy, SWP_NOMOVE | SWP_NOZORDER);
        Redraw();
    }
    return true;
}

int RotorPicture::FrameCount() const {
    return fromFiles_ ? std::max(1, static_cast<int>(files_.frame_count())) : kFrames;
}

bool RotorPicture::Load(const k2210::BalancerSettings& s, int height, Kind kind, int plane) {
    Stop();
    fromFiles_ = false;
    files_.Unload();
    arrangement_ = s.image;
    rotation_ = s.rotation;
    look_ = s.HasLookDirection() ? s.look : 0;
    kind_ = kind;
    plane_ = plane;
    Layout layout;
    picture_ = layout_of(arrangement_, layout) && height > 0;
    size_ = picture_ ? SIZE{round_px(height * 1.6), height} : SIZE{0, 0};
    if (GetSafeHwnd()) {
        if (picture_) SetWindowPos(nullptr, 0, 0, size_.cx, size_.cy, SWP_NOMOVE | SWP_NOZORDER);
        Redraw();
    }
    return picture_;
}

void RotorPicture::MoveTo(int x, int y) {
    if (GetSafeHwnd()) SetWindowPos(nullptr, x, y, size_.cx, size_.cy, SWP_NOZORDER);
}

void RotorPicture::Show() {
    if (!GetSafeHwnd() || !picture_) return;
    SetWindowPos(&CWnd::wndTop, 0, 0, size_.cx, size_.cy, SWP_NOMOVE | SWP_SHOWWINDOW);
    Redraw();
}

void RotorPicture::Play(bool backwards, int periodMs, int cycleLength) {
    Stop();
    if (!GetSafeHwnd() || !IsWindowEnabled() || !picture_) return;
    int period = periodMs;
    if (cycleLength > 0) period = periodMs * cycleLength / FrameCount();
    backwards_ = backwards;
    SetTimer(backwards ? kBackwardsTimer : kForwardsTimer, static_cast<UINT>(std::max(kShortestPeriodMs, period)));
    playing_ = true;
}

void RotorPicture::Stop() {
    playing_ = false;
    frame_ = 0;
    if (GetSafeHwnd()) {
        KillTimer(kBackwardsTimer);
        KillTimer(kForwardsTimer);
        Redraw();
    }
}

void RotorPicture::OnTimer(UINT_PTR id) {
    const int n = FrameCount();
    if (id == kForwardsTimer) frame_ = (frame_ + 1) % n;
    else if (id == kBackwardsTimer) frame_ = (frame_ + n - 1) % n;
    else return CWndDoubleBuffer::OnTimer(id);
    Redraw();
}

void RotorPicture::OnDestroy() {
    playing_ = false;
    KillTimer(kBackwardsTimer);
    KillTimer(kForwardsTimer);
    CWndDoubleBuffer::OnDestroy();
}

LRESULT RotorPicture::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT r = CWndDoubleBuffer::WindowProc(msg, wp, lp);
    if (msg == WM_ENABLE) Redraw();
    return r;
}

void RotorPicture::DrawRotor(CDC& dc, const Palette& p, int cx, int cy, int rx, int ry, bool marked, int label) {
    dc.SelectObject(p.outline);
    dc.SelectObject(marked ? p.trial : p.disc);
    dc.Ellipse(cx - rx, cy - ry, cx + rx, cy + ry);
    // The marker on the rim shows the turning: frame 0 at the top, one step of 1/kFrames turn
    // per frame, moving to the right over the top when played forwards.
    const double a = 2.0 * kPi * frame_ / kFrames;
    const int mx = cx + round_px(rx * std::sin(a)), my = cy - round_px(ry * std::cos(a));
    const int m = std::max(3, rx / 3);
    dc.SelectObject(p.marker);
    dc.Ellipse(mx - m, my - m, mx + m, my + m);
    if (label > 0) {
        CString t;
        t.Format(L"%d", label);
        dc.SetTextColor(p.text);
        dc.SetBkMode(TRANSPARENT);
        CRect r(cx - 20, cy + ry + 2, cx + 20, cy + ry + 22);
        dc.DrawText(t, &r, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
}

void RotorPicture::DrawArrow(CDC& dc, const Palette& p, int cx, int cy, int rx, int ry) {
    // Over the top of the disc, ending in a head in the direction the marker runs.
    const bool backwards = PlaysBackwards([this] {
        k2210::BalancerSettings s;
        s.image = arrangement_;
        s.rotation = rotation_;
        s.look = look_;
        return s;
    }());
    const double ax = rx + 10.0, ay = ry + 10.0;
    std::vector<POINT> arc;
    for (int deg = -60; deg <= 60; deg += 10) {
        const double a = deg * kPi / 180.0;
        arc.push_back({cx + round_px(ax * std::sin(a)), cy - round_px(ay * std::cos(a))});
    }
    if (backwards) std::reverse(arc.begin(), arc.end());
    dc.SelectObject(p.arrow);
    dc.Polyline(arc.data(), static_cast<int>(arc.size()));
    const POINT tip = arc.back(), from = arc[arc.size() - 2];
    const double dx = tip.x - from.x, dy = tip.y - from.y, len = std::max(1.0, std::hypot(dx, dy));
    const double ux = dx / len, uy = dy / len, h = 12.0;
    const POINT head[3] = {{tip.x + round_px(ux * h * 0.6), tip.y + round_px(uy * h * 0.6)},
                           {tip.x - round_px(ux * h + uy * h * 0.6), tip.y - round_px(uy * h - ux * h * 0.6)},
                           {tip.x - round_px(ux * h - uy * h * 0.6), tip.y - round_px(uy * h + ux * h * 0.6)}};
    dc.SelectObject(p.marker);
    dc.Polygon(head, 3);
}

void RotorPicture::Draw(CDC& dc) {
    const int w = buffer_width(), h = buffer_height();
    if (w <= 0 || h <= 0) return;
    const bool enabled = IsWindowEnabled() != FALSE;
    if (fromFiles_) {
        files_.DrawFrame(dc, frame_, enabled);
        return;
    }
    const Palette p = enabled ? Palette{&outline_, &shaft_, &arrow_, &paper_, &metal_, &disc_, &marker_, &trial_,
                                        RGB(0, 0, 0)}
                              : Palette{&grey_, &grey_, &grey_, &paper_, &greyFill_, &greyFill_, &greyFill_,
                                        &greyFill_, RGB(112, 112, 112)};  // dimmed, the plane numbers still readable
    CPen* oldPen = dc.SelectObject(p.outline);
    CBrush* oldBrush = dc.SelectObject(p.paper);
    CFont* oldFont = dc.SelectObject(&font_);
    dc.Rectangle(0, 0, w, h);
    Layout layout;
    if (!picture_ || !layout_of(arrangement_, layout)) {
        dc.SelectObject(oldFont);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        return;
    }
    // Seen from the left, the machine is drawn mirrored.
    auto x_at = [&](double f) { return round_px((look_ == 1 ? 1.0 - f : f) * w); };
    const int cy = h / 2;
    const int ry = round_px(h * 0.3), rx = std::max(4, round_px(w * 0.035));
    dc.SelectObject(p.shaft);
    dc.MoveTo(x_at(0.04), cy);
    dc.LineTo(x_at(0.96), cy);
    if (layout.drum) {
        dc.SelectObject(p.outline);
        dc.SelectObject(p.metal);
        const int l = std::min(x_at(layout.discs[0]), x_at(layout.discs[1]));
        const int r = std::max(x_at(layout.discs[0]), x_at(layout.discs[1]));
        dc.Rectangle(l, cy - ry * 2 / 3, r, cy + ry * 2 / 3);
    }
    // Bearings: a pedestal under the shaft.
    dc.SelectObject(p.outline);
    dc.SelectObject(p.metal);
    const int bw = std::max(6, w / 25);
    for (double f : layout.bearings) {
        const int x = x_at(f);
        const POINT ped[4] = {{x - bw / 2, cy - 6}, {x + bw / 2, cy - 6}, {x + bw, cy + ry + 8}, {x - bw, cy + ry + 8}};
        dc.Polygon(ped, 4);
    }
    const bool twoPlanes = layout.discs.size() > 1;
    for (std::size_t i = 0; i < layout.discs.size(); ++i) {
        const int plane = static_cast<int>(i);
        const bool marked = (kind_ == Kind::TrialPlane1 && plane == 0) || (kind_ == Kind::TrialPlane2 && plane == 1) ||
                            (kind_ == Kind::Correction && plane == plane_);
        DrawRotor(dc, p, x_at(layout.discs[i]), cy, rx, ry, marked, twoPlanes ? plane + 1 : 0);
    }
    // The arrow over the disc nearest to the viewer.
    if (rotation_ == 0 || rotation_ == 1) {
        const double nearest = look_ == 1 ? *std::min_element(layout.discs.begin(), layout.discs.end())
                                          : *std::max_element(layout.discs.begin(), layout.discs.end());
        DrawArrow(dc, p, x_at(nearest), cy, rx, ry);
    }
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
