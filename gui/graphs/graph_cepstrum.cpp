#include "gui/graphs/graph_cepstrum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/spectrum_buffers.h"
#include "gui/framework/ui_theme.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

// Four decimals without trailing zeros.
CString four_decimals_trimmed(double x) {
    CString s;
    s.Format(L"%.4f", x);
    if (s.Find(L'.') >= 0) {
        s.TrimRight(L'0');
        s.TrimRight(L'.');
    }
    if (s == L"-0") s = L"0";
    return s;
}

// A frequency in the speed unit; "-" when it is not finite (a period of 0).
CString speed_text(double hertz) {
    if (!std::isfinite(hertz) || hertz >= DBL_MAX) return L"-";
    return format_speed_in_unit(hertz, format_settings::precision_graph(), true);
}

}  // namespace

CGraphCepstrum::CGraphCepstrum() {
    plotWindow.xAxis.SetMaxMargin(1.0);
    plotWindow.xAxis.SetRoundRange(false);
    auto view = std::make_unique<ViewDynamics>();
    view->AddWindow(&plotWindow);
    view_ = std::move(view);
}

CGraphCepstrum::~CGraphCepstrum() {
    plotWindow.xAxis.SetFeedback(nullptr);
    plotWindow.yAxis.SetFeedback(nullptr);
    DestroyWindow();
}

int CGraphCepstrum::CursorMode() const {
    return buffer_ != nullptr ? buffer_->GetMeasRecord().graphProperties.timeCursorType : 0;
}

bool CGraphCepstrum::CanBandNarrow() {
    const int m = CursorMode();
    return Holds() && (m == 1 || m == 2) && ViewRec().spacing > 1;
}
bool CGraphCepstrum::CanBandWiden() {
    const int m = CursorMode();
    return Holds() && (m == 1 || m == 2) && ViewRec().spacing < ViewRec().maximum;
}
bool CGraphCepstrum::CanZoomYIn() { return Holds() && plotWindow.yAxis.CanZoom(); }
bool CGraphCepstrum::CanZoomYOut() {
    const GraphAxis& y = plotWindow.yAxis;
    return Holds() && y.CanZoom() && (y.GetFullMax() > y.GetVisibleMax() || y.GetVisibleMin() > y.GetFullMin());
}
bool CGraphCepstrum::CanShiftYUp() { return Holds() && plotWindow.yAxis.GetFullMax() > plotWindow.yAxis.GetVisibleMax(); }
bool CGraphCepstrum::CanShiftYDown() {
    return Holds() && plotWindow.yAxis.GetVisibleMin() > plotWindow.yAxis.GetFullMin();
}

void CGraphCepstrum::BandNarrow(int level) {
    const int m = CursorMode();
    if (m != 1 && m != 2) return;
    k2210::ViewBuffer& v = ViewRec();
    v.spacing = std::max(v.spacing - StepCount(level), 1);
}
void CGraphCepstrum::BandWiden(int level) {
    const int m = CursorMode();
    if (m != 1 && m != 2) return;
    k2210::ViewBuffer& v = ViewRec();
    v.spacing = std::min(v.spacing + StepCount(level), v.maximum);
}
void CGraphCepstrum::ZoomYIn() { plotWindow.yAxis.ZoomInAt(0.0); }
void CGraphCepstrum::ZoomYOut() { plotWindow.yAxis.ZoomOutAt(0.0); }
void CGraphCepstrum::ShiftYUp(int) { plotWindow.yAxis.ShiftUp(); }
void CGraphCepstrum::ShiftYDown(int) { plotWindow.yAxis.ShiftDown(); }

void CGraphCepstrum::RefreshAxes() {
    if (buffer_ == nullptr) return;
    plotWindow.SetXRange(ViewRec().first, ViewRec().last, false);
}

void CGraphCepstrum::LayoutKind(int, int left, int right, int top, int bottom, int) {
    // The read-out line sits above the plot, inside the window's label area.
    plotWindow.LayoutAxes(CRect(left, top, right, bottom), 1, true);
    plotWindow.plotRect.top += plotWindow.lineHeight;
    plotWindow.plotRegion.DeleteObject();
    plotWindow.plotRegion.CreateRectRgn(plotWindow.plotRect.left, plotWindow.plotRect.top,
                                        plotWindow.plotRect.right + 1, plotWindow.plotRect.bottom + 1);
    plotWindow.yAxis.SetPixelRange(plotWindow.plotRect.bottom, plotWindow.plotRect.top);
}

void CGraphCepstrum::UpdateKindState() {
    if (buffer_ == nullptr) return;
    if (!HasData()) {
        ViewRec().count = 0;
        progressText_.Empty();
        speedText_.Empty();
        statusText_.Empty();
        readout1_.Empty();
        plotWindow.yAxis.ResetEnvelope();
        return;
    }
    ResizeView();
    UpdateSpeedText();
    UpdateProgressText();
    UpdateStatusText();
    if (buffer_->GetValueCount() > 0) {
        auto* ceps = dynamic_cast<k2210::DataBufferCeps*>(buffer_);
        const double lo = ceps != nullptr ? ceps->GetMinimum() : buffer_->GetMin();
        const double hi = ceps != nullptr ? ceps->GetMaximum() : buffer_->GetMax();
        if (std::isfinite(lo) && std::isfinite(hi) && lo <= hi) plotWindow.yAxis.SetDefaultRange(lo, hi, DBL_MAX, DBL_MAX);
    }
}

