// CGraphStatic: the base of the graph kinds whose reading is one value or a
// few (overall, orders, filtered orbit, gaps, phase shift, ultrasound). A
// kind shows the newest reading as a value display or, as a trend, the
// readings of the buffer's live or history store against time. The base
// holds what the kinds share: the choice between the two, the visible time
// range with its navigation, the readings to draw, the value at the history
// time cursor, the y-range fitting, the trend drawing, the read-outs and the
// time labels. Each kind draws its own curves.
//
// Everything here runs on the user-interface thread with the buffer locked.
//
// History trends keep a visible range of at least 1 s; the value at the history
// time cursor is the exact reading or the nearest one; the trend search is what the
// host steps its history time with.
#pragma once

#include <cstdint>
#include <vector>

#include "core/defs/value_history.h"
#include "gui/graphs/graph.h"

class LimitsChecker;

// The first of values[0..last] that is a value, else 0.
double first_valid_value(const double* values, int last);

class CGraphStatic : public CGraph {
public:
    CGraphStatic();
    ~CGraphStatic() override;

    // Trend graphs have no sample cursor: the host moves the history time.
    bool CanCursorRight() override { return false; }
    bool CanCursorLeft() override { return false; }
    bool CanZoomXIn() override;
    bool CanZoomXOut() override;
    bool CanScrollLeft() override;
    bool CanScrollRight() override;
    void ZoomXOut() override;
    void ZoomXIn() override;
    void ScrollLeft(int level) override;
    void ScrollRight(int level) override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override {}
    void UpdateTextsFromData() override;
    void UpdateAfterData() override { ComputeTrendShown(); }
    void DrawCurves() override;
    // Always drawn: the value display checks for data and status itself.
    bool HasData() const override { return true; }
    void TrendRangeChanged(double min, double max, double, double) override;
    // Record times on the kind's trend window's time axis; none without one.
    const TrendSearch* GetTrendSearch() override;

    // The kind's trend window while its x range is the visible time range.
    virtual SignalWindowDynamic* GetTrendWindow() { return nullptr; }
    // Each kind lays out its windows here; the base keeps the time label line.
    virtual void LayoutWindows(int left, int right, int top, int bottom, int titleHeight);

