#include "gui/graphs/graph_trend.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/limits_checker.h"
#include "host/time.h"
#include "platform/format/date_format.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr std::int64_t kSecondTicks = 10000000;  // 100-ns units

// A magnitude beyond the float range marks a missing limit: no fitting then.
bool beyond_float(double v) { return std::abs(v) > 3.4028234663852886e38; }

std::int64_t ticks_of(const FILETIME& t) { return static_cast<std::int64_t>(host::filetime_to_u64(t)); }
FILETIME filetime_of(std::int64_t t) { return host::u64_to_filetime(static_cast<std::uint64_t>(t)); }

}  // namespace

double first_valid_value(const double* values, int last) {
    if (values == nullptr) return 0.0;
    for (int i = 0; i <= last; ++i)
        if (!is_no_value(values[i])) return values[i];
    return 0.0;
}

CGraphStatic::CGraphStatic() {
    historyAtCreate_ = markPoints_ = history_time().mode == 1;
    trendCapable_ = historyAtCreate_;
    trendFeedback_.SetGraph([this](double min, double max) { TrendRangeChanged(min, max, 0.0, 0.0); });
}

CGraphStatic::~CGraphStatic() = default;

double CGraphStatic::Shown(const GraphAxis& axis, double v) {
    return is_no_value(v) ? DBL_MAX : axis.DisplayChain().Apply(v);
}

bool CGraphStatic::AxisInside(const GraphAxis& a) {
    return a.IsZoomEnabled() && (a.GetVisibleMin() > a.GetFullMin() || a.GetVisibleMax() < a.GetFullMax());
}

void CGraphStatic::ZoomAxisAbout(GraphAxis& a, double value, bool in) {
    if (in) {
        if (is_no_value(value)) a.ZoomIn();
        else a.ZoomInAt(value);
    } else {
        if (is_no_value(value)) a.ZoomOut();
        else a.ZoomOutAt(value);
    }
}

void CGraphStatic::CentreAxisOn(GraphAxis& a, double value) {
    if (is_no_value(value)) return;
    const double c = a.DisplayChain().Apply(value);
    const double half = (a.GetVisibleMax() - a.GetVisibleMin()) * 0.5;
    if (!std::isfinite(c) || !(half > 0.0)) return;
    double lo = c - half, hi = c + half;
    if (hi > a.GetFullMax()) {
        lo -= hi - a.GetFullMax();
        hi = a.GetFullMax();
    }
    if (lo < a.GetFullMin()) {
        hi += a.GetFullMin() - lo;
        lo = a.GetFullMin();
    }
    a.SetVisibleRange(lo, std::min(hi, a.GetFullMax()));
}

bool CGraphStatic::TakeRecentreRequest() {
    const std::int64_t cursor = history_time().cursor;
    if (cursor == recentreCursor_) return false;
    recentreCursor_ = cursor;
    return true;
}

void CGraphStatic::TakeReadingTimes(const k2210::ValueHistory& store) {
    readingTimes_.resize(store.GetLength());
    for (std::uint32_t i = 0; i < store.GetLength(); ++i)
        readingTimes_[i] = static_cast<std::int64_t>(host::filetime_to_u64(store.GetTime(i)));
}

ColourSet& CGraphStatic::ChannelSet(std::size_t i) const {
    if (i < channelColours_.size() && channelColours_[i] != nullptr) return const_cast<ColourSet&>(*channelColours_[i]);
    return graph_colors().signalGeneral;
}

// --- navigation: over the graph's own visible time range, history graphs only

void CGraphStatic::TakeHistoryTimes() {
    const HistoryTime& h = history_time();
    trendTimes_.reference = h.cursor;
    trendTimes_.earliest = h.start;
    trendTimes_.latest = h.end;
}

bool CGraphStatic::CanZoomXIn() { return trendDrawn_ && historyAtCreate_ && visibleEnd_ - visibleStart_ > kSecondTicks; }

bool CGraphStatic::CanZoomXOut() {
    const HistoryTime& h = history_time();
    return trendDrawn_ && historyAtCreate_ && (visibleStart_ != h.defaultStart || visibleEnd_ != h.defaultEnd);
}

