// The analyser screen's keys, menus and status line: the soft keys and the
// key panel in each view, the module menu (side panel 1) of the project
// list, the tree level, the trend list and the graph view, the measurement
// menu (side panel 3) of the graph view, the list notifications and the
// status line. The actions belong to the other topics' files.
#include <algorithm>
#include <filesystem>

#include "core/files/paths.h"
#include "core/records/cell_record.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/engine/speed_detection.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_key_modes.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/graph_wnd.h"
#include "host/file_io.h"
#include "measure/engine/meas_engine.h"
#include "modules/exports/uff_convertor.h"
#include "modules/exports/wav_convertor.h"
#include "modules/analyser_screen/screen_analyser_buffer_exports.h"
#include "modules/screens/screen_key_layouts.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/base/product_identity.h"
#include "platform/base/text_fragments.h"
#include "platform/format/date_format.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"
#include "project/base/project_base.h"
#include "services/datadisk/data_disk_exchange.h"

namespace {

// The module menu's identifiers (the side panel hands them back).
namespace menu_id {
constexpr std::int32_t kNew = 1, kCopy = 5, kRename = 6, kDelete = 7, kClearData = 8, kClearChecks = 9,
                       kNotices = 10, kExport = 11, kExportToAnalyzer = 14, kExportToRunup = 15,
                       kNewItem = 15, kNewBasic = 16, kNewAdvanced = 17, kInfo = 18, kEdit = 19,
                       kCopyItem = 20, kRenameItem = 21, kDeleteItems = 22, kClearItems = 23,
                       kItemNotices = 25, kSetsToRunup = 26, kViewTrend = 27, kViewActual = 28,
                       kSaveData = 29, kClearSet = 30, kClearLastData = 31, kPointNotices = 32,
                       kEnterSpeed = 33, kCancelSpeed = 34,
                       kDeleteTrends = 38, kExportTrends = 39, kExportToOnline = 48, kLock = 49, kUnlock = 50,
                       kSortAlphabetically = 54;
}  // namespace menu_id

// The measurement menu's identifiers.
namespace meas_id {
constexpr std::int32_t kNewAdvanced = 1, kNewBasic = 2, kCopy = 3, kEdit = 4, kDelete = 5, kInfo = 6,
                       kExportUff = 7, kExportWav = 8, kExportCsv = 9, kExportCsvAll = 10,
                       kExportToRecords = 14, kExportToDisk = 15, kLimits = 17;
}  // namespace meas_id

// The fixed number the Lock and Unlock dialogs show in their caption.
constexpr const wchar_t* kLockCode = L"357";

CString one_line(const CString& text) {
    CString line = text;
    line.Replace(L"\n", L" ");
    return line;
}

void add(MyListBox& menu, const CString& text, std::int32_t id, bool enabled = true) {
    menu.AddItem(one_line(text), static_cast<unsigned>(id), enabled);
}

bool has_lock(const std::wstring& dataDir, const std::wstring& name) {
    std::error_code ec;
    return std::filesystem::exists(host::native_path(k2210::join_path3(dataDir, name, L"lock")), ec);
}

// Data types whose buffers the UFF export takes.
bool uff_data(const k2210::DataBuffer* buffer) {
    return buffer != nullptr && buffer->HasValue() && is_uff_type(buffer->GetDefinition().EffectiveType());
}

bool time_record(const k2210::DataBuffer* buffer) {
    if (buffer == nullptr || !buffer->HasValue()) return false;
    const std::int32_t type = buffer->GetDefinition().EffectiveType();
    return type == k2210::DataTypeTime || type == k2210::DataTypeEtime;
}

}  // namespace

// ------------------------------------------------------------ states

bool ScreenModulAnalyser::InTrendView() const {
    return m_graphWnd && m_workspace.GetHistorySet() != nullptr;
}

bool ScreenModulAnalyser::IsProjectListSorted() const {
    std::vector<CString> sorted = m_projectRows;
    sort_cstrings(sorted);
    return sorted == m_projectRows;
}

bool ScreenModulAnalyser::IsContinuousPoint() {
    if (m_isRunup) return true;
    const k2210::CellRecord* point = m_workspace.GetActualPoint();
    return point != nullptr && point->payload.place.routeTrigMode == 1;
}

CString ScreenModulAnalyser::GetCaption() {
    if (m_workspace.GetTreeProject() == nullptr) return CString();
    return CString(m_workspace.GetTreeName().c_str());
}

bool ScreenModulAnalyser::CanClose() {
    return CloseProject(instrument_globals().exportQuestion, 1, false);
}

bool ScreenModulAnalyser::OnExitKey() {
    if (m_workspace.GetTreeProject() != nullptr) {
        ReturnToProjectList();
        return true;
    }
    return Screen::OnExitKey();
}

bool ScreenModulAnalyser::OnTabKey() {
    if (m_graphWnd) m_graphWnd->KeyModes().NextMode();
    return true;
}

bool ScreenModulAnalyser::OnF2Key() {
    if (m_graphWnd) m_graphWnd->ToggleSingleView();
    return true;
}

bool ScreenModulAnalyser::OnF10Key() {
    return m_graphWnd ? m_graphWnd->KeyModes().NextModeOption() : false;
}

bool ScreenModulAnalyser::OnBKey() {
    if (!m_graphWnd) return false;
    if (CGraph* graph = m_graphWnd->GetActiveGraph()) graph->NextBorderSet();
    return true;
}

void ScreenModulAnalyser::OnGlobalSettingsChanged() {
    if (m_graphWnd) m_graphWnd->RefreshAll(true);
}

void ScreenModulAnalyser::OnGraphPropertiesChanged() {
    if (m_graphWnd) m_graphWnd->RefreshAll(true);
}

