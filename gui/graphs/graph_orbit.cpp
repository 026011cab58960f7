#include "gui/graphs/graph_orbit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/buffers/orbit_buffers.h"
#include "core/datafile/record_header.h"
#include "core/units/no_value.h"
#include "dsp/block_stats.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/axe_values_creator_degrees.h"
#include "platform/format/number_format.h"
#include "platform/settings/instrument_globals.h"

namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;

k2210::DataBufferOrbit* orbit_of(k2210::DataBuffer* b) { return dynamic_cast<k2210::DataBufferOrbit*>(b); }

// An offset without value shows the samples as they are.
double applied(double offset) { return is_no_value(offset) || !std::isfinite(offset) ? 0.0 : offset; }

bool outside_visible(const GraphAxis& a) {
    return a.GetFullMin() < a.GetVisibleMin() || a.GetVisibleMax() < a.GetFullMax();
}
}  // namespace

CGraphOrbit::CGraphOrbit() {
    heightClass = 2;
    xUnitText_ = L"s";
    for (GraphAxis* a : {&upperWindow.yAxis, &lowerWindow.yAxis, &orbitWindow.xAxis, &orbitWindow.yAxis})
        a->SetRoundRange(false);
    upperWindow.xAxis.SetMaxMargin(1.0);
    lowerWindow.xAxis.SetMaxMargin(1.0);
    auto view = std::make_unique<ViewDynamics>();
    view->AddWindow(&orbitWindow);
    view_ = std::move(view);
}

CGraphOrbit::~CGraphOrbit() {
    for (GraphAxis* a : {&upperWindow.xAxis, &lowerWindow.xAxis, &upperWindow.yAxis, &lowerWindow.yAxis,
                         &orbitWindow.xAxis, &orbitWindow.yAxis})
        a->SetFeedback(nullptr);
    DestroyWindow();
}

int CGraphOrbit::View() const {
    return buffer_ != nullptr ? std::clamp(buffer_->GetMeasRecord().graphProperties.orbitView, 0, 2) : 0;
}

double CGraphOrbit::Offset(int signal) const { return applied(offsets[signal]); }

const double* CGraphOrbit::Signal(int signal) const {
    k2210::DataBufferOrbit* o = orbit_of(buffer_);
    if (o == nullptr) return nullptr;
    switch (signal) {
    case 0: return o->GetChannel1();
    case 1: return o->GetChannel2();
    case 2: return o->GetX();
    default: return o->GetY();
    }
}

int CGraphOrbit::Count() const {
    k2210::DataBufferOrbit* o = orbit_of(buffer_);
    return o != nullptr ? std::clamp(o->GetValueCount(), 0, static_cast<int>(o->GetCapacity())) : 0;
}

double CGraphOrbit::ValueAtCursor(int signal) const {
    const double* v = Signal(signal);
    const int c = buffer_ != nullptr ? buffer_->GetView().cursor : -1;
    return v != nullptr && c >= 0 && c < Count() ? v[c] : DBL_MAX;
}

const double* CGraphOrbit::GetCurveValues() {
    // The display settings keep no active sub-window: the upper one is the active one.
    return Signal(View() == 1 ? 0 : 2);
}

// --- navigation: the time views move over the view record, the orbit view over its own axes

