// WndPelto: the Pelto screen's result window. The machine-condition graph at
// the top, the line of the speed orders below it while the speed is known, the
// velocity spectrum (0 to 800 Hz halved down to about five times the speed)
// and the verdict in words at the bottom. Input goes to the screen.
// User-interface thread only.
#pragma once

#include "gui/graphs/graph_display.h"
#include "gui/graphs/graph_order_analysis.h"
#include "gui/graphs/graph_pelto.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/pelto_view.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"

namespace k2210 {
class DataBufferPelto;
}  // namespace k2210

// What the Pelto screen keeps of its run: the speed and the buffer's holder.
struct PeltoRecord {
    bool speedKnown = false;
    double speedHz = 0.0;
    PeltoBufferHolder holder;
};

class WndPelto : public CWnd {
public:
    // The record is the screen's; it outlives the window. Icons: the program's store unless given.
    explicit WndPelto(PeltoRecord* record, PeltoIconStore* icons = nullptr);
    ~WndPelto() override;

    BOOL CreateIn(CWnd* parent, const RECT& rect);
    // Every part drawn again (the start and end of a run).
    void Reset();
    // The run's tick: what has new data.
    void RefreshTick();
    // The spectrum's range from the result's speed; kept without one.
    void ScaleSpectrum();
    CString VerdictText() const;

    // --- what the tests read
    CGraphPelto& peltoGraph() { return pelto_; }
    CGraphSpectrum& spectrum() { return spectrum_; }
    CGraphStaticOrda& orders() { return orders_; }
    const CGraphDisplay& verdict() const { return verdict_; }
    bool OrdersShown() const;
    double spectrumRange() const { return range_; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    k2210::DataBufferPelto* Buffer() const;

    CGraphSpectrum spectrum_;
    CGraphStaticOrda orders_;
    CGraphPelto pelto_;
    CGraphDisplay verdict_;
    PeltoRecord* record_;
    PeltoStatus status_;
    double range_ = 0.0;
};
