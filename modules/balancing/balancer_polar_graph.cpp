#include "modules/balancing/balancer_polar_graph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/units/no_value.h"
#include "modules/balancing/balancer_run.h"

namespace {
bool has(double x) { return !k2210::is_no_value(x) && !std::isnan(x); }
}  // namespace

BalancerPolarGraph::BalancerPolarGraph() : amplitude_(DBL_MAX), phase_(DBL_MAX) {}
BalancerPolarGraph::~BalancerPolarGraph() = default;

BOOL BalancerPolarGraph::Create(CWnd* parent, const RECT& rect) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, parent, 0);
}

void BalancerPolarGraph::SetVector(double amplitude, double phase) {
    amplitude_ = amplitude;
    phase_ = phase;
}

double BalancerPolarGraph::GetWantedScale() const {
    double s = has(amplitude_) && amplitude_ > 0.0 ? amplitude_ : 0.0;
    if (history_ != nullptr) s = std::max(s, history_->largest);
    return s;
}

void BalancerPolarGraph::Draw(CDC&) {}

BOOL BalancerResult::Create(CWnd* parent, const RECT& rect) {
    return CWnd::Create(nullptr, L"", WS_CHILD, rect, parent, 0);
}

bool BalancerResult::Prepare(RECT& rect) {
    GetClientRect(&rect);
    return rect.right > rect.left && rect.bottom > rect.top;
}

void BalancerResult::DrawSingleWeight(double, bool withArc, int, bool) {
    picture_ = Picture::Single;
    arc_ = withArc;
}
void BalancerResult::DrawTwoAngles(double, double, int, bool) { picture_ = Picture::TwoAngles; }
void BalancerResult::DrawTwoComponents(int, int, int, int, bool) { picture_ = Picture::TwoComponents; }
void BalancerResult::DrawSlidingBlocks(const std::vector<double>&, int, bool) { picture_ = Picture::SlidingBlocks; }
