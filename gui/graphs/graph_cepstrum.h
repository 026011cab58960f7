// CGraphCepstrum: the cepstrum of a measurement as one curve over quefrency,
// with a read-out of the quefrency, the amplitude and the frequency whose
// period the cursor quefrency is; the two multi-cursor modes (lines repeating
// at the band width on both sides of the cursor, or one second cursor a band
// width to the right) read the frequency of the band width instead. The
// period lines of the speed and the bearing faults repeat from the cursor.
//
// The single cursor reads "q=… (f=…);A=…" ("-" for f at quefrency 0); the
// multi-cursor lines are drawn inside the visible window, and no minor grid shows
// while they do.
#pragma once

#include "gui/graphs/graph_dynamic.h"

class CGraphCepstrum : public CGraphDynamic {
public:
    CGraphCepstrum();
    ~CGraphCepstrum() override;

    bool CanBandNarrow() override;
    bool CanBandWiden() override;
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    SignalWindowDynamic* GetSignalWindow() override { return &plotWindow; }
    void BandNarrow(int level) override;
    void BandWiden(int level) override;
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void RefreshAxes() override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;

    // 0 single cursor, 1 repeating lines, 2 second cursor.
    int CursorMode() const;
    // The indexes the last picture drew multi-cursor lines at.
    const std::vector<int>& MarkerIndexes() const { return markers_; }
    SignalWindowProporcional& PlotWindow() { return plotWindow; }

private:
    void DrawReadout(const double* values, int n);

    SignalWindowProporcional plotWindow;
    AxeFeedbackAbscissa abscissaFeedback;
    AxeFeedbackOrdinate ordinateFeedback;
    std::vector<int> markers_;
};