bool CGraphOrbit::CanZoomXIn() {
    if (!Holds()) return false;
    return OrbitView() ? orbitWindow.xAxis.CanZoom() : CGraphDynamic::CanZoomXIn();
}
bool CGraphOrbit::CanZoomXOut() {
    if (!Holds()) return false;
    if (OrbitView()) return orbitWindow.xAxis.CanZoom() && outside_visible(orbitWindow.xAxis);
    return CGraphDynamic::CanZoomXOut();
}
bool CGraphOrbit::CanZoomYIn() { return Holds() && FirstYAxis().CanZoom(); }
bool CGraphOrbit::CanZoomYOut() { return Holds() && FirstYAxis().CanZoom() && outside_visible(FirstYAxis()); }
bool CGraphOrbit::CanScrollLeft() {
    if (!Holds()) return false;
    if (OrbitView()) return orbitWindow.xAxis.GetVisibleMin() > orbitWindow.xAxis.GetFullMin();
    return CGraphDynamic::CanScrollLeft();
}
bool CGraphOrbit::CanScrollRight() {
    if (!Holds()) return false;
    if (OrbitView()) return orbitWindow.xAxis.GetVisibleMax() < orbitWindow.xAxis.GetFullMax();
    return CGraphDynamic::CanScrollRight();
}
bool CGraphOrbit::CanShiftYUp() { return Holds() && outside_visible(FirstYAxis()); }
bool CGraphOrbit::CanShiftYDown() { return Holds() && outside_visible(FirstYAxis()); }

void CGraphOrbit::ZoomXOut() {
    if (OrbitView()) orbitWindow.xAxis.ZoomOutAt(ValueAtCursor(2));
    else CGraph::ZoomXOut();
}
void CGraphOrbit::ZoomXIn() {
    if (OrbitView()) orbitWindow.xAxis.ZoomInAt(ValueAtCursor(2));
    else CGraph::ZoomXIn();
}
void CGraphOrbit::ZoomYIn() {
    if (OrbitView()) {
        orbitWindow.yAxis.ZoomInAt(ValueAtCursor(3));
        return;
    }
    const int first = View() == 1 ? 0 : 2;
    upperWindow.yAxis.ZoomInAt(ValueAtCursor(first));
    lowerWindow.yAxis.ZoomInAt(ValueAtCursor(first + 1));
}
void CGraphOrbit::ZoomYOut() {
    if (OrbitView()) {
        orbitWindow.yAxis.ZoomOutAt(ValueAtCursor(3));
        return;
    }
    const int first = View() == 1 ? 0 : 2;
    upperWindow.yAxis.ZoomOutAt(ValueAtCursor(first));
    lowerWindow.yAxis.ZoomOutAt(ValueAtCursor(first + 1));
}
void CGraphOrbit::ScrollLeft(int level) {
    if (OrbitView()) orbitWindow.xAxis.ShiftDown();
    else CGraph::ScrollLeft(level);
}
void CGraphOrbit::ScrollRight(int level) {
    if (OrbitView()) orbitWindow.xAxis.ShiftUp();
    else CGraph::ScrollRight(level);
}
void CGraphOrbit::ShiftYUp(int) {
    if (OrbitView()) {
        orbitWindow.yAxis.ShiftUp();
        return;
    }
    upperWindow.yAxis.ShiftUp();
    lowerWindow.yAxis.ShiftUp();
}
void CGraphOrbit::ShiftYDown(int) {
    if (OrbitView()) {
        orbitWindow.yAxis.ShiftDown();
        return;
    }
    upperWindow.yAxis.ShiftDown();
    lowerWindow.yAxis.ShiftDown();
}

void CGraphOrbit::RefreshAxes() {
    if (buffer_ == nullptr) return;
    const k2210::ViewBuffer& v = ViewRec();
    const bool whole = v.first <= v.minimum && v.last >= v.maximum;
    const bool round = buffer_->GetDefinition().IsSpeedControlled() && whole;
    upperWindow.SetXRange(v.first, v.last, round);
    lowerWindow.SetXRange(v.first, v.last, round);
}

void CGraphOrbit::LayoutKind(int, int left, int right, int top, int bottom, int) {
    const CRect area(left, top, right, bottom);
    // Each window's read-out has its row above the plot: the tacho ticks and the curve's peaks
    // at the plot's top would otherwise run through it.
    orbitWindow.LayoutEqualScale(area, 1, true);
    orbitWindow.KeepReadoutRow();
    const int middle = (top + bottom) / 2;
    upperWindow.LayoutAxes(CRect(left, top, right, middle), 1, true);
    upperWindow.KeepReadoutRow();
    lowerWindow.LayoutAxes(CRect(left, middle, right, bottom), 1, true);
    lowerWindow.KeepReadoutRow();
}

