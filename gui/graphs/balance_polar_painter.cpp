#include "gui/graphs/balance_polar_painter.h"

#include <algorithm>
#include <cmath>

#include "core/files/paths.h"
#include "core/units/angle_wrap.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/file_names.h"

namespace {

constexpr COLORREF kArcRed = RGB(255, 0, 0);

bool is_angle(double a) { return std::isfinite(a) && !is_no_value(a); }

COLORREF pen_colour(const CDC& dc) {
    LOGPEN lp{};
    if (const CPen* pen = dc.GetCurrentPen()) pen->GetLogPen(&lp);
    return lp.lopnColor;
}

int height_of(CDC& dc, CFont* font) {
    CFont* old = dc.SelectObject(font);
    const int h = text_height(dc);
    dc.SelectObject(old);
    return h;
}

}  // namespace

CPen& BalancePolarPainter::WidePen(CPen& pen, COLORREF& made, COLORREF colour) {
    if (made != colour || pen.GetSafeHandle() == nullptr) {
        if (pen.GetSafeHandle() != nullptr) pen.DeleteObject();
        pen.CreatePen(PS_SOLID, 2, colour);
        made = colour;
    }
    return pen;
}

void BalancePolarPainter::Setup(const RECT& rect, int rotationMode, bool againstRotation) {
    rect_ = rect;
    mode_ = rotationMode;
    against_ = againstRotation;
    occupied_.clear();
    ticks_.clear();
    massCentres_.clear();
    trialMarker_ = RECT{0, 0, 0, 0};
    CDC* dc = Dc();
    if (dc == nullptr) return;
    CRect fill(rect);
    dc->FillRect(&fill, &theme::paperBrush);
    dc->SelectObject(&theme::fontSmall);
    dc->SelectObject(&theme::inkPen);
    dc->SelectObject(&theme::paperBrush);
    dc->SetTextColor(theme::ink);
    dc->SetBkColor(theme::paper);
    dc->SetBkMode(OPAQUE);

    labelWidth_ = dc->GetTextExtent(CString(L"-360\u00B0")).cx;
    textHeight_ = text_height(*dc);
    tickHalf_ = height_of(*dc, &theme::fontTiny) / 2;

    plot_.Layout(rect, 100.0, 0, labelWidth_, labelWidth_, 2 * textHeight_, textHeight_ + labelWidth_, false);
    // 0° at the top; angles counted with the rotation unless told to count against it.
    const bool clockwise = rotationMode != 2 && (againstRotation ? rotationMode == 1 : rotationMode == 0);
    plot_.SetClockwise(clockwise);
    plot_.SetZeroAngle(clockwise ? -90.0 : 90.0);

    const int half = textHeight_ / 2;
    massRadius_ = plot_.radius - static_cast<int>(std::ceil(std::sqrt(2.0 * half * half))) - 2;
    const std::wstring folder = pictureFolder_.empty() ? app_paths().balancer_bitmaps_dir : pictureFolder_;
    mass_.Load(k2210::join_path(folder, names::files::kMassSymbol));
}

void BalancePolarPainter::DrawRings() {
    // Two pixels wide in the colour of the current pen.
    CDC& dc = *Dc();
    plot_.DrawSmoothCircle(dc, plot_.radius, 2.0f);
    plot_.DrawSmoothCircle(dc, HubRadius(), 2.0f);
}

std::vector<RECT> BalancePolarPainter::Markers() const {
    std::vector<RECT> out = ticks_;
    if (trialMarker_.right > trialMarker_.left) out.push_back(trialMarker_);
    return out;
}

RECT BalancePolarPainter::TickBox(double angle) const {
    // The box of DrawRadialLine's 2-pixel line across the ring.
    const POINT a = plot_.PolarToPointDeg(plot_.radius + tickHalf_, angle);
    const POINT b = plot_.PolarToPointDeg(plot_.radius - tickHalf_, angle);
    return RECT{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 2};
}

void BalancePolarPainter::DrawAngleScale() {
    const std::vector<RECT> markers = Markers();
    if (markers.empty()) {
        plot_.DrawAngleLabels(*Dc(), LabelRadius(), 30, occupied_);
        return;
    }
    // A label at the trial position or at a red tick stands beyond it instead of under it.
    plot_.DrawAngleLabelsBeside(*Dc(), LabelRadius(), plot_.radius + 2 + textHeight_ + labelWidth_, 30, markers,
                                rect_, occupied_);
}

