#include "gui/graphs/graph_density.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/buffers/density_buffer.h"
#include "core/records/graph_properties.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/number_format.h"

namespace {
k2210::DataBufferDensity* density_of(k2210::DataBuffer* b) { return dynamic_cast<k2210::DataBufferDensity*>(b); }
}  // namespace

// --- labels

bool AxeValuesCreatorForDensity::TryLabels(CDC& dc, const GraphAxis& axis, double min, double max,
                                           std::vector<TickLabel>& out) {
    out.clear();
    const int gap = static_cast<int>(dc.GetTextExtent(CString(L"   ")).cx);
    const double lo = std::min(min, max), hi = std::max(min, max);
    bool tried = false, placed = false;
    std::int64_t lastIndex = 0;
    int lastEdge = 0;
    CString lastText;
    for (const auto& entry : *counts_) {
        for (std::int64_t a : {static_cast<std::int64_t>(entry.first), static_cast<std::int64_t>(entry.first) + 1}) {
            if (tried && a == lastIndex) continue;
            tried = true;
            lastIndex = a;
            if (a < lo || a > hi) continue;
            const int pixel = axis.ValueToPixel(static_cast<double>(a));
            const double edge = std::pow(10.0, static_cast<double>(a) * *binScale_);
            const CString text = format_decimals(positive_ ? edge : -edge, decimals_);
            if (!lastText.IsEmpty() && text == lastText && decimals_ <= 4) return false;
            lastText = text;
            const int w = static_cast<int>(dc.GetTextExtent(text).cx);
            const int left = pixel - w / 2, right = left + w;
            // A label hanging off the window's edge would be cut.
            const int p0 = std::min(axis.GetPixelStart(), axis.GetPixelEnd());
            const int p1 = std::max(axis.GetPixelStart(), axis.GetPixelEnd());
            if (left < p0 - 8 || right > p1 + 8) continue;
            // The negative labels advance to the left.
            if (placed && (positive_ ? left - lastEdge < gap : lastEdge - right < gap)) continue;
            out.push_back(TickLabel{text, left, pixel, a == 0});
            lastEdge = positive_ ? right : left;
            placed = true;
        }
    }
    return true;
}

std::vector<TickLabel> AxeValuesCreatorForDensity::CreateLabels(CDC& dc, const GraphAxis& axis, double min,
                                                                double max) {
    std::vector<TickLabel> out;
    if (counts_ == nullptr || binScale_ == nullptr) return out;
    for (decimals_ = 2; !TryLabels(dc, axis, min, max, out); ++decimals_) {
    }
    return out;
}

// --- one histogram window

double DensityBinWindow::Edge(std::int64_t bin) const { return std::pow(10.0, static_cast<double>(bin) * binScale); }

std::int32_t DensityBinWindow::Bin(double x) const {
    const double b = std::floor(std::log10(x) / binScale);
    return static_cast<std::int32_t>(std::clamp(b, static_cast<double>(INT_MIN + 2), static_cast<double>(INT_MAX - 2)));
}

// --- picking

bool ViewForDensity::PickAt(POINT point) {
    for (SignalWindow* w : windows_) {
        auto* d = static_cast<DensityBinWindow*>(w);
        int index = 0;
        if (d != nullptr && d->plotRect.PtInRect(point) && d->PointToIndex(point, index)) {
            graph_.SetCursor(d == &graph_.PositiveWindow(), index);
            return true;
        }
    }
    return false;
}

// --- the graph

CGraphDensity::CGraphDensity() {
    positiveWindow.positive = true;
    negativeWindow.positive = false;
    for (DensityBinWindow* w : {&positiveWindow, &negativeWindow}) {
        w->yAxis.SetScaleKind(1, false);
        w->yAxis.SetDynamicRange(60);
    }
    view_ = std::make_unique<ViewForDensity>(*this);
}

CGraphDensity::~CGraphDensity() { DestroyWindow(); }

bool CGraphDensity::CanCursorLeft() {
    if (!Holds()) return false;
    if (current == &negativeWindow) return currentBin < negativeWindow.endBin;
    return !negativeWindow.Empty() || positiveWindow.firstBin < currentBin;
}

bool CGraphDensity::CanCursorRight() {
    if (!Holds()) return false;
    if (current == &positiveWindow) return currentBin < positiveWindow.endBin;
    return !positiveWindow.Empty() || negativeWindow.firstBin < currentBin;
}

void CGraphDensity::CursorLeft(int level) {
    const int step = level / 5 + 1;
    currentBin += current == &negativeWindow ? step : -step;
    NormaliseCursor();
}

void CGraphDensity::CursorRight(int level) {
    const int step = level / 5 + 1;
    currentBin += current == &negativeWindow ? -step : step;
    NormaliseCursor();
}

