#include "gui/graphs/graph_filtered_orbit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/orbit_buffers.h"
#include "core/units/amplitude.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr std::uint32_t kNoSpeedBit = 0x80;

k2210::DataBufferFOrbit* forbit_of(k2210::DataBuffer* b) { return dynamic_cast<k2210::DataBufferFOrbit*>(b); }

// Row i of `rows` equal rows of r.
CRect row_of(const CRect& r, int rows, int i) {
    const int h = r.Height();
    return CRect(r.left, r.top + h * i / rows, r.right, r.top + h * (i + 1) / rows);
}

bool can_zoom_out(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin() || a.GetVisibleMax() < a.GetFullMax(); }
bool can_shift_up(const GraphAxis& a) { return a.GetVisibleMax() < a.GetFullMax(); }
bool can_shift_down(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin(); }

// One end of a range moved out by a tenth of its magnitude and rounded to a nice value.
double widen_end(double v, bool up) {
    if (v == 0.0) return 0.0;
    const double w = v + (up ? 0.1 : -0.1) * std::abs(v);
    const double m = nice_axis_value(std::abs(w), (w < 0) == up);
    return w < 0 ? -m : m;
}

}  // namespace

CGraphStaticFOrbit::CGraphStaticFOrbit() {
    heightClass = 2;
    for (SignalWindowProporcional* w : {&amplitudeA, &phaseA, &amplitudeB, &phaseB}) {
        w->barsMode = true;
        w->xAxis.SetRoundRange(false);
    }
    orbitWindow.xAxis.SetRoundRange(false);
    orbitWindow.yAxis.SetRoundRange(false);
}

CGraphStaticFOrbit::~CGraphStaticFOrbit() { DestroyWindow(); }

int CGraphStaticFOrbit::ViewCode() const {
    return buffer_ != nullptr ? buffer_->GetMeasRecord().graphProperties.orderView : 0;
}

int CGraphStaticFOrbit::SelectedOrder() const { return buffer_ != nullptr ? buffer_->GetView().cursor : 0; }

bool CGraphStaticFOrbit::ProbesUsable() const { return std::abs(probeGeometry_.Determinant()) >= 0.5; }

bool CGraphStaticFOrbit::HasReading() const { return buffer_ != nullptr && buffer_->HasValue(); }

double CGraphStaticFOrbit::RotationFrequency() const {
    if (buffer_ == nullptr) return 0.0;
    const double f = buffer_->GetHeader().GetSpeed();
    return std::isfinite(f) && !is_no_value(f) && f > 0.0 ? f : 0.0;
}

// --- navigation

bool CGraphStaticFOrbit::CanCursorLeft() {
    if (!trendDrawn_ || !HasReading()) return false;
    if (ViewCode() == 0) return pointView_.cursor > 0;
    if (ViewCode() == 1) return firstOrder_ < SelectedOrder();
    return false;
}

bool CGraphStaticFOrbit::CanCursorRight() {
    if (!trendDrawn_ || !HasReading()) return false;
    if (ViewCode() == 0) return pointView_.cursor < static_cast<int>(orbitX_.size()) - 1;
    if (ViewCode() == 1) return SelectedOrder() < lastOrder_;
    return false;
}

void CGraphStaticFOrbit::CursorLeft(int level) {
    if (ViewCode() == 0) {
        pointView_.cursor = std::max(pointView_.cursor - (level / 5 + 1), 0);
    } else if (ViewCode() == 1) {
        k2210::ViewBuffer& v = ViewRec();
        v.cursor = std::max(v.cursor - 1, firstOrder_);
    }
}

void CGraphStaticFOrbit::CursorRight(int level) {
    if (ViewCode() == 0) {
        const int last = std::max(static_cast<int>(orbitX_.size()) - 1, 0);
        pointView_.cursor = std::min(pointView_.cursor + (level / 5 + 1), last);
    } else if (ViewCode() == 1) {
        k2210::ViewBuffer& v = ViewRec();
        v.cursor = std::min(v.cursor + 1, lastOrder_);
    }
}

bool CGraphStaticFOrbit::CanZoomXIn() { return trendDrawn_ && ViewCode() == 0 && orbitWindow.xAxis.CanZoom(); }
bool CGraphStaticFOrbit::CanZoomXOut() { return trendDrawn_ && ViewCode() == 0 && can_zoom_out(orbitWindow.xAxis); }
bool CGraphStaticFOrbit::CanScrollLeft() { return trendDrawn_ && ViewCode() == 0 && can_shift_down(orbitWindow.xAxis); }
bool CGraphStaticFOrbit::CanScrollRight() { return trendDrawn_ && ViewCode() == 0 && can_shift_up(orbitWindow.xAxis); }