void BalancePolarPainter::DrawRotationArrow() {
    // The picture shows the rotor as the rotation mode says it turns: mode 0 clockwise. Counting
    // angles against the rotation turns the scale, not the rotor, so the flag leaves the arrow alone.
    if (mode_ == 0 || mode_ == 1) plot_.DrawDirectionArrow(*Dc(), OuterLabelRadius(), mode_);
}

void BalancePolarPainter::DrawTrialMarker(double trialPosition) {
    CDC& dc = *Dc();
    occupied_.clear();
    const double trial = is_angle(trialPosition) ? trialPosition : 0.0;
    CBrush* oldBrush = dc.SelectObject(&theme::inkBrush);
    trialMarker_ = plot_.DrawTrialTriangle(dc, plot_.radius + 2, textHeight_, trial);
    occupied_.push_back(trialMarker_);

    // The legend above the ring at the left: a small triangle on the text's baseline, ": " and the caption.
    const CString caption = CString(L": ") + k2210::balancer_texts().TrialPosition;
    const CSize extent = dc.GetTextExtent(caption);
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    const int left = rect_.left + textHeight_;
    // Half a line below the picture's top edge at the least: nearer, it read as stuck to the
    // screen's top (the angle labels give way to its box).
    const int bottom = std::max<int>(rect_.top + LegendTopMargin() + textHeight_,
                                     plot_.centre.y - (plot_.radius + 2) - textHeight_);
    const int baseline = bottom - tm.tmDescent;
    const int side = std::max(4, textHeight_ * 2 / 3);
    const POINT tri[3] = {POINT{left + side / 2, baseline}, POINT{left, baseline - side},
                          POINT{left + side, baseline - side}};
    dc.Polygon(tri, 3);
    dc.SelectObject(oldBrush);
    CRect box(left + side + 1, rect_.top, rect_.right, bottom);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(caption, &box, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    occupied_.push_back(RECT{left, bottom - extent.cy, box.left + extent.cx, bottom});
}

int BalancePolarPainter::FreeMassRadius(double angle) {
    // A mass that would lie on one drawn before (two blocks at one angle, neighbouring positions
    // of a rotor with many) stands further in, so that each shows as a disc of its own.
    const int size = 2 * MassHalfSize() + 2;
    int r = massRadius_;
    for (int step = 0; step < 4; ++step) {
        const POINT p = plot_.PolarToPointDeg(r, angle);
        const bool clear = std::none_of(massCentres_.begin(), massCentres_.end(), [&](const POINT& q) {
            return std::hypot(p.x - q.x, p.y - q.y) < size;
        });
        if (clear || r - size <= HubRadius() + MassHalfSize()) break;
        r -= size;
    }
    massCentres_.push_back(plot_.PolarToPointDeg(r, angle));
    return r;
}

void BalancePolarPainter::DrawMass(double angle) {
    if (!is_angle(angle)) return;
    CDC& dc = *Dc();
    CBrush* old = dc.SelectObject(&theme::inkBrush);
    plot_.DrawMetafileAt(dc, FreeMassRadius(angle), angle, &mass_, MassHalfSize());
    dc.SelectObject(old);
}

void BalancePolarPainter::DrawMassAtPosition(int position) {
    if (position < 1) return;
    CDC& dc = *Dc();
    CBrush* old = dc.SelectObject(&theme::inkBrush);
    const double angle = (position - 1) * plot_.sectorAngle;
    plot_.DrawMetafileAt(dc, FreeMassRadius(angle), angle, &mass_, MassHalfSize());
    dc.SelectObject(old);
}

void BalancePolarPainter::DrawMasses(const RECT& rect, const std::vector<double>& angles, int rotationMode,
                                     bool againstRotation) {
    Setup(rect, rotationMode, againstRotation);
    if (Dc() == nullptr) return;
    DrawRings();
    DrawAngleScale();
    DrawRotationArrow();
    for (double a : angles) DrawMass(a);
}

void BalancePolarPainter::DrawTwoMasses(const RECT& rect, double angle1, double angle2, int rotationMode,
                                        bool againstRotation, double trialPosition) {
    Setup(rect, rotationMode, againstRotation);
    if (Dc() == nullptr) return;
    DrawTrialMarker(trialPosition);
    DrawRings();
    DrawAngleScale();
    DrawRotationArrow();
    DrawMass(angle1);
    DrawMass(angle2);
}

void BalancePolarPainter::DrawComponents(const RECT& rect, int count, int position1, int position2, int rotationMode,
                                         bool againstRotation, double trialPosition) {
    Setup(rect, rotationMode, againstRotation);
    CDC* dc = Dc();
    if (dc == nullptr) return;
    DrawTrialMarker(trialPosition);
    if (count >= 1 && count <= 60) {
        // The blades between the hub and the outer ring, in the picture's ink two pixels wide.
        CPen* oldPen = dc->SelectObject(&WidePen(rotorPen_, rotorPenColour_, pen_colour(*dc)));
        plot_.DrawSectors(*dc, plot_.radius, count);
        plot_.DrawCircle(*dc, HubRadius());
        dc->SelectObject(oldPen);
        // The number of the position under the trial triangle stands beside it, so every blade keeps its number.
        plot_.DrawSectorNumbersBeside(*dc, LabelRadius(), plot_.radius + 2 + textHeight_ + labelWidth_,
                                      count / 20 + 1, Markers(), rect_, occupied_);
    } else {
        plot_.SetSectors(count);
        DrawRings();
    }
    DrawRotationArrow();
    DrawMassAtPosition(position1);
    DrawMassAtPosition(position2);
}

void BalancePolarPainter::DrawArcTo(double angle) {
    CDC& dc = *Dc();
    CPen* oldPen = dc.SelectObject(&WidePen(arcPen_, arcPenColour_, kArcRed));
    CBrush* oldBrush = dc.GetCurrentBrush();
    dc.SelectStockObject(HOLLOW_BRUSH);
    plot_.DrawArc(dc, plot_.radius, 0.0, angle);
    plot_.DrawRadialLine(dc, plot_.radius, tickHalf_, 0.0);
    plot_.DrawRadialLine(dc, plot_.radius, tickHalf_, angle);

    // The caption at half the angle, inside the ring; it gives way toward 0° (5° a step, at most
    // ten times) while it would cover the mass.
    const CString text = k2210::balancer_texts().ArcShortcut;
    const CSize s = dc.GetTextExtent(text);
    // Half the diagonal inside the ring, measured from the inner edge of the 2-pixel arc and a pixel of air.
    const int inset = static_cast<int>(std::ceil(std::hypot(s.cx, s.cy) / 2)) + 2;
    const POINT m = plot_.PolarToPointDeg(massRadius_, angle);
    // With a few pixels of air round the disc: flush against it, "Arc" read as running into the weight.
    const int h = MassHalfSize() + 3;
    const RECT mass{m.x - h, m.y - h, m.x + h, m.y + h};
    double at = angle / 2.0;
    const auto on_mass = [&](int r, double a) {
        const POINT p = plot_.PolarToPointDeg(r, a);
        const RECT box{p.x - s.cx / 2, p.y - s.cy / 2, p.x - s.cx / 2 + s.cx, p.y - s.cy / 2 + s.cy};
        return PolarGeometry::IntersectsAny(box, {mass});
    };
    for (int i = 0; i < 10; ++i) {
        if (!on_mass(plot_.radius - inset, at)) break;
        const double next = at > 0.0 ? std::max(0.0, at - 5.0) : std::min(0.0, at + 5.0);
        if (next == at) break;
        at = next;
    }
    // An arc too short for the caption to clear the mass beside it: the caption goes further in.
    int in = inset;
    while (on_mass(plot_.radius - in, at) && in < plot_.radius / 2) ++in;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(theme::polarAccent);
    // Centred where the give-way test above placed it, so no corner reaches the arc.
    plot_.TextAt(dc, plot_.radius - in, at, text);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    if (oldBrush != nullptr) dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void BalancePolarPainter::DrawVectorArc(const RECT& rect, double angle, int rotationMode, bool againstRotation,
                                        double trialPosition, bool withArc) {
    // The shorter way from 0°.
    angle = k2210::normalize_angle_180(angle);
    Setup(rect, rotationMode, againstRotation);
    if (Dc() == nullptr) return;
    DrawTrialMarker(trialPosition);
    // The arc's red ticks are known before the labels, which keep clear of them.
    if (withArc && is_angle(angle)) ticks_ = {TickBox(0.0), TickBox(angle)};
    DrawRings();
    DrawAngleScale();
    DrawRotationArrow();
    DrawMass(angle);
    if (withArc && is_angle(angle)) DrawArcTo(angle);
}
