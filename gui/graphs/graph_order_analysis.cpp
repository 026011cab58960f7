#include "gui/graphs/graph_order_analysis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/spectrum_buffers.h"
#include "core/defs/data_type.h"
#include "core/units/amplitude.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "host/time.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr std::int64_t kSecondTicks = 10000000;  // 100-ns units

// Row i of `rows` equal rows of r.
CRect row_of(const CRect& r, int rows, int i) {
    const int h = r.Height();
    return CRect(r.left, r.top + h * i / rows, r.right, r.top + h * (i + 1) / rows);
}

bool can_zoom_out(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin() || a.GetVisibleMax() < a.GetFullMax(); }
bool can_shift_up(const GraphAxis& a) { return a.GetVisibleMax() < a.GetFullMax(); }
bool can_shift_down(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin(); }

void zoom_about(GraphAxis& a, bool in, double v) {
    if (is_no_value(v)) {
        if (in) a.ZoomIn();
        else a.ZoomOut();
    } else if (in) {
        a.ZoomInAt(v);
    } else {
        a.ZoomOutAt(v);
    }
}

}  // namespace

CGraphStaticOrda::CGraphStaticOrda() {
    std::fill(std::begin(exact_), std::end(exact_), DBL_MAX);
    std::fill(std::begin(nearest_), std::end(nearest_), DBL_MAX);
    ordersTable_.Init(12, 3, &theme::fontSmall);
    for (SignalWindowProporcional* w : {&ordersAmplitude, &ordersPhase}) {
        w->barsMode = true;
        w->xAxis.SetRoundRange(false);
    }
}

CGraphStaticOrda::~CGraphStaticOrda() { DestroyWindow(); }

bool CGraphStaticOrda::HasProperties() const {
    return trendCapable_ || historyAtCreate_ || buffer_ == nullptr ||
           buffer_->GetDefinition().EffectiveType() != k2210::DataTypeComplexSmax;
}

int CGraphStaticOrda::SelectedOrder() const { return buffer_ != nullptr ? buffer_->GetView().cursor : 0; }

// --- navigation

bool CGraphStaticOrda::CanCursorLeft() { return ordersDrawn_ && firstOrder_ < SelectedOrder(); }
bool CGraphStaticOrda::CanCursorRight() { return ordersDrawn_ && SelectedOrder() < lastOrder_; }

void CGraphStaticOrda::SelectOrder(int delta) {
    std::lock_guard g(buffer_->GetLock());
    k2210::ViewBuffer& v = ViewRec();
    v.cursor = std::clamp(v.cursor + delta, firstOrder_, lastOrder_);
    tableDirty_ = true;
}

void CGraphStaticOrda::CursorLeft(int) {
    if (CanCursorLeft()) SelectOrder(-1);
}
void CGraphStaticOrda::CursorRight(int) {
    if (CanCursorRight()) SelectOrder(1);
}

std::vector<GraphAxis*> CGraphStaticOrda::XAxes() {
    switch (viewCode_) {
    case ViewApS:
    case ViewAdS:
        return {&speedAmplitude.xAxis, &speedPhase.xAxis, &speedDeviation.xAxis};
    case ViewPolar:
        return {&planeWindow.xAxis, &cubeWindow.xAxis};
    case View3D:
        return {&cubeWindow.xAxis, &planeWindow.xAxis};
    default:
        return {};
    }
}

std::vector<GraphAxis*> CGraphStaticOrda::YAxes() {
    switch (trendShown_ ? viewCode_ : ViewSingle) {
    case ViewSingle:
        return {&ordersAmplitude.yAxis};
    case ViewApsT:
        return {&timeAmplitude.yAxis, &timeSpeed.yAxis};
    case ViewApS:
        return {&speedAmplitude.yAxis};
    case ViewAdS:
        return {&speedAmplitude.yAxis, &speedDeviation.yAxis};
    case ViewPolar:
        return {&planeWindow.yAxis, &cubeWindow.yAxis};
    default:
        return {&cubeWindow.yAxis, &planeWindow.yAxis};
    }
}

double CGraphStaticOrda::YZoomValue(const GraphAxis* a) const {
    if (a == &ordersAmplitude.yAxis) return 0.0;
    if (a == &timeAmplitude.yAxis || a == &speedAmplitude.yAxis) return nearest_[CurAmp];
    if (a == &timeSpeed.yAxis) return nearest_[CurSpeed];
    if (a == &speedDeviation.yAxis) return nearest_[CurDev];
    return nearest_[CurIm];
}

