// CGraph, the base of every plot window: one graph shows one result buffer in
// one or more signal windows. The base owns what every kind shares: the
// buffer binding, the title line (number, name, unit, progress, speed), the
// status that replaces the curves while the measurement reports a fault, the
// frame of the active graph, a timed message, listeners and linked graphs,
// the mouse handling, the key-bound commands, the navigation of the buffer's
// view, the cursor read-out builders and the drawing helpers kinds share.
//
// Locking: every read of the buffer and every redraw holds the buffer's lock
// (re-entrant). With two graphs this graph's lock is taken before the linked
// one's; no command holds a lock while it syncs the linked graphs.
//
// The base is split by topic: graph.cpp (binding, title with its TitleCounterText
// info, status, frame, timed message), graph_navigation.cpp (key, wheel and drag
// navigation, linked graphs, trend time windows, the trend record search, the
// pixel steps over the record positions a kind's TrendSearch gives),
// graph_readout.cpp (the read-out lines, line 2 from the buffer's cursor values)
// and graph_helpers.cpp (status, empty graph, value table, marker lines with the
// bearing marks of the first channel's bearing, labelled marks and period lines,
// marked-values tables, border curves, the properties hand-over through
// graph_properties_runner()). GetHostWindow knows a host by its window class
// CGraph::kGraphHostClass.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "gui/framework/ftion.h"
#include "gui/framework/text_table.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/legend_box.h"
#include "gui/graphs/signal_window.h"

class ColourSet;
namespace k2210 {
struct BearingGeometry;
class BorderCurves;
class Signal;
}  // namespace k2210

// What the properties dialog is handed and gives back; the dialog plugs in
// through `GraphPropertiesRunner`.
struct GraphPropertiesData {
    k2210::DataBuffer* buffer = nullptr;
    bool propertyFlag = false;
    bool hasCursor = false;
    std::int32_t cursor = 0;
    std::int32_t dataStart = 0, dataEnd = 0, bandWidth = 0, dataLength = 0;
    CString xUnitText;
    const GraphAxis* xAxis = nullptr;
    int extra1 = 0, extra2 = 0;
    bool hasSecondCursor = false;
    std::int32_t secondCursor = 0, secondCursorMin = 0, secondCursorMax = 0;
    CString secondCursorText;
    const GraphAxis* secondXAxis = nullptr;
    bool historyMode = false;
    bool hasCurve = false;
    bool analyserWorkspace = false;
    bool pending = false;
    // Given back by the dialog.
    bool cursorChanged = false;
    k2210::MeasRecord measurement{};
};
// Runs the dialog modally on the data; 1 confirms. Unset: no dialog, nothing applied.
using GraphPropertiesRunner = std::function<int(GraphPropertiesData&)>;
GraphPropertiesRunner& graph_properties_runner();
// The message box a graph reports a border file's error in (tests replace it).
using GraphMessageBox = std::function<void(const CString& caption, const CString& text)>;
GraphMessageBox& graph_message_box();

// A trend kind's time axis: the window that draws it and where a record's
// time stamp sits on it; record stepping goes through the window's pixel steps.
class TrendSearch {
public:
    virtual ~TrendSearch() = default;
    virtual const SignalWindowDynamic* Window() const = 0;
    virtual double PositionOf(std::uint64_t time) const = 0;
    // The pixel column of `time`; 0 without a window.
    int PixelOf(std::uint64_t time) const;
};

class CGraph : public CWndDoubleBuffer {
public:
    using Listener = std::function<void(CGraph&)>;
    static constexpr UINT kTimedMessageTimer = 10;
    static constexpr UINT kTimedMessageMs = 2000;
    static constexpr int kHarmonicLines = 8;

    CGraph();
    ~CGraph() override;

    // --- binding
    void AttachBuffer(CWnd* host, k2210::DataBuffer* buffer);
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void ClearListeners() { listeners_.clear(); }
    k2210::DataBuffer* GetBuffer() const { return buffer_; }

