// Navigation of a graph: the key commands with their locking discipline, the
// view's clamping, cursor, zoom and scroll, linked graphs and the mouse.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "gui/framework/keyboard_panel.h"
#include "gui/graphs/graph.h"
#include "platform/settings/instrument_globals.h"

namespace {

int link_group(int type) {
    switch (type) {
    case 2: case 3: case 7: case 8: case 14: case 47: return 1;
    case 4: case 5: case 11: case 13: case 48: case 49: case 54: return 2;
    default: return 0;
    }
}

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Whether a message of `msg` for `w` waits in the queue already.
bool queued(const CWnd& w, UINT msg) {
    MSG m{};
    return PeekMessage(&m, w.GetSafeHwnd(), msg, msg, PM_NOREMOVE) != FALSE;
}

}  // namespace

// --- what the view offers

const double* CGraph::GetCurveValues() { return buffer_ != nullptr ? buffer_->GetArray(0) : nullptr; }
int CGraph::GetLastIndex() { return buffer_ != nullptr ? ViewRec().maximum : 0; }
int CGraph::GetFirstIndex() { return buffer_ != nullptr ? ViewRec().minimum : 0; }
std::int32_t* CGraph::GetCursorAddress() { return buffer_ != nullptr ? &ViewRec().cursor : nullptr; }
int CGraph::GetDataStart() { return buffer_ != nullptr ? ViewRec().minimum : 0; }
int CGraph::GetDataEnd() { return buffer_ != nullptr ? ViewRec().maximum : 0; }

// --- band edges: the trigger windows of the definition

namespace {

// The trigger block `which` (0 or 1) when it is a transient or exponential window.
k2210::WindowParam* trigger_block(k2210::DataCellTypeParam& d, int which) {
    k2210::WindowParam* w = which == 0 ? d.TriggerField() : d.SecondTriggerField();
    return w != nullptr && (w->type == 2 || w->type == 3) ? w : nullptr;
}

// The sampling period in ms: the length of one point of the time record.
double point_ms(const k2210::DataCellTypeParam& d) {
    const std::int32_t fs = d.GetFs();
    return fs > 0 ? 1000.0 / fs : 0.0;
}

}  // namespace

bool CGraph::BandEdgeAllowed(int which, int op) {
    if (!HasData() || !HasBandEdges() || history_time().mode == 1 || GetZoomBand() == nullptr) return false;
    if (which == 2) return BandEdgeAllowed(0, op) || BandEdgeAllowed(1, op);
    k2210::DataCellTypeParam d = buffer_->GetDefinition();
    const k2210::WindowParam* w = trigger_block(d, which);
    const double p = point_ms(d);
    if (w == nullptr || p <= 0) return false;
    const double E = GetZoomBand()->maximum;
    switch (op) {
    case 0: return w->shift_ms > -p * E;      // position down
    case 1: return w->shift_ms < 2 * p * E;   // position up
    case 2: return w->length_ms > p;          // length down
    default: return w->length_ms < p * E;     // length up
    }
}

void CGraph::MoveBandEdge(int level, int which, int op) {
    if (which == 2) {
        MoveBandEdge(level, 0, op);
        MoveBandEdge(level, 1, op);
        return;
    }
    k2210::ViewBuffer* zoom = GetZoomBand();
    SignalWindowDynamic* second = GetSecondSignalWindow();
    if (buffer_ == nullptr || zoom == nullptr || second == nullptr) return;
    std::lock_guard g(buffer_->GetLock());
    k2210::DataCellTypeParam d = buffer_->GetDefinition();
    k2210::WindowParam* w = trigger_block(d, which);
    const double p = point_ms(d);
    if (w == nullptr || p <= 0) return;
    const int step = StepCountFor(level, second, zoom->last - zoom->first);
    const int E = zoom->maximum;
    float& value = op < 2 ? w->shift_ms : w->length_ms;
    int index = static_cast<int>(std::lround(value / p));
    switch (op) {
    case 0: index -= step; break;
    case 1: index += step; break;
    case 2: index = std::max(index - step, 1); break;
    default: index = std::min(index + step, E); break;
    }
    value = static_cast<float>(index * p);
    buffer_->SetDefinition(d, false);
}