double CGraphStaticOrda::XZoomValue() const { return viewCode_ >= ViewPolar ? nearest_[CurRe] : nearest_[CurSpeed]; }

// Order analysis without a trend has only its y axis to navigate; the time
// view's x operations are the base's.
bool CGraphStaticOrda::CanZoomXIn() {
    if (!trendDrawn_) return false;
    if (viewCode_ == ViewApsT) return CGraphStatic::CanZoomXIn();
    const std::vector<GraphAxis*> axes = XAxes();
    return !axes.empty() && axes.front()->CanZoom();
}

bool CGraphStaticOrda::CanZoomXOut() {
    if (!trendDrawn_) return false;
    if (viewCode_ == ViewApsT) return CGraphStatic::CanZoomXOut();
    const std::vector<GraphAxis*> axes = XAxes();
    return !axes.empty() && can_zoom_out(*axes.front());
}

bool CGraphStaticOrda::CanScrollLeft() {
    if (!trendDrawn_) return false;
    if (viewCode_ == ViewApsT) return CGraphStatic::CanScrollLeft();
    const std::vector<GraphAxis*> axes = XAxes();
    return !axes.empty() && can_shift_down(*axes.front());
}

bool CGraphStaticOrda::CanScrollRight() {
    if (!trendDrawn_) return false;
    if (viewCode_ == ViewApsT) return CGraphStatic::CanScrollRight();
    const std::vector<GraphAxis*> axes = XAxes();
    return !axes.empty() && can_shift_up(*axes.front());
}

void CGraphStaticOrda::ZoomX(bool in) {
    for (GraphAxis* a : XAxes()) zoom_about(*a, in, XZoomValue());
}

void CGraphStaticOrda::ZoomXIn() {
    if (viewCode_ == ViewApsT) CGraphStatic::ZoomXIn();
    else ZoomX(true);
}
void CGraphStaticOrda::ZoomXOut() {
    if (viewCode_ == ViewApsT) CGraphStatic::ZoomXOut();
    else ZoomX(false);
}
void CGraphStaticOrda::ScrollLeft(int level) {
    if (viewCode_ == ViewApsT) CGraphStatic::ScrollLeft(level);
    else
        for (GraphAxis* a : XAxes()) a->ShiftDown();
}
void CGraphStaticOrda::ScrollRight(int level) {
    if (viewCode_ == ViewApsT) CGraphStatic::ScrollRight(level);
    else
        for (GraphAxis* a : XAxes()) a->ShiftUp();
}

// The y predicates ask the first axis of a view for the polar views (the
// window drawn decides), any axis of the row otherwise.
bool CGraphStaticOrda::CanZoomYIn() {
    if (!trendDrawn_ && !ordersDrawn_) return false;
    const std::vector<GraphAxis*> axes = YAxes();
    if (trendShown_ && viewCode_ >= ViewPolar) return axes.front()->CanZoom();
    return std::any_of(axes.begin(), axes.end(), [](const GraphAxis* a) { return a->CanZoom(); });
}

bool CGraphStaticOrda::CanZoomYOut() {
    if (!trendDrawn_ && !ordersDrawn_) return false;
    const std::vector<GraphAxis*> axes = YAxes();
    if (trendShown_ && viewCode_ >= ViewPolar) return can_zoom_out(*axes.front());
    return std::any_of(axes.begin(), axes.end(), [](const GraphAxis* a) { return can_zoom_out(*a); });
}

bool CGraphStaticOrda::CanShiftYUp() {
    if (!trendDrawn_ && !ordersDrawn_) return false;
    const std::vector<GraphAxis*> axes = YAxes();
    if (trendShown_ && viewCode_ >= ViewPolar) return can_shift_up(*axes.front());
    return std::any_of(axes.begin(), axes.end(), [](const GraphAxis* a) { return can_shift_up(*a); });
}

bool CGraphStaticOrda::CanShiftYDown() {
    if (!trendDrawn_ && !ordersDrawn_) return false;
    const std::vector<GraphAxis*> axes = YAxes();
    if (trendShown_ && viewCode_ >= ViewPolar) return can_shift_down(*axes.front());
    return std::any_of(axes.begin(), axes.end(), [](const GraphAxis* a) { return can_shift_down(*a); });
}

