// CGraphOrbit: the result of two probes mounted at known angles around a
// shaft, in three views: 0 the orbit (the shaft centre's path X against Y
// with its start point, direction arrow, keyphasor marks and the probe
// directions), 1 the probe signals A and B, 2 the components X and Y, each
// pair in an upper and a lower time window with the time cursors of
// CGraphDynamicTimeOrbit. The channels' DC offsets are applied to the axes:
// A and B as they are, X and Y through the probe geometry.
//
// The orbit view reads "t=…;X=…;Y=…" and draws the arc of the angle between the
// probes. An offset without value, or probes nearer than 30° to collinear, apply
// no offset. In the orbit view x zoom and scroll act on the orbit axis.
#pragma once

#include <cfloat>

#include "core/signal/orbit_converter.h"
#include "gui/graphs/graph_dynamic.h"

class AxeValuesCreatorDegrees;

class CGraphOrbit : public CGraphDynamicTimeOrbit {
public:
    CGraphOrbit();
    ~CGraphOrbit() override;

    bool CanZoomXIn() override;
    bool CanZoomXOut() override;
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanScrollLeft() override;
    bool CanScrollRight() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    const double* GetCurveValues() override;
    SignalWindowDynamic* GetSignalWindow() override { return &upperWindow; }
    void ZoomXOut() override;
    void ZoomXIn() override;
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ScrollLeft(int level) override;
    void ScrollRight(int level) override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void RefreshAxes() override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    bool HasBandCursors() const override { return View() != 0; }

    // --- state the tests read
    int View() const;
    // The offsets applied, in the order A, B, X, Y (0 for one without value).
    double Offset(int signal) const;
    double TotalRms(int signal) const { return totals[signal][0]; }
    double TotalPeak(int signal) const { return totals[signal][1]; }
    SignalWindowProporcional& UpperWindow() { return upperWindow; }
    SignalWindowProporcional& LowerWindow() { return lowerWindow; }
    SignalWindowPolar& OrbitWindow() { return orbitWindow; }
    const OrbitConverter& Probes() const { return probes; }

private:
    const double* Signal(int signal) const;  // 0 A, 1 B, 2 X, 3 Y
    int Count() const;
    double ValueAtCursor(int signal) const;
    bool OrbitView() const { return View() == 0; }
    GraphAxis& FirstYAxis() { return OrbitView() ? orbitWindow.yAxis : upperWindow.yAxis; }
    void ApplyOffsets();
    void UpdateTotals(int signal);
    void DrawTimeViews();
    void DrawOrbit();
    void DrawProbe(CDC& dc, double angle, const CString& label, CPen* pen) const;
    // The arc between the two probe directions (the shorter way round) and the angle between them.
    void DrawProbeMarker(CDC& dc) const;

    SignalWindowProporcional upperWindow, lowerWindow;
    SignalWindowPolar orbitWindow;
    AxeFeedbackAbscissa abscissaFeedback;
    AxeFeedbackOrdinate ordinateFeedback1, ordinateFeedback2;
    OrbitConverter probes;
    double angleA = 0.0, angleB = 0.0;
    CString labelA, labelB;
    AxeValuesCreatorDegrees* degreesUpper = nullptr;  // owned by the upper x axis's ticks
    AxeValuesCreatorDegrees* degreesLower = nullptr;  // owned by the lower x axis's ticks
    // Offsets A, B, X, Y; the no-value marker when not available.
    double offsets[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    double totals[4][2] = {{-DBL_MAX, -DBL_MAX}, {-DBL_MAX, -DBL_MAX}, {-DBL_MAX, -DBL_MAX}, {-DBL_MAX, -DBL_MAX}};
};
