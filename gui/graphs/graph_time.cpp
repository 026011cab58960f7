#include "gui/graphs/graph_time.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/buffers/data_buffer.h"
#include "dsp/block_stats.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/axe_values_creator_degrees.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The "Scale" setting on one y axis: the block's limits feed the automatic ranges ("max" keeps
// the largest seen, "auto" follows each block); a user scale s shows [-s, s], or [0, s] for a
// block that never goes below zero.
void apply_scale(GraphAxis& axis, double lo, double hi, double s) {
    axis.SetDefaultRange(lo, hi);
    if (s > 0 && std::isfinite(s)) axis.SetRange(lo >= 0 ? 0.0 : -s, s);
    else axis.SetRange(lo, hi);
}
}  // namespace

CGraphTime::CGraphTime() {
    auto view = std::make_unique<ViewDynamics>();
    view->AddWindow(&linearWindow);
    view_ = std::move(view);
    // A range of indexes first..last covers last + 1 samples.
    linearWindow.xAxis.SetMaxMargin(1.0);
    linearWindow.xAxis.SetRoundRange(false);
    linearWindow.yAxis.SetMode(GraphAxis::ModeEnvelope);
    circularWindow.yAxis.SetMode(GraphAxis::ModeEnvelope);
}

CGraphTime::~CGraphTime() {
    linearWindow.xAxis.SetFeedback(nullptr);
    linearWindow.yAxis.SetFeedback(nullptr);
    DestroyWindow();
}

bool CGraphTime::IsCircular() const {
    return buffer_ != nullptr && buffer_->GetMeasRecord().graphProperties.timeView == 1;
}

const std::uint8_t* CGraphTime::PulseFlags() const { return buffer_ != nullptr ? buffer_->GetFirstArray() : nullptr; }

double CGraphTime::ValueAtCursor() const {
    if (buffer_ == nullptr) return DBL_MAX;
    const k2210::ViewBuffer& v = buffer_->GetView();
    const double* values = buffer_->GetArray(0);
    const int n = std::min(v.count, buffer_->GetValueCount());
    return values != nullptr && v.cursor >= 0 && v.cursor < n ? values[v.cursor] : DBL_MAX;
}

// --- navigation: the y axis exists only in the linear view

bool CGraphTime::CanZoomYIn() { return Holds() && LinearView() && linearWindow.yAxis.CanZoom(); }
bool CGraphTime::CanZoomYOut() {
    const GraphAxis& y = linearWindow.yAxis;
    return LinearView() && y.CanZoom() && (y.GetFullMin() < y.GetVisibleMin() || y.GetVisibleMax() < y.GetFullMax());
}
bool CGraphTime::CanShiftYUp() { return LinearView() && linearWindow.yAxis.GetFullMax() > linearWindow.yAxis.GetVisibleMax(); }
bool CGraphTime::CanShiftYDown() {
    return LinearView() && linearWindow.yAxis.GetVisibleMin() > linearWindow.yAxis.GetFullMin();
}
void CGraphTime::ZoomYIn() {
    if (LinearView()) linearWindow.yAxis.ZoomInAt(ValueAtCursor());
}
void CGraphTime::ZoomYOut() {
    if (LinearView()) linearWindow.yAxis.ZoomOutAt(ValueAtCursor());
}
void CGraphTime::ShiftYUp(int) {
    if (LinearView()) linearWindow.yAxis.ShiftUp();
}
void CGraphTime::ShiftYDown(int) {
    if (LinearView()) linearWindow.yAxis.ShiftDown();
}

void CGraphTime::ResetYRange() { linearWindow.yAxis.SetRange(-1.0, 1.0); }

void CGraphTime::RefreshAxes() {
    if (buffer_ == nullptr) return;
    const k2210::ViewBuffer& v = ViewRec();
    // A speed-controlled block shown whole ends on a round value; a zoomed window ends where it ends.
    const bool whole = v.first <= v.minimum && v.last >= v.maximum;
    linearWindow.SetXRange(v.first, v.last, buffer_->GetDefinition().IsSpeedControlled() && whole);
}

void CGraphTime::LayoutKind(int, int left, int right, int top, int bottom, int) {
    const CRect area(left, top, right, bottom);
    // The read-out line sits above the plot, inside the window's label area.
    linearWindow.LayoutAxes(area, 1, true);
    linearWindow.plotRect.top += linearWindow.lineHeight;
    linearWindow.plotRegion.DeleteObject();
    linearWindow.plotRegion.CreateRectRgn(linearWindow.plotRect.left, linearWindow.plotRect.top,
                                          linearWindow.plotRect.right + 1, linearWindow.plotRect.bottom + 1);
    linearWindow.yAxis.SetPixelRange(linearWindow.plotRect.bottom, linearWindow.plotRect.top);
    circularWindow.LayoutCircle(area, 1, false);
}