void CGraphStaticOrda::ZoomY(bool in) {
    for (GraphAxis* a : YAxes()) zoom_about(*a, in, YZoomValue(a));
}
void CGraphStaticOrda::ZoomYIn() { ZoomY(true); }
void CGraphStaticOrda::ZoomYOut() { ZoomY(false); }
void CGraphStaticOrda::ShiftYUp(int) {
    for (GraphAxis* a : YAxes()) a->ShiftUp();
}
void CGraphStaticOrda::ShiftYDown(int) {
    for (GraphAxis* a : YAxes()) a->ShiftDown();
}

// The second view is the 3-D view's time axis: the base's time operations.
bool CGraphStaticOrda::CanSecondZoomIn() { return viewCode_ == View3D && CGraphStatic::CanZoomXIn(); }
bool CGraphStaticOrda::CanSecondZoomOut() { return viewCode_ == View3D && CGraphStatic::CanZoomXOut(); }
bool CGraphStaticOrda::CanSecondScrollLeft() { return viewCode_ == View3D && CGraphStatic::CanScrollLeft(); }
bool CGraphStaticOrda::CanSecondScrollRight() { return viewCode_ == View3D && CGraphStatic::CanScrollRight(); }
void CGraphStaticOrda::SecondZoomIn() { CGraphStatic::ZoomXIn(); }
void CGraphStaticOrda::SecondZoomOut() { CGraphStatic::ZoomXOut(); }
void CGraphStaticOrda::SecondScrollLeft() { CGraphStatic::ScrollLeft(0); }
void CGraphStaticOrda::SecondScrollRight() { CGraphStatic::ScrollRight(0); }

// --- layout and data

void CGraphStaticOrda::LayoutWindows(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutWindows(left, right, top, bottom, titleHeight);
    const CRect whole(left, top, right, bottom);
    planeWindow.LayoutEqualScale(whole, 2, true);
    cubeWindow.Layout3DEqualScale(whole, 2, true);
    mainWindow_.Layout(whole, 2, false);
    // Each read-out in a row of its own above its plot: written over the plot's top it met the
    // plot's edge and the bars reaching up there.
    ordersAmplitude.LayoutAxes(ordersPhaseShown ? row_of(whole, 2, 0) : whole, 2, true);
    ordersAmplitude.KeepReadoutRow();
    ordersPhase.LayoutAxes(row_of(whole, 2, 1), 1, true);
    ordersPhase.KeepReadoutRow();
    const CRect upper(left, top, right, timeLabelLine_);
    speedAmplitude.LayoutAxes(row_of(upper, 2, 0), 2, true);
    speedPhase.LayoutAxes(row_of(upper, 2, 1), 1, true);
    speedDeviation.LayoutAxes(row_of(upper, 2, 1), 1, true);
    timeAmplitude.LayoutAxes(row_of(upper, 3, 0), 2, true);
    timePhase.LayoutAxes(row_of(upper, 3, 1), 1, true);
    timeSpeed.LayoutAxes(row_of(upper, 3, 2), 1, true);
}

void CGraphStaticOrda::UpdateTextsFromData() {
    CGraphStatic::UpdateTextsFromData();
    if (buffer_ == nullptr) return;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    const int type = def.EffectiveType();
    const bool smax = type == k2210::DataTypeComplexSmax;
    xLabel_ = smax ? L"X" : L"Re";
    yLabel_ = smax ? L"Y" : L"Im";
    isOrderAnalysis_ = type == k2210::DataTypeOrda;
    k2210::ViewBuffer& v = ViewRec();
    if (isOrderAnalysis_) {
        const k2210::OrdersParam* orders = def.GetOrders();
        firstOrder_ = orders != nullptr && orders->halfOrder != 0 ? 0 : 1;
        lastOrder_ = orders != nullptr ? std::clamp<int>(orders->highestOrder, firstOrder_,
                                                         k2210::DataBufferOrda::kOrders - 1)
                                       : firstOrder_;
        v.first = v.minimum = firstOrder_;
        v.last = v.maximum = lastOrder_;
        v.cursor = std::clamp(v.cursor, firstOrder_, lastOrder_);
    } else {
        firstOrder_ = lastOrder_ = 0;
        v.first = v.last = v.minimum = v.maximum = v.cursor = 0;
    }
    tableDirty_ = true;
}