void ScreenModulAnalyser::OnSignalSourceChanged() {
    if (!m_graphWnd) return;
    // A recording brings its preview strip over the graphs, another source takes it away.
    m_graphWnd->RelayoutWithPreview();
    m_graphWnd->RefreshAll(true);
}

// ------------------------------------------------------------ soft keys and key panel

void ScreenModulAnalyser::FillSoftButtons() {
    SoftButtonBar& bar = screen_bar();
    const auto& b = k2210::buttons_texts();
    const auto& m = k2210::menu_texts();
    if (IsMeasuring()) {
        if (FillKeysForMeasPopup()) return;
        // The OK key triggers a module that waits for the user.
        if (engine && engine->HasManualTrigger())
            bar.SetButton(12, nullptr, &b.Trigger, true);
        else
            bar.SetButtonText(12, nullptr, CString(), false);
        bar.SetButton(2, nullptr, &b.Stop, true);
        if (m_graphWnd) {
            m_graphWnd->KeyModes().UpdateKeys();
        } else {
            for (int i : {0, 1, 3, 4, 10, 11, 13, 14}) bar.SetButtonText(i, nullptr, CString(), false);
            bar.SetDefaultButtons(false, false, false, false);
        }
        for (int i = 5; i <= 9; ++i) bar.SetButtonState(i, false);
        return;
    }
    const bool project = m_workspace.GetTreeProject() != nullptr;
    // The key that opens the module menu: over a list it is named as the list names its menu
    // key ("Project", "Point", "Trend"...), as the key panel names it; only the key panel gives
    // a side panel a caption of its own.
    MySelectDlg* topList = secondListPanel ? secondListPanel.get() : listPanel.get();
    if (sideDialog && !panelCaption.IsEmpty()) {
        bar.SetButtonText(5, nullptr, panelCaption, true);
    } else if (topList) {
        bar.SetButtonText(5, nullptr, topList->options.key6Caption, true);
    } else if (sideDialog) {
        bar.SetButtonText(5, nullptr, panelCaption, true);
    } else if (m_graphWnd) {
        bar.SetButton(5, nullptr, &m.Set, true);
    } else {
        bar.SetButtonText(5, nullptr, CString(), false);
    }
    bar.SetButton(6, nullptr, &m.Sensors, true);
    bar.SetButton(7, nullptr, &m.Meas, m_graphWnd != nullptr && !listPanel);
    bar.SetButton(8, nullptr, &m.Global, true);
    bar.SetButton(9, nullptr, project ? &m.CloseProject : &m.MainScreen, true);
    // A panel's arrows move in the panel: the graph's hints ("Zoom X", "Cursor") beside them would
    // name what the keys no longer do. The graph's keys show them again once the panel closes.
    if (sideDialog || listPanel || secondListPanel) show_arrow_hints(false);
    if (sideDialog) {
        FillSoftButtonsForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillSoftButtonsForList();
        return;
    }
    if (m_graphWnd) {
        m_graphWnd->KeyModes().UpdateKeys();
        const bool trend = InTrendView();
        bar.SetButton(12, nullptr, &b.Start, !m_graphWnd->ShownGraphs().empty() && !trend);
        const CString* second = trend                        ? &b.ViewActual
                                : m_workspace.IsMultiLevel() ? &b.Back
                                                             : &m.CloseProject;
        bar.SetButton(2, nullptr, second, true);
        return;
    }
    for (int i = 0; i <= 4; ++i) bar.SetButtonText(i, nullptr, CString(), false);
    bar.SetDefaultButtons(false, false, false, false);
    for (int i = 10; i <= 14; ++i) bar.SetButtonState(i, false);
}

