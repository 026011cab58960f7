// CGraphWnd, the window of a module screen that holds the screen's graphs:
// one graph per measurement buffer, made by the graph factory, stacked by
// their height classes or shown one at a time (single view). It keeps the
// active graph, routes the instrument keys to it through the key modes
// (`GraphKeyModeMachine`, whose target it is), shows the graph counter and
// the history time in the screen's status bar, follows the program-wide
// history time (`history_time()`) and owns the recording-preview layer
// above the graphs.
//
// Two sources of the analyser workspace: the actual set (live measuring,
// graphs without extra views) and the history (stored readings, graphs with
// views and one current time every graph follows). A screen without a
// workspace hands buffers in directly (`AddGraphForBuffer`).
//
// Locking: the host takes a buffer's lock only in the periodic update, one
// buffer at a time; the graph commands and refreshes take their own.
// User-interface thread only.
//
// Stacking uses the height classes (graph_heights(); a backward pass keeps the
// active graph shown). The 42 key-panel callbacks take the repeat count; the
// history's time steps by it, takes picked times, and clearing the last reading
// removes its files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "gui/framework/ftion.h"
#include "gui/graphs/graph_key_modes.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"

class CGraph;
class CMyStatusBar;
class LayerWndRecPreview;
namespace k2210 {
class AnalyzerWorkspace;
struct GraphProperties;
class MeasRecord;
}  // namespace k2210

// The standard height in pixels of each graph height class 0 to 4; a screen
// sets them when it is created, every host reads them at each layout.
struct GraphHeights {
    // By class: one static line, dynamic with one, two and three views, three static lines.
    std::array<int, 5> height{};
    // The plain dynamic height (views without the title line).
    int dynamic = 0;
    bool IsSet() const { return height[0] > 0; }
};
GraphHeights& graph_heights();
// The heights of a client height of `clientBottom - statusBottom` (none taller than one and a
// half of it) from four measured text heights: the title line (a), the large value digits (b),
// an axis label line (c) and the small text lines (d), with the two minimum-height settings.
GraphHeights compute_graph_heights(int clientBottom, int statusBottom, int a, int b, int c, int d,
                                   int minimumStatic, int minimumDynamic);
// Heights from the theme's text heights for a graph area `areaHeight` high, until a screen sets them.
GraphHeights default_graph_heights(int areaHeight);

class CGraphWnd : public CWnd {
public:
    // Window messages of the graphs to their host.
    static constexpr UINT kMsgSelectGraph = 0x8001;      // lParam: the graph's number
    static constexpr UINT kMsgToggleSingleView = 0x8003;
    // The key-panel callbacks (1-based, as the screens bind them).
    static constexpr int kCallbacks = 42;

    // Creates the window as a child of `parent` over `rect` (control id 1).
    // The status bar and the workspace are not owned and may be null.
    CGraphWnd(CWnd* parent, CMyStatusBar* statusBar, k2210::AnalyzerWorkspace* workspace, const RECT& rect);
    ~CGraphWnd() override;
    CGraphWnd(const CGraphWnd&) = delete;
    CGraphWnd& operator=(const CGraphWnd&) = delete;

    // --- what a screen makes in one call
    // A host over the workspace showing its actual set, `activeCellId` active.
    static std::unique_ptr<CGraphWnd> ForWorkspace(CWnd* parent, const RECT& rect, CMyStatusBar* statusBar,
                                                   k2210::AnalyzerWorkspace& workspace,
                                                   std::uint32_t activeCellId = 0);
    // A host over a screen's own buffers (not owned), the first one active.
    static std::unique_ptr<CGraphWnd> ForBuffers(CWnd* parent, const RECT& rect, CMyStatusBar* statusBar,
                                                 const std::vector<k2210::DataBuffer*>& buffers);

