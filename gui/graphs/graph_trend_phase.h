// CGraphStaticPhaseShift: the graph of the phase shift between two channels
// A and B. Each reading gives the amplitude ratio B/A, the phase difference
// and their coherence, with the real and imaginary parts of the same
// relation. Shown as the newest reading's values, or as a trend in one of
// two views (the graph property `phaseShiftView`): the phase difference, the
// ratio and the coherence against time, or the path of (real, imaginary)
// in true x-y coordinates.
//
// The phase runs on the phase axis and the coherence on a fixed 0 to 1.2; the
// (real, imaginary) path has a one-line polar read-out.
#pragma once

#include "gui/graphs/graph_trend.h"

class CGraphStaticPhaseShift : public CGraphStatic {
public:
    enum View { ViewLinear = 0, ViewPolar = 1 };

    CGraphStaticPhaseShift();
    ~CGraphStaticPhaseShift() override;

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
    SignalWindowDynamic* GetTrendWindow() override { return trendXRangeSet_ ? &phaseDiffWindow_ : nullptr; }
    SignalWindowDynamic* GetSignalWindow() override { return &ratioWindow_; }

    // --- state the tests read
    int CurrentView() const;
    SignalWindowProporcional& RatioWindow() { return ratioWindow_; }
    SignalWindowProporcional& PhaseWindow() { return phaseDiffWindow_; }
    SignalWindowProporcional& CoherenceWindow() { return coherenceWindow_; }
    SignalWindowProporcional& PolarWindow() { return polarWindow_; }
    // Row 0 ratio, 1 phase difference, 2 coherence, 3 real, 4 imaginary part.
    double ExactValue(int row) const { return exact_[row]; }
    double NearestValue(int row) const { return nearest_[row]; }
    // The read-outs of the last trend drawing: the polar one, or ratio, phase, coherence.
    const CString& Readout(int i) const { return readouts_[i]; }
    const CString& ValueText() const { return valueText_; }

private:
    bool DrawTrendView();
    void DrawValueDisplay();
    bool Navigable(int& view) const;

    SignalWindowProporcional ratioWindow_, phaseDiffWindow_, coherenceWindow_;
    // The (real, imaginary) path in true x-y coordinates.
    SignalWindowProporcional polarWindow_;
    AxeFeedbackOrdinate feedbackRatio_, feedbackPhase_, feedbackCoherence_, feedbackRe_, feedbackIm_;
    double exact_[5] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    double nearest_[5] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    CString readouts_[3];
    CString valueText_;
};