void CGraphStaticOrda::UpdateAfterData() {
    ComputeTrendShown();
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    viewCode_ = std::clamp(p.apsView, 0, 5);
    if (isOrderAnalysis_) trendShown_ = trendCapable_ && viewCode_ != ViewSingle;
    else if (viewCode_ == ViewSingle) viewCode_ = ViewApsT;
    if (trendShown_) heightClass = viewCode_ == ViewApsT || viewCode_ == View3D ? 3 : 2;
    else heightClass = isOrderAnalysis_ ? 2 : 0;

    const std::int32_t detection = k2210::pick_code_default3(p, instrument_globals().DetectType());
    AxisProperties a;
    a.definition = def;
    a.amplitudeKind = detection;
    a.axisMode = p.scaleMode == 2 ? GraphAxis::ModeData : GraphAxis::ModeDefault;
    a.limit = p.scaleMode == 2 ? p.scaleValue : 1.0;
    a.unitScale = def.GetUnitScale();
    ordersAmplitude.yAxis.ApplyPropertiesLinear(a);

    const int mode = p.scaleMode == 2 ? 2 : 1;
    const double factor = def.EffectiveType() == k2210::DataTypeComplexSmax
                              ? 1.0
                              : k2210::detection_factor(k2210::DetectRms, detection);
    for (SignalWindowDynamic* w : {static_cast<SignalWindowDynamic*>(&timeAmplitude),
                                   static_cast<SignalWindowDynamic*>(&speedAmplitude)}) {
        w->yAxis.SetMode(mode);
        w->yAxis.SetUnitFactor(factor);
        w->yAxis.SetRange(0.0, p.scaleValue);
    }
    for (GraphAxis* axis : {&planeWindow.xAxis, &planeWindow.yAxis, &cubeWindow.xAxis, &cubeWindow.yAxis}) {
        axis->SetMode(mode);
        axis->SetUnitFactor(factor);
    }
    timeSpeed.yAxis.SetMode(1);
    unitText_ = ordersAmplitude.yAxis.GetUnitText();

    const double hz = frequency_unit_factor();
    for (GraphAxis* axis : {&timeSpeed.yAxis, &speedAmplitude.xAxis, &speedPhase.xAxis, &speedDeviation.xAxis})
        axis->SetUnitFactor(hz);
    ordersPhase.SetPhaseAxis();
    timePhase.SetPhaseAxis();
    speedPhase.SetPhaseAxis();

    trendFeedback_.SetAxes(&timeAmplitude.xAxis, &timePhase.xAxis, &timeSpeed.xAxis);
    feedback_[0].SetAxes(&ordersAmplitude.yAxis, &timeAmplitude.yAxis, &speedAmplitude.yAxis);
    feedback_[1].SetAxes(&ordersPhase.yAxis, &timePhase.yAxis, &speedPhase.yAxis);
    feedback_[2].SetAxes(&timeSpeed.yAxis, &speedAmplitude.xAxis, &speedPhase.xAxis, &speedDeviation.xAxis);
    feedback_[3].SetAxes(&speedDeviation.yAxis);
    feedback_[4].SetAxes(&planeWindow.xAxis, &cubeWindow.xAxis);
    feedback_[5].SetAxes(&planeWindow.yAxis, &cubeWindow.yAxis);
    tableDirty_ = true;
}

void CGraphStaticOrda::UpdateKindState() {
    if (buffer_ != nullptr && buffer_->HasValue()) {
        UpdateSpeedText();
        UpdateProgressText();
        UpdateStatusText();
        tableDirty_ = true;
    } else {
        speedText_.Empty();
        progressText_.Empty();
        statusText_.Empty();
        ordersAmplitude.yAxis.SetDefaultRange(0.0, 1.0);
    }
}

// --- drawing

