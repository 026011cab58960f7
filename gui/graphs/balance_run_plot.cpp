#include "gui/graphs/balance_run_plot.h"

#include <algorithm>
#include <complex>
#include <vector>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_axis.h"
#include "gui/graphs/picture_helpers.h"
#include "gui/graphs/polar_geometry.h"
#include "platform/format/unit_label.h"
#include "platform/localisation/text_sections.h"
#include "project/balancer/project_balancer.h"

namespace {

constexpr double kScaleSteps[] = {1, 1.2, 1.6, 2, 2.4, 3, 4, 5, 6, 8, 10};
constexpr int kMarkRadius = 4;

}  // namespace

BalanceRunPlot::BalanceRunPlot(CDC* dc, const k2210::ProjectBalancer& project) : dc_(dc) {
    project.FillVectorSet(runs_);
    // One trial run per correction plane.
    trialCount_ = project.PlaneCount();
}

double BalanceRunPlot::PlotScale(double maxAmplitude) {
    return nice_axis_value(maxAmplitude, kScaleSteps, static_cast<int>(std::size(kScaleSteps)));
}

CRect BalanceRunPlot::LabelBox(POINT mark, CSize size, const std::vector<std::pair<POINT, POINT>>& joins,
                               const std::vector<POINT>& marks, const std::vector<CRect>& placed) {
    // Above left of the mark first; where a joining line, another mark or a label drawn before
    // meets that place (the lines end at the marks, so one runs through a label on its side),
    // the next corner round the mark.
    const int r = kMarkRadius;
    const CRect corners[] = {
        CRect(mark.x - r - size.cx, mark.y - r - size.cy, mark.x - r, mark.y - r),
        CRect(mark.x + r + 1, mark.y - r - size.cy, mark.x + r + 1 + size.cx, mark.y - r),
        CRect(mark.x + r + 1, mark.y + r + 1, mark.x + r + 1 + size.cx, mark.y + r + 1 + size.cy),
        CRect(mark.x - r - size.cx, mark.y + r + 1, mark.x - r, mark.y + r + 1 + size.cy),
    };
    auto free = [&](const CRect& box) {
        CRect near = box;
        near.InflateRect(2, 2);
        for (const auto& [a, b] : joins) {
            const int steps = std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), 1});
            for (int k = 0; k <= steps; ++k) {
                const CPoint q(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps);
                if (near.PtInRect(q)) return false;
            }
        }
        for (const POINT& m : marks) {
            if (m.x == mark.x && m.y == mark.y) continue;  // its own mark: the corners keep off it
            const CRect dot(m.x - r, m.y - r, m.x + r + 1, m.y + r + 1);
            CRect both;
            if (both.IntersectRect(&dot, &near)) return false;
        }
        for (const CRect& other : placed) {
            CRect both;
            if (both.IntersectRect(&other, &near)) return false;
        }
        return true;
    };
    for (const CRect& c : corners)
        if (free(c)) return c;
    return corners[0];
}

CString BalanceRunPlot::RunLabel(int run, int trialCount) {
    CString t;
    if (run == 0)
        t = L"IR";
    else if (run <= trialCount && trialCount == 1)
        t = L"TR";
    else if (run <= trialCount)
        t.Format(L"TR%d", run);
    else
        t.Format(L"CR%d", run - trialCount);
    return t;
}

void BalanceRunPlot::DrawAll(const RECT& rect) {
    if (dc_ == nullptr) return;
    CRect all(rect);
    dc_->FillRect(&all, &theme::paperBrush);
    scale_ = PlotScale(runs_.MaxMagnitude());
    const int n = runs_.GetPlaneCount();
    if (n <= 0) return;
    const int width = all.Width();
    for (int i = 0; i < n; ++i) {
        const RECT column{all.left + width * i / n, all.top, all.left + width * (i + 1) / n, all.bottom};
        DrawColumn(i, column, n > 1);
    }
}

