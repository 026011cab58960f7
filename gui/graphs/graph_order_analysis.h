// CGraphStaticOrda: the graph of the readings that are an amplitude with a
// phase: order analysis (up to eleven orders of the speed), amp+phase and
// complex Smax. Without a trend it shows the orders as amplitude and phase
// bars with an optional table (order analysis) or the single value in large
// digits; as a trend, chosen by the "orders view" property, the selected
// order's amplitude, phase and speed against time ("aps_t"), amplitude and
// phase or deviation against speed ("ap_s", "ad_s"), the complex value as a
// path in the plane ("polar") or against time in a 3-D view ("trend3D_t").
//
// Each trend view has its own navigation.
#pragma once

#include <vector>

#include "gui/graphs/graph_trend.h"
#include "gui/graphs/legend_box.h"

class CGraphStaticOrda : public CGraphStatic {
public:
    enum View { ViewSingle = 0, ViewApsT = 1, ViewApS = 2, ViewAdS = 3, ViewPolar = 4, View3D = 5 };

    CGraphStaticOrda();
    ~CGraphStaticOrda() override;

    bool HasProperties() const override;
    bool CanCursorRight() override;
    bool CanCursorLeft() override;
    bool CanZoomXIn() override;
    bool CanZoomXOut() override;
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanScrollLeft() override;
    bool CanScrollRight() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    bool CanSecondZoomIn() override;
    bool CanSecondZoomOut() override;
    bool CanSecondScrollLeft() override;
    bool CanSecondScrollRight() override;
    void CursorLeft(int level) override;
    void CursorRight(int level) override;
    void ZoomXOut() override;
    void ZoomXIn() override;
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ScrollLeft(int level) override;
    void ScrollRight(int level) override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void SecondZoomIn() override;
    void SecondZoomOut() override;
    void SecondScrollLeft() override;
    void SecondScrollRight() override;
    void LayoutWindows(int left, int right, int top, int bottom, int titleHeight) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    SignalWindowDynamic* GetTrendWindow() override { return trendXRangeSet_ ? &timeAmplitude : nullptr; }
    SignalWindowDynamic* GetSignalWindow() override { return &ordersAmplitude; }

    // --- state the host and tests read
    int ViewCode() const { return viewCode_; }
    bool IsOrderAnalysis() const { return isOrderAnalysis_; }
    bool OrdersDrawn() const { return ordersDrawn_; }
    int FirstOrder() const { return firstOrder_; }
    int LastOrder() const { return lastOrder_; }
    int SelectedOrder() const;
    const CString& XLabel() const { return xLabel_; }
    const CString& YLabel() const { return yLabel_; }
    const LegendBox& OrdersTable() const { return ordersTable_; }
    const std::vector<double>& Deviations() const { return deviations_; }
    double ExactAmplitude() const { return exact_[0]; }
    double NearestAmplitude() const { return nearest_[0]; }
    double NearestSpeed() const { return nearest_[2]; }

    SignalWindowProporcional ordersAmplitude, ordersPhase;
    // Off for a window whose order values carry no phase (the calibration's): the amplitudes take
    // the whole graph, where the phase half showed a no-value cross at every order.
    bool ordersPhaseShown = true;
    SignalWindowProporcional timeAmplitude, timePhase, timeSpeed;
    SignalWindowProporcional speedAmplitude, speedPhase, speedDeviation;
    SignalWindowProporcional planeWindow;  // the complex plane, equally scaled
    SignalWindow3DPolar cubeWindow;

private:
    // The cursor values: exact and nearest of amplitude, phase, speed, real
    // and imaginary part and deviation.
    enum Cursor { CurAmp = 0, CurPhase, CurSpeed, CurRe, CurIm, CurDev, CurCount };

    void DrawValuePresentation();
    void DrawOrdersPresentation();
    void DrawSinglePresentation();
    // false: no readings to draw, the value presentation instead.
    bool DrawTrendPresentation();
    void Draw3D(const k2210::ValueHistory& store, const double* re, const double* im);
    void BuildOrdersTable();
    // The orders table's rows as drawn into r (empty when they are not drawn).
    CRect OrdersTableTextBox(CDC& dc, const CRect& r) const;
    // Air between the table's texts and its frame.
    static constexpr int kTablePad = 2;
    void ComputeDeviations(const double* seconds, const double* re, const double* im, int n);
    // The windows and axes that each view's y and x operations act on.
    std::vector<GraphAxis*> YAxes();
    std::vector<GraphAxis*> XAxes();
    double YZoomValue(const GraphAxis* axis) const;
    double XZoomValue() const;
    void SelectOrder(int delta);
    void ZoomY(bool in);
    void ZoomX(bool in);

    AxeFeedbackOrdinate feedback_[6];
    bool isOrderAnalysis_ = false;
    bool ordersDrawn_ = false;
    int viewCode_ = 0;
    int firstOrder_ = 0, lastOrder_ = 0;
    CString xLabel_ = L"Re", yLabel_ = L"Im";
    std::vector<double> deviations_;
    double deviationMin_ = DBL_MAX, deviationMax_ = DBL_MAX;
    double exact_[CurCount], nearest_[CurCount];
    LegendBox ordersTable_;
    bool tableDirty_ = true;
    std::vector<std::int64_t> readingTimes_;  // what a history trend view picks from
};
