#include "gui/graphs/graph_wnd.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "core/records/cell_record.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/theme_basics.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_factory.h"
#include "gui/graphs/graph_trend.h"
#include "gui/graphs/graph_trend_wideband.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/record_preview_wnd.h"
#include "platform/format/date_format.h"
#include "platform/format/duration_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"
#include "project/recorder/record_file.h"
#include "project/workspace/analyzer_workspace.h"

namespace {

// The status-bar items of the host's two texts: the graph counter on the
// left of the first row, the history time on the right of the second (of
// the first in a one-row bar).
constexpr int kCounterItem = 0;
constexpr int kTimeItem = 1;

int item_row(const CMyStatusBar& bar, int item) { return std::min(item, std::max(bar.GetLastIndex(), 0)); }

// The empty history range: nothing lies between its first and last time.
constexpr std::int64_t kNoFirstTime = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kNoLastTime = 0;

int height_class(const CGraph& g) { return std::clamp(g.heightClass, 0, 4); }

}  // namespace

GraphHeights& graph_heights() {
    static GraphHeights heights;
    return heights;
}

GraphHeights compute_graph_heights(int clientBottom, int statusBottom, int a, int b, int c, int d,
                                   int minimumStatic, int minimumDynamic) {
    const int limit = std::max(clientBottom - statusBottom, 1) * 3 / 2;
    const int s = std::max(std::max(3 * a, b) + 2, minimumStatic);
    const int t = std::max(c + 5 * d, minimumDynamic);
    const int u = std::max(c + 4 * d, minimumDynamic);
    GraphHeights h;
    h.height[0] = std::min(a + 6 + s, limit);
    h.dynamic = t;
    h.height[1] = std::min(a + 6 + t, limit) - 1;
    h.height[2] = std::min(a + 6 + 2 * u, limit) - 1;
    h.height[3] = std::min(a + 3 * (u + 2), limit) - 1;
    h.height[4] = std::min(a + 3 * (h.height[0] + 2), limit);
    return h;
}

GraphHeights default_graph_heights(int areaHeight) {
    return compute_graph_heights(areaHeight, 0, theme::textHeight, theme::largeTextHeight, theme::textHeight,
                                 theme::smallTextHeight, 0, 0);
}

// ------------------------------------------------------------ construction

CGraphWnd::CGraphWnd(CWnd* parent, CMyStatusBar* statusBar, k2210::AnalyzerWorkspace* workspace, const RECT& rect)
    : workspace_(workspace), statusBar_(statusBar) {
    UpdateCountFormats();
    BindCallbacks();
    Create(CGraph::kGraphHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 1);
}

CGraphWnd::~CGraphWnd() {
    // The screen may have destroyed its status bar first; its texts are the screen's then.
    statusBar_ = nullptr;
    DestroyPreview();
    RemoveAllGraphs();
    DestroyWindow();
    update_arrow_buttons();
}

void CGraphWnd::BindCallbacks() {
    using V = FtionVoid<CGraphWnd>;
    using M = void (CGraphWnd::*)();
    const M members[40] = {
        &CGraphWnd::OnRepeated<&CGraph::CmdCursorLeft>,
        &CGraphWnd::OnRepeated<&CGraph::CmdCursorRight>,
        &CGraphWnd::OnSelectPrevious,
        &CGraphWnd::OnSelectNext,
        &CGraphWnd::OnPlain<&CGraph::CmdZoomXIn>,
        &CGraphWnd::OnPlain<&CGraph::CmdZoomXOut>,
        &CGraphWnd::OnPlain<&CGraph::CmdZoomYIn>,
        &CGraphWnd::OnPlain<&CGraph::CmdZoomYOut>,
        &CGraphWnd::OnRepeated<&CGraph::CmdScrollLeft>,
        &CGraphWnd::OnRepeated<&CGraph::CmdScrollRight>,
        &CGraphWnd::OnRepeated<&CGraph::CmdShiftYUp>,
        &CGraphWnd::OnRepeated<&CGraph::CmdShiftYDown>,
        &CGraphWnd::OnPreviewBack,
        &CGraphWnd::OnPreviewForward,
        &CGraphWnd::OnPreviewPreviousRecording,
        &CGraphWnd::OnPreviewNextRecording,
        &CGraphWnd::OnNothing,  // the preview does not zoom
        &CGraphWnd::OnNothing,
        &CGraphWnd::OnMoveUp,
        &CGraphWnd::OnMoveDown,
        &CGraphWnd::OnRepeated<&CGraph::CmdBandNarrow>,
        &CGraphWnd::OnRepeated<&CGraph::CmdBandWiden>,
        &CGraphWnd::OnTrendBack,
        &CGraphWnd::OnTrendForward,
        &CGraphWnd::OnPlain<&CGraph::CmdSecondZoomIn>,
        &CGraphWnd::OnPlain<&CGraph::CmdSecondZoomOut>,
        &CGraphWnd::OnRepeated<&CGraph::CmdSecondScrollLeft>,
        &CGraphWnd::OnRepeated<&CGraph::CmdSecondScrollRight>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBand2EdgeDown, 0>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBand2EdgeUp, 0>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBandEdgeDown, 0>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBandEdgeUp, 0>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBand2EdgeDown, 1>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBand2EdgeUp, 1>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBandEdgeDown, 1>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBandEdgeUp, 1>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBand2EdgeDown, 2>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBand2EdgeUp, 2>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBandEdgeDown, 2>,
        &CGraphWnd::OnBandEdge<&CGraph::CmdBandEdgeUp, 2>,
    };
    for (int i = 0; i < 40; ++i) callbacks_[static_cast<std::size_t>(i)] = std::make_unique<V>(this, members[i], true);
    callbacks_[40] = std::make_unique<FtionBool<CGraphWnd>>(this, &CGraphWnd::ShowActiveGraphProperties, false);
    callbacks_[41] = std::make_unique<FtionBool<CGraphWnd>>(this, &CGraphWnd::ToggleSingleView, false);
}