    // --- content
    // The screen's own buffers in their order, the one at `activeIndex` active.
    void ShowBuffers(const std::vector<k2210::DataBuffer*>& buffers, int activeIndex);
    // A graph for the buffer, inserted after the last graph whose buffer has
    // the cell id `afterCellId` (appended for 0 or none); not yet shown
    // (RebuildShownList shows it). Null when no graph kind shows the buffer.
    CGraph* AddGraph(bool makeActive, k2210::DataBuffer* buffer, bool withViews, std::uint32_t afterCellId);
    // A screen's own buffer (not from the workspace), made active and shown.
    CGraph* AddGraphForBuffer(k2210::DataBuffer* buffer);
    // A new measurement of the actual set after the active one; its graph active.
    CGraph* AddMeasurement(k2210::MeasRecord& definition, const std::wstring& name,
                           const k2210::GraphProperties* options);
    void RemoveActiveGraph();
    // The graph of the measurement `cellId` rebuilt for a changed definition;
    // keepName keeps the measurement's name, else it is named anew.
    void ReplaceGraphs(const k2210::MeasRecord& definition, std::uint32_t cellId, bool keepName);
    void RemoveAllGraphs();
    // What the window says while it shows no graph (the way to add a measurement); empty: nothing.
    void SetEmptyHint(const CString& hint);
    const CString& EmptyHint() const { return emptyHint_; }
    // The actual set's buffers (history mode off), the one of cell id
    // `activeCellId` active (0: none).
    void ShowActual(std::uint32_t activeCellId, bool singleView);
    void ReloadActual();
    // The history's buffers with views, the current time on the last reading.
    void ShowHistory(std::uint32_t activeCellId, bool singleView);
    void ReloadHistory();
    void SyncWithActualSet(std::uint32_t activeCellId);
    void RebuildShownList();
    // History only: the newest reading deleted from every buffer with its
    // files, the current time moved to the reading before (the range emptied
    // when it was the only one).
    void ClearLastData();
    void RestartTrendStatistics();

    // --- selection and queries
    bool SelectGraph(int index);
    bool SelectGraphById(std::uint32_t controlId);
    void MoveActiveGraphTo(int index);
    CGraph* GetActiveGraph();
    CGraph* PeekActiveGraph() const;
    int GetActiveIndex() const;
    std::uint32_t GetActiveCtrlId() const;
    k2210::DataBuffer* GetActiveBuffer() const;
    k2210::DataBuffer* GetActiveBufferCached() const;
    k2210::MeasRecord* GetActiveSettings() const;
    const k2210::DataCellTypeParam* GetActiveDefinition() const;
    void CollectSavingGraphs(std::vector<CGraph*>& out) const;
    bool IsRunupContext() const;
    bool IsGraphActive() const;
    bool IsActiveWidebandTrend() const;

    // --- keys and view
    bool ToggleSingleView();
    bool ShowActiveGraphProperties();
    void SetFocused(bool focused);
    void RefreshAll(bool resetNoDataTexts);
    void RelayoutWithPreview();
    // The screen's refresh timer: the laid-out graphs whose buffers changed redraw;
    // a long measurement's new running count redraws only its title.
    void UpdateVisibleGraphs();
    void ArrangeGraphs();
    void RecreatePreview();
    // The key modes (arrow keys, mode and option keys, the soft-button bar).
    GraphKeyModeMachine& KeyModes() { return keyModes_; }
    int KeyMode() const { return keyModes_.KeyMode(); }
    // The owning screen sets it right after RefreshAll when a measurement starts.
    void SetAllModesOffered(bool on) { keyModes_.SetAllModesOffered(on); }
    // Key-panel callback i (1 to 42); null outside.
    Ftion* Callback(int i) { return i >= 1 && i <= kCallbacks ? callbacks_[i - 1].get() : nullptr; }

    // --- history time
    void TrendStepForward(int n);
    void TrendStepBack(int n);
    void UpdateGraphsForTime(bool force);

    // --- status texts
    void UpdateCountFormats();
    void UpdateCountStatus();
    void UpdateTimeStatus();