// The graph window's commands on the key panel's graph pages: the arrows' cursor steps and graph
// choice, "Zoom", "Control" and "Spectral Window" opening the zoom-and-move, the place, cursor
// band and trend, and the band pages, the pairs acting on the active graph. Every command ends with the keys
// rebuilt, since what the graph can do next changes with it.
class ScreenModulAnalyser::GraphKeys : public GraphKeySource {
public:
    explicit GraphKeys(ScreenModulAnalyser& s) : s_(s) {
        auto run = [this](Key key, std::function<bool()> act, std::function<bool()> can, bool repeatable = true) {
            commands_[key] = Ftion([this, act] { return Done(act()); }, repeatable);
            enabled_[key] = std::move(can);
        };
        auto graph = [this, run](Key key, std::function<void(CGraph&, int)> act, std::function<bool(CGraph&)> can) {
            run(
                key,
                [this, act] {
                    CGraph* g = Active();
                    if (g == nullptr) return false;
                    act(*g, Level());
                    return true;
                },
                [this, can] {
                    CGraph* g = Active();
                    return g != nullptr && can(*g);
                });
        };
        run(kViewPrevious, [this] { return Modes() && Modes()->CursorLeft(Level()); },
            [this] { return Modes() && Modes()->CanCursorLeft(); });
        run(kViewNext, [this] { return Modes() && Modes()->CursorRight(Level()); },
            [this] { return Modes() && Modes()->CanCursorRight(); });
        run(kPreviousGraph, [this] { return s_.m_graphWnd && s_.m_graphWnd->SelectGraph(s_.m_graphWnd->GetActiveIndex() - 1); },
            [this] { return s_.m_graphWnd && s_.m_graphWnd->GetActiveIndex() > 0; });
        run(kNextGraph, [this] { return s_.m_graphWnd && s_.m_graphWnd->SelectGraph(s_.m_graphWnd->GetActiveIndex() + 1); },
            [this] { return s_.m_graphWnd && s_.m_graphWnd->GetActiveIndex() + 1 < Shown(); });
        run(kB, [this] { return s_.OnBKey(); }, [this] { return Active() != nullptr; }, false);
        run(kMinMax, [this] { return s_.m_graphWnd && s_.m_graphWnd->ToggleSingleView(); }, [this] { return Shown() >= 2; },
            false);
        run(kGraphProperties, [this] { return s_.OnF3Key(); }, [this] { return Modes() && Modes()->CanShowProperties(); },
            false);
        graph(kZoomXDown, [](CGraph& g, int) { g.CmdZoomXOut(); }, [](CGraph& g) { return g.CanZoomXOut(); });
        graph(kZoomXUp, [](CGraph& g, int) { g.CmdZoomXIn(); }, [](CGraph& g) { return g.CanZoomXIn(); });
        graph(kZoomYDown, [](CGraph& g, int) { g.CmdZoomYOut(); }, [](CGraph& g) { return g.CanZoomYOut(); });
        graph(kZoomYUp, [](CGraph& g, int) { g.CmdZoomYIn(); }, [](CGraph& g) { return g.CanZoomYIn(); });
        graph(kMoveYDown, [](CGraph& g, int n) { g.CmdShiftYDown(n); }, [](CGraph& g) { return g.CanShiftYDown(); });
        graph(kMoveYUp, [](CGraph& g, int n) { g.CmdShiftYUp(n); }, [](CGraph& g) { return g.CanShiftYUp(); });
        graph(kMoveXDown, [](CGraph& g, int n) { g.CmdScrollLeft(n); }, [](CGraph& g) { return g.CanScrollLeft(); });
        graph(kMoveXUp, [](CGraph& g, int n) { g.CmdScrollRight(n); }, [](CGraph& g) { return g.CanScrollRight(); });
        // Delta X is the band of a sideband or delta cursor, as on the soft keys; the cursor itself
        // is on the fixed keys 12 and 13.
        graph(kDeltaXDown, [](CGraph& g, int n) { g.CmdBandNarrow(n); }, [](CGraph& g) { return g.CanBandNarrow(); });
        graph(kDeltaXUp, [](CGraph& g, int n) { g.CmdBandWiden(n); }, [](CGraph& g) { return g.CanBandWiden(); });
        graph(kZoomZDown, [](CGraph& g, int) { g.CmdSecondZoomOut(); }, [](CGraph& g) { return g.CanSecondZoomOut(); });
        graph(kZoomZUp, [](CGraph& g, int) { g.CmdSecondZoomIn(); }, [](CGraph& g) { return g.CanSecondZoomIn(); });
        // The active graph's place among the graphs, and the stored readings' time.
        run(kPositionDown, [this] { return Place(-1); }, [this] { return s_.m_graphWnd && s_.m_graphWnd->GetActiveIndex() > 0; });
        run(kPositionUp, [this] { return Place(1); },
            [this] { return s_.m_graphWnd && s_.m_graphWnd->GetActiveIndex() + 1 < Shown(); });
        run(kTrendDown, [this] { return Trend(-1); }, [this] { return CanTrend(-1); });
        run(kTrendUp, [this] { return Trend(1); }, [this] { return CanTrend(1); });
        // The bands of a spectrum: shifts move a band, lengths move its edge (channel 1, 2, both).
        for (int which = 0; which < 3; ++which) {
            const Key shiftDown = which == 0 ? kShift1Down : which == 1 ? kShift2Down : kShift12Down;
            const Key shiftUp = which == 0 ? kShift1Up : which == 1 ? kShift2Up : kShift12Up;
            graph(shiftDown, [which](CGraph& g, int n) { g.CmdBand2EdgeDown(n, which); },
                  [which](CGraph& g) { return Both(which, [&g](int w) { return g.CanBand2EdgeDown(w); }); });
            graph(shiftUp, [which](CGraph& g, int n) { g.CmdBand2EdgeUp(n, which); },
                  [which](CGraph& g) { return Both(which, [&g](int w) { return g.CanBand2EdgeUp(w); }); });
            if (which == 2) break;
            const Key lengthDown = which == 0 ? kLength1Down : kLength2Down;
            const Key lengthUp = which == 0 ? kLength1Up : kLength2Up;
            graph(lengthDown, [which](CGraph& g, int n) { g.CmdBandEdgeDown(n, which); },
                  [which](CGraph& g) { return g.CanBandEdgeDown(which); });
            graph(lengthUp, [which](CGraph& g, int n) { g.CmdBandEdgeUp(n, which); },
                  [which](CGraph& g) { return g.CanBandEdgeUp(which); });
        }
    }

    Ftion* GraphCommand(Key key) override {
        switch (key) {
            case kZoom: return &s_.ftSelectKeyPage[2];
            case kControl: return &s_.ftSelectKeyPage[3];
            case kSpectralWindow: return &s_.ftSelectKeyPage[4];
            default: return commands_[key].IsEmpty() ? nullptr : &commands_[key];
        }
    }
    bool GraphKeyEnabled(Key key) override {
        CGraph* g = Active();
        switch (key) {
            case kZoom: return g != nullptr && (g->CanZoomX() || g->CanZoomY() || g->CanScroll() || g->CanShiftY());
            // On when one of its page's pairs can act: Position, Delta X, Trend, Zoom Z.
            case kControl:
                return Shown() >= 2 || (g != nullptr && (g->CanChangeBand() || g->CanZoomSecond())) || CanTrend(-1) ||
                       CanTrend(1);
            case kSpectralWindow:
                return g != nullptr && (g->CanMoveBand2Edge(0) || g->CanMoveBand2Edge(1) || g->CanMoveBandEdge(0) ||
                                        g->CanMoveBandEdge(1));
            default: return enabled_[key] && enabled_[key]();
        }
    }

private:
    CGraph* Active() const { return s_.m_graphWnd ? s_.m_graphWnd->GetActiveGraph() : nullptr; }
    GraphKeyModeMachine* Modes() const { return s_.m_graphWnd ? &s_.m_graphWnd->KeyModes() : nullptr; }
    int Shown() const { return s_.m_graphWnd ? static_cast<int>(s_.m_graphWnd->ShownGraphs().size()) : 0; }
    // The key panel's keys repeat while held: the repeat count is the step's level.
    static int Level() { return std::max(1, key_repeat_count()); }
    static bool Both(int which, const std::function<bool(int)>& can) { return which < 2 ? can(which) : can(0) && can(1); }
    bool Place(int step) {
        if (!s_.m_graphWnd) return false;
        s_.m_graphWnd->MoveActiveGraphTo(s_.m_graphWnd->GetActiveIndex() + step);
        return true;
    }
    bool CanTrend(int step) const {
        if (!s_.m_graphWnd || !s_.InTrendView()) return false;
        const HistoryTime& t = history_time();
        return step < 0 ? t.cursor > t.start : t.cursor < t.end;
    }
    bool Trend(int step) {
        if (!CanTrend(step)) return false;
        if (step < 0) s_.m_graphWnd->TrendStepBack(Level());
        else s_.m_graphWnd->TrendStepForward(Level());
        return true;
    }
    bool Done(bool handled) {
        s_.RefreshKeys();
        return handled;
    }