void BalanceRunPlot::DrawPoint(int point, const RECT& rect) {
    if (dc_ == nullptr) return;
    CRect all(rect);
    dc_->FillRect(&all, &theme::paperBrush);
    scale_ = PlotScale(runs_.MaxMagnitude());
    if (point < 0 || point >= runs_.GetPlaneCount()) return;
    DrawColumn(point, rect, false);
}

void BalanceRunPlot::DrawColumn(int point, const RECT& column, bool caption) {
    CDC& dc = *dc_;
    DcStateSaver saver;
    saver.SaveFromDc(&dc);
    int top = column.top;
    if (caption) {
        dc.SelectObject(&theme::fontDialog);
        const int h = text_height(dc);
        CString text;
        text.Format(L"%s %c", k2210::balancer_texts().Point.GetString(), static_cast<wchar_t>(L'A' + point));
        CRect box(column.left, column.top + 5, column.right, column.top + 5 + h);
        dc.SetTextColor(theme::ink);
        dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        top = box.bottom + 5;
    }

    const k2210::Unit unit = runs_.GetUnit();
    const int detection = runs_.GetDetection();
    const CString units = format_quantity_label(&unit, &detection, nullptr, false, false, false, nullptr);
    dc.SelectObject(&theme::fontSmaller);
    const int th = text_height(dc);

    PolarGeometry plot;
    const RECT area{column.left, top, column.right, column.bottom};
    plot.Layout(area, scale_, 6, 5, 5, th * 3 / 2 + 5, 5, true);
    plot.DrawGrid(dc);
    dc.SetTextColor(theme::polarLine);
    plot.DrawTitle(dc, units);
    plot.DrawAngleScale(dc);

    // The runs in order: the initial run joined to each trial run and to the first correction run,
    // the correction runs one after another.
    const std::vector<std::complex<double>>& runs = runs_.GetPlane(point);
    // The ring values keep clear of the runs' dots and their labels.
    std::vector<RECT> marks;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const POINT p = plot.ComplexToPoint(runs[i]);
        const CSize s = dc.GetTextExtent(RunLabel(static_cast<int>(i), trialCount_));
        marks.push_back(RECT{p.x - kMarkRadius - 2, p.y - kMarkRadius - 2, p.x + kMarkRadius + 3, p.y + kMarkRadius + 3});
        marks.push_back(RECT{p.x - kMarkRadius - s.cx, p.y - kMarkRadius - s.cy, p.x - kMarkRadius, p.y - kMarkRadius});
    }
    plot.DrawRingValues(dc, marks);
    dc.SelectObject(&theme::polarAccentPen);
    dc.SelectObject(&theme::polarAccentBrush);
    const COLORREF oldColour = dc.SetTextColor(theme::polarAccent);
    const UINT oldAlign = dc.SetTextAlign(TA_BOTTOM | TA_RIGHT);
    std::vector<POINT> at;
    at.reserve(runs.size());
    for (const std::complex<double>& z : runs) at.push_back(plot.ComplexToPoint(z));
    std::vector<std::pair<POINT, POINT>> joins;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (i >= 1) {
            const POINT from = static_cast<int>(i) <= trialCount_ + 1 ? at[0] : at[i - 1];
            dc.MoveTo(from);
            dc.LineTo(at[i]);
            joins.emplace_back(from, at[i]);
        }
    }
    dc.SetTextAlign(TA_TOP | TA_LEFT);
    std::vector<CRect> placed;
    for (std::size_t i = 0; i < at.size(); ++i) {
        const POINT p = at[i];
        dc.Ellipse(p.x - kMarkRadius, p.y - kMarkRadius, p.x + kMarkRadius + 1, p.y + kMarkRadius + 1);
        const CString label = RunLabel(static_cast<int>(i), trialCount_);
        const CRect box = LabelBox(p, dc.GetTextExtent(label), joins, at, placed);
        dc.TextOut(box.left, box.top, label);
        placed.push_back(box);
    }
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColour);
    saver.Restore();
}
