#include "modules/balancing/balancer_polar_graph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/units/no_value.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/balance_polar_painter.h"
#include "gui/graphs/polar_geometry.h"
#include "modules/balancing/balancer_run.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"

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

void BalancerPolarGraph::Draw(CDC& dc) {
    drewDot_ = false;
    scaleLabel_.Empty();
    bottomLabel_.Empty();
    RECT rect{0, 0, m_width, m_height};
    if (rect.right <= 0 || rect.bottom <= 0) return;
    dc.FillRect(&rect, &theme::paperBrush);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    const bool use270 = format_settings::phase_range() == 1;
    bottomLabel_ = use270 ? L"270\u00B0" : L"-90\u00B0";
    if (scale_ > 0.0)
        scaleLabel_.Format(L"%s %s",
                           format_value(scale_, format_settings::precision_graph(), true, false, false, false)
                               .GetString(),
                           unit_.GetString());
    PolarGeometry plot;
    plot.DrawPolarChart(dc, rect, scale_, scaleLabel_, use270);
    if (scale_ > 0.0) {
        if (history_ != nullptr) plot.PlotHistory(dc, history_->convertedAmplitudes, history_->convertedPhases);
        plot.PlotVector(dc, amplitude_, phase_);
        drewDot_ = has(amplitude_) && has(phase_);
    }
    dc.SelectObject(oldFont);
}

// ------------------------------------------------------------ result picture

BOOL BalancerResult::Create(CWnd* parent, const RECT& rect) {
    return CWnd::Create(nullptr, L"", WS_CHILD, rect, parent, 0);
}

bool BalancerResult::Prepare(RECT& rect) {
    GetClientRect(&rect);
    return rect.right > rect.left && rect.bottom > rect.top && MemDC().GetSafeHdc() != nullptr;
}

void BalancerResult::DrawSingleWeight(double angle, bool withArc, int rotationMode, bool againstRotation,
                                      double trial) {
    picture_ = Picture::Single;
    arc_ = withArc;
    RECT r;
    if (!Prepare(r)) return;
    {
        BalancePolarPainter painter(&MemDC());
        painter.DrawVectorArc(r, angle, rotationMode, againstRotation, trial, withArc);
    }
    Invalidate(FALSE);
}

void BalancerResult::DrawTwoAngles(double angle1, double angle2, int rotationMode, bool againstRotation,
                                   double trial) {
    picture_ = Picture::TwoAngles;
    arc_ = false;
    RECT r;
    if (!Prepare(r)) return;
    {
        BalancePolarPainter painter(&MemDC());
        painter.DrawTwoMasses(r, angle1, angle2, rotationMode, againstRotation, trial);
    }
    Invalidate(FALSE);
}

void BalancerResult::DrawTwoComponents(int component1, int component2, int count, int rotationMode,
                                       bool againstRotation, double trial) {
    picture_ = Picture::TwoComponents;
    arc_ = false;
    RECT r;
    if (!Prepare(r)) return;
    {
        BalancePolarPainter painter(&MemDC());
        painter.DrawComponents(r, count, component1, component2, rotationMode, againstRotation, trial);
    }
    Invalidate(FALSE);
}

void BalancerResult::DrawSlidingBlocks(const std::vector<double>& angles, int rotationMode, bool againstRotation) {
    picture_ = Picture::SlidingBlocks;
    arc_ = false;
    RECT r;
    if (!Prepare(r)) return;
    {
        BalancePolarPainter painter(&MemDC());
        painter.DrawMasses(r, angles, rotationMode, againstRotation);
    }
    Invalidate(FALSE);
}