template <void (CGraph::*Command)(int)>
void CGraphWnd::OnRepeated() {
    if (CGraph* g = GetActiveGraph()) (g->*Command)(key_repeat_count());
}

template <void (CGraph::*Command)()>
void CGraphWnd::OnPlain() {
    if (CGraph* g = GetActiveGraph()) (g->*Command)();
}

template <void (CGraph::*Command)(int, int), int Edge>
void CGraphWnd::OnBandEdge() {
    if (CGraph* g = GetActiveGraph()) (g->*Command)(key_repeat_count(), Edge);
}

void CGraphWnd::OnPreviewBack() {
    if (preview_) preview_->ScrollBack(key_repeat_count());
}

void CGraphWnd::OnPreviewForward() {
    if (preview_) preview_->ScrollForward(key_repeat_count());
}

void CGraphWnd::OnPreviewPreviousRecording() {
    if (preview_) preview_->PreviousChannel();
}

void CGraphWnd::OnPreviewNextRecording() {
    if (preview_) preview_->NextChannel();
}

void CGraphWnd::OnTrendBack() { TrendStepBack(key_repeat_count()); }
void CGraphWnd::OnTrendForward() { TrendStepForward(key_repeat_count()); }

// ------------------------------------------------------------------ window

LRESULT CGraphWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kMsgSelectGraph:
            SelectGraph(static_cast<int>(lp));
            return 0;
        case kMsgToggleSingleView:
            ToggleSingleView();
            return 0;
        case kMsgHistoryTimePicked: {
            HistoryTime& t = history_time();
            if (t.picked != t.cursor) {
                t.cursor = t.picked;
                UpdateGraphsForTime(false);
            }
            return 0;
        }
        default:
            return CWnd::WindowProc(msg, wp, lp);
    }
}

void CGraphWnd::OnPaint() {
    CPaintDC dc(this);
    if (shownGraphs_.empty()) {
        CRect r(0, 0, clientWidth_, clientHeight_);
        dc.FillRect(&r, theme_basics::window_brush());
        // Not while a panel stands over the screen (it disables the screen): the hint would show
        // cut at the panel's edge.
        CWnd* screen = GetParent();
        if (!emptyHint_.IsEmpty() && (screen == nullptr || screen->IsWindowEnabled())) {
            CFont* old = dc.SelectObject(&theme::fontLarge);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(graph_colors().textSelected);
            dc.DrawText(emptyHint_, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            dc.SelectObject(old);
        }
        return;
    }
    // Only what neither the preview nor a placed graph covers: a paint of
    // the host after its children must not wipe them.
    const int top = preview_ ? rec_preview_height() : 0;
    int bottom = clientHeight_;
    for (CGraph* g : shownGraphs_) {
        if (!g->IsShown()) continue;
        CRect w;
        g->GetWindowRect(&w);
        ScreenToClient(&w);
        bottom = std::min(bottom, static_cast<int>(w.top));
    }
    if (bottom > top) {
        CRect r(0, top, clientWidth_, bottom);
        dc.FillRect(&r, &graph_colors().backgroundBrush);
    }
}

void CGraphWnd::SetEmptyHint(const CString& hint) {
    if (hint == emptyHint_) return;
    emptyHint_ = hint;
    if (GetSafeHwnd() && shownGraphs_.empty()) Invalidate();
}

void CGraphWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    clientWidth_ = cx;
    clientHeight_ = cy;
    if (cx > 0 && cy > 0) {
        RecreatePreview();
        ArrangeGraphs();
    }
}

bool CGraphWnd::Highlight() const { return focused_ && KeyMode() != GraphKeyModeMachine::kPreviewMode; }

// ----------------------------------------------------------------- content

std::unique_ptr<CGraphWnd> CGraphWnd::ForWorkspace(CWnd* parent, const RECT& rect, CMyStatusBar* statusBar,
                                                   k2210::AnalyzerWorkspace& workspace, std::uint32_t activeCellId) {
    auto host = std::make_unique<CGraphWnd>(parent, statusBar, &workspace, rect);
    host->ShowActual(activeCellId, false);
    return host;
}

std::unique_ptr<CGraphWnd> CGraphWnd::ForBuffers(CWnd* parent, const RECT& rect, CMyStatusBar* statusBar,
                                                 const std::vector<k2210::DataBuffer*>& buffers) {
    auto host = std::make_unique<CGraphWnd>(parent, statusBar, nullptr, rect);
    host->ShowBuffers(buffers, 0);
    return host;
}