bool CGraphStatic::CanScrollLeft() { return trendDrawn_ && historyAtCreate_ && visibleStart_ > history_time().defaultStart; }

bool CGraphStatic::CanScrollRight() { return trendDrawn_ && historyAtCreate_ && visibleEnd_ < history_time().defaultEnd; }

void CGraphStatic::ZoomXOut() {
    std::lock_guard g(buffer_->GetLock());
    TakeHistoryTimes();
    TimeZoomOut(visibleStart_, visibleEnd_);
}

void CGraphStatic::ZoomXIn() {
    std::lock_guard g(buffer_->GetLock());
    TakeHistoryTimes();
    TimeZoomIn(visibleStart_, visibleEnd_);
}

void CGraphStatic::ScrollLeft(int) {
    std::lock_guard g(buffer_->GetLock());
    TakeHistoryTimes();
    TimeScrollLeft(visibleStart_, visibleEnd_);
}

void CGraphStatic::ScrollRight(int) {
    std::lock_guard g(buffer_->GetLock());
    TakeHistoryTimes();
    TimeScrollRight(visibleStart_, visibleEnd_);
}

void CGraphStatic::TrendRangeChanged(double min, double max, double, double) {
    const std::int64_t origin = history_time().start;
    visibleStart_ = origin + static_cast<std::int64_t>(std::llround(min * kSecondTicks));
    visibleEnd_ = origin + static_cast<std::int64_t>(std::llround(max * kSecondTicks));
    UpdateAndRedraw(true, true);
}

const TrendSearch* CGraphStatic::GetTrendSearch() { return GetTrendWindow() != nullptr ? &trendSearch_ : nullptr; }

const SignalWindowDynamic* CGraphStatic::TimeAxisSearch::Window() const { return graph_.GetTrendWindow(); }

double CGraphStatic::TimeAxisSearch::PositionOf(std::uint64_t time) const {
    const k2210::ValueHistory* store = graph_.DrawnStore();
    if (store == nullptr) return 0.0;
    // The store's seconds count from its start, and so does the time axis.
    const std::int64_t origin = ticks_of(store->GetStart());
    return static_cast<double>(static_cast<std::int64_t>(time) - origin) / kSecondTicks;
}

// --- layout and data

void CGraphStatic::LayoutKind(int titleHeight, int left, int right, int top, int bottom, int) {
    LayoutWindows(left, right, top, bottom, titleHeight);
}

void CGraphStatic::LayoutWindows(int, int, int, int bottom, int) { timeLabelLine_ = bottom - theme::smallTextHeight; }

void CGraphStatic::UpdateTextsFromData() {
    CGraph::UpdateTextsFromData();
    if (buffer_ == nullptr) return;
    if (historyAtCreate_) {
        const HistoryTime& h = history_time();
        const bool built = buffer_->GetHistoryTrend() == nullptr;
        if (built) buffer_->BuildHistoryTrend(filetime_of(h.start));
        // A graph made again over a trend built before (the history shown
        // anew) has no window yet: it starts on the whole history too.
        if (built || visibleEnd_ <= visibleStart_) {
            visibleStart_ = h.defaultStart;
            visibleEnd_ = h.defaultEnd;
        }
    }
    TakeHistoryTimes();
    EnsureReferenceInWindow(visibleStart_, visibleEnd_);
}

bool CGraphStatic::ComputeTrendShown() {
    const bool trendProperty = buffer_ != nullptr && buffer_->GetMeasRecord().graphProperties.display == 1;
    trendShown_ = historyAtCreate_ || (trendCapable_ && trendProperty);
    return trendShown_;
}

void CGraphStatic::DrawCurves() {
    view_.reset();
    trendDrawn_ = false;
    trendXRangeSet_ = false;
}

k2210::ValueHistory* CGraphStatic::DrawnStore() const {
    if (buffer_ == nullptr) return nullptr;
    return historyAtCreate_ ? buffer_->GetHistoryTrend() : buffer_->GetLiveTrend();
}

