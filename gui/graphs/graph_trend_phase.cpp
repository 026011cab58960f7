#include "gui/graphs/graph_trend_phase.h"

#include <cfloat>
#include <mutex>

#include "gui/framework/ui_theme.h"
#include "gui/framework/display_grid.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"

namespace {

const wchar_t* const kPhaseLabel = L"\u03a6B-\u03a6A";

CString coherence_text(double v) {
    if (is_no_value(v)) return L"-";
    CString s;
    s.Format(L"%.2f", v);
    return s;
}

CString phase_or_dash(double v) { return is_no_value(v) ? CString(L"-") : format_phase(v); }

bool below_max(const GraphAxis& a) { return a.GetVisibleMax() < a.GetFullMax(); }
bool above_min(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin(); }

}  // namespace

CGraphStaticPhaseShift::CGraphStaticPhaseShift() {
    heightClass = 0;
    phaseDiffWindow_.yAxis.SetLabelStyle(2);
    phaseDiffWindow_.yAxis.SetMode(2);
    phaseDiffWindow_.yAxis.SetZoomEnabled(false);
    phaseDiffWindow_.SetPhaseAxis();
    coherenceWindow_.yAxis.SetLabelStyle(3);
    coherenceWindow_.yAxis.SetMode(2);
    coherenceWindow_.yAxis.SetZoomEnabled(false);
    coherenceWindow_.yAxis.SetRange(0.0, 1.2);
    polarWindow_.xAxis.SetIncludeZero(false);
    polarWindow_.yAxis.SetIncludeZero(false);
}

CGraphStaticPhaseShift::~CGraphStaticPhaseShift() { DestroyWindow(); }

int CGraphStaticPhaseShift::CurrentView() const {
    return buffer_ != nullptr ? buffer_->GetMeasRecord().graphProperties.phaseShiftView : ViewLinear;
}

bool CGraphStaticPhaseShift::Navigable(int& view) const {
    view = CurrentView();
    return trendDrawn_ && (view == ViewLinear || view == ViewPolar);
}

// --- navigation: the time and the ratio in the linear view, both axes in the polar one

bool CGraphStaticPhaseShift::CanZoomXIn() {
    int v;
    if (!Navigable(v)) return false;
    return v == ViewPolar ? polarWindow_.xAxis.CanZoom() : CGraphStatic::CanZoomXIn();
}

bool CGraphStaticPhaseShift::CanZoomXOut() {
    int v;
    if (!Navigable(v)) return false;
    return v == ViewPolar ? AxisInside(polarWindow_.xAxis) : CGraphStatic::CanZoomXOut();
}

bool CGraphStaticPhaseShift::CanZoomYIn() {
    int v;
    if (!Navigable(v)) return false;
    return (v == ViewPolar ? polarWindow_.yAxis : ratioWindow_.yAxis).CanZoom();
}

bool CGraphStaticPhaseShift::CanZoomYOut() {
    int v;
    if (!Navigable(v)) return false;
    return AxisInside(v == ViewPolar ? polarWindow_.yAxis : ratioWindow_.yAxis);
}

bool CGraphStaticPhaseShift::CanScrollLeft() {
    int v;
    if (!Navigable(v)) return false;
    return v == ViewPolar ? above_min(polarWindow_.xAxis) : CGraphStatic::CanScrollLeft();
}

bool CGraphStaticPhaseShift::CanScrollRight() {
    int v;
    if (!Navigable(v)) return false;
    return v == ViewPolar ? below_max(polarWindow_.xAxis) : CGraphStatic::CanScrollRight();
}

bool CGraphStaticPhaseShift::CanShiftYUp() {
    int v;
    if (!Navigable(v)) return false;
    return below_max(v == ViewPolar ? polarWindow_.yAxis : ratioWindow_.yAxis);
}

bool CGraphStaticPhaseShift::CanShiftYDown() {
    int v;
    if (!Navigable(v)) return false;
    return above_min(v == ViewPolar ? polarWindow_.yAxis : ratioWindow_.yAxis);
}

void CGraphStaticPhaseShift::ZoomXOut() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewPolar) ZoomAxisAbout(polarWindow_.xAxis, nearest_[3], false);
    else CGraphStatic::ZoomXOut();
}