void CGraphStaticOrda::DrawCurves() {
    CGraphStatic::DrawCurves();
    ordersDrawn_ = false;
    if (buffer_ == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    v.cursor = std::clamp(v.cursor, firstOrder_, lastOrder_);
    readoutPrefix_.Empty();
    if (isOrderAnalysis_) readoutPrefix_.Format(L"ord=%s;", format_order(v.cursor).GetString());
    if (!trendShown_ || !DrawTrendPresentation()) DrawValuePresentation();
}

void CGraphStaticOrda::DrawValuePresentation() {
    if (!ShouldDrawCurves()) return;
    ordersDrawn_ = isOrderAnalysis_;
    if (isOrderAnalysis_) DrawOrdersPresentation();
    else DrawSinglePresentation();
}

void CGraphStaticOrda::DrawSinglePresentation() {
    const double* d = buffer_->GetData();
    ReadoutOrderTrend(ordersAmplitude, unitText_, &ordersPhase.yAxis);
    double minimum = DBL_MAX, maximum = DBL_MAX;
    if (d != nullptr && buffer_->GetScalarCount() >= 4) {
        minimum = Shown(ordersAmplitude.yAxis, d[2]);
        maximum = Shown(ordersAmplitude.yAxis, d[3]);
    }
    mainWindow_.DrawValueOverlaySimple(m_memDC, readout2_, &valueTable_, minimum, maximum, historyAtCreate_,
                                       buffer_->GetDefinition().IsAveraged());
    DrawStatusLine(mainWindow_, 0);
}

void CGraphStaticOrda::DrawOrdersPresentation() {
    auto* orda = dynamic_cast<k2210::DataBufferOrda*>(buffer_);
    if (orda == nullptr) return;
    CDC& dc = m_memDC;
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &ViewRec());
    view->AddWindow(&ordersAmplitude);
    if (ordersPhaseShown) view->AddWindow(&ordersPhase);
    view_ = std::move(view);
    const double x0 = firstOrder_ == 0 ? 0.0 : firstOrder_ - 0.5, x1 = lastOrder_ + 0.5;
    ordersAmplitude.xAxis.SetRange(x0, x1);
    ordersPhase.xAxis.SetRange(x0, x1);
    ordersAmplitude.yAxis.SetDefaultRange(0.0, orda->GetScaleMaximum());
    const k2210::ViewBuffer& v = ViewRec();
    const int k = v.cursor;
    const double cursorX = k == 0 ? 0.5 : k;
    const bool minor = instrument_globals().graphGrid;
    const double* mins = orda->GetMinArray().size() == k2210::DataBufferOrda::kOrders ? orda->GetMinArray().data() : nullptr;
    const double* maxs = orda->GetMaxArray().size() == k2210::DataBufferOrda::kOrders ? orda->GetMaxArray().data() : nullptr;
    struct Part {
        SignalWindowProporcional& w;
        const double* values;
        CString unit;
        const wchar_t* label;
        bool phase;
    };
    const Part parts[2] = {{ordersAmplitude, orda->GetAmplitudes(), unitText_, L"A", false},
                           {ordersPhase, orda->GetPhases(), PhaseUnitText(), L"P", true}};
    for (const Part& part : parts) {
        if (part.phase && !ordersPhaseShown) continue;
        SignalWindowProporcional& w = part.w;
        dc.SetTextColor(textColour_);
        if (part.phase) w.SetPhaseAxis();
        w.DrawXAxis(dc, w.plotRect);
        w.DrawYAxis(dc, w.plotRect);
        w.DrawXGrid(dc, w.plotRect, minor);
        w.DrawYGrid(dc, w.plotRect, minor);
        w.SetTopLeftNote(part.unit, &theme::fontSmall);
        w.SelectClip(dc);
        w.DrawTrendBars(dc, &ChannelSet(0), part.values, v.first, v.last, part.phase ? nullptr : mins,
                        part.phase ? nullptr : maxs);
        w.DrawCursor(dc, &graph_colors().cursorPen, cursorX, part.values[k], true, false);
        w.ClearClip(dc);
        CFont* old = dc.SelectObject(&theme::fontSmall);
        w.DrawTopLeftNote(dc);
        SignalWindow::DrawCornerTextBottomRight(dc, L"ord", w.plotRect);
        dc.SelectObject(old);
        if (part.phase) ShowReadoutPhase(w, part.values[k], part.label);
        else ShowReadout(w, part.values[k], part.label);
    }
    if (buffer_->GetMeasRecord().graphProperties.ordersTable != 0) {
        if (tableDirty_) BuildOrdersTable();
        // Under the read-out's row, a pixel clear of its descenders, and ending inside the plot's
        // right edge (at the window's edge it ran into the graph's frame). Its rows are as high as their
        // letters, so the frame stands kTablePad pixels out from the texts: on the rows' own box
        // the header's brackets touched it.
        const CRect r(ordersAmplitude.captionRect.left, ordersAmplitude.plotRect.top + 1 + kTablePad,
                      ordersAmplitude.plotRect.right - 1 - kTablePad,
                      (ordersPhaseShown ? ordersPhase : ordersAmplitude).captionRect.bottom - kTablePad);
        const CRect box = OrdersTableTextBox(dc, r);
        if (!box.IsRectEmpty()) {
            CRect frame = box;
            frame.InflateRect(kTablePad, kTablePad);
            CPen* oldPen = dc.SelectObject(&graph_colors().axesPen);
            CBrush* oldBrush = dc.SelectObject(&graph_colors().backgroundBrush);
            dc.Rectangle(&frame);
            dc.SelectStockObject(NULL_PEN);
            dc.SelectStockObject(HOLLOW_BRUSH);
            ordersTable_.Draw(dc, r);
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
        }
    }
    DrawStatusLine(ordersAmplitude, 1);
}