void CGraphTime::UpdateTextsFromData() {
    if (buffer_ == nullptr) return;
    linearWindow.xAxis.SetRoundMax(buffer_->GetDefinition().IsSpeedControlled());
    CGraphDynamic::UpdateTextsFromData();
    UpdateTimeAxis(linearWindow);
}

void CGraphTime::UpdateAfterData() {
    anglesPending = true;
    CGraphDynamicTimeOrbit::UpdateAfterData();
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    const int mode = std::clamp(p.scaleMode, 0, 2);
    linearWindow.yAxis.SetMode(mode);
    circularWindow.yAxis.SetMode(mode);
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &ViewRec());
    view->AddWindow(IsCircular() ? static_cast<SignalWindow*>(&circularWindow) : &linearWindow);
    view_ = std::move(view);
    // Built anew each time: the pulse flags move when the buffer is resized.
    if (p.timeAxisUnit == 1 && PulseFlags() != nullptr) {
        auto creator = std::make_unique<AxeValuesCreatorDegrees>(PulseFlags(), &ViewRec());
        degreeLabels = creator.get();
        linearWindow.xAxis.Ticks().SetCreator(std::move(creator));
    } else if (degreeLabels != nullptr || linearWindow.xAxis.Ticks().GetCreator() != nullptr) {
        degreeLabels = nullptr;
        linearWindow.xAxis.Ticks().SetCreator(nullptr);
    }
    abscissaFeedback.Attach(&ViewRec(), buffer_->GetDefinition().IsSpeedControlled());
    abscissaFeedback.SetAxes(&linearWindow.xAxis);
    linearWindow.xAxis.SetFeedback(&abscissaFeedback);
    ordinateFeedback.SetAxes(&linearWindow.yAxis);
    linearWindow.yAxis.SetFeedback(&ordinateFeedback);
    RefreshAxes();
}

