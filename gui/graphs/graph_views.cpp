#include "gui/graphs/graph_views.h"

#include <algorithm>
#include <cmath>

#include "dsp/spectral_integration.h"
#include "gui/graphs/signal_window.h"

HistoryTime& history_time() {
    static HistoryTime h;
    return h;
}

void reset_history_time() { history_time() = HistoryTime{}; }

// --- views

SignalWindow* View::WindowAt(int x, int y) const {
    for (SignalWindow* w : windows_)
        if (w != nullptr && w->labelRect.PtInRect(POINT{x, y})) return w;
    return nullptr;
}

bool View::BeginDragAt(int x, int y) {
    SignalWindow* w = WindowAt(x, y);
    if (w == nullptr) return false;
    w->BeginDrag();
    return true;
}

bool View::PanAt(int fromX, int fromY, int toX, int toY) {
    SignalWindow* w = WindowAt(fromX, fromY);
    if (w == nullptr) return false;
    w->Pan(fromX, fromY, toX, toY);
    return true;
}

bool View::ZoomAt(int x, int y, double factor, bool zoomX, bool zoomY) {
    SignalWindow* w = WindowAt(x, y);
    if (w == nullptr) return false;
    w->ZoomAt(x, y, factor, zoomX, zoomY);
    return true;
}

void ViewDynamics::ApplyXRange() {
    if (view_ == nullptr) return;
    const bool whole = view_->first == view_->minimum && view_->last == view_->maximum;
    const bool roundEnd = definition_ != nullptr && definition_->IsSpeedControlled() && whole;
    for (SignalWindow* w : windows_)
        if (w != nullptr) w->SetXRange(view_->first, view_->last, roundEnd);
}

void ViewDynamics::SetCursor(int index) {
    if (view_ == nullptr) return;
    view_->cursor = index;
    view_->Recenter();
    ApplyXRange();
}

bool ViewDynamics::PickAt(POINT point) {
    if (view_ == nullptr) return false;
    for (SignalWindow* w : windows_) {
        int index = 0;
        if (w != nullptr && w->PointToIndex(point, index)) {
            SetCursor(index);
            return true;
        }
    }
    return false;
}

bool ViewCombined::PickAt(POINT point) {
    if (view_ == nullptr) return false;
    for (SignalWindow* w : windows_) {
        int index = 0;
        double depth = -1.0;
        if (w == nullptr || !w->PointToCascadeIndex(point, index, depth)) continue;
        SetCursor(index);
        if (depth < 0.0) return true;
        HistoryTime& h = history_time();
        std::int64_t time = h.start + static_cast<std::int64_t>(std::llround(depth * 10000000.0));
        if (depthTime_ && !depthTime_(depth, time)) return true;
        h.picked = time;
        CWnd* parent = graph_ != nullptr ? graph_->GetParent() : nullptr;
        if (parent != nullptr) parent->SendMessage(kMsgHistoryTimePicked, 0, 0);
        return true;
    }
    return false;
}

bool ViewTrends::PickAt(POINT point) {
    for (SignalWindow* w : windows_) {
        int index = 0;
        if (w == nullptr || !w->PointToIndex(point, index)) continue;
        if (times_ == nullptr || index < 0 || static_cast<std::size_t>(index) >= times_->size()) return false;
        history_time().picked = (*times_)[static_cast<std::size_t>(index)];
        CWnd* parent = graph_ != nullptr ? graph_->GetParent() : nullptr;
        if (parent != nullptr) parent->SendMessage(kMsgHistoryTimePicked, 0, 0);
        return true;
    }
    return false;
}

// --- axis feedback

void AxeFeedbackGroup::SetAxes(GraphAxis* a1, GraphAxis* a2, GraphAxis* a3, GraphAxis* a4, GraphAxis* a5,
                               GraphAxis* a6) {
    for (GraphAxis* a : axes_)
        if (a != nullptr) a->SetFeedback(nullptr);
    axes_.clear();
    AddAxes(a1, a2, a3, a4, a5, a6);
}

void AxeFeedbackGroup::AddAxes(GraphAxis* a1, GraphAxis* a2, GraphAxis* a3, GraphAxis* a4, GraphAxis* a5,
                               GraphAxis* a6) {
    for (GraphAxis* a : {a1, a2, a3, a4, a5, a6}) {
        if (a == nullptr) continue;
        axes_.push_back(a);
        a->SetFeedback(this);
    }
}

void AxeFeedback::RangeChanged(GraphAxis&, double min, double max) {
    for (GraphAxis* a : axes_) a->SetVisibleRange(min, max);
}

void clamp_view_to_data(k2210::ViewBuffer& v) {
    const long long dataLength = static_cast<long long>(v.maximum) - v.minimum;
    long long first = v.first, last = v.last;
    if (last - first > dataLength) last = first + dataLength;
    if (first < v.minimum) {
        last += v.minimum - first;
        first = v.minimum;
    }
    if (last > v.maximum) {
        first -= last - v.maximum;
        last = v.maximum;
    }
    v.first = static_cast<std::int32_t>(first);
    v.last = static_cast<std::int32_t>(last);
    v.cursor = std::clamp(v.cursor, v.minimum, v.maximum);
}

void AxeFeedbackAbscissa::RangeChanged(GraphAxis& axis, double min, double max) {
    if (view_ == nullptr) return;
    const double a = axis.DisplayChain().ToPhysical(min), b = axis.DisplayChain().ToPhysical(max);
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    view_->first = static_cast<std::int32_t>(std::clamp(std::round(a), -2.0e9, 2.0e9));
    view_->last = static_cast<std::int32_t>(std::clamp(std::round(b), -2.0e9, 2.0e9));
    clamp_view_to_data(*view_);
    const bool whole = view_->first == view_->minimum && view_->last == view_->maximum;
    for (GraphAxis* x : axes_) {
        x->SetRoundMax(roundEnd_ && whole);
        x->SetRange(view_->first, view_->last);
    }
}

// --- display-line caches

bool DisplayLineCache::Update(const LineSource& source, int kind, double firstX, double spacing) {
    if (valid_ && source == source_ && kind == kind_ && firstX == firstX_ && spacing == spacing_) return false;
    valid_ = true;
    source_ = source;
    kind_ = kind;
    firstX_ = firstX;
    spacing_ = spacing;
    if (kind == 0 || source.values == nullptr || source.count <= 0) {
        values_ = source.values;
        return true;
    }
    own_.resize(static_cast<std::size_t>(source.count));
    ProcParams p;
    p.order = kind;
    p.f0 = firstX;
    p.df = spacing;
    MakeAmplProc(p)->Process(source.values, own_.data(), source.count);
    values_ = own_.data();
    return true;
}

bool PhaseLineCache::Update(const LineSource& source, int order, bool sign) {
    if (valid_ && source == source_ && order == order_ && sign == sign_) return false;
    valid_ = true;
    source_ = source;
    order_ = order;
    sign_ = sign;
    if (order == 0 || source.values == nullptr || source.count <= 0) {
        values_ = source.values;
        return true;
    }
    own_.resize(static_cast<std::size_t>(source.count));
    ProcParams p;
    p.order = order;
    p.phaseSign = sign ? 1 : 0;
    MakePhaseProc(p)->Process(source.values, own_.data(), source.count);
    values_ = own_.data();
    return true;
}