CRect CGraphStaticOrda::OrdersTableTextBox(CDC& dc, const CRect& r) const {
    // Where LegendBox::Draw puts its rows: right-aligned, as many whole rows as fit, none for one.
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int line = text_height(dc);
    dc.SelectObject(old);
    int width = 0;
    for (int c = 0; c < ordersTable_.GetColumnCount(); ++c) width += ordersTable_.GetColumnWidth(c);
    int rows = ordersTable_.GetRowCount();
    if (line > 0 && rows * line > r.Height()) rows = r.Height() / line;
    if (rows <= 1) return CRect();
    return CRect(r.right - width, r.top, r.right, r.top + rows * line);
}

void CGraphStaticOrda::BuildOrdersTable() {
    auto* orda = dynamic_cast<k2210::DataBufferOrda*>(buffer_);
    ordersTable_.Init(12, 3, &theme::fontSmall);
    CDC& dc = m_memDC;
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int wide = dc.GetTextExtent(CString(L"+8888.88e+888")).cx + 5;
    const int first = dc.GetTextExtent(format_order(0)).cx + 5;
    dc.SelectObject(old);
    ordersTable_.SetAllColumnWidths(wide);
    ordersTable_.SetColumnWidth(0, first);
    ordersTable_.SetRowCount(lastOrder_ - firstOrder_ + 2);
    CString head;
    head.Format(L"A [%s]", unitText_.GetString());
    ordersTable_.SetCell(head, 0, 1, true);
    ordersTable_.SetCell(L"P [" + PhaseUnitText() + L"]", 0, 2, true);
    for (int i = firstOrder_, row = 1; i <= lastOrder_; ++i, ++row) {
        ordersTable_.SetCell(format_order(i), row, 0, true);
        if (orda == nullptr) continue;
        ordersTable_.SetCell(format_status_value(Shown(ordersAmplitude.yAxis, orda->GetAmplitudes()[i])), row, 1, true);
        const double ph = Shown(ordersPhase.yAxis, orda->GetPhases()[i]);
        ordersTable_.SetCell(is_no_value(ph) ? CString(L"-") : format_phase(ph), row, 2, true);
    }
    tableDirty_ = false;
}

void CGraphStaticOrda::ComputeDeviations(const double* seconds, const double* re, const double* im, int n) {
    if (static_cast<int>(deviations_.size()) < n) deviations_.resize(static_cast<std::size_t>(n));
    deviationMin_ = deviationMax_ = DBL_MAX;
    const int k = IndexAtCursor(seconds, n);
    for (int i = 0; i < n; ++i) {
        double d = 0.0;
        if (k >= 0 && k < n) {
            d = is_no_value(re[i]) || is_no_value(im[i]) || is_no_value(re[k]) || is_no_value(im[k])
                    ? DBL_MAX
                    : std::hypot(re[i] - re[k], im[i] - im[k]);
        }
        deviations_[static_cast<std::size_t>(i)] = d;
        if (is_no_value(d)) continue;
        if (is_no_value(deviationMin_) || d < deviationMin_) deviationMin_ = d;
        if (is_no_value(deviationMax_) || d > deviationMax_) deviationMax_ = d;
    }
}