void CGraphWnd::ShowBuffers(const std::vector<k2210::DataBuffer*>& buffers, int activeIndex) {
    RemoveAllGraphs();
    for (std::size_t i = 0; i < buffers.size(); ++i) AddGraph(static_cast<int>(i) == activeIndex, buffers[i], false, 0);
    RecreatePreview();
    RebuildShownList();
}

CGraph* CGraphWnd::AddGraph(bool makeActive, k2210::DataBuffer* buffer, bool withViews, std::uint32_t afterCellId) {
    if (buffer == nullptr) return nullptr;
    const k2210::DataCellTypeParam& definition = buffer->GetDefinition();
    std::unique_ptr<CGraph> graph = CreateGraph(definition.type, definition.base_type, withViews);
    if (!graph) return nullptr;
    // A run-up shows one-value measurements as trends when asked to.
    if (auto* trend = dynamic_cast<CGraphStatic*>(graph.get()); trend != nullptr && IsRunupContext())
        trend->SetTrendCapable(true);
    graph->AttachBuffer(this, buffer);
    if (makeActive) {
        cachedActive_ = PeekActiveGraph();
        if (cachedActive_ != nullptr) cachedActive_->SetActiveSelected(false, Highlight());
    }
    graph->SetActiveSelected(makeActive, Highlight());
    CGraph* added = graph.get();
    auto at = ownedGraphs_.end();
    if (afterCellId != 0)
        for (auto it = ownedGraphs_.begin(); it != ownedGraphs_.end(); ++it)
            if ((*it)->GetBuffer() != nullptr && (*it)->GetBuffer()->GetCellNumber() == afterCellId) at = it + 1;
    ownedGraphs_.insert(at, std::move(graph));
    return added;
}

CGraph* CGraphWnd::AddGraphForBuffer(k2210::DataBuffer* buffer) {
    CGraph* g = AddGraph(true, buffer, false, 0);
    RecreatePreview();
    RebuildShownList();
    // The new graph takes the keys from the preview.
    if (KeyMode() == GraphKeyModeMachine::kPreviewMode) keyModes_.SelectNextAvailableMode();
    return g;
}

CGraph* CGraphWnd::AddMeasurement(k2210::MeasRecord& definition, const std::wstring& name,
                                  const k2210::GraphProperties* options) {
    if (workspace_ == nullptr) return nullptr;
    const std::uint32_t after = GetActiveCtrlId();
    k2210::DataBuffer* buffer = workspace_->AddCell(definition, after, name, options);
    CGraph* g = nullptr;
    std::uint32_t keep = after;
    if (buffer != nullptr) {
        g = AddGraph(true, buffer, false, after);
        keep = buffer->GetCellNumber();
    }
    SyncWithActualSet(keep);
    if (KeyMode() == GraphKeyModeMachine::kPreviewMode) keyModes_.SelectNextAvailableMode();
    // The set may have been shown again, with new graphs.
    return g != nullptr && OwnedIndexOfCell(keep) >= 0 ? ownedGraphs_[static_cast<std::size_t>(OwnedIndexOfCell(keep))].get()
                                                      : nullptr;
}

int CGraphWnd::OwnedIndexOfCell(std::uint32_t cellId) const {
    for (std::size_t i = 0; i < ownedGraphs_.size(); ++i)
        if (ownedGraphs_[i]->GetBuffer() != nullptr && ownedGraphs_[i]->GetBuffer()->GetCellNumber() == cellId)
            return static_cast<int>(i);
    return -1;
}

void CGraphWnd::RemoveActiveGraph() {
    CGraph* active = PeekActiveGraph();
    if (active == nullptr) return;
    const std::uint32_t id = active->GetBuffer() != nullptr ? active->GetBuffer()->GetCellNumber() : 0;
    std::uint32_t keep = 0;
    const int n = static_cast<int>(shownGraphs_.size());
    const int neighbour = activeIndex_ + 1 < n ? activeIndex_ + 1 : activeIndex_ - 1;
    if (neighbour >= 0 && neighbour < n) {
        CGraph* other = shownGraphs_[static_cast<std::size_t>(neighbour)];
        other->SetActiveSelected(true, Highlight());
        if (other->GetBuffer() != nullptr) keep = other->GetBuffer()->GetCellNumber();
    }
    shownGraphs_.clear();
    cachedActive_ = nullptr;
    for (auto it = ownedGraphs_.begin(); it != ownedGraphs_.end(); ++it)
        if (it->get() == active) {
            ownedGraphs_.erase(it);
            break;
        }
    // The graph is gone before its buffer is.
    if (workspace_ != nullptr) workspace_->RemoveCell(id);
    SyncWithActualSet(keep);
    if (KeyMode() == GraphKeyModeMachine::kPreviewMode) keyModes_.SelectNextAvailableMode();
}

