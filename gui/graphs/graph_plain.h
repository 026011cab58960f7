// CGraphPlain: the smallest real graph kind, one curve of a block result (a
// spectrum or a time signal) with its axes, cursor, read-out line and border
// curves. The tests, the screenshots and the benchmark show buffers through it.
#pragma once

#include "gui/graphs/graph_dynamic.h"

class CGraphPlain : public CGraphDynamicTimeOrbit, private AxeFeedbackI {
public:
    CGraphPlain();
    ~CGraphPlain() override;

    SignalWindowDynamic* GetSignalWindow() override { return &window_; }
    bool HasBandCursors() const override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateAfterData() override;
    void UpdateKindState() override;
    void DrawCurves() override;
    void RefreshAxes() override;

    SignalWindowProporcional& Window() { return window_; }

private:
    // A drag or wheel zoom of the x axis moves the view's window (y stays the axis' own).
    void RangeChanged(GraphAxis& axis, double min, double max) override;
    bool IsTimeSignal() const;
    SignalWindowProporcional window_;
};
