#include "gui/graphs/graph_trend_gap.h"

#include <algorithm>
#include <cfloat>
#include <mutex>

#include "core/buffers/single_buffers.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/display_grid.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"


CGraphStaticGaps::CGraphStaticGaps() { heightClass = 0; }

CGraphStaticGaps::~CGraphStaticGaps() { DestroyWindow(); }

int CGraphStaticGaps::CurrentView() const {
    if (buffer_ == nullptr) return ViewCentreLine;
    return buffer_->GetMeasRecord().graphProperties.orbitView;
}

// A view past the three answers no navigation.
bool CGraphStaticGaps::Navigable(int& view) const {
    view = CurrentView();
    return trendDrawn_ && view >= ViewCentreLine && view <= ViewXY;
}

// --- navigation

bool CGraphStaticGaps::CanZoomXIn() {
    int v;
    if (!Navigable(v)) return false;
    return v == ViewCentreLine ? centerLineWindow_.xAxis.CanZoom() : CGraphStatic::CanZoomXIn();
}

bool CGraphStaticGaps::CanZoomXOut() {
    int v;
    if (!Navigable(v)) return false;
    return v == ViewCentreLine ? AxisInside(centerLineWindow_.xAxis) : CGraphStatic::CanZoomXOut();
}

bool CGraphStaticGaps::CanZoomYIn() {
    int v;
    if (!Navigable(v)) return false;
    if (v == ViewCentreLine) return centerLineWindow_.yAxis.CanZoom();
    return Upper(v).yAxis.CanZoom() || Lower(v).yAxis.CanZoom();
}

bool CGraphStaticGaps::CanZoomYOut() {
    int v;
    if (!Navigable(v)) return false;
    if (v == ViewCentreLine) return AxisInside(centerLineWindow_.yAxis);
    return AxisInside(Upper(v).yAxis) || AxisInside(Lower(v).yAxis);
}

bool CGraphStaticGaps::CanScrollLeft() {
    int v;
    if (!Navigable(v)) return false;
    if (v == ViewCentreLine) return centerLineWindow_.xAxis.GetVisibleMin() > centerLineWindow_.xAxis.GetFullMin();
    return CGraphStatic::CanScrollLeft();
}

bool CGraphStaticGaps::CanScrollRight() {
    int v;
    if (!Navigable(v)) return false;
    if (v == ViewCentreLine) return centerLineWindow_.xAxis.GetVisibleMax() < centerLineWindow_.xAxis.GetFullMax();
    return CGraphStatic::CanScrollRight();
}

namespace {
bool below_max(const GraphAxis& a) { return a.GetVisibleMax() < a.GetFullMax(); }
bool above_min(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin(); }
}  // namespace

bool CGraphStaticGaps::CanShiftYUp() {
    int v;
    if (!Navigable(v)) return false;
    if (v == ViewCentreLine) return below_max(centerLineWindow_.yAxis);
    return below_max(Upper(v).yAxis) || below_max(Lower(v).yAxis);
}

bool CGraphStaticGaps::CanShiftYDown() {
    int v;
    if (!Navigable(v)) return false;
    if (v == ViewCentreLine) return above_min(centerLineWindow_.yAxis);
    return above_min(Upper(v).yAxis) || above_min(Lower(v).yAxis);
}

void CGraphStaticGaps::ZoomXOut() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) ZoomAxisAbout(centerLineWindow_.xAxis, exact_[2], false);
    else CGraphStatic::ZoomXOut();
}

void CGraphStaticGaps::ZoomXIn() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) ZoomAxisAbout(centerLineWindow_.xAxis, exact_[2], true);
    else CGraphStatic::ZoomXIn();
}

void CGraphStaticGaps::ZoomYIn() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) return ZoomAxisAbout(centerLineWindow_.yAxis, exact_[3], true);
    const int row = v == ViewXY ? 2 : 0;
    ZoomAxisAbout(Upper(v).yAxis, exact_[row], true);
    ZoomAxisAbout(Lower(v).yAxis, exact_[row + 1], true);
}

void CGraphStaticGaps::ZoomYOut() {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) return ZoomAxisAbout(centerLineWindow_.yAxis, exact_[3], false);
    const int row = v == ViewXY ? 2 : 0;
    ZoomAxisAbout(Upper(v).yAxis, exact_[row], false);
    ZoomAxisAbout(Lower(v).yAxis, exact_[row + 1], false);
}

