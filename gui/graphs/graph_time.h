// CGraphTime: the time waveform of one block (time, g-demod time and their
// Vorn variants), either on a linear time axis or wrapped around a circle,
// one shaft revolution per turn, with the tacho pulses marked. The cursor
// types, read-outs and period lines come from CGraphDynamicTimeOrbit; this
// kind adds the two views, the shaft angle of every sample, the block's RMS
// and peak, the "Scale" setting of the y axis and the degree labels.
//
// The circular view takes its angles from the tacho pulses; the "Scale" setting
// gives [0, s] for a block that never goes below zero; degree labels follow "Time
// Axis Unit" degrees; y zoom and shift act only in the linear view.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "gui/graphs/graph_dynamic.h"

class AxeValuesCreatorDegrees;

class CGraphTime : public CGraphDynamicTimeOrbit {
public:
    CGraphTime();
    ~CGraphTime() override;

    // Zoom and scroll in x are the base's, over the view record.
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    SignalWindowDynamic* GetSignalWindow() override { return &linearWindow; }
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
    // The periodic and delta cursors with their band are offered.
    bool HasBandCursors() const override { return true; }
    // Forgets the linear y axis's data range (a module screen sets the block's limits itself after it).
    virtual void ResetYRange();

    // The shaft angle (radians) of each of `count` samples `dt` seconds apart: from pi / 2 at
    // sample 0 downwards, every span between two pulses (flag 1) one full turn; before the
    // second pulse and after the last one the neighbouring span's step goes on. Without two
    // pulses a turn lasts one period of `speed` (Hz) when it is above 0, else the whole block.
    static void ComputeSampleAngles(const std::uint8_t* flags, int count, double dt, double speed,
                                    std::vector<double>& angles);

    // --- state the tests read
    bool IsCircular() const;
    const std::vector<double>& SampleAngles() const { return sampleAngles; }
    double BlockRms() const { return blockRms; }
    double BlockPeak() const { return blockPeak; }
    SignalWindowProporcional& LinearWindow() { return linearWindow; }
    SignalWindowCircular& CircularWindow() { return circularWindow; }

private:
    const std::uint8_t* PulseFlags() const;
    bool LinearView() const { return !IsCircular(); }
    void DrawLinear(const double* values, int n);
    void DrawCircular(const double* values, int n);
    double ValueAtCursor() const;

    SignalWindowProporcional linearWindow;
    SignalWindowCircular circularWindow;
    std::vector<double> sampleAngles;
    bool anglesPending = true;
    AxeFeedbackAbscissa abscissaFeedback;
    AxeFeedbackOrdinate ordinateFeedback;
    double blockRms = -DBL_MAX;
    double blockPeak = -DBL_MAX;
    double yOffset = 0.0;
    AxeValuesCreatorDegrees* degreeLabels = nullptr;  // owned by the linear x axis's ticks
};