bool CGraph::CanBand2EdgeDown(int which) { return BandEdgeAllowed(which, 0); }
bool CGraph::CanBand2EdgeUp(int which) { return BandEdgeAllowed(which, 1); }
bool CGraph::CanBandEdgeDown(int which) { return BandEdgeAllowed(which, 2); }
bool CGraph::CanBandEdgeUp(int which) { return BandEdgeAllowed(which, 3); }
void CGraph::Band2EdgeDown(int level, int which) { MoveBandEdge(level, which, 0); }
void CGraph::Band2EdgeUp(int level, int which) { MoveBandEdge(level, which, 1); }
void CGraph::BandEdgeDown(int level, int which) { MoveBandEdge(level, which, 2); }
void CGraph::BandEdgeUp(int level, int which) { MoveBandEdge(level, which, 3); }

// --- commands

void CGraph::RunListeners() {
    for (auto& l : listeners_)
        if (l) l(*this);
}

void CGraph::CmdCursorLeft(int level) {
    if (buffer_ == nullptr || !CanCursorLeft()) return;
    ResetPending(true);
    {
        std::lock_guard g(buffer_->GetLock());
        CursorLeft(level);
        if (shown_) RedrawMarked();
    }
    SyncLinkedGraphs();
}

void CGraph::CmdCursorRight(int level) {
    if (buffer_ == nullptr || !CanCursorRight()) return;
    ResetPending(true);
    {
        std::lock_guard g(buffer_->GetLock());
        CursorRight(level);
        if (shown_) RedrawMarked();
    }
    SyncLinkedGraphs();
}

#define K2_GRAPH_UNLOCKED_CMD(Cmd, Can, Act, ...)  \
    if (buffer_ == nullptr || !Can()) return;     \
    Act(__VA_ARGS__);                             \
    RedrawShownLocked();                          \
    SyncLinkedGraphs();

void CGraph::CmdBandNarrow(int level) { K2_GRAPH_UNLOCKED_CMD(CmdBandNarrow, CanBandNarrow, BandNarrow, level) }
void CGraph::CmdBandWiden(int level) { K2_GRAPH_UNLOCKED_CMD(CmdBandWiden, CanBandWiden, BandWiden, level) }
void CGraph::CmdScrollLeft(int level) { K2_GRAPH_UNLOCKED_CMD(CmdScrollLeft, CanScrollLeft, ScrollLeft, level) }
void CGraph::CmdScrollRight(int level) { K2_GRAPH_UNLOCKED_CMD(CmdScrollRight, CanScrollRight, ScrollRight, level) }
void CGraph::CmdZoomXIn() { K2_GRAPH_UNLOCKED_CMD(CmdZoomXIn, CanZoomXIn, ZoomXIn) }
void CGraph::CmdZoomXOut() { K2_GRAPH_UNLOCKED_CMD(CmdZoomXOut, CanZoomXOut, ZoomXOut) }
#undef K2_GRAPH_UNLOCKED_CMD

#define K2_GRAPH_LOCKED_CMD(Can, Act, ...)            \
    if (buffer_ == nullptr) return;                   \
    std::lock_guard g(buffer_->GetLock());            \
    if (!Can()) return;                               \
    Act(__VA_ARGS__);                                 \
    if (shown_) RedrawMarked();

void CGraph::CmdShiftYUp(int level) { K2_GRAPH_LOCKED_CMD(CanShiftYUp, ShiftYUp, level) }
void CGraph::CmdShiftYDown(int level) { K2_GRAPH_LOCKED_CMD(CanShiftYDown, ShiftYDown, level) }
void CGraph::CmdZoomYIn() { K2_GRAPH_LOCKED_CMD(CanZoomYIn, ZoomYIn) }
void CGraph::CmdZoomYOut() { K2_GRAPH_LOCKED_CMD(CanZoomYOut, ZoomYOut) }
void CGraph::CmdSecondZoomIn() { K2_GRAPH_LOCKED_CMD(CanSecondZoomIn, SecondZoomIn) }
void CGraph::CmdSecondZoomOut() { K2_GRAPH_LOCKED_CMD(CanSecondZoomOut, SecondZoomOut) }
void CGraph::CmdSecondScrollLeft(int) { K2_GRAPH_LOCKED_CMD(CanSecondScrollLeft, SecondScrollLeft) }
void CGraph::CmdSecondScrollRight(int) { K2_GRAPH_LOCKED_CMD(CanSecondScrollRight, SecondScrollRight) }
#undef K2_GRAPH_LOCKED_CMD