void CGraphOrbit::UpdateTextsFromData() {
    if (buffer_ == nullptr) return;
    const bool speed = buffer_->GetDefinition().IsSpeedControlled();
    upperWindow.xAxis.SetRoundMax(speed);
    lowerWindow.xAxis.SetRoundMax(speed);
    CGraphDynamic::UpdateTextsFromData();
    UpdateTimeAxis(lowerWindow);
    UpdateTimeAxis(upperWindow);
    auto channel = [&](std::size_t i) {
        return i < channels_.size() ? static_cast<int>(channels_[i]) + 1 : static_cast<int>(i) + 1;
    };
    labelA.Format(L"A%d", channel(0));
    labelB.Format(L"B%d", channel(1));
    angleA = buffer_->GetSensor(0).GetAngle();
    angleB = buffer_->GetSensor(1).GetAngle();
    probes.SetAngles(angleA, angleB);
}

void CGraphOrbit::UpdateAfterData() {
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    const int mode = std::clamp(p.scaleMode, 0, 2);
    const double s = p.scaleValue > 0 && std::isfinite(p.scaleValue) ? p.scaleValue : 1.0;
    for (GraphAxis* a : {&upperWindow.yAxis, &lowerWindow.yAxis, &orbitWindow.xAxis, &orbitWindow.yAxis}) {
        a->SetMode(mode);
        a->SetRange(-s, s);
    }
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &ViewRec());
    if (OrbitView()) {
        view->AddWindow(&orbitWindow);
    } else {
        view->AddWindow(&upperWindow);
        view->AddWindow(&lowerWindow);
    }
    view_ = std::move(view);
    // Built anew each time: the mark array moves when the buffer is resized.
    k2210::DataBufferOrbit* o = orbit_of(buffer_);
    const std::uint8_t* marks = o != nullptr ? o->GetFlags() : nullptr;
    for (auto [w, creator] : {std::pair{&upperWindow, &degreesUpper}, std::pair{&lowerWindow, &degreesLower}}) {
        if (p.timeAxisUnit == 1 && marks != nullptr) {
            auto c = std::make_unique<AxeValuesCreatorDegrees>(marks, &ViewRec());
            *creator = c.get();
            w->xAxis.Ticks().SetCreator(std::move(c));
        } else if (*creator != nullptr) {
            *creator = nullptr;
            w->xAxis.Ticks().SetCreator(nullptr);
        }
    }
    abscissaFeedback.Attach(&ViewRec(), buffer_->GetDefinition().IsSpeedControlled());
    abscissaFeedback.SetAxes(&upperWindow.xAxis, &lowerWindow.xAxis);
    upperWindow.xAxis.SetFeedback(&abscissaFeedback);
    lowerWindow.xAxis.SetFeedback(&abscissaFeedback);
    ordinateFeedback1.SetAxes(&upperWindow.yAxis, &orbitWindow.xAxis);
    ordinateFeedback2.SetAxes(&lowerWindow.yAxis, &orbitWindow.yAxis);
    upperWindow.yAxis.SetFeedback(&ordinateFeedback1);
    lowerWindow.yAxis.SetFeedback(&ordinateFeedback2);
    RefreshAxes();
}