void CGraphTime::UpdateKindState() {
    anglesPending = true;
    blockRms = blockPeak = -DBL_MAX;
    if (buffer_ == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    if (!HasData()) {
        v.count = 0;
        progressText_.Empty();
        speedText_.Empty();
        statusText_.Empty();
        ResetYRange();
        return;
    }
    if (degreeLabels != nullptr) degreeLabels->Invalidate();
    ResizeView();
    UpdateSpeedText();
    UpdateProgressText();
    UpdateStatusText();
    if (v.count <= 0) return;  // the y ranges keep what they had
    const double lo = buffer_->GetMin(), hi = buffer_->GetMax();
    const double s = buffer_->GetMeasRecord().graphProperties.scaleMode == 2
                         ? buffer_->GetMeasRecord().graphProperties.scaleValue
                         : 0.0;
    apply_scale(linearWindow.yAxis, lo, hi, s);
    apply_scale(circularWindow.yAxis, lo, hi, s);
    // Time 0 at the trigger; a new trigger position takes the cursor along.
    AlignToMarker(linearWindow, v.cursor, v.minimum, v.maximum);
    // The record header carries no signal offset: the samples are shown as they are.
    yOffset = 0.0;
    linearWindow.yAxis.SetUnitOffset(yOffset);
}

void CGraphTime::ComputeSampleAngles(const std::uint8_t* flags, int count, double dt, double speed,
                                     std::vector<double>& angles) {
    angles.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    if (count <= 0) return;
    auto pulse = [&](int i) { return flags != nullptr && flags[i] == 1; };
    auto next_pulse = [&](int from) {
        for (int i = from; i < count; ++i)
            if (pulse(i)) return i;
        return -1;
    };
    double e = speed > 0 && dt > 0 ? speed * 2.0 * kPi * dt : 2.0 * kPi / count;
    const int p1 = next_pulse(0);
    const int p2 = p1 >= 0 ? next_pulse(p1 + 1) : -1;
    if (p2 >= 0) e = 2.0 * kPi / (p2 - p1);
    double a = kPi / 2.0;
    for (int i = 0; i < count; ++i) {
        angles[static_cast<std::size_t>(i)] = a;
        if (p2 >= 0 && i >= p1 && pulse(i)) {
            const int q = next_pulse(i + 1);
            if (q >= 0) e = 2.0 * kPi / (q - i);
        }
        a -= e;
    }
}

void CGraphTime::DrawCurves() {
    if (!ShouldDrawCurves()) return;
    const k2210::ViewBuffer& v = ViewRec();
    const double* values = GetCurveValues();
    const int n = std::min(v.count, buffer_->GetValueCount());
    if (values == nullptr || n <= 0) return;
    if (blockRms == -DBL_MAX) {
        const int i0 = std::max(v.minimum, 0), i1 = std::min(v.maximum, n - 1);
        blockRms = rms_of_range(values, i0, i1, n, yOffset) - yOffset;
        blockPeak = peak_of_range(values, i0, i1, n, yOffset) - yOffset;
    }
    if (IsCircular()) DrawCircular(values, n);
    else DrawLinear(values, n);
    anglesPending = false;
}

void CGraphTime::DrawLinear(const double* values, int n) {
    const k2210::ViewBuffer& v = ViewRec();
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    linearWindow.DrawXAxis(dc, linearWindow.plotRect);
    linearWindow.DrawYAxis(dc, linearWindow.plotRect);
    // Minor grid lines would crowd the band cursors' own lines.
    const bool minor = instrument_globals().graphGrid && CursorMode() == 0;
    linearWindow.DrawXGrid(dc, linearWindow.plotRect, minor);
    linearWindow.DrawYGrid(dc, linearWindow.plotRect, minor);
    linearWindow.SetTopLeftNote(unitText_, &theme::fontSmall, 2);
    linearWindow.SelectClip(dc);
    CPen* pen = channelColours_.empty() ? &graph_colors().signalGeneral.pen : const_cast<CPen*>(&channelColours_[0]->pen);
    linearWindow.DrawValues(dc, pen, values, first, last);
    DrawTriggerMark(linearWindow);
    linearWindow.DrawFlagTicks(dc, &graph_colors().tachoPen, PulseFlags(), first, last);
    DrawRevolutionMarks(linearWindow);
    // The bearing fault periods of the first channel's bearing.
    if (!channels_.empty())
        if (const k2210::BearingGeometry* bearing = instrument().GetBearing(channels_[0]))
            DrawBearingMarks(linearWindow, *bearing);
    DrawCursorReadout(linearWindow, values, blockRms, blockPeak, L"Y");
    linearWindow.ClearClip(dc);
    dc.SetTextColor(textColour_);
    DrawCursorText(linearWindow);
    if (!statusText_.IsEmpty()) DrawStatusLine(linearWindow, 1);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    CRect corner = linearWindow.plotRect;
    corner.bottom -= 2;
    const bool degrees = buffer_->GetMeasRecord().graphProperties.timeAxisUnit == 1 && degreeLabels != nullptr;
    SignalWindow::DrawCornerTextBottomRight(dc, degrees ? PhaseUnitText() : xUnitText_, corner);
    linearWindow.DrawTopLeftNote(dc);
    dc.SelectObject(old);
}

void CGraphTime::DrawCircular(const double* values, int n) {
    k2210::ViewBuffer& v = ViewRec();
    if (anglesPending || static_cast<int>(sampleAngles.size()) != n)
        ComputeSampleAngles(PulseFlags(), n, v.step, buffer_->GetHeader().GetSpeed(), sampleAngles);
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    CDC& dc = m_memDC;
    circularWindow.SelectClip(dc);
    circularWindow.DrawRingGrid(dc);
    CPen* pen = channelColours_.empty() ? &graph_colors().signalGeneral.pen : const_cast<CPen*>(&channelColours_[0]->pen);
    circularWindow.DrawPolarCurve(dc, pen, values, sampleAngles.data(), first, last);
    circularWindow.DrawRimTicks(dc, &graph_colors().tachoPen, PulseFlags(), sampleAngles.data(), first, last);
    if (v.cursor >= 0 && v.cursor < n)
        circularWindow.DrawRadiusLine(dc, &graph_colors().cursorPen, values[v.cursor], sampleAngles[v.cursor]);
    circularWindow.ClearClip(dc);
    // The read-out of the single cursor, through the linear window's axes.
    if (v.cursor >= 0 && v.cursor < n)
        ReadoutTimeTotals(linearWindow, v.cursor, values[v.cursor], blockRms, blockPeak, L"Y");
    dc.SetTextColor(textColour_);
    DrawCursorText(circularWindow);
    if (!statusText_.IsEmpty()) DrawStatusLine(circularWindow, 1);
}