void CGraphDensity::NormaliseCursor() {
    if (current->Empty()) {
        current = &Other(*current);
        currentBin = current->firstBin;
        return;
    }
    if (currentBin > current->endBin) currentBin = current->endBin;
    if (currentBin < current->firstBin) {
        if (!positiveWindow.Empty() && !Other(*current).Empty()) {
            current = &Other(*current);
            currentBin = current->firstBin;
        } else {
            currentBin = current->firstBin;
        }
    }
}

void CGraphDensity::RefreshAxes() {
    if (buffer_ != nullptr) positiveWindow.xAxis.SetIndexRange(0, std::max(buffer_->GetValueCount() - 1, 0));
}

void CGraphDensity::LayoutKind(int, int left, int right, int top, int bottom, int) {
    area = CRect(left, top, right, bottom);
    LayoutWindows();
}

void CGraphDensity::LayoutWindows() {
    if (area.IsRectEmpty()) return;
    const CRect none(0, 0, 0, 0);
    if (!positiveWindow.Empty() && !negativeWindow.Empty()) {
        const int mid = area.top + area.Height() / 2;
        negativeWindow.LayoutAxes(CRect(area.left, area.top, area.right, mid), 1, true);
        positiveWindow.LayoutAxes(CRect(area.left, mid + 1, area.right, area.bottom), 1, true);
    } else if (!negativeWindow.Empty()) {
        negativeWindow.LayoutAxes(area, 1, true);
        positiveWindow.LayoutAxes(none, 1, true);
    } else {
        positiveWindow.LayoutAxes(area, 1, true);
        negativeWindow.LayoutAxes(none, 1, true);
    }
}

void CGraphDensity::UpdateKindState() {
    rebuildPending = true;
    if (buffer_ == nullptr) return;
    if (HasData()) {
        UpdateStatusText();
        UpdateProgressText();
        return;
    }
    speedText_.Empty();
    progressText_.Empty();
    statusText_.Empty();
    for (DensityBinWindow* w : {&positiveWindow, &negativeWindow}) {
        w->ResetExtent();
        w->yAxis.ResetEnvelope();
    }
}

void CGraphDensity::UpdateAfterData() {
    rebuildPending = true;
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    for (DensityBinWindow* w : {&positiveWindow, &negativeWindow}) {
        if (p.scaleMode != 0) {
            w->yAxis.SetMode(std::clamp(p.scaleMode, 0, 2));
            w->yAxis.SetRange(0.0, p.scaleValue);
        } else {
            w->yAxis.SetMode(2);
            w->yAxis.SetRange(0.0, 100.0);
        }
    }
}

void CGraphDensity::Fill(DensityBinWindow& w, const std::map<std::int32_t, std::int32_t>& counts, bool positive,
                         std::int64_t total, double& maxPercent, const DensityBinWindow& other) {
    k2210::DataBufferDensity* d = density_of(buffer_);
    const k2210::DensityHistogram& h = d->GetHistogram();
    k2210::OctaveBands bands;
    bands.SetStep(h.interval, h.bandsPerInterval);
    w.positive = positive;
    w.binScale = bands.GetStep();
    w.counts = &counts;
    w.total = total;
    w.percent.clear();
    if (counts.empty() || total <= 0) {
        // Nothing counted: an empty window, not one spanning the extremes of nothing.
        w.firstBin = 0;
        w.endBin = INT_MIN;
        w.labels = nullptr;
        w.xAxis.Ticks().SetCreator(nullptr);
        return;
    }
    const std::int32_t kmin = counts.begin()->first, kmax = counts.rbegin()->first;
    for (const auto& [bin, n] : counts) {
        const double pc = static_cast<double>(n) / static_cast<double>(total) * 100.0;
        w.percent[bin] = pc;
        maxPercent = std::max(maxPercent, pc);
    }
    w.extentMin = std::min(w.extentMin, kmin - 1);
    w.extentMax = std::max(w.extentMax, kmax + 1);
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    const double v = p.xMinValue, u = p.xMaxValue;
    std::int32_t& lowEnd = positive ? w.firstBin : w.endBin;
    std::int32_t& highEnd = positive ? w.endBin : w.firstBin;
    switch (p.xMinMode) {
    case 0: lowEnd = positive ? w.extentMin : w.extentMax; break;
    case 2:
        if (positive) lowEnd = v > 0 ? w.Bin(v) : w.extentMin;
        else lowEnd = v < 0 ? w.Bin(-v) : INT_MIN;
        break;
    default:
        if (positive) lowEnd = other.HasExtent() ? w.extentMin : kmin - 1;
        else lowEnd = kmax + 1;
        break;
    }
    switch (p.xMaxMode) {
    case 0: highEnd = positive ? w.extentMax : w.extentMin; break;
    case 2:
        if (positive) highEnd = u > 0 ? w.Bin(u) : INT_MIN;
        else highEnd = u < 0 ? w.Bin(-u) : w.extentMin;
        break;
    default:
        if (positive) highEnd = kmax + 1;
        else highEnd = other.HasExtent() ? w.extentMin : kmin - 1;
        break;
    }
    if (positive) w.xAxis.SetIndexRange(w.firstBin, w.endBin);
    else w.xAxis.SetIndexRange(w.endBin, w.firstBin);
    auto labels = std::make_unique<AxeValuesCreatorForDensity>(&w.binScale, &counts, positive);
    w.labels = labels.get();
    w.xAxis.Ticks().SetCreator(std::move(labels));
}