    ScreenModulAnalyser& s_;
    std::array<Ftion, kKeyCount> commands_{};
    std::array<std::function<bool()>, kKeyCount> enabled_{};
};

void ScreenModulAnalyser::GraphKeysDeleter::operator()(GraphKeys* keys) const { delete keys; }

void ScreenModulAnalyser::FillKeyPanel() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (IsMeasuring() && FillKeysForMeasPopup()) return;
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        return;
    }
    const bool running = IsMeasuring();
    const auto& m = k2210::menu_texts();
    if (m_graphWnd) {
        // The graph view: the graph window's pages (START or STOP, Zoom, Control, ...), then the
        // screen's own keys below them.
        if (!m_graphKeys) m_graphKeys.reset(new GraphKeys(*this));
        // The trend shows stored readings: nothing to start there, as on the soft keys.
        fill_analyser_graph_keys(*this, m_graphKeys.get(), m_graphWnd->GetPreview(), keyPage,
                                 InTrendView() ? kGraphKeysNoStart : 0);
    } else {
        keys.ClearSideKeys();
    }
    // The zoom page's last pair (Move X) and the band page's last two lie on keys 6 to 9: there
    // the graph's keys stay, else a zoomed graph could never be moved; the module keys are on
    // page 0 again.
    const bool graphLowerKeys = m_graphWnd && (keyPage == 2 || keyPage == 4);
    if (graphLowerKeys) {
        if (keyPage == 2) {
            keys.DisableKey(8);
            keys.DisableKey(9);
        }
    } else {
        if (m_graphWnd && !running)
            keys.SetKey(6, &m.Set, true, nullptr, &ftOpenSidePanel[0]);
        else
            keys.DisableKey(6);
        keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !running, nullptr, &ftShortcut[7]);
        if (m_graphWnd && !running)
            keys.SetKey(8, &m.Meas, true, nullptr, &ftOpenSidePanel[2]);
        else
            keys.DisableKey(8);
        if (!running)
            keys.SetKey(9, &k2210::menu_globals_texts().MENU, true, nullptr, &ftOpenSidePanel[3]);
        else
            keys.DisableKey(9);
    }
    keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
    if (!m_graphWnd)
        for (int i = 11; i <= 14; ++i) keys.DisableKey(i);
    // OK starts a run from the graph view; while one runs it is the manual trigger only.
    keys.SetKey(15, nullptr, running ? engine->HasManualTrigger() : m_graphWnd != nullptr, nullptr, &ftOkKey);
    const bool reload = m_graphWnd && !InTrendView() && HasDataOrTrends(true);
    keys.SetKeyCommandByCode('H', reload, reload ? &m_reloadCallback : nullptr);
}

// ------------------------------------------------------------ module menu

