// CGraphStaticGaps: the graph of the centre-line measurement. Two DC probes
// give a gap each, the buffer the shaft position (X, Y) from them. Shown as
// the newest reading's four values, or as a trend in one of three views
// (the graph property `orbitView`): the path of the shaft centre with the
// two probes marked around it, the gaps A and B against time, or X and Y
// against time.
//
// A faulty channel's values read "-". Each view has its own value navigation; once
// the cursor moved, the centre line is re-centred on the cursor's reading.
#pragma once

#include "gui/graphs/angle_mark.h"
#include "gui/graphs/graph_trend.h"

class CGraphStaticGaps : public CGraphStatic {
public:
    enum View { ViewCentreLine = 0, ViewAB = 1, ViewXY = 2 };

    CGraphStaticGaps();
    ~CGraphStaticGaps() override;

    bool HasProperties() const override { return trendCapable_ || historyAtCreate_; }
    bool CanZoomXIn() override;
    bool CanZoomXOut() override;
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanScrollLeft() override;
    bool CanScrollRight() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    void ZoomXOut() override;
    void ZoomXIn() override;
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ScrollLeft(int level) override;
    void ScrollRight(int level) override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void LayoutWindows(int left, int right, int top, int bottom, int titleHeight) override;
    void UpdateKindState() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    SignalWindowDynamic* GetTrendWindow() override { return trendXRangeSet_ ? &gapAWindow_ : nullptr; }
    SignalWindowDynamic* GetSignalWindow() override { return &gapAWindow_; }
    virtual void UpdateValueText();

    // --- state the tests read
    // The graph property; a value past the three draws the centre line.
    int CurrentView() const;
    SignalWindowProporcional& GapAWindow() { return gapAWindow_; }
    SignalWindowProporcional& GapBWindow() { return gapBWindow_; }
    SignalWindowProporcional& XWindow() { return xWindow_; }
    SignalWindowProporcional& YWindow() { return yWindow_; }
    SignalWindowProporcional& CentreLineWindow() { return centerLineWindow_; }
    const AngleMark& MarkA() const { return markA_; }
    const AngleMark& MarkB() const { return markB_; }
    // Row 0 gap A, 1 gap B, 2 X, 3 Y.
    double ExactValue(int row) const { return exact_[row]; }
    double NearestValue(int row) const { return nearest_[row]; }
    // The read-outs of the last trend drawing, first window then second.
    const CString& Readout(int i) const { return readouts_[i]; }
    const CString& ValueText() const { return valueText_; }

private:
    bool DrawTrendView();
    void DrawValueDisplay();
    // The window pair of the AB and XY views.
    SignalWindowProporcional& Upper(int view) { return view == ViewXY ? xWindow_ : gapAWindow_; }
    SignalWindowProporcional& Lower(int view) { return view == ViewXY ? yWindow_ : gapBWindow_; }
    bool Navigable(int& view) const;

    SignalWindowProporcional gapAWindow_, gapBWindow_, xWindow_, yWindow_;
    // The center line: the (X, Y) path in true x-y coordinates.
    SignalWindowProporcional centerLineWindow_;
    AxeFeedbackOrdinate feedbackA_, feedbackB_, feedbackX_, feedbackY_;
    AngleMark markA_, markB_;
    double exact_[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    double nearest_[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    CString readouts_[2];
    CString valueText_;
};
