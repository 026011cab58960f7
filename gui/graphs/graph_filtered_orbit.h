// CGraphStaticFOrbit: the filtered orbit. Two displacement probes A and B at
// known angles measure an amplitude and a phase for up to eleven orders of
// the running speed. The "orbit" view synthesises the shaft centre's path
// from the enabled orders over two revolutions, in true x-y coordinates
// from the two probe directions, with the key-phasor marks, the rotation
// arrow, the probe marks and a cursor point; the "orders" view shows the
// amplitudes and phases of both probes as four bar charts. Never a trend.
//
// The path is drawn about the static position; without a rotation frequency no
// points are drawn and the status says so.
#pragma once

#include <cstdint>
#include <vector>

#include "core/buffers/view_buffer.h"
#include "core/signal/orbit_converter.h"
#include "gui/graphs/angle_mark.h"
#include "gui/graphs/graph_trend.h"

class CGraphStaticFOrbit : public CGraphStatic {
public:
    static constexpr int kPointsPerRevolution = 512;
    static constexpr int kPoints = 2 * kPointsPerRevolution;

    CGraphStaticFOrbit();
    ~CGraphStaticFOrbit() override;

    bool HasProperties() const override { return true; }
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
    void LayoutWindows(int left, int right, int top, int bottom, int titleHeight) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    SignalWindowDynamic* GetTrendWindow() override { return nullptr; }
    SignalWindowDynamic* GetSignalWindow() override { return &orbitWindow; }

    // --- state the host and tests read
    int ViewCode() const;
    const std::vector<double>& OrbitX() const { return orbitX_; }
    const std::vector<double>& OrbitY() const { return orbitY_; }
    const std::vector<std::uint8_t>& RevolutionMarks() const { return revolutionMarks_; }
    // The static shaft position the orbit is drawn about (no value without one).
    double StaticX() const { return staticX_; }
    double StaticY() const { return staticY_; }
    int PointCursor() const { return pointView_.cursor; }
    int SelectedOrder() const;
    const OrbitConverter& Probes() const { return probeGeometry_; }
    const AngleMark& MarkA() const { return markA_; }
    const AngleMark& MarkB() const { return markB_; }
    // Whether |sin(A - B)| >= 0.5: the probes at least 30 and at most 150 degrees apart.
    bool ProbesUsable() const;
    // The amplitude read-outs of the orders view: probe A (0) and B (1).
    const CString& AmplitudeReadout(int probe) const { return readouts_[probe == 0 ? 0 : 1]; }

    SignalWindowProporcional amplitudeA, phaseA, amplitudeB, phaseB;
    SignalWindowPolar orbitWindow;

private:
    void SynthesiseOrbit();
    void DrawOrbitView();
    void DrawOrdersView();
    void SetMarks();
    bool HasReading() const;
    // The rotation frequency of the reading; 0 when there is none.
    double RotationFrequency() const;

    AngleMark markA_, markB_;
    OrbitConverter probeGeometry_;
    double angleA_ = FLT_MAX, angleB_ = FLT_MAX;
    std::vector<double> orbitX_, orbitY_;
    std::vector<std::uint8_t> revolutionMarks_;
    double orbitMin_ = 0.0, orbitMax_ = 1.0;
    bool orbitDirty_ = true;
    double currentX_ = 0.0, currentY_ = 0.0;
    double staticX_ = DBL_MAX, staticY_ = DBL_MAX;
    k2210::ViewBuffer pointView_;
    AxeFeedbackOrdinate feedback_[3];
    int firstOrder_ = 1, lastOrder_ = 1;
    CString detectionText_;
    CString readouts_[2];
};