void ScreenModulAnalyser::FillSidePanel1(MyListBox& menu) {
    const auto& p = k2210::menu_project_texts();
    const auto& a = k2210::menu_analyzer_texts();
    const auto& meas = k2210::menu_meas_texts();
    const auto& b = k2210::buttons_texts();
    if (SecondListShows(kTrendList)) {
        const bool rows = secondListPanel->GetCount() > 0;
        add(menu, b.Delete, menu_id::kDeleteTrends, rows);
        add(menu, p.Export, menu_id::kExportTrends, rows);
        return;
    }
    if (ListShows(kProjectList)) {
        MySelectDlg& list = *listPanel;
        const bool rows = list.GetCount() > 0;
        const bool checked = list.HasCheckedCells();
        const bool one = rows && !checked;
        std::vector<std::wstring> names;
        int first = 0;
        list.GetCheckedTexts(names, first);
        bool anyLocked = false;
        for (const std::wstring& n : names) anyLocked = anyLocked || has_lock(m_dataDir, n);
        const bool selectedLocked = one && has_lock(m_dataDir, list.GetSelectedText().GetString());
        const bool data = AnyProjectHasData();
        if (!m_isRoute) {
            add(menu, p.New, menu_id::kNew);
            add(menu, p.Copy, menu_id::kCopy, one);
            add(menu, p.Rename, menu_id::kRename, one && !selectedLocked);
        }
        add(menu, p.Delete, menu_id::kDelete, rows && !anyLocked);
        add(menu, p.ClearData, menu_id::kClearData, data && !anyLocked);
        if (m_isRoute) add(menu, a.ClearChecks, menu_id::kClearChecks, data && !anyLocked);
        add(menu, p.Notices, menu_id::kNotices, one && !selectedLocked);
        const bool exportable = rows && !anyLocked;
        if (k2210::flash_copy_enabled()) add(menu, p.Export, menu_id::kExport, exportable);
        if (m_isAnalyzer) add(menu, a.ExportToRunup, menu_id::kExportToRunup, exportable);
        if (m_isRunup) add(menu, a.ExportToAnalyzer, menu_id::kExportToAnalyzer, exportable);
        if (anyLocked)
            add(menu, a.Unlock, menu_id::kUnlock, !checked);
        else
            add(menu, a.Lock, menu_id::kLock, !checked);
        // The online export only in the interactive program: the engine is the online station.
        if (!engine_build()) add(menu, a.ExportToOnline, menu_id::kExportToOnline, one && !selectedLocked);
        if (!IsProjectListSorted()) add(menu, p.SortAlphabetically, menu_id::kSortAlphabetically);
        return;
    }
    const k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (ListShows(kTreeLevel) && current != nullptr) {
        MySelectDlg& list = *listPanel;
        const int kind = current->GetKind();
        const bool rows = list.GetCount() > 0;
        const bool one = rows && !list.HasCheckedCells();
        if (kind == 2 && !m_isRoute) {
            add(menu, meas.NewBasic, menu_id::kNewBasic);
            add(menu, meas.NewAdvanced, menu_id::kNewAdvanced);
        }
        if (kind <= 1 && !m_isRoute) add(menu, p.New, menu_id::kNewItem);
        if (!m_isRoute) add(menu, p.Copy, menu_id::kCopyItem, one);
        if (kind == 2) add(menu, meas.Info, menu_id::kInfo, rows);
        if (kind == 2 && !m_isRoute) add(menu, meas.Edit, menu_id::kEdit, rows);
        if (!m_isRoute) {
            add(menu, p.Rename, menu_id::kRenameItem, one);
            add(menu, p.Delete, menu_id::kDeleteItems, rows);
        }
        std::vector<unsigned> ids;
        int first = 0;
        list.GetCheckedIds(ids, first);
        bool data = false;
        for (unsigned id : ids) data = data || m_workspace.SubtreeHasData(id, true);
        add(menu, p.ClearData, menu_id::kClearItems, data);
        if (kind <= 1) add(menu, p.Notices, menu_id::kItemNotices, one);
        if (kind == 1 || kind == 2) AddSpeedItems(menu);
        if (kind >= 1) {
            const bool trend = one && m_workspace.SubtreeHasData(list.GetSelectedId(), true);
            add(menu, b.ViewTrend, menu_id::kViewTrend, trend);
            add(menu, b.ViewActual, menu_id::kViewActual, one);
        }
        if (m_isAnalyzer && kind == 1) add(menu, a.ExportToRunup, menu_id::kSetsToRunup, rows);
        return;
    }
    if (!m_graphWnd) return;
    const bool setOpen = m_workspace.GetActualSet() != nullptr || m_workspace.GetHistorySet() != nullptr;
    const k2210::AnalyzerSet* set = m_workspace.GetActualSet();
    const bool single = set != nullptr && set->IsSingleCell();
    if (InTrendView()) {
        add(menu, p.Notices, menu_id::kPointNotices);
        if (!single) add(menu, p.ClearData, menu_id::kClearSet, setOpen && m_workspace.GetActualSet() != nullptr);
        add(menu, p.ClearLastData, menu_id::kClearLastData, setOpen);
        add(menu, b.ViewActual, menu_id::kViewActual);
        if (m_isRunup) add(menu, b.ViewTrend, menu_id::kViewTrend);
        return;
    }
    // A reading just measured belongs to the trend too (it is saved on the way there).
    bool reading = false;
    if (set != nullptr)
        for (const k2210::DataBuffer* cell : set->GetCells()) reading = reading || cell->HasValue();
    const bool dataOrTrends = reading || HasDataOrTrends(true);
    if (!m_isRunup) add(menu, a.SaveData, menu_id::kSaveData, m_workspace.IsSetModified());
    add(menu, p.Notices, menu_id::kPointNotices);
    if (!single) add(menu, p.ClearData, menu_id::kClearSet, set != nullptr);
    AddSpeedItems(menu);
    add(menu, b.ViewTrend, menu_id::kViewTrend, dataOrTrends);
}

void ScreenModulAnalyser::AddSpeedItems(MyListBox& menu) {
    const auto& a = k2210::menu_analyzer_texts();
    k2210::PointSpeedReference& speed = m_workspace.GetSpeedReference();
    add(menu, speed.EntersLinearSpeed() ? a.EnterLinearSpeed : a.EnterSpeed, menu_id::kEnterSpeed);
    if (!speed.HasTypedSpeed()) return;
    const k2210::UnitValue& typed = speed.GetActive();
    const bool linear = typed.HasUnit() && typed.GetUnit().IsVelocity();
    add(menu, linear ? a.CancelLinearSpeed : a.CancelSpeed, menu_id::kCancelSpeed);
}

bool ScreenModulAnalyser::AllowsEnteredSpeed() {
    // A speed belongs to a machine or a place of the open project: without one there is
    // nothing to hold it.
    return m_workspace.GetTreeProject() != nullptr && m_workspace.GetSpeedReference().CanHoldSpeed();
}