void CGraphWnd::ReplaceGraphs(const k2210::MeasRecord& definition, std::uint32_t cellId, bool keepName) {
    if (workspace_ == nullptr) return;
    for (int at = OwnedIndexOfCell(cellId); at >= 0; at = OwnedIndexOfCell(cellId)) {
        shownGraphs_.clear();
        cachedActive_ = nullptr;
        const auto place = ownedGraphs_.begin() + at;
        // The graph goes first: the workspace may delete its buffer.
        place->reset();
        k2210::DataBuffer* buffer = workspace_->ChangeCellDefinition(definition, cellId, !keepName);
        std::unique_ptr<CGraph> graph;
        if (buffer != nullptr) {
            const k2210::DataCellTypeParam& d = buffer->GetDefinition();
            graph = CreateGraph(d.type, d.base_type, false);
        }
        std::uint32_t keep = cellId;
        if (graph) {
            graph->AttachBuffer(this, buffer);
            graph->SetActiveSelected(true, Highlight());
            keep = buffer->GetCellNumber();
            *place = std::move(graph);
        } else {
            ownedGraphs_.erase(place);
        }
        SyncWithActualSet(keep);
        // The same buffer kept its cell id: its graph is made once.
        if (keep == cellId) break;
    }
}

void CGraphWnd::RemoveAllGraphs() {
    shownGraphs_.clear();
    cachedActive_ = nullptr;
    ownedGraphs_.clear();
    activeIndex_ = 0;
    firstLaidOut_ = lastLaidOut_ = -1;
    singleView_ = 0;
    if (statusBar_ != nullptr) {
        statusBar_->SetItemText(CString(), item_row(*statusBar_, kCounterItem), CMyStatusBar::kLeft);
        statusBar_->SetItemText(CString(), item_row(*statusBar_, kTimeItem), CMyStatusBar::kRight);
    }
    show_arrow_hints(false);
}

void CGraphWnd::ShowActual(std::uint32_t activeCellId, bool singleView) {
    RemoveAllGraphs();
    history_time().mode = 0;
    singleView_ = singleView ? 1 : 0;
    if (workspace_ != nullptr)
        if (k2210::AnalyzerSet::Cells* cells = workspace_->GetSetCells())
            for (k2210::DataBuffer* b : *cells) AddGraph(b->GetCellNumber() == activeCellId, b, false, 0);
    RecreatePreview();
    RebuildShownList();
    if (statusBar_ != nullptr) statusBar_->SetItemText(CString(), item_row(*statusBar_, kTimeItem), CMyStatusBar::kRight);
}

void CGraphWnd::ReloadActual() { ShowActual(GetActiveCtrlId(), singleView_ != 0); }

void CGraphWnd::TakeHistoryRange() {
    HistoryTime& t = history_time();
    std::uint64_t first = std::numeric_limits<std::uint64_t>::max(), last = 0;
    if (workspace_ != nullptr) workspace_->GetHistoryTimes(first, last);
    if (first > last || last > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        t.start = kNoFirstTime;
        t.end = kNoLastTime;
    } else {
        t.start = static_cast<std::int64_t>(first);
        t.end = static_cast<std::int64_t>(last);
    }
    t.defaultStart = t.start;
    t.defaultEnd = t.end;
}

void CGraphWnd::ShowHistory(std::uint32_t activeCellId, bool singleView) {
    if (workspace_ == nullptr) return;
    RemoveAllGraphs();
    HistoryTime& t = history_time();
    t.mode = 1;
    singleView_ = singleView ? 1 : 0;
    DestroyPreview();  // no preview over stored readings
    TakeHistoryRange();
    t.cursor = t.end;
    if (k2210::AnalyzerSet::Cells* cells = workspace_->GetHistoryCells())
        for (k2210::DataBuffer* b : *cells) AddGraph(b->GetCellNumber() == activeCellId, b, true, 0);
    UpdateGraphsForTime(true);
    if (KeyMode() != 4 &&
        (keyModes_.AllModesOffered() || (PeekActiveGraph() != nullptr && (t.cursor > t.start || t.cursor < t.end)))) {
        keyModes_.SetKeyMode(4);
        keyModes_.UpdateKeys();
    }
}

void CGraphWnd::ReloadHistory() { ShowHistory(GetActiveCtrlId(), singleView_ != 0); }

void CGraphWnd::SyncWithActualSet(std::uint32_t activeCellId) {
    shownGraphs_.clear();
    k2210::AnalyzerSet::Cells* cells = workspace_ != nullptr ? workspace_->GetSetCells() : nullptr;
    if (cells == nullptr) {
        RebuildShownList();
        return;
    }
    bool same = cells->size() == ownedGraphs_.size();
    for (std::size_t i = 0; same && i < cells->size(); ++i) same = (*cells)[i] == ownedGraphs_[i]->GetBuffer();
    if (same) {
        // The graph of `activeCellId` is the one to keep active.
        for (const auto& g : ownedGraphs_) {
            const bool active = g->GetBuffer() != nullptr && g->GetBuffer()->GetCellNumber() == activeCellId;
            if (activeCellId != 0 && g->IsActive() != active) g->SetActiveSelected(active, Highlight());
        }
        RebuildShownList();
    } else {
        ShowActual(activeCellId, singleView_ != 0);
    }
}