#define K2_GRAPH_EDGE_CMD(Can, Act)                  \
    if (buffer_ == nullptr || !Can(which)) return;   \
    Act(level, which);                               \
    RedrawShownLocked();

void CGraph::CmdBandEdgeDown(int level, int which) { K2_GRAPH_EDGE_CMD(CanBandEdgeDown, BandEdgeDown) }
void CGraph::CmdBandEdgeUp(int level, int which) { K2_GRAPH_EDGE_CMD(CanBandEdgeUp, BandEdgeUp) }
void CGraph::CmdBand2EdgeDown(int level, int which) { K2_GRAPH_EDGE_CMD(CanBand2EdgeDown, Band2EdgeDown) }
void CGraph::CmdBand2EdgeUp(int level, int which) { K2_GRAPH_EDGE_CMD(CanBand2EdgeUp, Band2EdgeUp) }
#undef K2_GRAPH_EDGE_CMD

void CGraph::MoveCursorTo(int index) {
    if (buffer_ == nullptr) return;
    {
        std::lock_guard g(buffer_->GetLock());
        ResetPending(true);
        ViewRec().cursor = clamp_int(index, GetFirstIndex(), std::max(GetFirstIndex(), GetLastIndex()));
        if (shown_) RedrawMarked();
    }
    SyncLinkedGraphs();
    {
        std::lock_guard g(buffer_->GetLock());
        KeepCursorVisible();
    }
    RunListeners();
}

bool CGraph::PickCursorAt(int x, int y) {
    bool moved = false;
    if (view_ && buffer_ != nullptr) {
        {
            std::lock_guard g(buffer_->GetLock());
            ResetPending(true);
            moved = view_->PickAt(POINT{x, y});
            if (moved) {
                RunListeners();
                if (shown_) RedrawMarked();
            }
        }
        if (moved) SyncLinkedGraphs();
    }
    notify_keyboard_panel();
    return moved;
}

void CGraph::SetVisibleRangeByValue(double from, double to) {
    if (buffer_ == nullptr) return;
    {
        std::lock_guard g(buffer_->GetLock());
        k2210::ViewBuffer& v = ViewRec();
        if (v.step == 0) return;
        const int first = static_cast<int>(from / v.step);
        const int last = static_cast<int>(to / v.step);
        if (first == v.first && last == v.last) return;
        v.first = first;
        v.last = last;
        ClampView();
    }
    SyncLinkedGraphs();
}

// --- the view

int CGraph::StepCountFor(int level, SignalWindowDynamic* window, int span) const {
    if (window == nullptr) return 1;
    const int w = std::abs(window->xAxis.GetPixelEnd() - window->xAxis.GetPixelStart());
    if (w <= 0) return level / 5 + 1;
    return std::max(span / w, 1) * (level / 5 + 1);
}

int CGraph::StepCount(int level) {
    if (buffer_ == nullptr) return 1;
    return StepCountFor(level, GetSignalWindow(), ViewRec().last - ViewRec().first);
}

void CGraph::ClampView() {
    k2210::ViewBuffer& v = ViewRec();
    const int lo = GetFirstIndex(), hi = GetLastIndex();
    const int start = v.minimum, end = v.maximum;
    if (v.first >= start && v.last <= end && lo <= v.cursor && v.cursor <= hi) {
        RefreshAxes();
        return;
    }
    if (v.first <= start && v.last >= end) {
        v.first = start;
        v.last = end;
    } else if (v.last > end) {
        v.first = end + v.first - v.last;
        v.last = end;
        if (v.first < start) v.first = start;
    } else if (v.first < start) {
        v.last += start - v.first;
        v.first = start;
        if (v.last > end) v.last = end;
    }
    v.cursor = clamp_int(v.cursor, lo, std::max(lo, hi));
    RefreshAxes();
}