bool CGraphStaticFOrbit::CanZoomYIn() {
    if (!trendDrawn_) return false;
    if (ViewCode() == 0) return orbitWindow.yAxis.CanZoom();
    return ViewCode() == 1 && (amplitudeA.yAxis.CanZoom() || amplitudeB.yAxis.CanZoom());
}
bool CGraphStaticFOrbit::CanZoomYOut() {
    if (!trendDrawn_) return false;
    if (ViewCode() == 0) return can_zoom_out(orbitWindow.yAxis);
    return ViewCode() == 1 && (can_zoom_out(amplitudeA.yAxis) || can_zoom_out(amplitudeB.yAxis));
}
bool CGraphStaticFOrbit::CanShiftYUp() {
    if (!trendDrawn_) return false;
    if (ViewCode() == 0) return can_shift_up(orbitWindow.yAxis);
    return ViewCode() == 1 && (can_shift_up(amplitudeA.yAxis) || can_shift_up(amplitudeB.yAxis));
}
bool CGraphStaticFOrbit::CanShiftYDown() {
    if (!trendDrawn_) return false;
    if (ViewCode() == 0) return can_shift_down(orbitWindow.yAxis);
    return ViewCode() == 1 && (can_shift_down(amplitudeA.yAxis) || can_shift_down(amplitudeB.yAxis));
}

void CGraphStaticFOrbit::ZoomXIn() {
    if (ViewCode() == 0) orbitWindow.xAxis.ZoomInAt(currentX_);
}
void CGraphStaticFOrbit::ZoomXOut() {
    if (ViewCode() == 0) orbitWindow.xAxis.ZoomOutAt(currentX_);
}
void CGraphStaticFOrbit::ScrollLeft(int) {
    if (ViewCode() == 0) orbitWindow.xAxis.ShiftDown();
}
void CGraphStaticFOrbit::ScrollRight(int) {
    if (ViewCode() == 0) orbitWindow.xAxis.ShiftUp();
}

// In the orders view the y actions act on both amplitude axes and, as in
// the orbit view, on the orbit's y axis.
void CGraphStaticFOrbit::ZoomYIn() {
    if (ViewCode() == 1) {
        amplitudeA.yAxis.ZoomInAt(0.0);
        amplitudeB.yAxis.ZoomInAt(0.0);
    }
    orbitWindow.yAxis.ZoomInAt(currentY_);
}
void CGraphStaticFOrbit::ZoomYOut() {
    if (ViewCode() == 1) {
        amplitudeA.yAxis.ZoomOutAt(0.0);
        amplitudeB.yAxis.ZoomOutAt(0.0);
    }
    orbitWindow.yAxis.ZoomOutAt(currentY_);
}
void CGraphStaticFOrbit::ShiftYUp(int) {
    if (ViewCode() == 1) {
        amplitudeA.yAxis.ShiftUp();
        amplitudeB.yAxis.ShiftUp();
    }
    orbitWindow.yAxis.ShiftUp();
}
void CGraphStaticFOrbit::ShiftYDown(int) {
    if (ViewCode() == 1) {
        amplitudeA.yAxis.ShiftDown();
        amplitudeB.yAxis.ShiftDown();
    }
    orbitWindow.yAxis.ShiftDown();
}

// --- layout and data

void CGraphStaticFOrbit::LayoutWindows(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutWindows(left, right, top, bottom, titleHeight);
    const CRect whole(left, top, right, bottom);
    amplitudeA.LayoutAxes(row_of(whole, 4, 0), 2, true);
    phaseA.LayoutAxes(row_of(whole, 4, 1), 1, true);
    amplitudeB.LayoutAxes(row_of(whole, 4, 2), 1, true);
    phaseB.LayoutAxes(row_of(whole, 4, 3), 1, true);
    orbitWindow.LayoutEqualScale(CRect(left, top, right, bottom), 2, true);
    mainWindow_.Layout(CRect(left, top, right, bottom), 2, false);
    const CRect& p = orbitWindow.plotRect;
    const int radius = std::min(p.Width(), p.Height()) / 2;
    markA_.Layout(radius, p.CenterPoint().x, p.CenterPoint().y);
    markB_.Layout(radius, p.CenterPoint().x, p.CenterPoint().y);
}