void ScreenModulAnalyser::EnterSetSpeed() {
    if (!AllowsEnteredSpeed()) return;
    k2210::PointSpeedReference& speed = m_workspace.GetSpeedReference();
    const bool linear = speed.EntersLinearSpeed();
    // The entry begins at the speed the set measures with now.
    k2210::UnitValue current;
    bool measured = false;
    const double hz = speed.GetSpeed(measured);
    if (hz > 0.0) {
        current.Set(hz, k2210::units::Hz);
        if (linear) {
            try {
                current = current.ConvertToWithDiameter(k2210::units::MPerS, speed.GetDiameter());
            } catch (const std::exception&) {
                current.Clear();
            }
        }
    } else if (speed.GetActive().IsAbove(0.0)) {
        current = speed.GetActive();
    }
    k2210::UnitValue typed;
    if (!ask_speed_value(true, linear, typed, false, &current)) return;
    m_workspace.GetSpeedReference().SetValue(typed, false);
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulAnalyser::CancelSetSpeed() {
    m_workspace.GetSpeedReference().CancelTypedSpeed();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulAnalyser::RunSidePanel1Item(std::int32_t, std::int32_t id, const CString*) {
    if (SecondListShows(kTrendList)) {
        if (id == menu_id::kDeleteTrends)
            DeleteTrends();
        else if (id == menu_id::kExportTrends)
            ExportTrendsToDisk();
        return;
    }
    if (ListShows(kProjectList)) {
        switch (id) {
            case menu_id::kNew:
                NewProject(2);
                break;
            case menu_id::kCopy:
                CopyProject();
                break;
            case menu_id::kRename:
                RenameProject();
                break;
            case menu_id::kDelete:
                DeleteProjects();
                break;
            case menu_id::kClearData:
                ClearProjects();
                break;
            case menu_id::kClearChecks:
                ClearProjectChecks();
                break;
            case menu_id::kNotices:
                EditProjectNotices();
                break;
            case menu_id::kExport:
                ExportProjectsToDisk();
                break;
            case menu_id::kExportToRunup:
                CopyProjectsToRunup();
                break;
            case menu_id::kExportToAnalyzer:
                CopyProjectsToAnalyzer();
                break;
            case menu_id::kLock:
                LockSelectedProject(true);
                break;
            case menu_id::kUnlock:
                LockSelectedProject(false);
                break;
            case menu_id::kExportToOnline:
                ExportOnlineScript();
                break;
            case menu_id::kSortAlphabetically:
                SortProjectsAlphabetically();
                break;
            default:
                break;
        }
        return;
    }
    if (ListShows(kTreeLevel)) {
        switch (id) {
            case menu_id::kNewBasic:
                ShowTemplateList(0);
                break;
            case menu_id::kNewAdvanced:
            case menu_id::kNewItem:
                NewTreeItem();
                break;
            case menu_id::kCopyItem:
                CopyTreeItem();
                break;
            case menu_id::kInfo:
                ShowMeasInfo();
                break;
            case menu_id::kEdit:
                EditMeasurement();
                break;
            case menu_id::kRenameItem:
                RenameTreeItem();
                break;
            case menu_id::kDeleteItems:
                DeleteTreeItems();
                break;
            case menu_id::kClearItems:
                ClearItems();
                break;
            case menu_id::kItemNotices:
                EditItemNotices();
                break;
            case menu_id::kSetsToRunup:
                CopySetsToRunup();
                break;
            case menu_id::kEnterSpeed:
                EnterSetSpeed();
                break;
            case menu_id::kCancelSpeed:
                CancelSetSpeed();
                break;
            case menu_id::kViewTrend:
                OpenTrendView();
                break;
            case menu_id::kViewActual: {
                // On a set's level the rows are its measurements: the set opens with the chosen one in focus.
                const k2210::CellRecord* current = m_workspace.GetCurrentItem();
                const std::uint32_t selected = listPanel->GetSelectedId();
                const bool opened = current != nullptr && current->GetKind() == k2210::MeasPlace
                                        ? OpenPointSetAt(selected)
                                        : OpenSetById(selected);
                if (opened) {
                    CloseListPanel(true);  // the screen under it takes the keys again
                    bool stop = false;
                    ShowGraphs(stop);
                }
                break;
            }
            default:
                break;
        }
        return;
    }
    if (!m_graphWnd) return;
    switch (id) {
        case menu_id::kSaveData:
            SaveSetData();
            break;
        case menu_id::kPointNotices:
            EditPointNotices();
            break;
        case menu_id::kClearSet:
            ClearSet();
            break;
        case menu_id::kClearLastData:
            if (ask_yes_no_cancel(CString(), k2210::menu_project_texts().ClearLastDataQuestion) ==
                msg_flags::kYes) {
                NotifyWndScope busy(k2210::messages_texts().Clearing);
                m_graphWnd->ClearLastData();
            }
            break;
        case menu_id::kViewActual: {
            bool stop = false;
            ShowGraphs(stop);
            break;
        }
        case menu_id::kViewTrend:
            OpenTrendView();
            break;
        case menu_id::kEnterSpeed:
            if (!InTrendView()) EnterSetSpeed();
            break;
        case menu_id::kCancelSpeed:
            if (!InTrendView()) CancelSetSpeed();
            break;
        default:
            break;
    }
}

void ScreenModulAnalyser::LockSelectedProject(bool lock) {
    if (!ListShows(kProjectList)) return;
    std::vector<std::wstring> names;
    int first = 0;
    listPanel->GetCheckedTexts(names, first);
    if (names.empty()) return;
    const CString name(names.front().c_str());
    const int row = listPanel->GetSelectedIndex();
    CString caption;
    caption.Format(k2210::common_texts().Enter.GetString(), kLockCode);
    CTextEditDlg entry(caption, CString(), 0, nullptr, CTextEditDlg::kText);
    if (entry.RunModal() != 1) return;
    const std::wstring folder = m_dataDir;
    const k2210::Ret result = lock ? k2210::lock_project(folder, name.GetString())
                                   : k2210::unlock_project(folder, name.GetString());
    if (result != k2210::NoError) message_box(CString(), k2210::ret_text(result));
    listPanel->RemoveAllCells();
    FillProjectRows(*listPanel);
    listPanel->SelectClamped(row);
    RelayoutPanels();
}

// ------------------------------------------------------------ measurement menu

CString ScreenModulAnalyser::EmptySetHint() const {
    const k2210::AnalyzerSet* set = m_workspace.GetActualSet();
    if (m_isRoute || (set != nullptr && set->IsSingleCell())) return CString();
    const CString item = m_isOctave ? k2210::menu_project_texts().New : k2210::menu_meas_texts().NewBasic;
    return k2210::menu_texts().Meas + L" \u2192 " + item;
}

void ScreenModulAnalyser::FillSidePanel3(MyListBox& menu) {
    if (!m_graphWnd) return;
    const auto& meas = k2210::menu_meas_texts();
    CGraph* graph = m_graphWnd->GetActiveGraph();
    const bool active = graph != nullptr;
    k2210::DataBuffer* buffer = m_graphWnd->GetActiveBuffer();
    const bool actual = !InTrendView();
    const k2210::AnalyzerSet* set = m_workspace.GetActualSet();
    const bool single = set != nullptr && set->IsSingleCell();
    const bool editable = actual && !m_isRoute && !single && !m_isOctave;
    add(menu, meas.Info, meas_id::kInfo, active);
    add(menu, k2210::limits_texts().Limits, meas_id::kLimits, active);
    // An octave set begins empty and takes no template: its "New" (an octave measurement) is
    // the only way to give it something to measure.
    if (actual && !m_isRoute && !single && m_isOctave)
        add(menu, k2210::menu_project_texts().New, meas_id::kNewAdvanced);
    if (editable) {
        // A new measurement needs no graph: in an empty set it is the only way to begin.
        add(menu, meas.NewBasic, meas_id::kNewBasic);
        add(menu, meas.NewAdvanced, meas_id::kNewAdvanced);
        add(menu, meas.Copy, meas_id::kCopy, active);
    }
    if (actual && !m_isRoute) add(menu, meas.Edit, meas_id::kEdit, active);
    if (editable) add(menu, meas.Delete, meas_id::kDelete, active);
    if (buffer != nullptr && buffer->GetDefinition().EffectiveType() == k2210::DataTypeRecord) {
        std::error_code ec;
        const bool records = !std::filesystem::is_empty(host::native_path(RecordsFolder()), ec) && !ec;
        add(menu, meas.ExportToRecords, meas_id::kExportToRecords, active && records);
        add(menu, meas.ExportToQM7_DISC, meas_id::kExportToDisk, active && records);
    }
    analyser_exports::GraphExport what;
    what.graphs = m_graphWnd.get();
    what.trendView = !actual;
    add(menu, meas.ExportToUff, meas_id::kExportUff, active && uff_data(buffer));
    add(menu, meas.ExportToWav, meas_id::kExportWav, active && time_record(buffer));
    add(menu, meas.ExportToCsv, meas_id::kExportCsv, active && analyser_exports::can_export_csv_now(what));
    add(menu, meas.ExportToCsvAll, meas_id::kExportCsvAll, analyser_exports::can_export_csv_all_now(what));
}

void ScreenModulAnalyser::RunSidePanel3Item(std::int32_t, std::int32_t id, const CString*) {
    if (!m_graphWnd) return;
    switch (id) {
        case meas_id::kInfo:
            ShowMeasInfo();
            break;
        case meas_id::kLimits:
            EditLimits();
            break;
        case meas_id::kNewBasic:
            ShowTemplateList(0);
            break;
        case meas_id::kNewAdvanced:
            NewMeasurement();
            break;
        case meas_id::kCopy:
            CopyMeasurement();
            break;
        case meas_id::kEdit:
            EditMeasurement();
            break;
        case meas_id::kDelete:
            DeleteActiveMeasurement();
            break;
        case meas_id::kExportToRecords:
            ShowRecordList(kRecordList);
            break;
        case meas_id::kExportToDisk:
            ShowRecordList(kDiskRecordList);
            break;
        case meas_id::kExportUff:
            ExportUff();
            break;
        case meas_id::kExportWav:
            ExportWav();
            break;
        case meas_id::kExportCsv:
            ExportCsv();
            break;
        case meas_id::kExportCsvAll:
            ExportCsvAll();
            break;
        default:
            break;
    }
}

void ScreenModulAnalyser::DeleteActiveMeasurement() {
    k2210::DataBuffer* buffer = m_graphWnd ? m_graphWnd->GetActiveBuffer() : nullptr;
    if (buffer == nullptr) return;
    const auto& m = k2210::messages_texts();
    if (IsDatabaseItem(buffer->GetNode())) {
        message_box(m.CannotDeleteItem, m.CannotDeleteKvrItems);
        return;
    }
    CMsgDlg box(CString(), msg_flags::kYes | msg_flags::kNo, 0, m.DeleteMeas);
    if (box.RunModal() == static_cast<int>(msg_flags::kYes)) m_graphWnd->RemoveActiveGraph();
}

// ------------------------------------------------------------ list notifications

void ScreenModulAnalyser::OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                         std::int32_t rowIndex, const CString* text) {
    if (controlId == kProjectList) {
        if (code == 1 || code == 4) {
            const CString name = listPanel ? listPanel->GetSelectedText() : CString();
            if (!name.IsEmpty() && OpenProject(name)) {
                CloseListPanel(false);
                ShowOpenedProject();
            }
        } else if (code == 2) {
            OnExitKey();
        }
        return;
    }
    if (controlId != kTreeLevel) {
        Screen::OnFileSelected(code, controlId, rowId, rowIndex, text);
        return;
    }
    if (IsMeasuring()) {
        if (code == 1) {
            // Enter closes the engine's popup, else it is the user's trigger.
            if (!CloseMeasPopup()) engine->RequestReadings();
        } else if (code == 2) {
            RequestStop();
        }
        return;
    }
    k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (m_workspace.GetTreeProject() == nullptr || current == nullptr || current->GetKind() > 2) {
        CloseListPanel(true);
        return;
    }
    if (code < 1 || code > 4) return;
    const int kind = current->GetKind();
    const std::uint32_t selected = listPanel ? listPanel->GetSelectedId() : 0;
    if (code == 2 || code == 3) {
        if (m_workspace.IsAtRoot()) {
            ReturnToProjectList();
            return;
        }
        const std::uint32_t was = current->id;
        m_workspace.LeaveItem();
        if (ShowTreeLevel() && listPanel) listPanel->SelectById(was);
        return;
    }
    if (kind == 0 || (code == 4 && kind == 1 && m_isRoute)) {
        if (m_workspace.EnterItem(selected) != nullptr) ShowTreeLevel();
        return;
    }
    const bool opened = kind == 1 ? OpenSetById(selected) : OpenPointSetAt(selected);
    if (!opened) return;
    if (code == 1) {
        OpenPointAndMeasure(true);
        return;
    }
    CloseListPanel(true);  // the screen under it takes the keys again
    bool stop = false;
    ShowGraphs(stop);
}

void ScreenModulAnalyser::OnSecondListSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                               std::int32_t rowIndex, const CString* text) {
    const bool chosen = code == 1 || code == 4;
    if (controlId == kTrendList) {
        // A row shows its trend's date and time; its id names the trend's folder.
        CString trend;
        if (secondListPanel && secondListPanel->GetSelectedIndex() >= 0)
            trend = m_workspace.GetHistoryName(secondListPanel->GetSelectedId()).c_str();
        CloseSecondPanel(true);
        if (chosen && !trend.IsEmpty()) OpenChosenTrend(trend);
        m_workspace.ClearHistoryList();
        return;
    }
    if (controlId == kRecordList || controlId == kDiskRecordList) {
        if (chosen) ExportRecordsFromList(controlId == kDiskRecordList);
        CloseSecondPanel(true);
        return;
    }
    if (controlId == kTemplateList) {
        if (chosen) {
            const int row = secondListPanel ? secondListPanel->GetSelectedIndex() : -1;
            CloseSecondPanel(true);
            if (row >= 0) NewMeasurementFromTemplate(row);
        } else if (code == 2) {
            // Escape or Cancel: back to the set without a measurement.
            CloseSecondPanel(true);
        }
        return;
    }
    Screen::OnSecondListSelected(code, controlId, rowId, rowIndex, text);
}

