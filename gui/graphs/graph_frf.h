// CGraphFresp: the frequency response between two channels in eight views
// (magnitude and phase, real and imaginary part, polar, magnitude, phase,
// coherence, the two time blocks, the two channels' spectra). Every view has
// its own signal windows, so each keeps its own axes and zoom; the coherence
// axes always show 0 to 1.2 with labels up to 1 and never zoom. The curves
// are the buffer's view signals, which follow its display units.
// Navigation depends on the view (graph_frf_navigation.cpp): the frequency
// views move the buffer's main view, the polar view zooms its two axes about
// the cursor point, the time view moves the buffer's second (time) view.
//
// View 7's cursor searches the active window's spectrum.
#pragma once

#include <array>

#include "gui/graphs/graph_dynamic.h"

namespace k2210 {
class DataBufferFresp;
class Signal;
}  // namespace k2210

class CGraphFresp : public CGraphDynamic {
public:
    // The windows by role.
    enum Role {
        Mag0, Phase0, Re1, Im1, Mag3, Phase4, Coh5, TimeA, TimeB, SpecA, SpecB, CohOver3, CohUpper, CohLower,
        kProportionalCount
    };
    // Active sub-window: 0 upper, 1 lower, 2 the coherence.
    int activeSubWindow = 0;

    CGraphFresp();
    ~CGraphFresp() override;

    // --- navigation (graph_frf_navigation.cpp)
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
    const double* GetCurveValues() override;
    SignalWindowDynamic* GetSignalWindow() override { return &windows_[Mag3]; }
    std::int32_t* GetSecondCursorAddress() override;
    int GetSecondCursorMin() const override;
    int GetSecondCursorMax() const override;
    const wchar_t* GetSecondCursorText() const override { return timeUnitText_.GetString(); }
    SignalWindowDynamic* GetSecondSignalWindow() override { return &windows_[TimeA]; }
    void ClampSecondCursor() override;
    k2210::ViewBuffer* GetZoomBand() override;
    // The time view's sampling period.
    double GetZoomBandValue() const override;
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
    void RefreshAxes() override;
    bool HasBandEdges() const override { return View() == 6; }

    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;

    // --- state the tests read
    int View() const;
    SignalWindowProporcional& Window(Role r) { return windows_[r]; }
    SignalWindowPolar& PolarWindow() { return polar_; }
    k2210::ViewBuffer* TimeView();
    // The theme's style of channel A (0) or B (1): by the definition's channel number, mod 4.
    const ColourSet* ChannelStyle(int channel) const { return channelStyles_[channel == 0 ? 0 : 1]; }

private:
    k2210::DataBufferFresp* Fresp() const;
    // The value of an array at the main cursor; the no-value marker outside it.
    double At(const double* values) const;
    // The time window kept inside the time data span with its width, cut to it; the time axes follow.
    void FitTimeWindow(int first, int last);
    void SetupTimeView();
    // The y unit of a window, noted before its cursor is drawn (DrawWindowFrame writes it).
    static void NoteUnit(SignalWindow& w, const CString& unit);
    void DrawWindowFrame(SignalWindow& w, const CString& xUnit);
    void DrawMagnitude(SignalWindowProporcional& w, SignalWindowProporcional& coh, const double* mag,
                       const double* cohValues, const k2210::Signal& signal);
    void DrawCoherenceScale(SignalWindowProporcional& coh);
    void DrawPolar();
    void DrawTime();
    // The graph's first curve pen (i 0) and the pens of the two channels' styles (views 6 and 7).
    CPen* ChannelPen(int i);
    const ColourSet& CoherencePen();
    CPen* StylePen(int channel) const;
    std::array<const ColourSet*, 2> channelStyles_{};

    std::array<SignalWindowProporcional, kProportionalCount> windows_;
    SignalWindowPolar polar_;
    AxeFeedbackAbscissa mainAbscissa_, timeAbscissa_;
    std::array<AxeFeedbackOrdinate, 9> ordinates_;
    CString timeUnitText_;
    int alignedTrigger_ = -1;
};