    // --- placement by the host
    void SetGraphNumber(int number, const RECT& rect);
    void HideGraph(int number);
    void SetFixedTitle(const wchar_t* label);
    void SetActiveSelected(bool active, bool selected);
    void SetHostByte(std::uint8_t value) { hostByte_ = value; }
    // The parent when it is a graph host: a window whose class name is kGraphHostClass.
    CWnd* GetHostWindow() const;
    // The class name a graph host creates its window with, so its graphs know it.
    static constexpr const wchar_t* kGraphHostClass = L"CGraphWnd";

    // --- updating and drawing
    void Refresh();
    // Draws the whole picture and invalidates; the caller holds the lock.
    void Redraw();
    // Only the title line again (a new running count); the caller holds the lock.
    void RedrawTitle();
    void UpdateAndRedraw(bool lock, bool sync);
    bool UpdateForReferenceTime(bool force);
    void UpdateProgressText();
    void UpdateStatusText();
    // The status text of a status word (empty for 0 or no known bit); the
    // channel lists name the graph's first three channels.
    static CString StatusWordText(std::uint32_t status, const std::vector<std::uint8_t>& channels, double speed);
    void UpdateSpeedText();
    void ShowBorderFileName();
    void NextBorderSet();

    // --- virtual operations, in slot order
    virtual void SetPending() {}
    virtual void ResetPending(bool /*linkedToo*/) {}
    virtual bool IsPending() const { return false; }
    virtual void KindCommand() {}
    virtual bool IsLinkCompatible(const CGraph& /*other*/) const { return true; }
    virtual bool HasProperties() const { return true; }
    virtual bool CanChangeBand() { return CanBandWiden() || CanBandNarrow(); }
    virtual bool CanBandNarrow() { return false; }
    virtual bool CanBandWiden() { return false; }
    virtual bool CanMoveBand2Edge(int which) { return CanBand2EdgeUp(which) || CanBand2EdgeDown(which); }
    virtual bool CanBand2EdgeUp(int which);
    virtual bool CanBand2EdgeDown(int which);
    virtual bool CanMoveBandEdge(int which) { return CanBandEdgeUp(which) || CanBandEdgeDown(which); }
    virtual bool CanBandEdgeUp(int which);
    virtual bool CanBandEdgeDown(int which);
    virtual bool CanPickCursor() { return CanCursorRight() || CanCursorLeft(); }
    virtual bool CanWheelZoom() { return CanZoomX() || CanZoomY() || CanZoomSecond(); }
    virtual bool CanDrag() { return CanScroll() || CanShiftY() || CanScrollSecond(); }
    virtual bool CanZoomX() { return CanZoomXIn() || CanZoomXOut(); }
    virtual bool CanZoomY() { return CanZoomYIn() || CanZoomYOut(); }
    virtual bool CanZoomSecondView() { return CanZoomSecond(); }
    virtual bool CanZoomSecond() { return CanSecondZoomIn() || CanSecondZoomOut(); }
    virtual bool CanScroll() { return CanScrollLeft() || CanScrollRight(); }
    virtual bool CanShiftY() { return CanShiftYUp() || CanShiftYDown(); }
    virtual bool CanScrollSecond() { return CanSecondScrollLeft() || CanSecondScrollRight(); }
    virtual bool CanCursorRight() { return false; }
    virtual bool CanCursorLeft() { return false; }
    virtual bool CanZoomXIn() { return false; }
    virtual bool CanZoomXOut() { return false; }
    virtual bool CanZoomYIn() { return false; }
    virtual bool CanZoomYOut() { return false; }
    virtual bool CanScrollLeft() { return false; }
    virtual bool CanScrollRight() { return false; }
    virtual bool CanShiftYUp() { return false; }
    virtual bool CanShiftYDown() { return false; }
    virtual bool CanSecondZoomIn() { return false; }
    virtual bool CanSecondZoomOut() { return false; }
    virtual bool CanSecondScrollLeft() { return false; }
    virtual bool CanSecondScrollRight() { return false; }
    virtual bool KindFlagA() const { return false; }
    virtual bool KindFlagB() const { return false; }
    virtual void KindNotify() {}
    virtual const double* GetCurveValues();
    virtual int GetLastIndex();
    virtual int GetFirstIndex();
    virtual SignalWindowDynamic* GetSignalWindow() { return nullptr; }
    virtual int GetPropertyExtra1() const { return 0; }
    virtual int GetPropertyExtra2() const { return 0; }
    virtual bool GetPropertyFlag() const { return false; }
    virtual std::int32_t* GetCursorAddress();
    virtual int GetDataStart();
    virtual int GetDataEnd();
    virtual const CString& GetXUnitText() const { return xUnitText_; }
    virtual SignalWindowDynamic* GetMainSignalWindow() { return GetSignalWindow(); }
    virtual void KeepCursorVisible();
    virtual std::int32_t* GetSecondCursorAddress() { return nullptr; }
    virtual int GetSecondCursorMin() const { return 0; }
    virtual int GetSecondCursorMax() const { return 0; }
    virtual const wchar_t* GetSecondCursorText() const { return nullptr; }
    virtual SignalWindowDynamic* GetSecondSignalWindow() { return nullptr; }
    virtual void ClampSecondCursor() {}
    virtual k2210::ViewBuffer* GetZoomBand() { return nullptr; }
    virtual double GetZoomBandValue() const { return 0.0; }
    virtual void CursorLeft(int level);
    virtual void CursorRight(int level);
    virtual void BandNarrow(int /*level*/) {}
    virtual void BandWiden(int /*level*/) {}
    virtual void ZoomXOut();
    virtual void ZoomXIn();
    virtual void ZoomYIn() {}
    virtual void ZoomYOut() {}
    virtual void ScrollLeft(int level);
    virtual void ScrollRight(int level);
    virtual void ShiftYUp(int /*level*/) {}
    virtual void ShiftYDown(int /*level*/) {}
    virtual void SecondZoomIn() {}
    virtual void SecondZoomOut() {}
    virtual void SecondScrollLeft() {}
    virtual void SecondScrollRight() {}
    virtual void RefreshAxes() {}
    virtual void Band2EdgeDown(int level, int which);
    virtual void Band2EdgeUp(int level, int which);
    virtual void BandEdgeDown(int level, int which);
    virtual void BandEdgeUp(int level, int which);
    virtual bool HasBandEdges() const { return false; }
    virtual void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) = 0;
    virtual void UpdateKindState() {}
    virtual void UpdateTextsFromData();
    virtual void UpdateAfterData() {}
    virtual void DrawCurves() = 0;
    virtual bool HasData() const { return buffer_ != nullptr && buffer_->HasValue(); }
    virtual bool HasProgress() const;
    virtual void BeforeDrawEmpty() {}
    virtual void TrendRangeChanged(double, double, double, double) {}
    // The history changed: views built over a time range make it again (the host calls it).
    virtual void ResetTrendRange() {}
    virtual void KindReserved1() {}
    virtual const TrendSearch* GetTrendSearch() { return nullptr; }
    // The host dropped the graph's links: a kind forgets what it took over from them.
    virtual void LinksCleared() {}
    virtual int KindValue1() const { return 0; }
    virtual int KindValue2() const { return 0; }

    // --- public commands (navigation)
    void CmdCursorLeft(int level);
    void CmdCursorRight(int level);
    void CmdBandNarrow(int level);
    void CmdBandWiden(int level);
    void CmdScrollLeft(int level);
    void CmdScrollRight(int level);
    void CmdZoomXIn();
    void CmdZoomXOut();
    void CmdShiftYUp(int level);
    void CmdShiftYDown(int level);
    void CmdZoomYIn();
    void CmdZoomYOut();
    void CmdSecondZoomIn();
    void CmdSecondZoomOut();
    void CmdSecondScrollLeft(int level);
    void CmdSecondScrollRight(int level);
    void CmdBandEdgeDown(int level, int which);
    void CmdBandEdgeUp(int level, int which);
    void CmdBand2EdgeDown(int level, int which);
    void CmdBand2EdgeUp(int level, int which);

    void MoveCursorTo(int index);
    bool PickCursorAt(int x, int y);
    void SetVisibleRangeByValue(double from, double to);
    void AddLinkedGraph(CGraph* other);
    void ClearLinkedGraphs();
    int SyncLinkedGraphs();
    const std::vector<CGraph*>& LinkedGraphs() const { return linked_; }
    void EnsureBandWidth();
    int StepCount(int level);
    int StepCountFor(int level, SignalWindowDynamic* window, int span) const;
    void ClampView();
    void ResetStatistics(std::uint32_t a, std::uint32_t b);

    // --- trend time windows (100-ns units), against the host's times
    struct TrendTimes {
        std::int64_t reference = 0, earliest = 0, latest = 0;
    };
    bool FindNextTrendTime(std::uint64_t& time, int pixels);
    bool FindPreviousTrendTime(std::uint64_t& time, int pixels);
    // The program's live trend window starts again from nothing with a span
    // of `minutes` (0: the window spans the readings).
    static void SetTrendSpanMinutes(int minutes);
    TrendTimes& trend_times() { return trendTimes_; }
    void ClampTimeWindow(std::int64_t& from, std::int64_t& to, std::int64_t span) const;
    void ClampTimeWindowKeepSpan(std::int64_t& from, std::int64_t& to) const;
    bool EnsureReferenceInWindow(std::int64_t& from, std::int64_t& to) const;
    void TimeScrollLeft(std::int64_t& from, std::int64_t& to) const;
    void TimeScrollRight(std::int64_t& from, std::int64_t& to) const;
    void TimeZoomIn(std::int64_t& from, std::int64_t& to) const;
    void TimeZoomOut(std::int64_t& from, std::int64_t& to) const;

    // --- read-out builders (line 1, then line 2)
    void ReadoutXY(SignalWindowDynamic& w, double x, double y, const CString& xLabel, const CString& yLabel);
    void ReadoutFrequency(SignalWindowDynamic& w, double y, const CString& label);
    void ReadoutFrequency2(SignalWindowDynamic& w, double y, const CString& label);
    void ReadoutFrequencyCoherence(SignalWindowDynamic& w, SignalWindowDynamic& coherenceWindow, double y,
                                   double coherence, const CString& label);
    void ReadoutPhase(SignalWindowDynamic& w, double phase, const CString& label);
    void ReadoutTime(SignalWindowDynamic& w, double x, double y, const CString& label);
    void ReadoutTimeTotals(SignalWindowDynamic& w, double x, double y, double totalRms, double totalPeak,
                           const CString& label);
    // Line 2 of the trend, binary and gap kinds: each reads the buffer's
    // current reading (amplitude or A or ratio, phase or B, coherence, the
    // gaps' centre X and Y, the binary state) and sets the text colour. The
    // amplitude goes through the y axis of `w`, the phase through `phaseAxis`
    // when one is given.
    void ReadoutBinary();
    void ReadoutOrderTrend(SignalWindowDynamic& w, const CString& unit, const GraphAxis* phaseAxis = nullptr);
    void ReadoutGaps(const CString& unit);
    void ReadoutPhaseShift();
    void DrawCursorText(SignalWindow& w);
    static CString JoinWithBlank(const CString& a, const CString& b) { return a + L" " + b; }
    // The speed a read-out and the title use: the buffer's own, else its record's.
    double BufferSpeed() const;

    // --- drawing helpers
    bool ShouldDrawCurves();
    void DrawStatusInPlot();
    void DrawEmpty();
    // The part of `rect` (client coordinates) that no window above this graph covers from one
    // side over the rectangle's whole height; the whole rectangle when nothing is left of it.
    CRect UncoveredSpan(const CRect& rect) const;
    // The line of the empty text and the part of it that showed when it was drawn (empty: the
    // picture drawn last was not the empty one).
    CRect emptyLine_, emptyShown_;
    void DrawStatusLine(SignalWindow& w, int row = 0);
    void DrawStatusLine2(SignalWindow& w) { DrawStatusLine(w, 1); }
    void DrawStatusAt(int x, int y);
    // The degree unit of a phase: "°ᴬᴿ" when bit 0 of the reading's flag byte
    // says the phase counts against the rotation, else "°ᵂᴿ".
    CString PhaseUnitText() const;
    void AddValueRow(const CString& name, const CString& value, const CString& unit, std::uint32_t status);
    void DrawLeftRightTexts(SignalWindow& w, int y, const CString& left, const CString& right);
    // Eight lines from the cursor one revolution apart, when the display
    // settings show the speed's period lines.
    void DrawRevolutionMarks(SignalWindowDynamic& w);
    // Eight lines from the cursor at the bearing fault frequency the display
    // settings' period lines select (FTF: cage, BSF2: twice the rolling
    // element, BPFO: outer race, BPFI: inner race; the first set wins) of the
    // first channel's bearing.
    void DrawBearingMarks(SignalWindowDynamic& w, const k2210::BearingGeometry& geometry);
    // The same with the bearing the instrument keeps for the graph's first channel.
    void DrawBearingMarks(SignalWindowDynamic& w);
    // A vertical marker at the buffer's marker (the trigger position of a
    // time record) when it is set and lies in the visible range.
    void DrawMarkerLine(SignalWindowDynamic& w);
    // The x axis counts from the buffer's marker (0 when it is not set); a
    // marker that moved puts the cursor on it once, clamped into [lo, hi].
    void AlignToMarker(SignalWindowDynamic& w, std::int32_t& cursor, int lo, int hi);
    // Every list of the buffer's item map (key: channel) in its channel's
    // mark colour, the general colour past the third channel.
    void DrawChannelMarks(SignalWindowDynamic& w);
    // The buffer's labelled marks as labelled vertical lines at
    // (position - x origin) / resolution, each labelled by LabelledMarkText,
    // its value shown when its flag is set; a label that would run into the
    // one before it moves a level down. The labels drawn, in order.
    std::vector<CString> DrawLabelledMarks(SignalWindowDynamic& w);
    // The fixed label of a mark identifier, in the order of the period lines
    // (1 "SPEED", 2 "FTF", 3 "BSF2", 4 "BPFO", 5 "BPFI"); identifier 0, or
    // one the table lacks, gives the mark's own text.
    static CString LabelledMarkText(std::int32_t id, const std::wstring& own);
    // One value column of a marked-values table: a curve and its name.
    struct MarkedColumn {
        const double* values = nullptr;
        int count = 0;
        CString name;
    };
    // The values at the buffer's marked indexes, one row each under a header
    // row (x unit, curve names), at the top of the proportional window; the x
    // through its x axis, the values through the y axis of `w` (three
    // columns) or of the proportional window (two). Nothing for an empty list.
    void DrawMarkedValuesTable3(SignalWindowDynamic& w, SignalWindowDynamic& proportional, const MarkedColumn& d1,
                                const MarkedColumn& d2);
    void DrawMarkedValuesTable2(SignalWindowDynamic& proportional, const MarkedColumn& d);
    void ResizeView();
    void ResetChangeCounter();
    // Border curves: compare `values` (count points) and draw the borders.
    void DrawBorders(SignalWindowDynamic& w, const double* values, int count);
    bool ShowProperties();

    // --- state the host and tests read
    int GraphNumber() const { return number_; }
    bool IsShown() const { return shown_; }
    // Left out of the host's shown graphs for the current history time (UpdateForReferenceTime).
    bool IsExcludedAtTime() const { return emptyAtReference_; }
    bool IsActive() const { return active_; }
    const CString& TitleLeft() const { return titleLeft_; }
    const CString& TitleRight() const { return titleRight_; }
    const CString& StatusText() const { return statusText_; }
    COLORREF StatusColour() const { return statusColour_; }
    const CString& TimedMessage() const { return timedMessage_; }
    const CString& ReadoutText() const { return readout1_; }
    const CString& Readout2Text() const { return readout2_; }
    const CString& UnitText() const { return unitText_; }
    // Kinds that count a running time against the length give it with Accept.
    TitleCounterText& InfoText() { return infoText_; }
    const CRect& PlotRect() const { return plotRect_; }
    int TitleHeight() const { return titleHeight_; }
    bool BordersCrossed() const { return bordersCrossed_; }
    const std::vector<bool>& BorderInside() const { return borderInside_; }
    const Tools::Table& ValueTable() const { return valueTable_; }
    CDC& BackBuffer() { return m_memDC; }
    // The 26 key-bound commands.
    Ftion* Command(int i) { return i >= 0 && i < 26 ? &commands_[i] : nullptr; }

    // Display flags (hosts and kinds set them).
    bool hideWhenEmpty = false, showCursorText = true, showNumber = true, directMode = false, showInfoText = true,
         kindFlag1 = true, showFrame = true, frameInChannelColour = false, showTitle = true, kindFlag2 = true,
         kindFlag3 = true, showProgress = true, showSpeed = true;
    int heightClass = 1;
    int rightMargin = 0, topMargin = 0;
    int minZoomWindow = 8;
    CString noDataDetail;
    CString spareText;