// ------------------------------------------------------------ status line

namespace {

CString three_digits(double value) {
    return format_value(value, 3, true, false, false, false);
}

}  // namespace

CString ScreenModulAnalyser::SpeedReadouts() {
    if (m_workspace.GetActualSet() == nullptr) return CString();
    k2210::PointSpeedReference& speed = m_workspace.GetSpeedReference();
    std::vector<CString> parts;
    const k2210::UnitValue& active = speed.GetActive();
    if (active.IsAbove(0.0) && active.GetUnit().IsVelocity()) {
        CString part;
        part.Format(L"LS: %s %s", three_digits(active.GetValue()).GetString(),
                    format_unit_name(active.GetUnit()).GetString());
        parts.push_back(part);
    }
    const k2210::UnitValue diameter = speed.GetDiameter();
    if (diameter.IsAbove(0.0)) {
        CString part;
        part.Format(L"D: %s %s", three_digits(diameter.GetValue()).GetString(),
                    format_unit_name(diameter.GetUnit()).GetString());
        parts.push_back(part);
    }
    bool measured = false;
    const double hz = speed.GetSpeed(measured);
    if (hz > 0.0) {
        CString part;
        part.Format(L"%s: %s %s", k2210::common_texts().Speed.GetString(),
                    three_digits(hz * format_settings::frequency_factor()).GetString(),
                    format_settings::frequency_symbol().GetString());
        if (measured) part += L" (pelto)";
        parts.push_back(part);
    }
    CString joined;
    for (const CString& p : parts) {
        if (!joined.IsEmpty()) joined += L"; ";
        joined += p;
    }
    return joined;
}