void CGraphStaticPhaseShift::ZoomXIn() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewPolar) ZoomAxisAbout(polarWindow_.xAxis, nearest_[3], true);
    else CGraphStatic::ZoomXIn();
}

void CGraphStaticPhaseShift::ZoomYIn() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewPolar) ZoomAxisAbout(polarWindow_.yAxis, nearest_[4], true);
    else ZoomAxisAbout(ratioWindow_.yAxis, nearest_[0], true);
}

void CGraphStaticPhaseShift::ZoomYOut() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewPolar) ZoomAxisAbout(polarWindow_.yAxis, nearest_[4], false);
    else ZoomAxisAbout(ratioWindow_.yAxis, nearest_[0], false);
}

void CGraphStaticPhaseShift::ScrollLeft(int level) {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewPolar) polarWindow_.xAxis.ShiftDown();
    else CGraphStatic::ScrollLeft(level);
}

void CGraphStaticPhaseShift::ScrollRight(int level) {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewPolar) polarWindow_.xAxis.ShiftUp();
    else CGraphStatic::ScrollRight(level);
}

void CGraphStaticPhaseShift::ShiftYUp(int) {
    int v;
    if (!Navigable(v)) return;
    (v == ViewPolar ? polarWindow_.yAxis : ratioWindow_.yAxis).ShiftUp();
}

void CGraphStaticPhaseShift::ShiftYDown(int) {
    int v;
    if (!Navigable(v)) return;
    (v == ViewPolar ? polarWindow_.yAxis : ratioWindow_.yAxis).ShiftDown();
}

// --- layout and data

void CGraphStaticPhaseShift::LayoutWindows(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutWindows(left, right, top, bottom, titleHeight);
    polarWindow_.LayoutEqualScale(CRect(left, top, right, bottom), 2, true);
    DisplayGrid grid(left, top, right, timeLabelLine_);
    grid.Split(3, 1, 1, 1);
    phaseDiffWindow_.LayoutAxes(grid.CellRect(0, 0), 2, true);
    ratioWindow_.LayoutAxes(grid.CellRect(1, 0), 2, true);
    coherenceWindow_.LayoutAxes(grid.CellRect(2, 0), 2, true);
    mainWindow_.Layout(CRect(left, top, right, bottom), 2, false);
}

void CGraphStaticPhaseShift::UpdateAfterData() {
    ComputeTrendShown();
    heightClass = !trendShown_ ? 0 : CurrentView() == ViewPolar ? 2 : 3;
    if (buffer_ == nullptr) return;
    const int mode = buffer_->GetMeasRecord().graphProperties.scaleMode == 2 ? 2 : 1;
    ratioWindow_.yAxis.SetMode(mode);
    polarWindow_.xAxis.SetMode(mode);
    polarWindow_.yAxis.SetMode(mode);
    phaseDiffWindow_.SetPhaseAxis();
    trendFeedback_.SetAxes(&ratioWindow_.xAxis, &phaseDiffWindow_.xAxis, &coherenceWindow_.xAxis);
    feedbackRatio_.SetAxes(&ratioWindow_.yAxis);
    feedbackPhase_.SetAxes(&phaseDiffWindow_.yAxis);
    feedbackCoherence_.SetAxes(&coherenceWindow_.yAxis);
    feedbackRe_.SetAxes(&polarWindow_.xAxis);
    feedbackIm_.SetAxes(&polarWindow_.yAxis);
}

void CGraphStaticPhaseShift::UpdateKindState() {
    if (buffer_ != nullptr && buffer_->HasValue()) {
        UpdateSpeedText();
        UpdateProgressText();
        UpdateStatusText();
    } else {
        speedText_.Empty();
        progressText_.Empty();
        statusText_.Empty();
    }
}

// --- drawing

void CGraphStaticPhaseShift::DrawCurves() {
    CGraphStatic::DrawCurves();
    for (CString& r : readouts_) r.Empty();
    if (!trendShown_ || !DrawTrendView()) DrawValueDisplay();
}