// --- the readings to draw

bool CGraphStatic::PrepareTrendRange(k2210::ValueHistory* store) {
    if (store == nullptr || store->GetLength() == 0 || store->SecondsData() == nullptr) return false;
    const int n = static_cast<int>(store->GetLength());
    const double* seconds = store->SecondsData();
    if (!historyAtCreate_) {
        k2210::LiveTrendWindow& w = k2210::live_trend_window();
        buffer_->LiveTrendWindowOf(w);
        // The window may have dropped readings: take the store's length again.
        const int left = static_cast<int>(store->GetLength());
        visibleStart_ = ticks_of(w.from);
        visibleEnd_ = ticks_of(w.to);
        visibleStartSeconds_ = w.fromSeconds;
        visibleEndSeconds_ = w.toSeconds;
        firstIndex_ = 0;
        lastIndex_ = std::max(left - 1, 0);
        return left > 0 && visibleEnd_ > visibleStart_;
    }
    const HistoryTime& h = history_time();
    trendTimes_.earliest = h.start;
    trendTimes_.latest = h.end;
    ClampTimeWindowKeepSpan(visibleStart_, visibleEnd_);
    visibleStartSeconds_ = static_cast<double>(visibleStart_ - h.start) / kSecondTicks;
    visibleEndSeconds_ = static_cast<double>(visibleEnd_ - h.start) / kSecondTicks;
    const int last = n - 1;
    int first = 0;
    while (first < last && seconds[first] < visibleStartSeconds_) ++first;
    int lastShown = last;
    while (lastShown > 0 && seconds[lastShown] > visibleEndSeconds_) --lastShown;
    // One reading more on each side lets the curve run on to the plot's edges.
    if (first > 0) --first;
    if (lastShown < n - 1) ++lastShown;
    firstIndex_ = first;
    lastIndex_ = lastShown;
    return visibleEnd_ > visibleStart_;
}

void CGraphStatic::ValueAtCursor(const double* values, const double* seconds, int n, double& exact,
                                 double& nearest) const {
    exact = nearest = DBL_MAX;
    if (values == nullptr || seconds == nullptr || n <= 0) return;
    if (!historyAtCreate_) {
        exact = nearest = values[n - 1];
        return;
    }
    const HistoryTime& h = history_time();
    buffer_->FindRecordByTime(static_cast<std::uint64_t>(h.cursor));
    int k = -1, lower = -1, upper = -1;
    if (buffer_->GetCurrentRecord(k, lower, upper)) {
        if (k >= 0 && k < n) exact = nearest = values[k];
        return;
    }
    if (lower < 0 || lower > upper || upper >= n) return;
    if (is_no_value(values[lower]) || is_no_value(values[upper])) return;
    const double c = static_cast<double>(h.cursor - h.start) / kSecondTicks;
    nearest = seconds[upper] - c > c - seconds[lower] ? values[lower] : values[upper];
}

int CGraphStatic::IndexAtCursor(const double* seconds, int n) const {
    if (!historyAtCreate_) return n - 1;
    const HistoryTime& h = history_time();
    buffer_->FindRecordByTime(static_cast<std::uint64_t>(h.cursor));
    int k = -1, lower = -1, upper = -1;
    if (buffer_->GetCurrentRecord(k, lower, upper)) return k;
    if (upper < lower) return -1;
    if (lower < 0) return 0;
    if (upper >= n) return n - 1;
    if (seconds == nullptr) return upper;
    const double c = static_cast<double>(h.cursor - h.start) / kSecondTicks;
    return seconds[upper] - c > c - seconds[lower] ? lower : upper;
}

// --- ranges

void CGraphStatic::SetTrendXRange(SignalWindowDynamic& w) {
    w.xAxis.SetRange(visibleStartSeconds_, visibleEndSeconds_);
    trendXRangeSet_ = true;
}

void CGraphStatic::SetXRange(SignalWindowDynamic& w, double min, double max) { w.xAxis.SetRange(min, max); }