bool CGraphStaticOrda::DrawTrendPresentation() {
    k2210::ValueHistory* store = DrawnStore();
    if (!PrepareTrendRange(store)) return false;
    const int k = SelectedOrder();
    const std::uint32_t row = 4 * static_cast<std::uint32_t>(k);
    if (row + 3 >= store->GetRows()) return false;
    ordersDrawn_ = isOrderAnalysis_;
    trendDrawn_ = true;
    const int n = static_cast<int>(store->GetLength());
    const double* seconds = store->SecondsData();
    const double* amp = store->RowData(row);
    const double* phase = store->RowData(row + 1);
    const double* re = store->RowData(row + 2);
    const double* im = store->RowData(row + 3);
    const double* speeds = store->SpeedData();
    double sMin = store->GetMinimum(), sMax = store->GetMaximum();
    if (sMax < sMin || is_no_value(sMin) || is_no_value(sMax)) sMin = 0.0, sMax = 1.0;
    if (sMax == 0.0) sMax = 1.0;
    if (0.1 * sMax > sMax - sMin) {
        sMin -= 0.05 * sMax;
        sMax += 0.05 * sMax;
    }
    if (sMin < 0.0) sMin = 0.0;

    const double* rows[5] = {amp, phase, speeds, re, im};
    for (int c = 0; c < 5; ++c) ValueAtCursor(rows[c], seconds, n, exact_[c], nearest_[c]);
    exact_[CurDev] = nearest_[CurDev] = DBL_MAX;

    SetTrendXRange(timeAmplitude);
    SetTrendXRange(timePhase);
    SetTrendXRange(timeSpeed);
    for (SignalWindowProporcional* w : {&speedAmplitude, &speedPhase, &speedDeviation}) SetXRange(*w, sMin, sMax);
    cubeWindow.zAxis.SetRange(visibleStartSeconds_, visibleEndSeconds_);
    const auto [aLo, aHi] = store->RowRange(row);
    FitYRange(timeAmplitude, aLo, aHi, false, 0.0);
    FitYRange(speedAmplitude, aLo, aHi, false, 0.0);
    FitYRange(timeSpeed, sMin, sMax, false, 0.0);
    timePhase.SetPhaseAxis();
    speedPhase.SetPhaseAxis();
    const auto [reLo, reHi] = store->RowRange(row + 2);
    const auto [imLo, imHi] = store->RowRange(row + 3);
    FitXYRanges(planeWindow, reLo, reHi, imLo, imHi);
    FitXYRanges(cubeWindow, reLo, reHi, imLo, imHi);
    // Once after the history cursor moved, the value axes go to its reading.
    if (TakeRecentreRequest()) {
        for (SignalWindowProporcional* w : {&speedAmplitude, &speedPhase, &speedDeviation})
            CentreAxisOn(w->xAxis, nearest_[CurSpeed]);
        CentreAxisOn(planeWindow.xAxis, nearest_[CurRe]);
        CentreAxisOn(cubeWindow.xAxis, nearest_[CurRe]);
        CentreAxisOn(planeWindow.yAxis, nearest_[CurIm]);
        CentreAxisOn(cubeWindow.yAxis, nearest_[CurIm]);
    }

    if (historyAtCreate_) {
        readingTimes_.resize(store->GetLength());
        for (std::uint32_t i = 0; i < store->GetLength(); ++i)
            readingTimes_[i] = static_cast<std::int64_t>(host::filetime_to_u64(store->GetTime(i)));
        auto view = std::make_unique<ViewTrends>();
        for (SignalWindow* w : std::initializer_list<SignalWindow*>{&timeAmplitude, &timePhase, &timeSpeed,
                                                                    &speedAmplitude, &speedPhase, &speedDeviation,
                                                                    &planeWindow, &cubeWindow})
            view->AddWindow(w);
        view->Attach(this, &readingTimes_);
        view_ = std::move(view);
    }

    const CString hzName(frequency_unit_name().c_str());
    ColourSet& set = ChannelSet(0);
    switch (viewCode_) {
    case ViewApsT:
        DrawTrend(timeAmplitude, seconds, amp, store->GetStart(), set, unitText_, nearest_[CurAmp], false, 0.0,
                  nullptr, nullptr);
        ShowReadout(timeAmplitude, exact_[CurAmp], L"A");
        DrawTrend(timePhase, seconds, phase, store->GetStart(), set, PhaseUnitText(), nearest_[CurPhase], false,
                  0.0, nullptr, nullptr);
        ShowReadoutPhase(timePhase, exact_[CurPhase], L"P");
        DrawTrend(timeSpeed, seconds, speeds, store->GetStart(), set, hzName, nearest_[CurSpeed], false, 0.0, nullptr,
                  nullptr);
        ShowReadout(timeSpeed, exact_[CurSpeed], L"S");
        DrawStatusLine(timeAmplitude, 1);
        DrawTimeLabels(timeSpeed);
        return true;
    case ViewApS:
        DrawValueCurve(speedAmplitude, speeds, amp, set, hzName, nearest_[CurSpeed], unitText_, nearest_[CurAmp]);
        ShowReadoutPair(speedAmplitude, exact_[CurSpeed], L"S", exact_[CurAmp], L"A");
        DrawValueCurve(speedPhase, speeds, phase, set, hzName, nearest_[CurSpeed], PhaseUnitText(),
                       nearest_[CurPhase]);
        ShowReadoutPairPhase(speedPhase, exact_[CurSpeed], L"S", exact_[CurPhase], L"P");
        break;
    case ViewAdS:
        ComputeDeviations(seconds, re, im, n);
        FitYRange(speedDeviation, is_no_value(deviationMin_) ? 0.0 : deviationMin_,
                  is_no_value(deviationMax_) ? 1.0 : deviationMax_, false, 0.0);
        ValueAtCursor(deviations_.data(), seconds, n, exact_[CurDev], nearest_[CurDev]);
        DrawValueCurve(speedAmplitude, speeds, amp, set, hzName, nearest_[CurSpeed], unitText_, nearest_[CurAmp]);
        ShowReadoutPair(speedAmplitude, exact_[CurSpeed], L"S", exact_[CurAmp], L"A");
        DrawValueCurve(speedDeviation, speeds, deviations_.data(), set, hzName, nearest_[CurSpeed], unitText_,
                       nearest_[CurDev]);
        ShowReadoutPair(speedDeviation, exact_[CurSpeed], L"S", exact_[CurDev], L"D");
        break;
    case ViewPolar:
        DrawXYPath(planeWindow, re, im, set, unitText_, nearest_[CurRe], unitText_, nearest_[CurIm]);
        break;
    default:
        Draw3D(*store, re, im);
        break;
    }
    if (viewCode_ == ViewPolar || viewCode_ == View3D) {
        SignalWindowDynamic& w = viewCode_ == ViewPolar ? static_cast<SignalWindowDynamic&>(planeWindow) : cubeWindow;
        const double values[4] = {exact_[CurRe], exact_[CurIm], exact_[CurAmp], exact_[CurPhase]};
        const CString labels[4] = {xLabel_, yLabel_, L"A", L"P"};
        ShowReadoutQuad(w, ordersAmplitude, ordersPhase, values, labels);
    }
    DrawStatusLine(viewCode_ == ViewPolar ? static_cast<SignalWindow&>(planeWindow)
                   : viewCode_ == View3D  ? static_cast<SignalWindow&>(cubeWindow)
                                      : static_cast<SignalWindow&>(speedAmplitude),
                   1);
    return true;
}