void CGraphStaticFOrbit::SetMarks() {
    if (buffer_ == nullptr) return;
    angleA_ = buffer_->GetSensor(0).GetAngle();
    angleB_ = buffer_->GetSensor(1).GetAngle();
    const k2210::ForbitParams& fp = buffer_->GetDefinition().params.forbit;
    markA_.Set(angleA_, L"A" + format_int(fp.channel + 1), ChannelSet(0).colour, &theme::fontSmall);
    markB_.Set(angleB_, L"B" + format_int(fp.channel2 + 1), ChannelSet(1).colour, &theme::fontSmall);
    const bool known = angleA_ != FLT_MAX && angleB_ != FLT_MAX;
    if (!known || !probeGeometry_.SetAngles(known ? angleA_ : 0.0, known ? angleB_ : 0.0)) probeGeometry_.SetAngles(0.0, 0.0);
}

void CGraphStaticFOrbit::UpdateTextsFromData() {
    CGraphStatic::UpdateTextsFromData();
    if (buffer_ == nullptr) return;
    const k2210::OrdersParam* orders = buffer_->GetDefinition().GetOrders();
    firstOrder_ = orders != nullptr && orders->halfOrder != 0 ? 0 : 1;
    lastOrder_ = orders != nullptr ? std::clamp<int>(orders->highestOrder, firstOrder_, k2210::DataBufferFOrbit::kOrders - 1)
                                   : firstOrder_;
    k2210::ViewBuffer& v = ViewRec();
    v.first = v.minimum = firstOrder_;
    v.last = v.maximum = lastOrder_;
    v.cursor = std::clamp(v.cursor, firstOrder_, lastOrder_);
    SetMarks();
    orbitDirty_ = true;
}

void CGraphStaticFOrbit::UpdateAfterData() {
    trendShown_ = false;
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    const std::int32_t code = k2210::pick_code_default3(p, instrument_globals().DetectType());
    const double factor = k2210::detection_factor(k2210::DetectRms, code);
    for (SignalWindowProporcional* w : {&amplitudeA, &amplitudeB}) {
        w->yAxis.SetMode(p.scaleMode);
        w->yAxis.SetUnitFactor(factor);
        w->yAxis.SetRange(0.0, p.scaleValue);
    }
    phaseA.SetPhaseAxis();
    phaseB.SetPhaseAxis();
    for (GraphAxis* a : {&orbitWindow.xAxis, &orbitWindow.yAxis}) {
        a->SetMode(p.scaleMode);
        a->SetRange(-p.scaleValue, p.scaleValue);
    }
    orbitDirty_ = false;
    feedback_[0].SetAxes(&orbitWindow.xAxis);
    feedback_[1].SetAxes(&orbitWindow.yAxis);
    feedback_[2].SetAxes(&amplitudeA.yAxis, &phaseA.yAxis, &amplitudeB.yAxis, &phaseB.yAxis);
    detectionText_ = format_detector(&code);
}

void CGraphStaticFOrbit::UpdateKindState() {
    if (!HasReading()) {
        speedText_.Empty();
        progressText_.Empty();
        statusText_.Empty();
        for (GraphAxis* a : {&orbitWindow.xAxis, &orbitWindow.yAxis, &amplitudeA.yAxis, &amplitudeB.yAxis})
            a->SetDefaultRange(0.0, 1.0);
        return;
    }
    UpdateSpeedText();
    UpdateProgressText();
    UpdateStatusText();
    orbitDirty_ = true;
    const double a = buffer_->GetHeader().Get<float>(k2210::RecordHeader::kGap0);
    const double b = buffer_->GetHeader().Get<float>(k2210::RecordHeader::kGap1);
    staticX_ = staticY_ = DBL_MAX;
    if (ProbesUsable() && !is_no_value(a) && !is_no_value(b) && std::isfinite(a) && std::isfinite(b))
        probeGeometry_.ConvertOne(a, b, staticX_, staticY_);
    orbitWindow.xAxis.SetUnitOffset(is_no_value(staticX_) ? 0.0 : staticX_);
    orbitWindow.yAxis.SetUnitOffset(is_no_value(staticY_) ? 0.0 : staticY_);
}

// --- the orbit