void CGraphWnd::RebuildShownList() {
    shownGraphs_.clear();
    const bool hl = Highlight();
    for (const auto& owned : ownedGraphs_) {
        CGraph* g = owned.get();
        if (g->IsExcludedAtTime()) {
            g->HideGraph(0);
            if (g->IsActive()) {
                g->SetActiveSelected(false, hl);
                activeIndex_ = static_cast<int>(shownGraphs_.size()) - 1;
            }
            continue;
        }
        if (g->IsActive()) activeIndex_ = static_cast<int>(shownGraphs_.size());
        shownGraphs_.push_back(g);
    }
    const int n = static_cast<int>(shownGraphs_.size());
    activeIndex_ = std::clamp(activeIndex_, 0, std::max(n - 1, 0));
    for (CGraph* g : shownGraphs_) {
        g->ClearLinkedGraphs();
        for (CGraph* other : shownGraphs_)
            if (other != g) g->AddLinkedGraph(other);
    }
    ArrangeGraphs();
}

void CGraphWnd::ClearLastData() {
    if (workspace_ == nullptr || history_time().mode != 1) return;
    HistoryTime& t = history_time();
    const std::int64_t last = t.end;
    if (t.start > t.end) return;  // no reading to clear
    if (t.cursor == last) {
        if (t.cursor > t.start) {
            t.cursor = static_cast<std::int64_t>(workspace_->PreviousRecordTime(static_cast<std::uint64_t>(last)));
        } else {
            t.start = kNoFirstTime;
            t.end = t.cursor = kNoLastTime;
        }
    }
    const std::wstring tree = workspace_->GetTreePath();
    for (const auto& g : ownedGraphs_) {
        k2210::DataBuffer* b = g->GetBuffer();
        if (b == nullptr) continue;
        std::lock_guard lock(b->GetLock());
        // A history of its own (a trend folder) keeps the reading's files in its own folder.
        const std::wstring folder =
            b->GetProject() != nullptr && !b->GetProject()->GetFolder().empty() ? b->GetProject()->GetFolder() : tree;
        b->DeleteLastRecord(static_cast<std::uint64_t>(last), folder);
    }
    TakeHistoryRange();
    if (t.start > t.end) t.cursor = kNoLastTime;
    for (const auto& g : ownedGraphs_) g->ResetTrendRange();
    UpdateGraphsForTime(true);
}

void CGraphWnd::RestartTrendStatistics() {
    CGraph::SetTrendSpanMinutes(settings_records().runup.onlineTrendMinutes);
    for (CGraph* g : shownGraphs_) g->ResetStatistics(10000, 25000);
}

// ------------------------------------------------------ selection, queries

bool CGraphWnd::SelectGraph(int index) {
    if (shownGraphs_.empty()) return false;
    const int n = static_cast<int>(shownGraphs_.size());
    index = std::clamp(index, 0, n - 1);
    const bool hl = Highlight();
    if (CGraph* previous = PeekActiveGraph()) previous->SetActiveSelected(false, hl);
    activeIndex_ = index;
    shownGraphs_[static_cast<std::size_t>(index)]->SetActiveSelected(true, hl);
    if (index < firstLaidOut_ || index > lastLaidOut_ || singleView_ != 0) {
        ArrangeGraphs();
    } else {
        keyModes_.UpdateMode();
        UpdateCountStatus();
    }
    UpdateTimeStatus();
    return true;
}

bool CGraphWnd::SelectGraphById(std::uint32_t controlId) {
    for (std::size_t i = 0; i < shownGraphs_.size(); ++i)
        if (static_cast<std::uint32_t>(shownGraphs_[i]->GetDlgCtrlID()) == controlId)
            return SelectGraph(static_cast<int>(i));
    return false;
}

void CGraphWnd::MoveActiveGraphTo(int index) {
    CGraph* active = PeekActiveGraph();
    const int n = static_cast<int>(shownGraphs_.size());
    if (active == nullptr || index < 0 || index >= n) return;
    CGraph* other = shownGraphs_[static_cast<std::size_t>(index)];
    const std::uint32_t a = static_cast<std::uint32_t>(active->GetDlgCtrlID());
    const std::uint32_t b = static_cast<std::uint32_t>(other->GetDlgCtrlID());
    // By the graphs themselves: a screen's own buffers may share a cell id.
    const auto owned = [this](const CGraph* g) {
        for (std::size_t i = 0; i < ownedGraphs_.size(); ++i)
            if (ownedGraphs_[i].get() == g) return static_cast<int>(i);
        return -1;
    };
    const int ia = owned(active), ib = owned(other);
    if (ia < 0 || ib < 0) return;
    if (workspace_ != nullptr) workspace_->MoveCell(a, b);
    std::swap(ownedGraphs_[static_cast<std::size_t>(ia)], ownedGraphs_[static_cast<std::size_t>(ib)]);
    std::swap(shownGraphs_[static_cast<std::size_t>(activeIndex_)], shownGraphs_[static_cast<std::size_t>(index)]);
    activeIndex_ = index;
    ArrangeGraphs();
}

CGraph* CGraphWnd::PeekActiveGraph() const {
    if (activeIndex_ < 0 || activeIndex_ >= static_cast<int>(shownGraphs_.size())) return nullptr;
    CGraph* g = shownGraphs_[static_cast<std::size_t>(activeIndex_)];
    return g->IsActive() ? g : nullptr;
}

