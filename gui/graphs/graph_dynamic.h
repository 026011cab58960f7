// CGraphDynamic: the base of graphs whose result is a block of values indexed
// by sample or spectral line (spectrum, time, orbit, octave, frequency
// response, cepstrum, density). It adds the navigation predicates over the
// buffer's view, the view's resize to each new result, the time-axis scale,
// the time-window outline and the window widening of zoom-out.
// CGraphDynamicTimeOrbit adds the band cursor of time-domain data and its
// read-out line.
#pragma once

#include "gui/graphs/graph.h"

// A trigger window drawn over a time curve: kind 2 rectangular, 3
// exponential; start and length in milliseconds.
struct TimeWindowSpec {
    int kind = 0;
    float start = 0.0f;
    float length = 0.0f;
};

class CGraphDynamic : public CGraph {
public:
    ~CGraphDynamic() override = default;
    bool CanCursorRight() override;
    bool CanCursorLeft() override;
    bool CanZoomXIn() override;
    bool CanZoomXOut() override;
    bool CanScrollLeft() override;
    bool CanScrollRight() override;
    void UpdateTextsFromData() override;

    // The x axis of `window` from the view: ms up to a 5 s measurement, s above.
    void UpdateTimeAxis(SignalWindowDynamic& window);
    void UpdateTimeAxisFor(SignalWindowDynamic& window, double value, CString& unitText);
    // sampleStep: seconds a sample; 0 takes the view's step.
    void DrawTimeWindow(SignalWindowDynamic& window, const TimeWindowSpec* spec, int endIndex, double sampleStep = 0.0);
    static void WidenWindowAround(k2210::ViewBuffer& view, int centre, int low, int high);
    // The trigger of the record: a short tick in the trigger colour at the top of the plot,
    // over the trigger sample when it is visible; nothing for a record without a trigger.
    void DrawTriggerMark(SignalWindowDynamic& window);

protected:
    bool Holds() const { return buffer_ != nullptr && buffer_->HasValue(); }
};

class CGraphDynamicTimeOrbit : public CGraphDynamic {
public:
    ~CGraphDynamicTimeOrbit() override = default;
    bool CanBandNarrow() override;
    bool CanBandWiden() override;
    void BandNarrow(int level) override;
    void BandWiden(int level) override;
    void UpdateAfterData() override {}
    virtual bool HasBandCursors() const { return false; }

    // The cursor and its read-out of time-domain kinds (single, periodic or delta cursor).
    void DrawCursorReadout(SignalWindowDynamic& window, const double* values, double totalRms, double totalPeak,
                           const CString& label);
    double AbscissaDisplayValue(const SignalWindowDynamic& window, int index) const;

protected:
    int CursorMode() const;
};
