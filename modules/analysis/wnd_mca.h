// WndMca: the motor-current screen's result window. The verdict graph
// (CGraphMca) in a strip of its own height at the bottom and, above it, one of
// three spectrum views: the rotor view (the main current spectrum around the
// line frequency with its pole-pass sidebands), power quality (the first phase
// spectrum to the fifteenth harmonic with its harmonic marks) and
// eccentricity (the same spectrum around the rotor-bar frequency with its
// marks). User-interface thread only.
#pragma once

#include "gui/graphs/graph_mca.h"
#include "gui/graphs/graph_spectrum.h"
#include "host/ui/wnd.h"

namespace k2210 {
class DataBufferMca;
}  // namespace k2210

class WndMca : public CWnd {
public:
    // The marker groups of the phase spectrum the two spectrum views show.
    static constexpr int kFirstCurveGroup = 0, kEccentricityGroup = 1, kPowerQualityGroup = 2;

    // The buffer is the screen's; it outlives the window.
    explicit WndMca(k2210::DataBufferMca* buffer);
    ~WndMca() override;

    BOOL CreateIn(CWnd* parent, const RECT& rect);
    void Refresh();
    void RefreshTick();
    void ShowRotor();
    void ShowPowerQuality();
    void ShowEccentricity();
    bool IsRotorView() const { return active_ == &rotor_; }
    bool IsEccentricityView() const;
    bool IsPowerQualityView() const;
    // The measurement has a rotor-bar count.
    bool HasEccentricity() const;
    CGraphSpectrum* GetActiveView() const { return active_; }
    // Both views' cursors on or off together (after the rotor view's), then redrawn.
    void ToggleCursor();

    CGraphMca& resultGraph() { return result_; }
    CGraphSpectrum& rotorView() { return rotor_; }
    CGraphSpectrum& spectrumView() { return spectrum_; }
    // The frequency range the active view was last given.
    double viewFrom() const { return from_; }
    double viewTo() const { return to_; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    void SetActiveView(CGraphSpectrum* view);
    void SetRange(CGraphSpectrum& view, double from, double to);
    void PlaceUnmovedCursor(CGraphSpectrum& view);
    bool GroupShown(int key) const;
    void ShowGroups(bool eccentricity, double displayRange);

    k2210::DataBufferMca* buffer_;
    CGraphMca result_;
    CGraphSpectrum rotor_;
    CGraphSpectrum spectrum_;
    CGraphSpectrum* active_ = &rotor_;
    CRect viewRect_;
    double from_ = 0.0, to_ = 0.0;
};