namespace {

double nice(double x) { return nice_axis_value(x); }

// The "user" y scale of the graph properties (mode 2) and its value.
struct UserScale {
    bool on = false;
    double value = 1.0;
};
UserScale user_scale(const k2210::DataBuffer* buffer) {
    if (buffer == nullptr) return {};
    const k2210::GraphProperties& p = const_cast<k2210::DataBuffer*>(buffer)->GetMeasRecord().graphProperties;
    return {p.scaleMode == 2, p.scaleValue};
}

}  // namespace

void CGraphStatic::FitYRange(SignalWindowDynamic& w, double min, double max, bool includeLimit, double limit) {
    if (beyond_float(min) || beyond_float(max) || (includeLimit && beyond_float(limit))) return;
    if (includeLimit) {
        if (max < limit) max = limit;
        else if (limit < min) min = limit;
    }
    w.yAxis.SetDefaultRange(min, max);
    w.yAxis.SetRange(min, max);
    const UserScale u = user_scale(buffer_);
    if (!u.on) return;
    if (min >= 0 && max >= 0) w.yAxis.SetRange(0.0, u.value);
    else if (min <= 0 && max <= 0) w.yAxis.SetRange(-u.value, 0.0);
    else w.yAxis.SetRange(-u.value, u.value);
}

void CGraphStatic::FitYRangeFromStart(SignalWindowDynamic& w, const double* values, double min, double max,
                                      bool includeLimit, double limit) {
    if (beyond_float(min) || beyond_float(max) || (includeLimit && beyond_float(limit))) return;
    if (includeLimit) {
        if (max < limit) max = limit;
        else min = std::min(limit, min);
    }
    w.yAxis.SetRoundRange(false);
    const double c = first_valid_value(values, lastIndex_);
    const double h = nice(std::max({std::abs(max - c), std::abs(min - c), 0.0}));
    w.yAxis.SetDefaultRange(c - h, c + h);
    const double v = user_scale(buffer_).value;
    w.yAxis.SetRange(c - v, c + v);
}

void CGraphStatic::FitXYRanges(SignalWindowDynamic& w, double xMin, double xMax, double yMin, double yMax) {
    if (beyond_float(xMin) || beyond_float(xMax) || beyond_float(yMin) || beyond_float(yMax)) return;
    w.xAxis.SetRoundRange(false);
    w.yAxis.SetRoundRange(false);
    const double h = nice(std::max({std::abs(xMax - xMin), std::abs(yMax - yMin), 0.0}));
    const double cx = (xMax - xMin) * 0.5 + xMin, cy = (yMax - yMin) * 0.5 + yMin;
    w.xAxis.SetDefaultRange(cx - h, cx + h);
    w.yAxis.SetDefaultRange(cy - h, cy + h);
    const double v = user_scale(buffer_).value;
    w.xAxis.SetRange(cx - v, cx + v);
    w.yAxis.SetRange(cy - v, cy + v);
}

void CGraphStatic::FitXYRangesFromStart(SignalWindowDynamic& w, const double* xs, const double* ys, double xMin,
                                        double xMax, double yMin, double yMax) {
    if (beyond_float(xMin) || beyond_float(xMax) || beyond_float(yMin) || beyond_float(yMax)) return;
    w.xAxis.SetRoundRange(false);
    w.yAxis.SetRoundRange(false);
    const double cx = first_valid_value(xs, lastIndex_), cy = first_valid_value(ys, lastIndex_);
    const double h = nice(std::max({std::abs(yMax - cy), std::abs(yMin - cy), std::abs(xMax - cx),
                                    std::abs(xMin - cx), 0.0}));
    w.xAxis.SetDefaultRange(cx - h, cx + h);
    w.yAxis.SetDefaultRange(cy - h, cy + h);
    const double v = user_scale(buffer_).value;
    w.xAxis.SetRange(cx - v, cx + v);
    w.yAxis.SetRange(cy - v, cy + v);
}

// --- drawing