bool CGraphStaticPhaseShift::DrawTrendView() {
    k2210::ValueHistory* store = DrawnStore();
    if (!PrepareTrendRange(store) || store->GetRows() < 5) return false;
    trendDrawn_ = true;
    const int n = static_cast<int>(store->GetLength());
    const double* seconds = store->SecondsData();
    const double* rows[5];
    for (int r = 0; r < 5; ++r) rows[r] = store->RowData(static_cast<std::uint32_t>(r));
    for (int r = 0; r < 5; ++r) ValueAtCursor(rows[r], seconds, n, exact_[r], nearest_[r]);
    SetTrendXRange(ratioWindow_);
    SetTrendXRange(phaseDiffWindow_);
    SetTrendXRange(coherenceWindow_);
    {
        const auto [lo, hi] = store->RowRange(0);
        FitYRange(ratioWindow_, lo, hi, false, 0.0);
    }
    phaseDiffWindow_.SetPhaseAxis();
    {
        const auto [xLo, xHi] = store->RowRange(3);
        const auto [yLo, yHi] = store->RowRange(4);
        FitXYRanges(polarWindow_, xLo, xHi, yLo, yHi);
    }
    if (TakeRecentreRequest()) {
        CentreAxisOn(polarWindow_.xAxis, nearest_[3]);
        CentreAxisOn(polarWindow_.yAxis, nearest_[4]);
    }
    auto trendView = [&](std::initializer_list<SignalWindowDynamic*> windows) {
        if (buffer_->GetHistoryTrend() == nullptr) return;
        TakeReadingTimes(*store);
        auto v = std::make_unique<ViewTrends>();
        for (SignalWindowDynamic* w : windows) v->AddWindow(w);
        v->Attach(this, &readingTimes_);
        view_ = std::move(v);
    };
    ColourSet& set = graph_colors().signalGeneral;
    if (CurrentView() == ViewPolar) {
        trendView({&polarWindow_});
        DrawXYPath(polarWindow_, rows[3], rows[4], set, CString(), nearest_[3], CString(), nearest_[4]);
        readout1_.Format(L"Re=%s;Im=%s;%s=%s;%s=%s;Coh=%s",
                         format_status_value(Shown(polarWindow_.xAxis, exact_[3])).GetString(),
                         format_status_value(Shown(polarWindow_.yAxis, exact_[4])).GetString(), kPhaseLabel,
                         phase_or_dash(Shown(phaseDiffWindow_.yAxis, exact_[1])).GetString(), L"B/A",
                         format_status_value(Shown(ratioWindow_.yAxis, exact_[0])).GetString(),
                         coherence_text(exact_[2]).GetString());
        readouts_[0] = readout1_;
        DrawCursorText(polarWindow_);
        DrawStatusLine(polarWindow_, 1);
        return true;
    }
    trendView({&ratioWindow_, &phaseDiffWindow_, &coherenceWindow_});
    DrawTrend(ratioWindow_, seconds, rows[0], store->GetStart(), set, CString(), nearest_[0], false, 0.0, nullptr,
              nullptr);
    DrawTrend(phaseDiffWindow_, seconds, rows[1], store->GetStart(), set, PhaseUnitText(), nearest_[1], false, 0.0,
              nullptr, nullptr);
    DrawTrend(coherenceWindow_, seconds, rows[2], store->GetStart(), set, CString(), nearest_[2], false, 0.0,
              nullptr, nullptr);
    ShowReadout(ratioWindow_, exact_[0], L"B/A");
    readouts_[0] = readout1_;
    ShowReadoutPhase(phaseDiffWindow_, exact_[1], kPhaseLabel);
    readouts_[1] = readout1_;
    ShowReadout(coherenceWindow_, exact_[2], L"Coh");
    readouts_[2] = readout1_;
    DrawStatusLine(phaseDiffWindow_, 1);
    DrawTimeLabels(coherenceWindow_);
    return true;
}

void CGraphStaticPhaseShift::DrawValueDisplay() {
    if (!ShouldDrawCurves()) return;
    ReadoutPhaseShift();
    valueText_ = readout2_;
    mainWindow_.DrawValueOverlaySimple(m_memDC, valueText_, &valueTable_, DBL_MAX, DBL_MAX, historyAtCreate_,
                                       buffer_->GetDefinition().HasAveraging());
    DrawStatusLine(mainWindow_, 0);
}