void CGraphDensity::Rebuild() {
    rebuildPending = false;
    k2210::DataBufferDensity* d = density_of(buffer_);
    if (d == nullptr || !HasData()) return;
    const bool wasPositive = positiveWindow.Empty(), wasNegative = negativeWindow.Empty();
    const k2210::DensityHistogram& h = d->GetHistogram();
    double maxPercent = 0.0;
    Fill(positiveWindow, h.positiveCounts, true, h.Total(), maxPercent, negativeWindow);
    Fill(negativeWindow, h.negativeCounts, false, h.Total(), maxPercent, positiveWindow);
    for (DensityBinWindow* w : {&positiveWindow, &negativeWindow})
        w->yAxis.SetDefaultRange(0.0, maxPercent > 0 ? maxPercent : 100.0, DBL_MAX, DBL_MAX);
    if (wasPositive != positiveWindow.Empty() || wasNegative != negativeWindow.Empty()) LayoutWindows();
    auto view = std::make_unique<ViewForDensity>(*this);
    if (!negativeWindow.Empty()) view->AddWindow(&negativeWindow);
    if (!positiveWindow.Empty()) view->AddWindow(&positiveWindow);
    view_ = std::move(view);
}

void CGraphDensity::DrawCurves() {
    if (rebuildPending) Rebuild();
    if (!ShouldDrawCurves()) return;
    for (DensityBinWindow* w : {&positiveWindow, &negativeWindow})
        if (!w->Empty()) DrawWindow(*w);
    if (!HasData()) return;
    if (showCursorText) {
        NormaliseCursor();
        if (!current->Empty()) DrawReadout(*current);
    }
    CDC& dc = m_memDC;
    CFont* old = dc.SelectObject(&theme::fontSmall);
    for (DensityBinWindow* w : {&positiveWindow, &negativeWindow}) {
        if (w->Empty()) continue;
        CRect corner = w->plotRect;
        corner.bottom -= 2;
        SignalWindow::DrawCornerTextBottomRight(dc, unitText_, corner);
        CRect topLeft = w->plotRect;
        topLeft.left += 2;
        SignalWindow::DrawCornerTextTopLeft(dc, CString(L"%"), topLeft);
    }
    dc.SelectObject(old);
    if (!statusText_.IsEmpty()) DrawStatusLine(positiveWindow.Empty() ? negativeWindow : positiveWindow, 1);
}

void CGraphDensity::DrawWindow(DensityBinWindow& w) {
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    w.DrawYAxis(dc, w.plotRect);
    w.DrawXAxis(dc, w.plotRect);
    ColourSet& set = channelColours_.empty() ? graph_colors().signalGeneral : *const_cast<ColourSet*>(channelColours_[0]);
    CPen* oldPen = dc.SelectObject(&set.pen);
    CBrush* oldBrush = dc.SelectObject(&set.brush);
    w.SelectClip(dc);
    const int lo = std::min(w.firstBin, w.endBin), hi = std::max(w.firstBin, w.endBin);
    w.DrawIndexedBars(dc, w.percent, lo, hi, w.positive);
    w.ClearClip(dc);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CGraphDensity::DrawReadout(DensityBinWindow& w) {
    const auto pit = w.percent.find(currentBin);
    const double p = pit != w.percent.end() ? pit->second : 0.0;
    int n = 0;
    if (w.counts != nullptr) {
        const auto cit = w.counts->find(currentBin);
        if (cit != w.counts->end()) n = cit->second;
    }
    const double e0 = w.Edge(currentBin), e1 = w.Edge(static_cast<std::int64_t>(currentBin) + 1);
    const double a = w.positive ? e0 : -e1, b = w.positive ? e1 : -e0;
    const int decimals = w.labels != nullptr ? w.labels->Decimals() : 2;
    CDC& dc = m_memDC;
    w.SelectClip(dc);
    w.DrawCursor(dc, &graph_colors().cursorPen, currentBin + 0.5, p, false, false);
    w.ClearClip(dc);
    readout1_.Format(L"A=(%s, %s); Y=%s%%; n=%d; tot=%lld", format_decimals(a, decimals).GetString(),
                     format_decimals(b, decimals).GetString(), format_decimals(p, 1).GetString(), n,
                     static_cast<long long>(w.total));
    dc.SetTextColor(textColour_);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    w.DrawLabelRight(dc, readout1_, 0);
    dc.SelectObject(old);
}
