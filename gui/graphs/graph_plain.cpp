#include "gui/graphs/graph_plain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/defs/data_type.h"
#include "gui/framework/ui_theme.h"

CGraphPlain::CGraphPlain() {
    auto view = std::make_unique<ViewDynamics>();
    view->AddWindow(&window_);
    view_ = std::move(view);
    window_.xAxis.SetRoundRange(false);
    window_.yAxis.SetMode(GraphAxis::ModeData);
    window_.xAxis.SetFeedback(this);
}

void CGraphPlain::RangeChanged(GraphAxis& axis, double min, double max) {
    if (&axis != &window_.xAxis || buffer_ == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    const int span = v.last - v.first;
    // The axis reports display values: indexes times the unit factor.
    const double f = axis.GetUnitFactor() != 0 ? axis.GetUnitFactor() : 1.0;
    int first = static_cast<int>(std::lround(min / f));
    int last = static_cast<int>(std::lround(max / f));
    if (last - first < minZoomWindow) last = first + std::max(span, minZoomWindow);
    v.first = first;
    v.last = last;
    ClampView();
}

CGraphPlain::~CGraphPlain() { DestroyWindow(); }

bool CGraphPlain::IsTimeSignal() const {
    const int t = DataType();
    return t == k2210::DataTypeTime || t == k2210::DataTypeOrbit || t == k2210::DataTypeEtime;
}
bool CGraphPlain::HasBandCursors() const { return IsTimeSignal(); }

void CGraphPlain::LayoutKind(int, int left, int right, int top, int bottom, int) {
    // The read-out line sits above the plot, inside the window's label area.
    window_.LayoutAxes(CRect(left, top, right, bottom), 1, true);
    window_.plotRect.top += window_.lineHeight;
    window_.plotRegion.DeleteObject();
    window_.plotRegion.CreateRectRgn(window_.plotRect.left, window_.plotRect.top, window_.plotRect.right + 1,
                                     window_.plotRect.bottom + 1);
    window_.yAxis.SetPixelRange(window_.plotRect.bottom, window_.plotRect.top);
}

void CGraphPlain::UpdateAfterData() {
    if (buffer_ == nullptr) return;
    if (auto* v = dynamic_cast<ViewDynamics*>(view_.get())) v->Attach(&buffer_->GetDefinition(), &ViewRec());
    if (IsTimeSignal()) UpdateTimeAxis(window_);
    else {
        window_.xAxis.SetUnitFactor(ViewRec().step);
        // A density keeps the measured unit the base gave its x axis.
        if (buffer_->GetDefinition().GetDensityUnit() == nullptr) xUnitText_ = L"Hz";
    }
    RefreshAxes();
}

void CGraphPlain::UpdateKindState() {
    // Each picture judges the reading anew: its status and its border crossing.
    UpdateStatusText();
    borderTestDone_ = false;
    bordersCrossed_ = false;
}

void CGraphPlain::RefreshAxes() {
    if (buffer_ == nullptr) return;
    window_.SetXRange(ViewRec().first, ViewRec().last, false);
}

void CGraphPlain::DrawCurves() {
    if (!ShouldDrawCurves()) return;
    const k2210::ViewBuffer& v = ViewRec();
    const double* values = GetCurveValues();
    const int n = std::min(v.count, buffer_->GetValueCount());
    if (values == nullptr || n <= 0) return;
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = first; i <= last; ++i) {
        if (values[i] >= DBL_MAX) continue;
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    if (lo > hi) lo = 0, hi = 1;
    if (!IsTimeSignal()) lo = std::min(lo, 0.0);
    window_.SetXRange(first, last, false);
    window_.yAxis.SetRange(lo, hi > lo ? hi : lo + 1);
    m_memDC.SetTextColor(textColour_);
    window_.DrawYAxis(m_memDC, window_.plotRect);
    window_.DrawXAxis(m_memDC, window_.plotRect);
    // The y unit in the plot's top-left corner, noted before the cursor so its label keeps clear.
    window_.SetTopLeftNote(unitText_, &theme::fontSmall, 2);
    CPen* pen = channelColours_.empty() ? &graph_colors().signalGeneral.pen : const_cast<CPen*>(&channelColours_[0]->pen);
    window_.DrawValues(m_memDC, pen, values, first, last);
    DrawBorders(window_, values, n);
    const CString label = L"Y";
    if (IsTimeSignal()) {
        double sum = 0, peak = 0;
        for (int i = 0; i < n; ++i) {
            sum += values[i] * values[i];
            peak = std::max(peak, std::abs(values[i]));
        }
        DrawCursorReadout(window_, values, std::sqrt(sum / n), peak, label);
    } else if (v.cursor >= 0 && v.cursor < n) {
        window_.DrawCursor(m_memDC, &graph_colors().cursorPen, v.cursor, values[v.cursor], true, true);
        ReadoutFrequency(window_, values[v.cursor], label);
    }
    m_memDC.SetTextColor(textColour_);
    DrawCursorText(window_);
    if (!statusText_.IsEmpty()) DrawStatusLine(window_, 1);
    CFont* old = m_memDC.SelectObject(&theme::fontSmall);
    // Inside the plot's corner: below it the tick labels run to the right edge.
    CRect corner = window_.plotRect;
    corner.bottom -= 2;
    window_.DrawXUnitClearOfCurve(m_memDC, xUnitText_, corner);
    m_memDC.SetTextColor(textColour_);
    window_.DrawTopLeftNote(m_memDC);
    m_memDC.SelectObject(old);
}