protected:
    void OnSizeChanged(int cx, int cy) override;
    // An empty graph whose "No Data" line a window over it now covers otherwise than when it was
    // drawn draws it again, centred in what shows.
    void OnPaint() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void RedrawIfCoverChanged();
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnMouseMove(UINT flags, CPoint p) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    void OnTimer(UINT_PTR id) override;

    void DrawTitle();
    void DrawFrame();
    // Under the lock: the kind's state when marked, the picture, the mark cleared.
    void RedrawMarked();
    void RunListeners();
    // The status text holds only the border crossing found on the last curves.
    bool StatusIsBorderCrossing() const;
    k2210::ViewBuffer& ViewRec() { return buffer_->GetView(); }
    int DataType() const;
    void BuildCommands();
    void DrawMarkedValues(SignalWindowDynamic& yWindow, SignalWindowDynamic& proportional,
                          const std::vector<const MarkedColumn*>& columns);

    std::vector<Listener> listeners_;
    k2210::DataBuffer* buffer_ = nullptr;
    int number_ = 0;
    bool emptyAtReference_ = false, shown_ = false, active_ = false, selected_ = false, dataSeen_ = false;
    std::uint8_t hostByte_ = 0;
    bool noUnit_ = false;
    CRect plotRect_;
    int titleHeight_ = 0;
    std::vector<CGraph*> linked_;
    std::vector<std::uint8_t> channels_;
    std::vector<const ColourSet*> channelColours_;
    CRect titleRect_;
    SignalWindowDynamic mainWindow_;
    CString name_, progressText_, averagesText_, durationText_, numberText_, fixedLabel_;
    bool useFixedLabel_ = false;
    CString unitText_, xUnitText_;
    // The title's info text: " T:60s" from the measurement's length, or a
    // kind's running count against it (" T: 7s/60s"); Refresh starts it again.
    TitleCounterText infoText_;
    double infoSeconds_ = -1.0;
    CString readout1_, readout2_, speedText_, statusText_, timedMessage_;
    CString titleLeft_, titleRight_;
    COLORREF statusColour_ = 0;
    Tools::Table valueTable_;
    CFont* titleFont_ = nullptr;
    CFont* textFont_ = nullptr;
    COLORREF textColour_ = 0;
    std::unique_ptr<View> view_;
    CPoint press_;
    std::vector<bool> borderInside_;
    bool borderTestDone_ = false, bordersCrossed_ = false;
    std::unique_ptr<k2210::BorderCurves> borders_;
    std::unique_ptr<k2210::Signal> borderSignal_;
    // The resolution and point count the border curves were placed for.
    double borderStep_ = 0.0;
    int borderCount_ = 0;
    FtionVoid<CGraph> commands_[26];
    TrendTimes trendTimes_;
    // The marker AlignToMarker last put the cursor on; none at first.
    int alignedMarker_ = -1;

private:
    void KeyZoomXOut() { CmdZoomXOut(); }
    void KeyZoomXIn() { CmdZoomXIn(); }
    void KeyZoomYIn() { CmdZoomYIn(); }
    void KeyZoomYOut() { CmdZoomYOut(); }
    void KeyCursorLeft();
    void KeyCursorRight();
    void KeyScrollLeft();
    void KeyScrollRight();
    void KeyShiftYUp();
    void KeyShiftYDown();
    void KeyBandNarrow();
    void KeyBandWiden();
    template <int Which, int Op>
    void KeyBandEdge();
    void RedrawShownLocked();
    // op: 0 position down, 1 position up, 2 length down, 3 length up.
    bool BandEdgeAllowed(int which, int op);
    // Border curves placed for the view's resolution and `count` points;
    // true when they were (re)built, the current file kept, and not loaded yet.
    bool FitBordersToView(int count);
    void MoveBandEdge(int level, int which, int op);
};