void CGraphStaticOrda::Draw3D(const k2210::ValueHistory& store, const double* re, const double* im) {
    CDC& dc = m_memDC;
    SignalWindow3DPolar& w = cubeWindow;
    dc.SetTextColor(textColour_);
    {
        CFont* oldFont = dc.SelectObject(&theme::fontSmall);
        w.xAxis.UpdateTicks(dc);
        w.DrawXAxisTicks(dc, w.xAxis, w.frontRect.bottom + 1);
        w.DrawYAxis(dc, w.frontRect);
        dc.SelectObject(oldFont);
    }
    w.DrawBoxGrid(dc, instrument_globals().graphGrid);
    const int n = static_cast<int>(store.GetLength());
    double depth = n > 0 ? store.GetSeconds(static_cast<std::uint32_t>(n - 1)) : 0.0;
    if (historyAtCreate_) {
        const HistoryTime& h = history_time();
        depth = static_cast<double>(h.cursor - h.start) / kSecondTicks;
    }
    w.SelectClip(dc);
    w.DrawPolarGrid(dc, depth);
    w.DrawXYZPoints(dc, ChannelSet(0), re, im, store.SecondsData(), firstIndex_, lastIndex_, markPoints_);
    if (historyAtCreate_) w.DrawPolarVector(dc, &graph_colors().cursorPen, nearest_[CurRe], nearest_[CurIm], depth);
    w.EndDepthDrawing(dc);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    SignalWindow::DrawCornerTextBottomRight(dc, unitText_, w.plotRect);
    SignalWindow::DrawCornerTextTopLeft(dc, unitText_, w.plotRect);
    dc.SelectObject(old);
}