void CGraph::KeepCursorVisible() {
    if (buffer_ == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    const int n = v.last - v.first;
    if (v.cursor < v.first) {
        v.first = v.cursor - n / 2;
        v.last = v.first + n;
        ClampView();
    } else if (v.cursor > v.last) {
        v.last = v.cursor + n / 2;
        v.first = v.last - n;
        ClampView();
    }
    v.cursor = clamp_int(v.cursor, GetFirstIndex(), std::max(GetFirstIndex(), GetLastIndex()));
    v.cursor = clamp_int(v.cursor, v.first, std::max(v.first, v.last));
}

void CGraph::CursorLeft(int level) {
    k2210::ViewBuffer& v = ViewRec();
    SignalWindowDynamic* w = GetSignalWindow();
    const double* values = GetCurveValues();
    if (w != nullptr && values != nullptr) {
        const bool byPoints = instrument_globals().cursorType == 0;
        v.cursor = w->SearchPeakLeft(values, GetFirstIndex(), GetLastIndex(), v.cursor, v.first, v.last, level,
                                     byPoints, true);
    } else {
        v.cursor = std::max(GetFirstIndex(), v.cursor - 1);
    }
    KeepCursorVisible();
    RunListeners();
}

void CGraph::CursorRight(int level) {
    k2210::ViewBuffer& v = ViewRec();
    SignalWindowDynamic* w = GetSignalWindow();
    const double* values = GetCurveValues();
    if (w != nullptr && values != nullptr) {
        const bool byPoints = instrument_globals().cursorType == 0;
        v.cursor = w->SearchPeakRight(values, GetFirstIndex(), GetLastIndex(), v.cursor, v.first, v.last, level,
                                      byPoints, true);
    } else {
        v.cursor = std::min(GetLastIndex(), v.cursor + 1);
    }
    KeepCursorVisible();
    RunListeners();
}

void CGraph::ZoomXIn() {
    std::lock_guard g(buffer_->GetLock());
    k2210::ViewBuffer& v = ViewRec();
    if (v.cursor < v.first || v.cursor > v.last) v.cursor = v.first + (v.last - v.first) / 2;
    const int len = std::max((v.last - v.first + 2) / 2, minZoomWindow);
    v.first = v.cursor - len / 2;
    v.last = v.first + len - 1;
    ClampView();
}

void CGraph::ZoomXOut() {
    std::lock_guard g(buffer_->GetLock());
    k2210::ViewBuffer& v = ViewRec();
    if (v.cursor < v.first || v.cursor > v.last) v.cursor = v.first + (v.last - v.first) / 2;
    const int len = std::min(v.count, 2 * (v.last - v.first) + 2);
    v.first = v.cursor - len / 2;
    v.last = v.first + len - 1;
    ClampView();
}

void CGraph::ScrollLeft(int level) {
    std::lock_guard g(buffer_->GetLock());
    const int step = StepCount(level);
    ViewRec().first -= step;
    ViewRec().last -= step;
    ClampView();
}

void CGraph::ScrollRight(int level) {
    std::lock_guard g(buffer_->GetLock());
    const int step = StepCount(level);
    ViewRec().first += step;
    ViewRec().last += step;
    ClampView();
}

void CGraph::EnsureBandWidth() {
    if (buffer_ == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    if (v.spacing >= 1) return;
    if (!buffer_->HasValue()) {
        v.spacing = 0;
        return;
    }
    const double speed = buffer_->GetHeader().GetSpeed();
    if (speed > 0 && v.step > 0) {
        const double points = buffer_->GetKind() == k2210::AxisFrequency ? speed / v.step : (1.0 / speed) / v.step;
        v.spacing = static_cast<int>(std::lround(points));
    } else {
        v.spacing = (v.maximum - v.minimum) / 20;
    }
}

void CGraph::ResetStatistics(std::uint32_t a, std::uint32_t b) {
    if (buffer_ != nullptr) buffer_->ResetStatistics(a, b, 0);
}

// --- linked graphs

void CGraph::ClearLinkedGraphs() {
    linked_.clear();
    LinksCleared();
}

void CGraph::AddLinkedGraph(CGraph* other) {
    if (other == nullptr || other == this) return;
    const int a = DataType(), b = other->DataType();
    if (a != b) {
        const int g = link_group(a);
        if (g == 0 || g != link_group(b)) return;
    } else if (!IsLinkCompatible(*other)) {
        return;
    }
    linked_.push_back(other);
}

namespace {

// A linked graph reads its x axis and cursor as this one does: it takes over
// its own record with the cursor kinds, the x scale and the time-axis unit
// of the leading graph's; nothing is reported when they already agree.
void TakeLinkedDisplay(k2210::DataBuffer& linked, const k2210::DataBuffer& leading) {
    const k2210::GraphProperties& from = leading.GetNode().payload.measurement.graphProperties;
    k2210::GraphProperties to = linked.GetNode().payload.measurement.graphProperties;
    if (to.spectrumCursorType == from.spectrumCursorType && to.timeCursorType == from.timeCursorType &&
        to.axisX == from.axisX && to.timeAxisUnit == from.timeAxisUnit)
        return;
    to.spectrumCursorType = from.spectrumCursorType;
    to.timeCursorType = from.timeCursorType;
    to.axisX = from.axisX;
    to.timeAxisUnit = from.timeAxisUnit;
    linked.SetNodeExtras(to);
}

}  // namespace

int CGraph::SyncLinkedGraphs() {
    if (!instrument_globals().alignGraphs || buffer_ == nullptr) return 0;
    for (CGraph* g : linked_) {
        if (g == nullptr || g->buffer_ == nullptr) continue;
        std::lock_guard mine(buffer_->GetLock());
        std::lock_guard theirs(g->buffer_->GetLock());
        const k2210::ViewBuffer& s = ViewRec();
        k2210::ViewBuffer& d = g->ViewRec();
        if (s.minimum == d.minimum && s.maximum == d.maximum && s.start == d.start && s.step == d.step) {
            d.first = s.first;
            d.last = s.last;
            d.cursor = s.cursor;
            d.spacing = s.spacing;
        } else if (s.step > 0 && d.step > 0) {
            d.MapFrom(s);
        }
        TakeLinkedDisplay(*g->buffer_, *buffer_);
        g->ClampView();
        g->UpdateAfterData();
        g->UpdateKindState();
        if (g->shown_) {
            if (g->buffer_->IsChanged()) g->UpdateKindState();
            g->Redraw();
            g->buffer_->ClearChanged();
        }
    }
    return static_cast<int>(linked_.size());
}

// --- mouse

void CGraph::OnMouseMove(UINT flags, CPoint p) {
    CRect pending;
    if (GetUpdateRect(&pending, FALSE) || queued(*this, WM_MOUSEMOVE)) return;
    if ((flags & MK_LBUTTON) == 0 || !view_ || buffer_ == nullptr) return;
    if (CanDrag()) {
        bool took = false;
        {
            std::lock_guard g(buffer_->GetLock());
            took = view_->PanAt(press_.x, press_.y, p.x, p.y);
            if (took && shown_) RedrawMarked();
        }
        if (took) {
            SyncLinkedGraphs();
            if (CWnd* main = AfxGetMainWnd()) main->PostMessage(0x8020, 2, 0);
        }
    } else if (CanPickCursor()) {
        PickCursorAt(p.x, p.y);
    }
}

BOOL CGraph::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
    CRect pending;
    if (GetUpdateRect(&pending, FALSE) || queued(*this, WM_MOUSEWHEEL)) return TRUE;
    ScreenToClient(&screenPoint);
    if (!CanWheelZoom() || !view_ || buffer_ == nullptr) return TRUE;
    bool took = false;
    {
        std::lock_guard g(buffer_->GetLock());
        took = view_->ZoomAt(screenPoint.x, screenPoint.y, delta > 0 ? 1.2 : 1.0 / 1.2, true, true);
        if (took && shown_) RedrawMarked();
    }
    if (took) {
        SyncLinkedGraphs();
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(0x8020, 2, 0);
    }
    return TRUE;
}

// --- trend time windows

void CGraph::ClampTimeWindow(std::int64_t& from, std::int64_t& to, std::int64_t span) const {
    const std::int64_t E = trendTimes_.earliest, L = trendTimes_.latest;
    if (to > L) {
        to = L;
        from = to - span;
    }
    if (from < E) {
        from = E;
        to = from + span;
    }
    to = std::min(to, L);
    from = std::max(from, E);
}

void CGraph::ClampTimeWindowKeepSpan(std::int64_t& from, std::int64_t& to) const {
    const std::int64_t E = trendTimes_.earliest, L = trendTimes_.latest;
    if (to > L) {
        const std::int64_t span = to - from;
        to = L;
        from = to - span;
    }
    if (from < E) {
        const std::int64_t span = to - from;
        from = E;
        to = from + span;
    }
    to = std::min(to, L);
    from = std::max(from, E);
}

bool CGraph::EnsureReferenceInWindow(std::int64_t& from, std::int64_t& to) const {
    const std::int64_t R = trendTimes_.reference, span = to - from;
    if (from > R) {
        from = R - span / 3;
        to = from + span;
    } else if (to < R) {
        to = R + span / 3;
        from = to - span;
    } else {
        return false;
    }
    ClampTimeWindow(from, to, span);
    return true;
}

void CGraph::TimeScrollLeft(std::int64_t& from, std::int64_t& to) const {
    const std::int64_t span = to - from;
    from -= span / 5;
    to -= span / 5;
    ClampTimeWindow(from, to, span);
}

void CGraph::TimeScrollRight(std::int64_t& from, std::int64_t& to) const {
    const std::int64_t span = to - from;
    from += span / 5;
    to += span / 5;
    ClampTimeWindow(from, to, span);
}

void CGraph::TimeZoomIn(std::int64_t& from, std::int64_t& to) const {
    const std::int64_t R = trendTimes_.reference;
    const std::int64_t h = std::max<std::int64_t>((to - from) / 2, 10000000);
    const std::int64_t centre = (R >= from && R <= to) ? R : from + h;
    from = centre - h / 2;
    to = from + h;
    ClampTimeWindow(from, to, h);
}

void CGraph::TimeZoomOut(std::int64_t& from, std::int64_t& to) const {
    const std::int64_t R = trendTimes_.reference, span = to - from;
    from = (R >= from && R <= to) ? R - span : from - span;
    to = from + 2 * span;
    ClampTimeWindow(from, to, 2 * span);
}

// --- trend records

int TrendSearch::PixelOf(std::uint64_t time) const {
    const SignalWindowDynamic* w = Window();
    return w != nullptr ? w->XPixel(PositionOf(time)) : 0;
}

namespace {

// The next (previous) record at least `pixels` columns from the list's current
// record, or with none from the neighbour on the near side of the searched time.
// The window's pixel step settles on the last (first) record when none is that
// far; that one only counts when it is far enough and not where the step began.
bool step_trend_record(const k2210::RecordInfoList& list, const TrendSearch& search, bool forward, int pixels,
                       std::uint64_t& time) {
    const SignalWindowDynamic* w = search.Window();
    const int n = list.Count();
    if (w == nullptr || n == 0) return false;
    std::vector<double> positions(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = search.PositionOf(list.records[i].GetTime());
    const int current = list.found != 0 && list.index >= 0 && list.index < n ? list.index : -1;
    // Between records Find leaves before = after - 1: forward starts from the
    // earlier one, back from the later one (n past the last record).
    const int start = current >= 0 ? current : (forward ? list.before : list.after);
    // A step of no pixels would end where it began.
    const int minPixels = std::max(pixels, 1);
    int index = -1;
    const bool stepped = forward ? w->StepRightByPixels(positions.data(), current, list.before, n, minPixels, index)
                                 : w->StepLeftByPixels(positions.data(), current, list.after, n, minPixels, index);
    if (!stepped || index < 0 || index >= n || index == start) return false;
    if (start >= 0 && start < n) {
        const int from = w->XPixel(positions[static_cast<std::size_t>(start)]);
        const int to = w->XPixel(positions[static_cast<std::size_t>(index)]);
        if ((forward ? to - from : from - to) < minPixels) return false;
    }
    time = list.records[static_cast<std::size_t>(index)].GetTime();
    return true;
}

}  // namespace

bool CGraph::FindNextTrendTime(std::uint64_t& time, int pixels) {
    const TrendSearch* search = GetTrendSearch();
    if (search == nullptr || buffer_ == nullptr) return false;
    std::lock_guard g(buffer_->GetLock());
    return step_trend_record(buffer_->GetRecords(), *search, true, pixels, time);
}

bool CGraph::FindPreviousTrendTime(std::uint64_t& time, int pixels) {
    const TrendSearch* search = GetTrendSearch();
    if (search == nullptr || buffer_ == nullptr) return false;
    std::lock_guard g(buffer_->GetLock());
    return step_trend_record(buffer_->GetRecords(), *search, false, pixels, time);
}

void CGraph::SetTrendSpanMinutes(int minutes) { k2210::live_trend_window().Reset(minutes); }