CGraph* CGraphWnd::GetActiveGraph() {
    cachedActive_ = PeekActiveGraph();
    return cachedActive_;
}

int CGraphWnd::GetActiveIndex() const { return PeekActiveGraph() != nullptr ? activeIndex_ : -1; }

std::uint32_t CGraphWnd::GetActiveCtrlId() const {
    const CGraph* g = PeekActiveGraph();
    return g != nullptr ? static_cast<std::uint32_t>(g->GetDlgCtrlID()) : 0;
}

k2210::DataBuffer* CGraphWnd::GetActiveBuffer() const {
    const CGraph* g = PeekActiveGraph();
    return g != nullptr ? g->GetBuffer() : nullptr;
}

k2210::DataBuffer* CGraphWnd::GetActiveBufferCached() const {
    return cachedActive_ != nullptr && cachedActive_ == PeekActiveGraph() ? cachedActive_->GetBuffer() : GetActiveBuffer();
}

k2210::MeasRecord* CGraphWnd::GetActiveSettings() const {
    k2210::DataBuffer* b = GetActiveBuffer();
    return b != nullptr ? &b->GetMeasRecord() : nullptr;
}

const k2210::DataCellTypeParam* CGraphWnd::GetActiveDefinition() const {
    const k2210::DataBuffer* b = GetActiveBuffer();
    return b != nullptr ? &b->GetDefinition() : nullptr;
}

void CGraphWnd::CollectSavingGraphs(std::vector<CGraph*>& out) const {
    for (const auto& g : ownedGraphs_)
        if (g->GetBuffer() != nullptr && g->GetBuffer()->GetMeasRecord().valid != 0) out.push_back(g.get());
}

bool CGraphWnd::IsRunupContext() const { return workspace_ != nullptr && workspace_->IsRunupContext(); }

bool CGraphWnd::IsGraphActive() const {
    return PeekActiveGraph() != nullptr && !(preview_ && preview_->IsActive());
}

bool CGraphWnd::IsActiveWidebandTrend() const {
    if (preview_ && preview_->IsActive()) return false;
    return dynamic_cast<const CGraphStaticWideband*>(PeekActiveGraph()) != nullptr;
}

// ----------------------------------------------------------- keys and view

bool CGraphWnd::ToggleSingleView() {
    if (KeyMode() == GraphKeyModeMachine::kPreviewMode || shownGraphs_.size() < 2) return false;
    if (singleView_ != 0) {
        singleView_ = 0;
    } else {
        singleView_ = 1;
        // Selecting a graph means nothing in single view: zoom instead when the graph can.
        CGraph* g = PeekActiveGraph();
        if (KeyMode() == 1 && (keyModes_.AllModesOffered() || (g != nullptr && g->HasData() && g->CanWheelZoom())))
            keyModes_.SetKeyMode(2);
    }
    ArrangeGraphs();
    keyModes_.UpdateKeys();
    return false;
}

bool CGraphWnd::ShowActiveGraphProperties() {
    if (KeyMode() == GraphKeyModeMachine::kPreviewMode) return false;
    CGraph* g = GetActiveGraph();
    if (g == nullptr || !g->HasProperties()) return false;
    show_status_message(k2210::buttons_texts().GraphProperties);
    if (g->ShowProperties()) ArrangeGraphs();
    keyModes_.UpdateKeys();
    hide_status_message();
    return false;
}

void CGraphWnd::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    for (CGraph* g : shownGraphs_) {
        if (!g->IsActive()) continue;
        g->SetActiveSelected(true, Highlight());
        g->Refresh();
    }
    if (KeyMode() == GraphKeyModeMachine::kPreviewMode && preview_) preview_->SetActive(true, focused_);
}

void CGraphWnd::RefreshAll(bool resetNoDataTexts) {
    keyModes_.SetAllModesOffered(false);
    UpdateCountFormats();
    UpdateCountStatus();
    UpdateTimeStatus();
    for (CGraph* g : shownGraphs_) {
        if (resetNoDataTexts) g->noDataDetail.Empty();
        g->Refresh();
    }
    modeCheckPending_ = true;
    if (preview_) preview_->Rebuild();
}

void CGraphWnd::RelayoutWithPreview() {
    RecreatePreview();
    ArrangeGraphs();
}

void CGraphWnd::UpdateVisibleGraphs() {
    const int n = static_cast<int>(shownGraphs_.size());
    if (n == 0) return;
    int from = firstLaidOut_, to = lastLaidOut_;
    if (singleView_ != 0 || n == 1) from = to = activeIndex_;
    from = std::clamp(from, 0, n - 1);
    to = std::clamp(to, 0, n - 1);
    for (int i = from; i <= to; ++i) {
        CGraph* g = shownGraphs_[static_cast<std::size_t>(i)];
        k2210::DataBuffer* b = g->GetBuffer();
        if (b == nullptr) continue;
        // One buffer's lock at a time: the measuring threads take them too.
        std::lock_guard lock(b->GetLock());
        if (b->IsChanged()) {
            g->UpdateKindState();
            if (g->IsShown()) g->Redraw();
            b->ClearChanged();
        } else if (b->HasProgressValue() && g->InfoText().Accept(b->GetProgressValue()) && g->IsShown()) {
            // A long measurement counts its seconds: only the title is drawn again.
            g->RedrawTitle();
        }
    }
    if (modeCheckPending_) {
        CGraph* active = PeekActiveGraph();
        if (active != nullptr && active->HasData()) {
            modeCheckPending_ = false;
            keyModes_.SetAllModesOffered(false);
            keyModes_.UpdateMode();
        }
    }
    if (preview_) preview_->Refresh();
}

