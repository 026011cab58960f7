// CGraphSpectrumViews: the spectrum graph of the analyser's history. Besides
// the single amplitude spectrum it shows the stored spectra of the buffer's
// records over a time range as a 3-D cascade or as a spectrograph (colour
// map), with a depth axis of time, speed or record number. At most "cascade
// spectra" records (plus the last one) are read per build; the build is kept
// while the range and the display conversion stay, and the entries are sorted
// again only when the depth axis changes.
//
// The single amplitude and phase spectrum, the read-out, the automatic peak
// cursor, the display conversion and the axis feedback come from the spectrum
// graph; the cascade and spectrograph follow its amplitude window's conversion.
//
// The graph property "Order Z" sets which end of the depth axis lies in front;
// depth navigation steps through the entries, and picking a reading's time posts
// 0x801F (kMsgHistoryTimePicked). Tests, shots and the benchmark make their history
// of stored spectra with graphs/spectrum_history_test_util.h (saved by the trend
// saving).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/signal_window.h"

// One stored spectrum taken into the cascade.
struct CascadeEntry {
    std::int32_t count = 0;
    double time = 0.0;  // seconds since the history start
    double speed = 0.0;
    std::int32_t record = 0;
    std::unique_ptr<double[]> values;  // converted like the amplitude line
};

class CGraphSpectrumViews : public CGraphSpectrum {
public:
    enum ViewKind { ViewAmplitude = 0, ViewCascade = 1, ViewSpectrograph = 2, ViewPhase = 3 };
    enum DepthAxis { DepthTime = 0, DepthSpeed = 1, DepthRecord = 2 };

    CGraphSpectrumViews();
    ~CGraphSpectrumViews() override;

    bool CanSecondView() const;
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    bool CanSecondZoomIn() override;
    bool CanSecondZoomOut() override;
    bool CanSecondScrollLeft() override;
    bool CanSecondScrollRight() override;
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void SecondZoomIn() override;
    void SecondZoomOut() override;
    void SecondScrollLeft() override;
    void SecondScrollRight() override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    void UpdateKindState() override { CGraphSpectrum::UpdateKindState(); }
    // The base always calls DrawCurves, which handles a buffer without data itself.
    bool HasData() const override { return buffer_ != nullptr; }
    // A depth range chosen with the mouse on the spectrograph's depth axis (pixels a, b).
    void TrendRangeChanged(double a, double b, double, double) override;
    // The history changed: range and cascade are made again.
    void ResetTrendRange() override;

    bool IsSpectrumView() const override { return View() == ViewAmplitude; }
    bool IsTimeView() const override { return false; }
    bool IsPhaseView() const override { return View() == ViewPhase; }

    // --- state the tests and the shots read
    const std::vector<CascadeEntry>& Entries() const { return entries_; }
    const std::vector<double>& DepthValues() const { return depthValues_; }
    const std::vector<double>& CursorValues() const { return cursorValues_; }
    double DepthMin() const { return depthMin_; }
    double DepthMax() const { return depthMax_; }
    double DepthFullMin() const { return depthFullMin_; }
    double DepthFullMax() const { return depthFullMax_; }
    double CascadeMax() const { return cascadeMax_; }
    bool RangeReady() const { return rangeReady_; }
    std::int64_t TimeRangeStart() const { return timeRangeStart_; }
    std::int64_t TimeRangeEnd() const { return timeRangeEnd_; }
    // Stored records read by builds since construction.
    int RecordsRead() const { return recordsRead_; }
    // The order in which the last cascade drawing painted the entries (entry indexes).
    const std::vector<int>& PaintOrder() const { return paintOrder_; }
    SignalWindow3DProporcional& CascadeWindow() { return cascadeWindow_; }
    SignalWindowFlat& FlatWindow() { return flatWindow_; }
    // The reading time of the entry at `depth` (a depth value of the mappers), 100-ns units.
    bool EntryTimeAtDepth(double depth, std::int64_t& time) const;

private:
    // The view of a cascade or spectrograph window: a pick there takes the history to the
    // reading drawn at the depth picked.
    std::unique_ptr<::View> MakePickView(SignalWindow& w);
    int View() const;
    int AxisZ() const;
    int OrderZ() const;
    double RangeDb() const;
    bool CanDrawBase();
    double CurrentDepth() const;
    void BuildCascade();
    void ComputeDepthValues();
    void ClampDepth(double& lo, double& hi) const;
    void SetDepthRange(double lo, double hi);
    void DepthFromTimeRange();
    void DrawCascade();
    void DrawSpectrograph();
    void DrawReadout(SignalWindowDynamic& w);
    // The live spectrum: the amplitude display line when the buffer holds data.
    const double* LiveLine(int& count);

    SignalWindow3DProporcional cascadeWindow_;
    SignalWindowFlat flatWindow_;
    AxeFeedbackTrend trendFeedback_;
    std::int64_t timeRangeStart_ = 0, timeRangeEnd_ = 0;
    double depthMin_ = 0.0, depthMax_ = 1.0, depthFullMin_ = 0.0, depthFullMax_ = 1.0;
    bool rangeReady_ = false, cascadeBuilt_ = false, depthComputed_ = false;
    int depthAxisInUse_ = -1;
    struct Conversion {
        int kind = 0;
        double step = 0.0, offset = 0.0;
        bool operator==(const Conversion&) const = default;
    };
    std::int64_t builtRangeStart_ = 0, builtRangeEnd_ = 0;
    Conversion builtConversion_;
    std::vector<CascadeEntry> entries_;
    std::vector<CascadeLine> lines_;  // the mappers' view of the entries, in entry order
    std::vector<double> depthValues_, cursorValues_;
    double cascadeMax_ = -DBL_MAX;
    int recordsRead_ = 0;
    std::vector<int> paintOrder_;
    std::vector<double> liveLine_;
};