void CGraphStaticFOrbit::SynthesiseOrbit() {
    orbitX_.clear();
    orbitY_.clear();
    revolutionMarks_.clear();
    SetMarks();
    k2210::DataBufferFOrbit* o = forbit_of(buffer_);
    const double f = RotationFrequency();
    // Without a rotation frequency there is no time step: no points, and the
    // status says why.
    if (o == nullptr || f <= 0.0) {
        pointView_.Setup(0, 1.0, 0.0);
        pointView_.cursor = 0;
        if (statusText_.IsEmpty()) {
            statusText_ = StatusWordText(kNoSpeedBit, channels_, 0.0);
            statusColour_ = graph_colors().cursor;
        }
        return;
    }
    const std::uint8_t* shown = buffer_->GetMeasRecord().graphProperties.orderVisible;
    double a[11], b[11], alpha[11], beta[11];
    for (int i = 0; i < 11; ++i) {
        const double va = o->GetAmplitude1()[i], pa = o->GetPhase1()[i];
        const double vb = o->GetAmplitude2()[i], pb = o->GetPhase2()[i];
        const bool valid = shown[i] != 0 && !is_no_value(va) && !is_no_value(pa) && !is_no_value(vb) &&
                           !is_no_value(pb);
        a[i] = valid ? va * 1.4142135623730951 : 0.0;
        b[i] = valid ? vb * 1.4142135623730951 : 0.0;
        alpha[i] = valid ? pa * M_PI / 180.0 : 0.0;
        beta[i] = valid ? pb * M_PI / 180.0 : 0.0;
    }
    const bool lag = instrument_globals().anglesCounting;
    const double dt = (1.0 / f) * 0.001953125;
    const bool usable = ProbesUsable();
    orbitX_.reserve(kPoints);
    orbitY_.reserve(kPoints);
    revolutionMarks_.reserve(kPoints);
    double t = 0.0;
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int k = 0; k < kPoints; ++k) {
        double sA = 0.0, sB = 0.0;
        for (int i = firstOrder_; i < lastOrder_; ++i) {
            const double w = 2.0 * M_PI * f * (i == 0 ? 0.5 : i) * t;
            sA += a[i] * std::cos(lag ? w - alpha[i] : w + alpha[i]);
            sB += b[i] * std::cos(lag ? w - beta[i] : w + beta[i]);
        }
        t += dt;
        double x = DBL_MAX, y = DBL_MAX;
        if (usable) probeGeometry_.ConvertOne(sA, sB, x, y);
        orbitX_.push_back(x);
        orbitY_.push_back(y);
        revolutionMarks_.push_back(k % kPointsPerRevolution == 0 ? 1 : 0);
        if (!is_no_value(x)) lo = std::min({lo, x, y}), hi = std::max({hi, x, y});
    }
    if (lo > hi) lo = hi = 0.0;
    if (lo == 0.0 && hi == 0.0) {
        orbitMin_ = 0.0;
        orbitMax_ = 1.0;
    } else {
        orbitMin_ = widen_end(lo, false);
        orbitMax_ = widen_end(hi, true);
    }
    const double h = std::max(std::abs(orbitMin_), std::abs(orbitMax_));
    orbitWindow.xAxis.SetDefaultRange(-h, h);
    orbitWindow.yAxis.SetDefaultRange(-h, h);
    pointView_.Setup(static_cast<std::int32_t>(orbitX_.size()), dt, 0.0);
}

// --- drawing

void CGraphStaticFOrbit::DrawCurves() {
    CGraphStatic::DrawCurves();
    trendDrawn_ = true;
    if (buffer_ == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    v.cursor = std::clamp(v.cursor, v.first, std::max(v.first, v.last));
    readoutPrefix_.Format(L"ord=%s;", format_order(v.cursor).GetString());
    if (!ShouldDrawCurves()) return;
    if (ViewCode() == 0) {
        if (orbitDirty_ || orbitX_.empty()) SynthesiseOrbit();
        orbitDirty_ = false;
        DrawOrbitView();
    } else if (ViewCode() == 1) {
        DrawOrdersView();
    }
}

void CGraphStaticFOrbit::DrawOrbitView() {
    CDC& dc = m_memDC;
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &pointView_);
    view->AddWindow(&orbitWindow);
    view_ = std::move(view);
    const int n = static_cast<int>(orbitX_.size());
    const int c = pointView_.cursor;
    currentX_ = c >= 0 && c < n && !is_no_value(orbitX_[c]) ? orbitX_[c] : 0.0;
    currentY_ = c >= 0 && c < n && !is_no_value(orbitY_[c]) ? orbitY_[c] : 0.0;
    dc.SetTextColor(textColour_);
    {
        CFont* old = dc.SelectObject(&theme::fontSmall);
        orbitWindow.xAxis.UpdateTicks(dc);
        orbitWindow.DrawXAxisTicks(dc, orbitWindow.xAxis, orbitWindow.plotRect.bottom + 1);
        dc.SelectObject(old);
    }
    orbitWindow.DrawYAxis(dc, orbitWindow.plotRect);
    const bool grid = instrument_globals().graphGrid;
    orbitWindow.DrawXGrid(dc, orbitWindow.plotRect, grid);
    orbitWindow.DrawYGrid(dc, orbitWindow.plotRect, grid);
    orbitWindow.SelectClip(dc);
    if (n > 0) {
        orbitWindow.DrawXY(dc, &graph_colors().signalGeneral.pen, orbitX_.data(), orbitY_.data(), 0, n - 1);
        orbitWindow.DrawRadialTicks(dc, &graph_colors().tachoPen, orbitX_.data(), orbitY_.data(),
                                    revolutionMarks_.data(), 0, n - 1);
        orbitWindow.DrawVector(dc, &graph_colors().cursorPen, currentX_, currentY_);
    }
    markA_.Draw(dc);
    markB_.Draw(dc);
    markA_.DrawTurnArrows(dc, markB_);
    if (n > 0) {
        orbitWindow.DrawDot(dc, orbitX_[0], orbitY_[0], 3, &graph_colors().orbitArrowPen,
                            &graph_colors().orbitArrowBrush);
        const int arrow = std::max(10, std::min(orbitWindow.plotRect.Width(), orbitWindow.plotRect.Height()) / 12);
        orbitWindow.DrawDirectionArrow(dc, orbitX_.data(), orbitY_.data(), n, orbitMin_, orbitMax_, arrow,
                                       &graph_colors().orbitArrowPen);
    }
    orbitWindow.ClearClip(dc);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    SignalWindow::DrawCornerTextBottomRight(dc, unitText_, orbitWindow.plotRect);
    SignalWindow::DrawCornerTextTopLeft(dc, unitText_, orbitWindow.plotRect);
    dc.SelectObject(old);
    readout1_.Format(L"X=%s;Y=%s", format_status_value(Shown(orbitWindow.xAxis, currentX_)).GetString(),
                     format_status_value(Shown(orbitWindow.yAxis, currentY_)).GetString());
    DrawCursorText(orbitWindow);
    DrawStatusLine(orbitWindow, 1);
}