void ScreenModulAnalyser::UpdateStatusLine() {
    if (IsMeasuring()) return;
    const int used = UpdateStatusText();
    if (used != 0) {
        CString first;
        if (m_workspace.GetTreeProject() != nullptr)
            first = m_workspace.IsMultiLevel() ? m_workspace.GetActualTitle()
                                               : CString(m_workspace.GetTreeName().c_str());
        statusBar.SetItemText(one_line(first), 0, CMyStatusBar::kLeft);
    }
    if (used != 1 && statusBar.GetLastIndex() >= 1) {
        CString second;
        const bool readouts = ListShows(kTreeLevel) || (m_graphWnd && !listPanel && !InTrendView());
        const CString speeds = readouts ? SpeedReadouts() : CString();
        if (m_graphWnd && !listPanel) {
            if (InTrendView()) {
                std::uint64_t firstTime = 0, last = 0;
                m_workspace.GetHistoryTimes(firstTime, last);
                const CString when = last != 0 ? FormatFileTime(host::u64_to_filetime(last))
                                               : CString(k2210::error_texts().NoData);
                second.Format(L"%s - %s", k2210::analyzer_texts().TrendHistory.GetString(), when.GetString());
            } else {
                second = k2210::analyzer_texts().Actual;
                if (!speeds.IsEmpty()) second += L"; " + speeds;
            }
        } else {
            second = speeds;
        }
        statusBar.SetItemText(second, 1, CMyStatusBar::kLeft);
    }
    if (AutoTest* test = m_autoTest.Get()) statusBar.SetLastRight(test->DelayText());
}