void CGraphStaticGaps::ScrollLeft(int level) {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) centerLineWindow_.xAxis.ShiftDown();
    else CGraphStatic::ScrollLeft(level);
}

void CGraphStaticGaps::ScrollRight(int level) {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) centerLineWindow_.xAxis.ShiftUp();
    else CGraphStatic::ScrollRight(level);
}

void CGraphStaticGaps::ShiftYUp(int) {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) return centerLineWindow_.yAxis.ShiftUp();
    Upper(v).yAxis.ShiftUp();
    Lower(v).yAxis.ShiftUp();
}

void CGraphStaticGaps::ShiftYDown(int) {
    int v;
    if (!Navigable(v)) return;
    if (v == ViewCentreLine) return centerLineWindow_.yAxis.ShiftDown();
    Upper(v).yAxis.ShiftDown();
    Lower(v).yAxis.ShiftDown();
}

// --- layout and data

void CGraphStaticGaps::LayoutWindows(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutWindows(left, right, top, bottom, titleHeight);
    centerLineWindow_.LayoutEqualScale(CRect(left, top, right, bottom), 2, true);
    DisplayGrid grid(left, top, right, timeLabelLine_);
    grid.Split(2, 1, 1, 1);
    gapAWindow_.LayoutAxes(grid.CellRect(0, 0), 2, true);
    xWindow_.LayoutAxes(grid.CellRect(0, 0), 2, true);
    gapBWindow_.LayoutAxes(grid.CellRect(1, 0), 2, true);
    yWindow_.LayoutAxes(grid.CellRect(1, 0), 2, true);
    mainWindow_.Layout(CRect(left, top, right, bottom), 2, false);
    const CRect& plot = centerLineWindow_.plotRect;
    const int radius = std::min(plot.Width(), plot.Height()) / 2;
    const CPoint c((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    markA_.Layout(radius, c.x, c.y);
    markB_.Layout(radius, c.x, c.y);
}

void CGraphStaticGaps::UpdateAfterData() {
    ComputeTrendShown();
    heightClass = trendShown_ ? 2 : 0;
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    const int mode = p.scaleMode == 2 ? 2 : 1;
    GraphAxis* axes[6] = {&gapAWindow_.yAxis, &gapBWindow_.yAxis, &xWindow_.yAxis,
                          &yWindow_.yAxis,    &centerLineWindow_.xAxis, &centerLineWindow_.yAxis};
    for (GraphAxis* a : axes) {
        a->SetMode(mode);
        a->SetRange(-p.scaleValue, p.scaleValue);
    }
    trendFeedback_.SetAxes(&gapAWindow_.xAxis, &gapBWindow_.xAxis, &xWindow_.xAxis, &yWindow_.xAxis);
    feedbackA_.SetAxes(&gapAWindow_.yAxis);
    feedbackB_.SetAxes(&gapBWindow_.yAxis);
    // The X trend's value axis goes with the centre line's horizontal axis, the Y trend's with its vertical one.
    feedbackX_.SetAxes(&xWindow_.yAxis, &centerLineWindow_.xAxis);
    feedbackY_.SetAxes(&yWindow_.yAxis, &centerLineWindow_.yAxis);
}

void CGraphStaticGaps::UpdateKindState() {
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

void CGraphStaticGaps::UpdateValueText() {
    ReadoutGaps(unitText_);
    valueText_ = readout2_;
}

// --- drawing

void CGraphStaticGaps::DrawCurves() {
    CGraphStatic::DrawCurves();
    readouts_[0].Empty();
    readouts_[1].Empty();
    if (!trendShown_ || !DrawTrendView()) DrawValueDisplay();
}

bool CGraphStaticGaps::DrawTrendView() {
    k2210::ValueHistory* store = DrawnStore();
    if (!PrepareTrendRange(store) || store->GetRows() < 4) return false;
    trendDrawn_ = true;
    const int n = static_cast<int>(store->GetLength());
    const double* seconds = store->SecondsData();
    const double* rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = store->RowData(static_cast<std::uint32_t>(r));
    SignalWindowProporcional* trends[4] = {&gapAWindow_, &gapBWindow_, &xWindow_, &yWindow_};
    for (int r = 0; r < 4; ++r) {
        SetTrendXRange(*trends[r]);
        const auto [lo, hi] = store->RowRange(static_cast<std::uint32_t>(r));
        FitYRangeFromStart(*trends[r], rows[r], lo, hi, false, 0.0);
    }
    {
        const auto [xLo, xHi] = store->RowRange(2);
        const auto [yLo, yHi] = store->RowRange(3);
        FitXYRangesFromStart(centerLineWindow_, rows[2], rows[3], xLo, xHi, yLo, yHi);
    }
    for (int r = 0; r < 4; ++r) ValueAtCursor(rows[r], seconds, n, exact_[r], nearest_[r]);
    if (TakeRecentreRequest()) {
        CentreAxisOn(centerLineWindow_.xAxis, nearest_[2]);
        CentreAxisOn(centerLineWindow_.yAxis, nearest_[3]);
    }
    const int view = CurrentView();
    auto trendView = [&](std::initializer_list<SignalWindowDynamic*> windows) {
        if (buffer_->GetHistoryTrend() == nullptr) return;
        TakeReadingTimes(*store);
        auto v = std::make_unique<ViewTrends>();
        for (SignalWindowDynamic* w : windows) v->AddWindow(w);
        v->Attach(this, &readingTimes_);
        view_ = std::move(v);
    };
    if (view == ViewAB || view == ViewXY) {
        const int row = view == ViewXY ? 2 : 0;
        SignalWindowProporcional& upper = Upper(view);
        SignalWindowProporcional& lower = Lower(view);
        trendView({&upper, &lower});
        ColourSet& upperSet = view == ViewXY ? graph_colors().signalGeneral : ChannelSet(0);
        ColourSet& lowerSet = view == ViewXY ? graph_colors().signalGeneral : ChannelSet(1);
        DrawTrend(upper, seconds, rows[row], store->GetStart(), upperSet, unitText_, nearest_[row], false, 0.0,
                  nullptr, nullptr);
        DrawTrend(lower, seconds, rows[row + 1], store->GetStart(), lowerSet, unitText_, nearest_[row + 1], false,
                  0.0, nullptr, nullptr);
        ShowReadout(upper, exact_[row], view == ViewXY ? L"X" : L"A");
        readouts_[0] = readout1_;
        ShowReadout(lower, exact_[row + 1], view == ViewXY ? L"Y" : L"B");
        readouts_[1] = readout1_;
        DrawStatusLine(upper, 1);
        DrawTimeLabels(lower);
        return true;
    }
    trendView({&centerLineWindow_});
    DrawXYPath(centerLineWindow_, rows[2], rows[3], graph_colors().signalGeneral, unitText_, nearest_[2], unitText_,
               nearest_[3]);
    auto mark = [&](AngleMark& m, std::size_t i, const wchar_t* letter) {
        const int channel = i < channels_.size() ? channels_[i] : static_cast<int>(i);
        const CString text = CString(letter) + format_int(channel + 1);
        m.Set(buffer_->GetAuxSensor(i).angle, text, ChannelSet(i).colour, &theme::fontSmall);
    };
    mark(markA_, 0, L"A");
    mark(markB_, 1, L"B");
    CPen* oldPen = m_memDC.SelectObject(&ChannelSet(0).pen);
    markA_.Draw(m_memDC);
    m_memDC.SelectObject(&ChannelSet(1).pen);
    markB_.Draw(m_memDC);
    m_memDC.SelectObject(&graph_colors().axesPen);
    markA_.DrawTurnArrows(m_memDC, markB_);
    m_memDC.SelectObject(oldPen);
    ShowReadoutPair(centerLineWindow_, exact_[2], L"X", exact_[3], L"Y");
    readouts_[0] = readout1_;
    DrawStatusLine(centerLineWindow_, 1);
    return true;
}

void CGraphStaticGaps::DrawValueDisplay() {
    if (!ShouldDrawCurves()) return;
    UpdateValueText();
    mainWindow_.DrawValueOverlaySimple(m_memDC, valueText_, &valueTable_, DBL_MAX, DBL_MAX, historyAtCreate_,
                                       buffer_->GetDefinition().HasAveraging());
    DrawStatusLine(mainWindow_, 0);
}