void CGraphWnd::ArrangeGraphs() {
    const int n = static_cast<int>(shownGraphs_.size());
    const int top0 = preview_ ? rec_preview_height() : 0;
    if (n == 0) {
        UpdateCountStatus();
        keyModes_.UpdateMode();
        return;
    }
    const bool hl = Highlight();
    if (singleView_ != 0 || n == 1) {
        for (int i = 0; i < n; ++i) {
            CGraph* g = shownGraphs_[static_cast<std::size_t>(i)];
            if (i == activeIndex_) {
                g->SetGraphNumber(i, CRect(0, top0, clientWidth_, clientHeight_));
                g->SetActiveSelected(true, hl);
            } else {
                g->HideGraph(i);
                g->SetActiveSelected(false, hl);
            }
        }
        UpdateCountStatus();
    } else {
        LayoutStacked(n, top0);
    }
    keyModes_.UpdateMode();
    RefreshAll(false);
}

void CGraphWnd::LayoutStacked(int n, int top0) {
    UpdateCountStatus();
    const GraphHeights heights = graph_heights().IsSet() ? graph_heights() : default_graph_heights(clientHeight_);
    const int avail = clientHeight_ - top0;
    const auto h = [&](int j) { return heights.height[static_cast<std::size_t>(height_class(*shownGraphs_[static_cast<std::size_t>(j)]))]; };
    // Members of group A (class 0), B (classes 1 to 3) and C (class 4).
    int groups[3] = {0, 0, 0};
    const auto count = [&](int j) {
        const int c = height_class(*shownGraphs_[static_cast<std::size_t>(j)]);
        ++groups[c == 0 ? 0 : c == 4 ? 2 : 1];
    };
    const int previousFirst = firstLaidOut_ >= 0 && firstLaidOut_ < n ? firstLaidOut_ : 0;
    const int start = std::min(activeIndex_, previousFirst);
    int room = avail, first = start, last = start - 1;
    for (int j = start; j < n; ++j) {
        if (room < h(j)) break;
        room -= h(j);
        count(j);
        last = j;
    }
    if (activeIndex_ > last) {
        // The active graph did not fit: it becomes the last one shown.
        groups[0] = groups[1] = groups[2] = 0;
        room = avail;
        last = activeIndex_;
        first = activeIndex_ + 1;
        for (int j = activeIndex_; j >= 0; --j) {
            if (room < h(j)) break;
            room -= h(j);
            count(j);
            first = j;
        }
    }
    std::array<int, 5> grown = heights.height;
    int remainder = 0;
    if (groups[1] > 0) {
        for (int c = 1; c <= 3; ++c) grown[static_cast<std::size_t>(c)] += room / groups[1];
        remainder = room % groups[1];
    } else if (groups[0] > 0) {
        grown[0] += room / groups[0];
        remainder = room % groups[0];
    } else if (groups[2] > 0) {
        grown[4] += room / groups[2];
        remainder = room % groups[2];
    }
    const bool hl = Highlight();
    for (int j = 0; j < first && j < n; ++j) shownGraphs_[static_cast<std::size_t>(j)]->HideGraph(j);
    int y = top0;
    for (int j = first; j <= last; ++j) {
        CGraph* g = shownGraphs_[static_cast<std::size_t>(j)];
        int bottom = y + grown[static_cast<std::size_t>(height_class(*g))];
        if (remainder > 0) {
            ++bottom;
            --remainder;
        }
        if (j == last) bottom = clientHeight_;
        g->SetGraphNumber(j, CRect(0, y, clientWidth_, bottom));
        g->SetActiveSelected(j == activeIndex_, hl);
        y = bottom;
    }
    for (int j = std::max(last + 1, first); j < n; ++j) shownGraphs_[static_cast<std::size_t>(j)]->HideGraph(j);
    firstLaidOut_ = first;
    lastLaidOut_ = last;
}

void CGraphWnd::DestroyPreview() {
    if (!preview_) return;
    preview_->DestroyWindow();
    preview_.reset();
}

void CGraphWnd::RecreatePreview() {
    DestroyPreview();
    if (history_time().mode == 1 || GetSafeHwnd() == nullptr) return;
    BoardEntry* board = instrument().FindPreviewSource();
    auto* record = board != nullptr ? dynamic_cast<RecordFile*>(board->recordReader.get()) : nullptr;
    if (record == nullptr) return;
    auto preview = std::make_unique<LayerWndRecPreview>();
    if (!preview->Attach(record, this, CRect(0, 0, clientWidth_, rec_preview_height()), 0)) return;
    preview_ = std::move(preview);
    preview_->SetActive(KeyMode() == GraphKeyModeMachine::kPreviewMode, focused_);
}

// ------------------------------------------------------------ history time