void CGraphStaticFOrbit::DrawOrdersView() {
    k2210::DataBufferFOrbit* o = forbit_of(buffer_);
    if (o == nullptr) return;
    CDC& dc = m_memDC;
    k2210::ViewBuffer& v = ViewRec();
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &v);
    for (SignalWindow* w : std::initializer_list<SignalWindow*>{&amplitudeA, &phaseA, &amplitudeB, &phaseB})
        view->AddWindow(w);
    view_ = std::move(view);
    const int k = v.cursor;
    const double cursorX = k == 0 ? 0.5 : k;
    const double x0 = firstOrder_ == 0 ? 0.0 : firstOrder_ - 0.5, x1 = lastOrder_ + 0.5;
    const bool minor = instrument_globals().graphGrid;
    const CString unit = unitText_ + L" " + detectionText_;
    struct Part {
        SignalWindowProporcional& w;
        const double* values;
        int channel;
        bool phase;
    };
    const Part parts[4] = {{amplitudeA, o->GetAmplitude1(), 0, false},
                           {amplitudeB, o->GetAmplitude2(), 1, false},
                           {phaseA, o->GetPhase1(), 0, true},
                           {phaseB, o->GetPhase2(), 1, true}};
    for (const Part& part : parts) {
        SignalWindowProporcional& w = part.w;
        w.xAxis.SetRange(x0, x1);
        if (part.phase) w.SetPhaseAxis();
        else w.yAxis.SetDefaultRange(0.0, o->GetLargestAmplitude());
        dc.SetTextColor(textColour_);
        w.DrawXAxis(dc, w.plotRect);
        w.DrawYAxis(dc, w.plotRect);
        w.DrawXGrid(dc, w.plotRect, minor);
        w.DrawYGrid(dc, w.plotRect, minor);
        w.SetTopLeftNote(part.phase ? PhaseUnitText() : unit, &theme::fontSmall);
        w.SelectClip(dc);
        w.DrawTrendBars(dc, &ChannelSet(static_cast<std::size_t>(part.channel)), part.values, v.first, v.last, nullptr,
                        nullptr);
        w.DrawCursor(dc, &graph_colors().cursorPen, cursorX, part.values[k], true, false);
        w.ClearClip(dc);
        CFont* old = dc.SelectObject(&theme::fontSmall);
        w.DrawTopLeftNote(dc);
        SignalWindow::DrawCornerTextBottomRight(dc, L"ord", w.plotRect);
        dc.SelectObject(old);
        const CString front = part.channel == 0 ? L"A: " : L"B: ";
        if (part.phase) ShowReadoutPhase(w, part.values[k], L"P", front);
        else ShowReadout(w, part.values[k], L"A", front);
        if (!part.phase) readouts_[part.channel] = readout1_;
    }
    DrawStatusLine(amplitudeA, 1);
}