    // --- state the host and tests read
    bool TrendCapable() const { return trendCapable_; }
    void SetTrendCapable(bool on) { trendCapable_ = on; }
    bool HistoryAtCreate() const { return historyAtCreate_; }
    bool TrendShown() const { return trendShown_; }
    bool TrendDrawn() const { return trendDrawn_; }
    std::int64_t VisibleStart() const { return visibleStart_; }
    std::int64_t VisibleEnd() const { return visibleEnd_; }
    double VisibleStartSeconds() const { return visibleStartSeconds_; }
    double VisibleEndSeconds() const { return visibleEndSeconds_; }
    int FirstIndex() const { return firstIndex_; }
    int LastIndex() const { return lastIndex_; }
    int TimeLabelLine() const { return timeLabelLine_; }
    void SetVisibleRange(std::int64_t from, std::int64_t to) {
        visibleStart_ = from;
        visibleEnd_ = to;
    }

protected:
    // trendShown from the history flag, or the trend capability with the
    // "trend" display property.
    bool ComputeTrendShown();
    // The store this graph draws: the history store for history graphs, else the live one.
    k2210::ValueHistory* DrawnStore() const;
    bool PrepareTrendRange(k2210::ValueHistory* store);
    void ValueAtCursor(const double* values, const double* seconds, int n, double& exact, double& nearest) const;
    int IndexAtCursor(const double* seconds, int n) const;
    void SetTrendXRange(SignalWindowDynamic& w);
    void SetXRange(SignalWindowDynamic& w, double min, double max);
    void FitYRange(SignalWindowDynamic& w, double min, double max, bool includeLimit, double limit);
    void FitYRangeFromStart(SignalWindowDynamic& w, const double* values, double min, double max,
                            bool includeLimit, double limit);
    void FitXYRanges(SignalWindowDynamic& w, double xMin, double xMax, double yMin, double yMax);
    void FitXYRangesFromStart(SignalWindowDynamic& w, const double* xs, const double* ys, double xMin, double xMax,
                              double yMin, double yMax);
    void DrawTrend(SignalWindow2D& w, const double* seconds, const double* values, const FILETIME& origin,
                   ColourSet& set, const CString& unit, double cursorValue, bool showLimit, double limit,
                   const LimitsChecker* limits, const double* speeds);
    void DrawValueCurve(SignalWindowProporcional& w, const double* xs, const double* ys, ColourSet& set,
                        const CString& bottomRight, double xCursor, const CString& topLeft, double yCursor);
    void DrawXYPath(SignalWindowProporcional& w, const double* xs, const double* ys, ColourSet& set,
                    const CString& topLeft, double xCursor, const CString& bottomRight, double yCursor);
    void ShowReadout(SignalWindowDynamic& w, double value, const CString& label, const CString& front = CString());
    void ShowReadoutPhase(SignalWindowDynamic& w, double value, const CString& label,
                          const CString& front = CString());
    void ShowReadoutPair(SignalWindowDynamic& w, double x, const CString& xLabel, double y, const CString& yLabel);
    void ShowReadoutPairPhase(SignalWindowDynamic& w, double x, const CString& xLabel, double y,
                              const CString& yLabel);
    void ShowReadoutQuad(SignalWindowDynamic& w1, SignalWindowDynamic& w2, SignalWindowDynamic& w3,
                         const double values[4], const CString labels[4]);
    // The visible start and end times under the plot of `w`.
    void DrawTimeLabels(SignalWindow& w);
    // The pen of channel i (the general one past the list).
    ColourSet& ChannelSet(std::size_t i) const;
    // A value through the axis' display chain; no value stays no value.
    static double Shown(const GraphAxis& axis, double v);
    // Value navigation of the trend kinds on one axis: zoomed in at either
    // end (and zoomable); a zoom about a value, or the middle for no value;
    // the visible range centred on a value, its span kept.
    static bool AxisInside(const GraphAxis& a);
    static void ZoomAxisAbout(GraphAxis& a, double value, bool in);
    static void CentreAxisOn(GraphAxis& a, double value);
    // True once after the history cursor moved (and at the first drawing):
    // the x-y kinds then centre their axes on the reading at the cursor.
    bool TakeRecentreRequest();
    // Store times for the trend view's picking.
    void TakeReadingTimes(const k2210::ValueHistory& store);

    bool trendCapable_ = false;
    bool historyAtCreate_ = false;
    bool markPoints_ = false;
    bool trendShown_ = false;
    bool trendDrawn_ = false;
    bool trendXRangeSet_ = false;
    std::uint32_t drawOptions_ = 3;  // bit 0 the curve, bit 1 the marked readings
    CString readoutPrefix_;
    std::int64_t visibleStart_ = 0, visibleEnd_ = 0;
    double visibleStartSeconds_ = 0.0, visibleEndSeconds_ = 0.0;
    int firstIndex_ = 0, lastIndex_ = 0;
    AxeFeedbackTrend trendFeedback_;
    int timeLabelLine_ = 0;
    std::int64_t recentreCursor_ = -1;
    std::vector<std::int64_t> readingTimes_;  // what a trend view picks from

private:
    // The shared history times into the base's trend window before a time operation.
    void TakeHistoryTimes();

    class TimeAxisSearch : public TrendSearch {
    public:
        explicit TimeAxisSearch(CGraphStatic& graph) : graph_(graph) {}
        const SignalWindowDynamic* Window() const override;
        double PositionOf(std::uint64_t time) const override;

    private:
        CGraphStatic& graph_;
    };
    TimeAxisSearch trendSearch_{*this};
};