bool CGraphWnd::KeyTarget::IsHistoryMode() const { return history_time().mode == 1; }
std::int64_t CGraphWnd::KeyTarget::HistoryCurrentTime() const { return history_time().cursor; }
std::int64_t CGraphWnd::KeyTarget::HistoryFirstTime() const { return history_time().start; }
std::int64_t CGraphWnd::KeyTarget::HistoryLastTime() const { return history_time().end; }

std::int64_t CGraphWnd::StepProbe(int n, bool forward) const {
    const HistoryTime& t = history_time();
    if (n < 16) return t.cursor;
    // A held key steps ever larger parts of the whole history.
    const std::int64_t d = n <= 24 ? 1600 : n <= 34 ? 800 : n <= 39 ? 400 : n <= 44 ? 200 : n <= 49 ? 100 : n <= 54 ? 50 : 25;
    const std::int64_t step = t.start <= t.end ? (t.end - t.start) / d : 0;
    return forward ? t.cursor + step : t.cursor - step;
}

void CGraphWnd::MoveHistoryTo(std::int64_t time) {
    HistoryTime& t = history_time();
    if (time == t.cursor) return;
    t.cursor = time;
    UpdateGraphsForTime(false);
}

void CGraphWnd::TrendStepForward(int n) {
    const HistoryTime& t = history_time();
    std::int64_t result = t.end;
    const std::int64_t probe = StepProbe(n, true);
    if (CGraph* g = GetActiveGraph()) {
        std::uint64_t time = static_cast<std::uint64_t>(std::max<std::int64_t>(probe, 0));
        if (g->FindNextTrendTime(time, n / 10 + 1)) {
            result = static_cast<std::int64_t>(time);
        } else if (k2210::DataBuffer* b = g->GetBuffer()) {
            std::lock_guard lock(b->GetLock());
            result = static_cast<std::int64_t>(b->NextRecordTime(time));
        }
    } else if (probe >= t.end) {
        result = t.end;
    } else if (probe < t.start) {
        result = t.start;
    } else if (workspace_ != nullptr) {
        result = static_cast<std::int64_t>(workspace_->NextRecordTime(static_cast<std::uint64_t>(probe)));
    }
    MoveHistoryTo(result);
}

void CGraphWnd::TrendStepBack(int n) {
    const HistoryTime& t = history_time();
    std::int64_t result = t.start;
    const std::int64_t probe = StepProbe(n, false);
    if (CGraph* g = GetActiveGraph()) {
        std::uint64_t time = static_cast<std::uint64_t>(std::max<std::int64_t>(probe, 0));
        if (g->FindPreviousTrendTime(time, n / 10 + 1)) {
            result = static_cast<std::int64_t>(time);
        } else if (k2210::DataBuffer* b = g->GetBuffer()) {
            std::lock_guard lock(b->GetLock());
            result = static_cast<std::int64_t>(b->PreviousRecordTime(time));
        }
    } else if (probe > t.end) {
        result = t.end;
    } else if (probe <= t.start) {
        result = t.start;
    } else if (workspace_ != nullptr) {
        result = static_cast<std::int64_t>(workspace_->PreviousRecordTime(static_cast<std::uint64_t>(probe)));
    }
    MoveHistoryTo(result);
}

void CGraphWnd::UpdateGraphsForTime(bool force) {
    bool changed = false;
    for (const auto& g : ownedGraphs_) changed |= g->UpdateForReferenceTime(true);
    if (changed || force) RebuildShownList();
    UpdateTimeStatus();
}

// ------------------------------------------------------------ status texts

void CGraphWnd::UpdateCountFormats() {
    counterFormat_ = k2210::analyzer_texts().Graph + L" %d / %d";
    counterFormatSingle_ = counterFormat_ + L" " + k2210::analyzer_texts().Maximalized;
}

void CGraphWnd::UpdateCountStatus() {
    if (statusBar_ == nullptr) return;
    CString text;
    if (KeyMode() == GraphKeyModeMachine::kPreviewMode)
        text = k2210::signal_source_texts().Record;
    else if (!shownGraphs_.empty())
        text.Format(singleView_ != 0 ? counterFormatSingle_ : counterFormat_, activeIndex_ + 1,
                    static_cast<int>(shownGraphs_.size()));
    else
        text = k2210::analyzer_texts().NoMeasurement;
    statusBar_->SetItemText(text, item_row(*statusBar_, kCounterItem), CMyStatusBar::kLeft);
}

void CGraphWnd::UpdateTimeStatus() {
    if (statusBar_ == nullptr || history_time().mode != 1) return;
    const HistoryTime& t = history_time();
    CString text;
    if (t.start <= t.end) {
        if (t.relativeTime)
            text = format_duration(t.cursor - t.start);
        else
            text = FormatFileTime(host::u64_to_filetime(static_cast<std::uint64_t>(t.cursor)));
        if (const k2210::DataBuffer* b = GetActiveBuffer()) {
            int index = -1, before = -1, after = -1;
            if (b->GetCurrentRecord(index, before, after)) {
                CString count;
                count.Format(L" (%d/%d)", index + 1, b->GetRecordCount());
                text += count;
            }
        }
    }
    statusBar_->SetItemText(text, item_row(*statusBar_, kTimeItem), CMyStatusBar::kRight);
}