void CGraphCepstrum::UpdateTextsFromData() {
    if (buffer_ == nullptr) return;
    CGraphDynamic::UpdateTextsFromData();
    UpdateTimeAxis(plotWindow);
}

void CGraphCepstrum::UpdateAfterData() {
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    plotWindow.yAxis.SetMode(std::clamp(p.scaleMode, 0, 2));
    const double ymax = p.scaleValue > 0 && std::isfinite(p.scaleValue) ? p.scaleValue : 1.0;
    plotWindow.yAxis.SetRange(0.0, ymax);
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &ViewRec());
    view->AddWindow(&plotWindow);
    view_ = std::move(view);
    abscissaFeedback.Attach(&ViewRec(), false);
    abscissaFeedback.SetAxes(&plotWindow.xAxis);
    ordinateFeedback.SetAxes(&plotWindow.yAxis);
    RefreshAxes();
}

void CGraphCepstrum::DrawCurves() {
    markers_.clear();
    if (!ShouldDrawCurves()) return;
    const k2210::ViewBuffer& v = ViewRec();
    const double* values = buffer_->GetData();
    const int n = std::min(v.count, buffer_->GetValueCount());
    if (values == nullptr || n <= 0) return;
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    plotWindow.DrawXAxis(dc, plotWindow.plotRect);
    plotWindow.DrawYAxis(dc, plotWindow.plotRect);
    // Ordinary grid lines would crowd the multi-cursor lines.
    const bool minor = instrument_globals().graphGrid && CursorMode() == 0;
    plotWindow.DrawXGrid(dc, plotWindow.plotRect, minor);
    plotWindow.DrawYGrid(dc, plotWindow.plotRect, minor);
    plotWindow.SetTopLeftNote(unitText_, &theme::fontSmall, 2);
    plotWindow.SelectClip(dc);
    CPen* pen = channelColours_.empty() ? &graph_colors().signalGeneral.pen : const_cast<CPen*>(&channelColours_[0]->pen);
    plotWindow.DrawValues(dc, pen, values, first, last);
    DrawRevolutionMarks(plotWindow);
    if (!channels_.empty())
        if (const k2210::BearingGeometry* bearing = instrument().GetBearing(channels_[0]))
            DrawBearingMarks(plotWindow, *bearing);
    DrawReadout(values, n);
    plotWindow.ClearClip(dc);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    dc.SetTextColor(textColour_);
    CRect corner = plotWindow.plotRect;
    corner.bottom -= 2;
    plotWindow.DrawXUnitClearOfCurve(dc, xUnitText_, corner);
    plotWindow.DrawTopLeftNote(dc);
    dc.SelectObject(old);
    DrawCursorText(plotWindow);
    DrawStatusLine2(plotWindow);
}

void CGraphCepstrum::DrawReadout(const double* values, int n) {
    k2210::ViewBuffer& v = ViewRec();
    if (v.cursor < v.minimum || v.cursor > v.maximum || v.cursor >= n || v.cursor < 0) return;
    CDC& dc = m_memDC;
    const double value = values[v.cursor];
    const double shownValue = value == DBL_MAX ? DBL_MAX : plotWindow.yAxis.DisplayChain().Apply(value);
    const CString a = format_status_value(shownValue);
    const CString q = four_decimals_trimmed(plotWindow.xAxis.DisplayChain().Apply(v.cursor));
    const CString unit(speed_unit_name().c_str());
    const int mode = CursorMode();
    if (mode == 1 || mode == 2) {
        EnsureBandWidth();
        const int w = std::max(v.spacing, 1);
        CPen* second = &graph_colors().cursorDotPen;
        if (mode == 1) {
            // The "periodic lines" setting; 8 when it holds none.
            const int setting = instrument_globals().graphProperties.periodicLines;
            const int lines = setting > 0 ? setting : CGraph::kHarmonicLines;
            for (int k = 1; k <= lines && v.cursor + k * w <= v.last; ++k) markers_.push_back(v.cursor + k * w);
            for (int k = 1; k <= lines && v.cursor - k * w >= v.first; ++k) markers_.push_back(v.cursor - k * w);
        } else if (v.cursor + w <= v.last) {
            markers_.push_back(v.cursor + w);
        }
        for (int i : markers_) plotWindow.DrawMarkerWithPen(dc, second, i);
        plotWindow.DrawCursor(dc, &graph_colors().cursorPen, v.cursor, value, true, true);
        const CString d = format_status_value(w * plotWindow.xAxis.GetUnitFactor());
        const CString f = speed_text(1.0 / (w * v.step));
        if (mode == 1)
            readout1_.Format(L"q=%s;d=%s;f=%s%s;A=%s", q.GetString(), d.GetString(), f.GetString(), unit.GetString(),
                             a.GetString());
        else
            readout1_.Format(L"q=%s;A=%s;d=%s;f=%s%s", q.GetString(), a.GetString(), d.GetString(), f.GetString(),
                             unit.GetString());
        return;
    }
    plotWindow.DrawCursor(dc, &graph_colors().cursorPen, v.cursor, value, true, true);
    const double period = v.cursor * v.step;
    const CString f = period > 0 ? speed_text(1.0 / period) : CString(L"-");
    readout1_.Format(L"q=%s (f=%s%s);A=%s", q.GetString(), f.GetString(), unit.GetString(), a.GetString());
}