void CGraphOrbit::UpdateKindState() {
    for (auto& t : totals) t[0] = t[1] = -DBL_MAX;
    if (buffer_ == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    if (!HasData()) {
        v.count = 0;
        progressText_.Empty();
        statusText_.Empty();
        speedText_.Empty();
        for (GraphAxis* a : {&upperWindow.yAxis, &lowerWindow.yAxis, &orbitWindow.xAxis, &orbitWindow.yAxis})
            a->ResetEnvelope();
        return;
    }
    if (degreesUpper != nullptr) degreesUpper->Invalidate();
    if (degreesLower != nullptr) degreesLower->Invalidate();
    ResizeView();
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    if (Count() > 0) {
        double lo = buffer_->GetMin(), hi = buffer_->GetMax();
        // No-value samples leave the extremes at the marker: the range of the others, or a unit one.
        if (is_no_value(hi) || !std::isfinite(hi) || is_no_value(-lo) || !std::isfinite(lo) || hi < lo) lo = hi = 0.0;
        if (hi <= lo) {
            const double d = std::max(std::fabs(hi), 1.0);
            lo -= d;
            hi += d;
        }
        upperWindow.yAxis.SetDefaultRange(lo, hi);
        lowerWindow.yAxis.SetDefaultRange(lo, hi);
        AlignToMarker(upperWindow, v.cursor, v.minimum, v.maximum);
        lowerWindow.xAxis.SetUnitOffset(upperWindow.xAxis.GetUnitOffset());
        const double m = std::max(hi, -lo);
        orbitWindow.xAxis.SetDefaultRange(-m, m);
        orbitWindow.yAxis.SetDefaultRange(-m, m);
    }
    angleA = buffer_->GetSensor(0).GetAngle();
    angleB = buffer_->GetSensor(1).GetAngle();
    probes.SetAngles(angleA, angleB);
    ApplyOffsets();
}

void CGraphOrbit::ApplyOffsets() {
    const k2210::RecordHeader& h = buffer_->GetHeader();
    offsets[0] = h.Get<float>(k2210::RecordHeader::kGap0);
    offsets[1] = h.Get<float>(k2210::RecordHeader::kGap1);
    const double a = offsets[0], b = offsets[1];
    // Probes nearer than 30 degrees to collinear give no usable geometry for the offsets.
    const double det = probes.Determinant();
    if (!is_no_value(a) && !is_no_value(b) && std::fabs(det) >= 0.5) {
        const double ra = angleA * kDegree, rb = angleB * kDegree;
        offsets[2] = (b * std::cos(ra) - a * std::cos(rb)) / det;
        offsets[3] = (a * std::sin(rb) - b * std::sin(ra)) / det;
    } else {
        offsets[2] = offsets[3] = DBL_MAX;
    }
    const int view = View();
    upperWindow.yAxis.SetUnitOffset(view == 1 ? Offset(0) : view == 2 ? Offset(2) : 0.0);
    lowerWindow.yAxis.SetUnitOffset(view == 1 ? Offset(1) : view == 2 ? Offset(3) : 0.0);
    orbitWindow.xAxis.SetUnitOffset(view == 0 ? Offset(2) : 0.0);
    orbitWindow.yAxis.SetUnitOffset(view == 0 ? Offset(3) : 0.0);
}

void CGraphOrbit::UpdateTotals(int signal) {
    if (totals[signal][0] >= 0) return;
    const double* v = Signal(signal);
    const int n = Count();
    if (v == nullptr || n <= 0) return;
    const k2210::ViewBuffer& w = ViewRec();
    const int i0 = std::clamp(w.minimum, 0, n - 1), i1 = std::clamp(w.maximum, 0, n - 1);
    const double o = Offset(signal);
    totals[signal][0] = rms_of_range(v, i0, i1, n, o) - o;
    totals[signal][1] = peak_of_range(v, i0, i1, n, o) - o;
}

void CGraphOrbit::DrawCurves() {
    if (!ShouldDrawCurves() || Count() <= 0) return;
    if (OrbitView()) DrawOrbit();
    else DrawTimeViews();
}

void CGraphOrbit::DrawTimeViews() {
    const bool probesView = View() == 1;
    const int first = probesView ? 0 : 2;
    const int n = Count();
    const k2210::ViewBuffer& v = ViewRec();
    const int i0 = std::clamp(v.first, 0, n - 1), i1 = std::clamp(v.last, 0, n - 1);
    k2210::DataBufferOrbit* o = orbit_of(buffer_);
    CDC& dc = m_memDC;
    const bool grid = instrument_globals().graphGrid && CursorMode() == 0;
    for (int k = 0; k < 2; ++k) {
        SignalWindowProporcional& w = k == 0 ? upperWindow : lowerWindow;
        const int signal = first + k;
        UpdateTotals(signal);
        dc.SetTextColor(textColour_);
        w.DrawXAxis(dc, w.plotRect);
        w.DrawYAxis(dc, w.plotRect);
        w.DrawXGrid(dc, w.plotRect, grid);
        w.DrawYGrid(dc, w.plotRect, grid);
        w.SetTopLeftNote(unitText_, &theme::fontSmall, 2);
        w.SelectClip(dc);
        CPen* pen = probesView ? &graph_colors().signal[static_cast<std::size_t>(k)].pen
                               : &graph_colors().signalGeneral.pen;
        w.DrawValues(dc, pen, Signal(signal), i0, i1);
        DrawMarkerLine(w);
        w.DrawFlagTicks(dc, &graph_colors().tachoPen, o->GetFlags(), i0, i1);
        DrawRevolutionMarks(w);
        static const wchar_t* const kNames[] = {L"A", L"B", L"X", L"Y"};
        DrawCursorReadout(w, Signal(signal), totals[signal][0], totals[signal][1], kNames[signal]);
        w.ClearClip(dc);
        dc.SetTextColor(textColour_);
        CFont* old = dc.SelectObject(&theme::fontSmall);
        CRect corner = w.plotRect;
        corner.bottom -= 2;
        const bool degrees = (k == 0 ? degreesUpper : degreesLower) != nullptr;
        SignalWindow::DrawCornerTextBottomRight(dc, degrees ? PhaseUnitText() : xUnitText_, corner);
        w.DrawTopLeftNote(dc);
        dc.SelectObject(old);
        // Each window's read-out in its own label line.
        DrawCursorText(w);
    }
    if (!statusText_.IsEmpty()) DrawStatusLine(upperWindow, 1);
}

namespace {

// A sensor's angle counts from the top clockwise, as the sensor picture and the angle marks show
// it; the orbit's X and Y are computed from the angles on the same reading. Screen y grows downwards.
CPoint sensor_point(CPoint c, double degrees, double r) {
    const double a = degrees * kDegree;
    return CPoint(c.x + static_cast<int>(std::lround(r * std::sin(a))), c.y - static_cast<int>(std::lround(r * std::cos(a))));
}

}  // namespace

void CGraphOrbit::DrawProbe(CDC& dc, double angle, const CString& label, CPen* pen) const {
    if (!(angle >= -360.0 && angle <= 360.0)) return;
    const CRect& r = orbitWindow.plotRect;
    const CPoint c = r.CenterPoint();
    const double radius = std::min(r.Width(), r.Height()) / 2.0;
    const CPoint tip = sensor_point(c, angle, radius * 0.9);
    const CPoint base = sensor_point(c, angle, radius * 0.7);
    CPen* old = dc.SelectObject(pen);
    dc.MoveTo(base);
    dc.LineTo(tip);
    // The arrow head points at the shaft.
    for (double side : {-1.0, 1.0}) {
        const CPoint h = sensor_point(CPoint(0, 0), angle + side * 20.0, 8.0);
        dc.MoveTo(base);
        dc.LineTo(base.x + h.x, base.y + h.y);
    }
    dc.SelectObject(old);
    const int oldAlign = static_cast<int>(dc.SetTextAlign(TA_CENTER | TA_BOTTOM));
    dc.SetTextColor(graph_colors().textNotSelected);
    const CPoint at = sensor_point(tip, angle, 10.0);
    dc.TextOut(at.x, at.y + 6, label);
    dc.SetTextAlign(static_cast<UINT>(oldAlign));
}

void CGraphOrbit::DrawProbeMarker(CDC& dc) const {
    if (!(angleA >= -360.0 && angleA <= 360.0) || !(angleB >= -360.0 && angleB <= 360.0)) return;
    double sweep = std::fmod(angleB - angleA, 360.0);
    if (sweep < 0.0) sweep += 360.0;
    double start = angleA;
    if (sweep > 180.0) {
        start = angleB;
        sweep = 360.0 - sweep;
    }
    if (sweep < 0.5) return;  // probes in one direction: nothing between them
    const CRect& r = orbitWindow.plotRect;
    const CPoint c = r.CenterPoint();
    // Across the middle of the arrows, which run from 0.7 to 0.9 of the radius.
    const double radius = std::min(r.Width(), r.Height()) / 2.0 * 0.8;
    const int ri = static_cast<int>(std::lround(radius));
    const CRect box(c.x - ri, c.y - ri, c.x + ri, c.y + ri);
    CPen* old = dc.SelectObject(&graph_colors().axesPen);
    // An arc runs counter-clockwise on the screen: from the later sensor angle back to the first.
    dc.Arc(&box, sensor_point(c, start + sweep, radius), sensor_point(c, start, radius));
    dc.SelectObject(old);
    CString text;
    text.Format(L"%.0f\u00B0", sweep);
    const CPoint p = sensor_point(c, start + sweep / 2.0, radius + 4.0);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.SetTextColor(graph_colors().textNotSelected);
    dc.TextOut(p.x, p.y, text);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
}

void CGraphOrbit::DrawOrbit() {
    const int n = Count();
    k2210::DataBufferOrbit* o = orbit_of(buffer_);
    k2210::ViewBuffer& v = ViewRec();
    const int i0 = std::clamp(v.first, 0, n - 1), i1 = std::clamp(v.last, 0, n - 1);
    const double* xs = o->GetX();
    const double* ys = o->GetY();
    CDC& dc = m_memDC;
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
    orbitWindow.DrawXY(dc, &graph_colors().signalGeneral.pen, xs, ys, i0, i1);
    orbitWindow.DrawRadialTicks(dc, &graph_colors().tachoPen, xs, ys, o->GetFlags(), i0, i1);
    const int c = std::clamp(v.cursor, 0, n - 1);
    orbitWindow.DrawDot(dc, xs[c], ys[c], 4, &graph_colors().cursorPen, &graph_colors().backgroundBrush);
    DrawProbe(dc, angleA, labelA, &graph_colors().signal[0].pen);
    DrawProbe(dc, angleB, labelB, &graph_colors().signal[1].pen);
    DrawProbeMarker(dc);
    // The start point and the direction of motion.
    orbitWindow.DrawDot(dc, xs[0], ys[0], 3, &graph_colors().signalGeneral.pen, theme::markerBrush);
    const int arrow = std::max(10, std::min(orbitWindow.plotRect.Width(), orbitWindow.plotRect.Height()) / 12);
    orbitWindow.DrawDirectionArrow(dc, xs, ys, n, buffer_->GetMin(), buffer_->GetMax(), arrow,
                                   &graph_colors().orbitArrowPen);
    orbitWindow.ClearClip(dc);
    const AxeValuesCreatorDegrees* degrees = degreesUpper;
    const CString t = format_value_4(AbscissaDisplayValue(upperWindow, c));
    const CString unit = degrees != nullptr ? CString(L"\u00B0") : xUnitText_;
    readout1_.Format(L"t=%s%s;X=%s;Y=%s", t.GetString(), unit.GetString(),
                     format_status_value(orbitWindow.xAxis.DisplayChain().Apply(xs[c])).GetString(),
                     format_status_value(orbitWindow.yAxis.DisplayChain().Apply(ys[c])).GetString());
    dc.SetTextColor(textColour_);
    DrawCursorText(orbitWindow);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    CRect topLeft = orbitWindow.plotRect;
    topLeft.left += 2;
    SignalWindow::DrawCornerTextTopLeft(dc, unitText_, topLeft);
    dc.SelectObject(old);
    if (!statusText_.IsEmpty()) DrawStatusLine(orbitWindow, 1);
}