void CGraphStatic::DrawTrend(SignalWindow2D& w, const double* seconds, const double* values, const FILETIME& origin,
                             ColourSet& set, const CString& unit, double cursorValue, bool showLimit, double limit,
                             const LimitsChecker* limits, const double* speeds) {
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    w.DrawYAxis(dc, w.plotRect);
    if (history_time().relativeTime) w.DrawElapsedTimeXAxis(dc, w.plotRect);
    else w.DrawClockTimeXAxis(dc, w.plotRect, ticks_of(origin));
    const bool minor = instrument_globals().graphGrid;
    w.DrawXGrid(dc, w.plotRect, minor);
    w.DrawYGrid(dc, w.plotRect, minor);
    w.SelectClip(dc);
    if ((drawOptions_ & 1) != 0 && seconds != nullptr && values != nullptr)
        w.DrawTrendXY(dc, set, seconds, values, firstIndex_, lastIndex_, markPoints_, limits, speeds);
    if (const k2210::ValueHistory* store = DrawnStore()) {
        if ((drawOptions_ & 2) != 0 && store->MarkData() != nullptr && seconds != nullptr && values != nullptr)
            w.DrawMarkedPoints(dc, &graph_colors().graphSelectedBrush, &graph_colors().tachoPen, seconds, values,
                               store->MarkData(), firstIndex_, lastIndex_);
        if (!store->GetText().empty()) {
            CFont* old = dc.SelectObject(&theme::fontText);
            const COLORREF oldColour = dc.SetTextColor(graph_colors().textSelected);
            const int oldMode = dc.SetBkMode(OPAQUE);
            CRect r = w.plotRect;
            const CString text(store->GetText().c_str());
            dc.DrawText(text, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
            dc.SetBkMode(oldMode);
            dc.SetTextColor(oldColour);
            dc.SelectObject(old);
        }
    }
    if (showLimit) w.DrawLevelLineWithPen(dc, &graph_colors().referencePen, limit);
    if (historyAtCreate_) {
        const HistoryTime& h = history_time();
        w.DrawMarkerWithPen(dc, &graph_colors().cursorPen, static_cast<double>(h.cursor - h.start) / kSecondTicks);
        if (!is_no_value(cursorValue)) w.DrawHorizontalLineWithPen(dc, &graph_colors().cursorDotPen, cursorValue);
    }
    w.ClearClip(dc);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    SignalWindow::DrawCornerTextTopLeft(dc, unit, w.plotRect);
    dc.SelectObject(old);
}

void CGraphStatic::DrawValueCurve(SignalWindowProporcional& w, const double* xs, const double* ys, ColourSet& set,
                                  const CString& bottomRight, double xCursor, const CString& topLeft,
                                  double yCursor) {
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    w.DrawYAxis(dc, w.plotRect);
    w.DrawXAxis(dc, w.plotRect);
    const bool minor = instrument_globals().graphGrid;
    w.DrawXGrid(dc, w.plotRect, minor);
    w.DrawYGrid(dc, w.plotRect, minor);
    w.SelectClip(dc);
    if (xs != nullptr && ys != nullptr) w.DrawTrendXY(dc, set, xs, ys, firstIndex_, lastIndex_, markPoints_, nullptr, nullptr);
    if (historyAtCreate_) {
        if (!is_no_value(xCursor)) w.DrawMarkerWithPen(dc, &graph_colors().cursorDotPen, xCursor);
        if (!is_no_value(yCursor)) w.DrawHorizontalLineWithPen(dc, &graph_colors().cursorPen, yCursor);
    }
    w.ClearClip(dc);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    SignalWindow::DrawCornerTextBottomRight(dc, bottomRight, w.plotRect);
    SignalWindow::DrawCornerTextTopLeft(dc, topLeft, w.plotRect);
    dc.SelectObject(old);
}

void CGraphStatic::DrawXYPath(SignalWindowProporcional& w, const double* xs, const double* ys, ColourSet& set,
                              const CString& topLeft, double xCursor, const CString& bottomRight, double yCursor) {
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    w.DrawXAxis(dc, w.plotRect);
    w.DrawYAxis(dc, w.plotRect);
    const bool minor = instrument_globals().graphGrid;
    w.DrawXGrid(dc, w.plotRect, minor);
    w.DrawYGrid(dc, w.plotRect, minor);
    w.SelectClip(dc);
    if (xs != nullptr && ys != nullptr) w.DrawXYDotted(dc, set, xs, ys, firstIndex_, lastIndex_, markPoints_);
    if (historyAtCreate_ && !is_no_value(xCursor) && !is_no_value(yCursor))
        w.DrawVector(dc, &graph_colors().cursorPen, xCursor, yCursor);
    w.ClearClip(dc);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    SignalWindow::DrawCornerTextTopLeft(dc, topLeft, w.plotRect);
    SignalWindow::DrawCornerTextBottomRight(dc, bottomRight, w.plotRect);
    dc.SelectObject(old);
}

void CGraphStatic::DrawTimeLabels(SignalWindow& w) {
    CDC& dc = m_memDC;
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const COLORREF colour = dc.SetTextColor(textColour_);
    const CString from = FormatFileTime(filetime_of(visibleStart_));
    const CString to = FormatFileTime(filetime_of(visibleEnd_));
    const UINT align = dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(w.plotRect.left, timeLabelLine_, from);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(w.plotRect.right, timeLabelLine_, to);
    dc.SetTextAlign(align);
    dc.SetTextColor(colour);
    dc.SelectObject(old);
}

// --- read-outs

namespace {
CString phase_text(double v) { return is_no_value(v) ? CString(L"-") : format_phase(v); }
}  // namespace

void CGraphStatic::ShowReadout(SignalWindowDynamic& w, double value, const CString& label, const CString& front) {
    readout1_.Format(L"%s%s=%s", readoutPrefix_.GetString(), label.GetString(),
                     format_status_value(Shown(w.yAxis, value)).GetString());
    if (!front.IsEmpty()) readout1_ = front + readout1_;
    DrawCursorText(w);
}

void CGraphStatic::ShowReadoutPhase(SignalWindowDynamic& w, double value, const CString& label,
                                    const CString& front) {
    readout1_.Format(L"%s%s=%s", readoutPrefix_.GetString(), label.GetString(),
                     phase_text(Shown(w.yAxis, value)).GetString());
    if (!front.IsEmpty()) readout1_ = front + readout1_;
    DrawCursorText(w);
}

void CGraphStatic::ShowReadoutPair(SignalWindowDynamic& w, double x, const CString& xLabel, double y,
                                   const CString& yLabel) {
    readout1_.Format(L"%s%s=%s;%s=%s", readoutPrefix_.GetString(), xLabel.GetString(),
                     format_status_value(Shown(w.xAxis, x)).GetString(), yLabel.GetString(),
                     format_status_value(Shown(w.yAxis, y)).GetString());
    DrawCursorText(w);
}

void CGraphStatic::ShowReadoutPairPhase(SignalWindowDynamic& w, double x, const CString& xLabel, double y,
                                        const CString& yLabel) {
    readout1_.Format(L"%s%s=%s;%s=%s", readoutPrefix_.GetString(), xLabel.GetString(),
                     format_status_value(Shown(w.xAxis, x)).GetString(), yLabel.GetString(),
                     phase_text(Shown(w.yAxis, y)).GetString());
    DrawCursorText(w);
}

void CGraphStatic::ShowReadoutQuad(SignalWindowDynamic& w1, SignalWindowDynamic& w2, SignalWindowDynamic& w3,
                                   const double values[4], const CString labels[4]) {
    readout1_.Format(L"%s%s=%s;%s=%s;%s=%s;%s=%s", readoutPrefix_.GetString(), labels[0].GetString(),
                     format_status_value(Shown(w1.xAxis, values[0])).GetString(), labels[1].GetString(),
                     format_status_value(Shown(w1.yAxis, values[1])).GetString(), labels[2].GetString(),
                     format_status_value(Shown(w2.yAxis, values[2])).GetString(), labels[3].GetString(),
                     phase_text(Shown(w3.yAxis, values[3])).GetString());
    DrawCursorText(w1);
}