    // --- state the screens and tests read
    const std::vector<CGraph*>& ShownGraphs() const { return shownGraphs_; }
    const std::vector<std::unique_ptr<CGraph>>& OwnedGraphs() const { return ownedGraphs_; }
    LayerWndRecPreview* GetPreview() const { return preview_.get(); }
    bool IsSingleView() const { return singleView_ != 0; }
    bool IsFocused() const { return focused_; }
    int FirstLaidOut() const { return firstLaidOut_; }
    int LastLaidOut() const { return lastLaidOut_; }
    const CString& CounterFormat() const { return counterFormat_; }
    const CString& CounterFormatSingle() const { return counterFormatSingle_; }
    k2210::AnalyzerWorkspace* Workspace() const { return workspace_; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR) override {}

private:
    // What the key modes see of the host.
    class KeyTarget : public GraphKeyModeTarget {
    public:
        explicit KeyTarget(CGraphWnd& host) : host_(host) {}
        int ShownGraphCount() const override { return static_cast<int>(host_.shownGraphs_.size()); }
        int ActiveGraphIndex() const override { return host_.activeIndex_; }
        CGraph* ActiveGraph() override { return host_.GetActiveGraph(); }
        bool IsActiveGraphValid() override { return host_.PeekActiveGraph() != nullptr; }
        bool IsFocused() const override { return host_.focused_; }
        void SelectGraph(int index) override { host_.SelectGraph(index); }
        void MoveActiveGraphTo(int index) override { host_.MoveActiveGraphTo(index); }
        LayerWndRecPreview* Preview() override { return host_.preview_.get(); }
        bool IsHistoryMode() const override;
        std::int64_t HistoryCurrentTime() const override;
        std::int64_t HistoryFirstTime() const override;
        std::int64_t HistoryLastTime() const override;
        void TrendStepBack(int n) override { host_.TrendStepBack(n); }
        void TrendStepForward(int n) override { host_.TrendStepForward(n); }
        void UpdateCountStatus() override { host_.UpdateCountStatus(); }

    private:
        CGraphWnd& host_;
    };

    bool Highlight() const;
    void BindCallbacks();
    void DestroyPreview();
    int OwnedIndexOfCell(std::uint32_t cellId) const;
    // The history's first and last reading time into the program-wide history time.
    void TakeHistoryRange();
    // Sets a time as the current history time and updates the graphs when it moved.
    void MoveHistoryTo(std::int64_t time);
    std::int64_t StepProbe(int n, bool forward) const;
    void LayoutStacked(int n, int top0);

    // --- the callbacks (the graph commands act on the cached active graph)
    template <void (CGraph::*Command)(int)>
    void OnRepeated();
    template <void (CGraph::*Command)()>
    void OnPlain();
    template <void (CGraph::*Command)(int, int), int Edge>
    void OnBandEdge();
    void OnSelectPrevious() { SelectGraph(activeIndex_ - 1); }
    void OnSelectNext() { SelectGraph(activeIndex_ + 1); }
    void OnPreviewBack();
    void OnPreviewForward();
    void OnPreviewPreviousRecording();
    void OnPreviewNextRecording();
    void OnNothing() {}
    void OnMoveUp() { MoveActiveGraphTo(activeIndex_ - 1); }
    void OnMoveDown() { MoveActiveGraphTo(activeIndex_ + 1); }
    void OnTrendBack();
    void OnTrendForward();

    k2210::AnalyzerWorkspace* workspace_ = nullptr;
    CMyStatusBar* statusBar_ = nullptr;
    std::vector<CGraph*> shownGraphs_;
    std::vector<std::unique_ptr<CGraph>> ownedGraphs_;
    std::unique_ptr<LayerWndRecPreview> preview_;
    bool modeCheckPending_ = false;
    CString emptyHint_;
    int clientWidth_ = 0, clientHeight_ = 0;
    int activeIndex_ = 0;
    int firstLaidOut_ = -1, lastLaidOut_ = -1;
    int singleView_ = 0;
    bool focused_ = true;
    CGraph* cachedActive_ = nullptr;
    CString counterFormat_, counterFormatSingle_;
    std::array<std::unique_ptr<Ftion>, kCallbacks> callbacks_;
    KeyTarget keyTarget_{*this};
    GraphKeyModeMachine keyModes_{keyTarget_};
};
