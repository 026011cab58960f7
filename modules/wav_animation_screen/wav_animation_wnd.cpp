#include "modules/wav_animation_screen/wav_animation_wnd.h"

#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "core/buffers/time_buffers.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/ret.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_views.h"
#include "host/time.h"
#include "modules/screens/screen_key_layouts.h"
#include "modules/wav_animation_screen/screen_wav_animation.h"
#include "modules/wav_animation_screen/wav_animation_dialog.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "project/workspace/analyzer_workspace.h"
#include "services/ui/user_dialogs.h"

namespace {

CString one_line(CString text) {
    text.Replace(L"\n", L" ");
    return text;
}

// The cursor index of a buffer at time t: round(t / dt) wrapped into the buffer.
bool cursor_index(k2210::DataBuffer& b, double t, int& index) {
    const std::int32_t n = b.GetValueCount();
    const double dt = b.GetDefinition().GetAbscissaStep();
    if (n <= 0 || !(dt > 0.0) || !std::isfinite(t)) return false;
    const double q = std::round(t / dt);
    if (!std::isfinite(q)) return false;
    long long i = static_cast<long long>(std::fmod(q, static_cast<double>(n)));
    if (i < 0) i += n;
    index = static_cast<int>(i);
    return true;
}

bool holds_data(const k2210::DataBuffer* b) { return b != nullptr && b->HasValue() && b->GetValueCount() > 0; }

}  // namespace

// The waveforms' commands for the graph pages of the key panel: the view steps are the
// arrows (so the cursor still moves the animation time), "Zoom" and "Control" open the
// zoom-and-move and the cursor pages, the pairs act on the active graph. Every command
// ends with the keys rebuilt, since what the graph can do next changes with it.
class WavAnimationWnd::WaveformKeys : public GraphKeySource {
public:
    explicit WaveformKeys(WavAnimationWnd& w) : w_(w) {
        auto arrow = [this](Key key, std::int32_t vk) {
            commands_[key] = Ftion([this, vk] { return Done(w_.OnArrowKey(vk)); }, true);
        };
        arrow(kViewPrevious, VK_LEFT);
        arrow(kViewNext, VK_RIGHT);
        arrow(kPreviousGraph, VK_UP);
        arrow(kNextGraph, VK_DOWN);
        auto bind = [this](Key key, std::function<void(CGraph&, int)> act, std::function<bool(CGraph&)> can) {
            commands_[key] = Ftion(
                [this, act] {
                    CGraph* g = Active();
                    if (g == nullptr) return false;
                    act(*g, Repeat());
                    return Done(true);
                },
                true);
            enabled_[key] = std::move(can);
        };
        bind(kDeltaXDown, [](CGraph& g, int n) { g.CmdCursorLeft(n); }, [](CGraph& g) { return g.CanCursorLeft(); });
        bind(kDeltaXUp, [](CGraph& g, int n) { g.CmdCursorRight(n); }, [](CGraph& g) { return g.CanCursorRight(); });
        bind(kZoomXDown, [](CGraph& g, int) { g.CmdZoomXOut(); }, [](CGraph& g) { return g.CanZoomXOut(); });
        bind(kZoomXUp, [](CGraph& g, int) { g.CmdZoomXIn(); }, [](CGraph& g) { return g.CanZoomXIn(); });
        bind(kZoomYDown, [](CGraph& g, int) { g.CmdZoomYOut(); }, [](CGraph& g) { return g.CanZoomYOut(); });
        bind(kZoomYUp, [](CGraph& g, int) { g.CmdZoomYIn(); }, [](CGraph& g) { return g.CanZoomYIn(); });
        bind(kMoveYDown, [](CGraph& g, int n) { g.CmdShiftYDown(n); }, [](CGraph& g) { return g.CanShiftYDown(); });
        bind(kMoveYUp, [](CGraph& g, int n) { g.CmdShiftYUp(n); }, [](CGraph& g) { return g.CanShiftYUp(); });
        bind(kMoveXDown, [](CGraph& g, int n) { g.CmdScrollLeft(n); }, [](CGraph& g) { return g.CanScrollLeft(); });
        bind(kMoveXUp, [](CGraph& g, int n) { g.CmdScrollRight(n); }, [](CGraph& g) { return g.CanScrollRight(); });
        bind(kZoomZDown, [](CGraph& g, int) { g.CmdSecondZoomOut(); }, [](CGraph& g) { return g.CanSecondZoomOut(); });
        bind(kZoomZUp, [](CGraph& g, int) { g.CmdSecondZoomIn(); }, [](CGraph& g) { return g.CanSecondZoomIn(); });
        // The active waveform's place among the waveforms, and the stored readings' time.
        auto run = [this](Key key, std::function<bool()> act, std::function<bool()> can, bool repeatable = true) {
            commands_[key] = Ftion([this, act] { return Done(act()); }, repeatable);
            enabledAlways_[key] = std::move(can);
        };
        run(kPositionDown, [this] { return Place(-1); }, [this] { return w_.graphs_ && w_.graphs_->GetActiveIndex() > 0; });
        run(kPositionUp, [this] { return Place(1); }, [this] {
            return w_.graphs_ && w_.graphs_->GetActiveIndex() + 1 < static_cast<int>(w_.graphs_->ShownGraphs().size());
        });
        run(kTrendDown, [this] { return Trend(-1); }, [this] { return CanTrend(-1); });
        run(kTrendUp, [this] { return Trend(1); }, [this] { return CanTrend(1); });
        // "B": the active graph's next set of borders.
        run(
            kB,
            [this] {
                CGraph* g = Active();
                if (g != nullptr) g->NextBorderSet();
                return g != nullptr;
            },
            [this] { return Active() != nullptr; }, false);
        commands_[kGraphProperties] = Ftion([this] {
            if (w_.graphs_) w_.graphs_->ShowActiveGraphProperties();
            return Done(true);
        });
        enabled_[kGraphProperties] = [](CGraph& g) { return g.HasProperties(); };
    }

    Ftion* GraphCommand(Key key) override {
        ScreenModul* s = w_.Screen();
        if (key == kZoom) return s != nullptr ? &s->ftSelectKeyPage[2] : nullptr;
        if (key == kControl) return s != nullptr ? &s->ftSelectKeyPage[3] : nullptr;
        return commands_[key].IsEmpty() ? nullptr : &commands_[key];
    }
    bool GraphKeyEnabled(Key key) override {
        if (!w_.GraphsHaveKeys()) return false;
        GraphKeyModeMachine& m = w_.graphs_->KeyModes();
        switch (key) {
            case kViewPrevious: return m.CanCursorLeft();
            case kViewNext: return m.CanCursorRight();
            case kPreviousGraph: return m.CanKeyPrevious();
            case kNextGraph: return m.CanKeyNext();
            default: break;
        }
        if (enabledAlways_[key]) return enabledAlways_[key]();
        CGraph* g = Active();
        if (key == kControl) return (g != nullptr && (g->CanPickCursor() || g->CanZoomSecond())) || CanTrend(-1) || CanTrend(1);
        if (g == nullptr) return false;
        if (key == kZoom) return g->CanZoomX() || g->CanZoomY() || g->CanScroll() || g->CanShiftY();
        return enabled_[key] && enabled_[key](*g);
    }

private:
    CGraph* Active() const { return w_.graphs_ ? w_.graphs_->PeekActiveGraph() : nullptr; }
    int Repeat() const {
        ScreenModul* s = w_.Screen();
        return s != nullptr ? std::max(1, s->arrowRepeatCount) : 1;
    }
    bool Done(bool handled) {
        if (ScreenModul* s = w_.Screen()) s->RefreshKeys();
        return handled;
    }
    bool Place(int step) {
        if (!w_.graphs_) return false;
        w_.graphs_->MoveActiveGraphTo(w_.graphs_->GetActiveIndex() + step);
        return true;
    }
    bool CanTrend(int step) const {
        if (!w_.graphs_ || !w_.InTrendView()) return false;
        const HistoryTime& t = history_time();
        return step < 0 ? t.cursor > t.start : t.cursor < t.end;
    }
    bool Trend(int step) {
        if (!CanTrend(step)) return false;
        if (step < 0) w_.graphs_->TrendStepBack(Repeat());
        else w_.graphs_->TrendStepForward(Repeat());
        return true;
    }

    WavAnimationWnd& w_;
    std::array<Ftion, kKeyCount> commands_{};
    std::array<std::function<bool(CGraph&)>, kKeyCount> enabled_{};
    // Keys that do not act on the active graph alone.
    std::array<std::function<bool()>, kKeyCount> enabledAlways_{};
};

WavAnimationWnd::WavAnimationWnd(CWnd* parent, const CString& name, k2210::AnalyzerWorkspace& workspace)
    : Project2Wnd(parent, name), workspace_(workspace), graphKeys_(std::make_unique<WaveformKeys>(*this)) {
    templateRecord.definition = k2210::make_definition(k2210::DataTypeTime);
}

WavAnimationWnd::~WavAnimationWnd() {
    if (animationWnd_ && animationWnd_->GetSafeHwnd()) animationWnd_->DestroyWindow();
    animationWnd_.reset();
    animation_.Clear();
    if (graphs_ && graphs_->GetSafeHwnd()) graphs_->DestroyWindow();
    graphs_.reset();
    if (GetSafeHwnd()) DestroyWindow();
}

GraphKeySource& WavAnimationWnd::GraphKeys() { return *graphKeys_; }

ScreenModul* WavAnimationWnd::Screen() const { return GetProjectScreen(); }
bool WavAnimationWnd::Measuring() const {
    ScreenModul* s = Screen();
    return s != nullptr && s->IsMeasuring();
}

BOOL WavAnimationWnd::CreateIn(const RECT& rect) {
    if (!Project2Wnd::CreateIn(rect)) return FALSE;
    if (k2210::CellRecord* item = workspace_.GetCurrentItem()) workspace_.OpenSet(item->id);
    const Json::Value stored = workspace_.GetExtra(WavAnimation::kJsonKey);
    if (stored.isObject()) {
        try {
            animation_.LoadFromJson(stored, ShownCells());
        } catch (const std::exception& e) {
            // A damaged entry: the project opens without an animation, the settings make a new one.
            main_log().Log(0, L"wav animation: stored animation not read (%S)", e.what());
            animation_.Clear();
        }
    }
    CRect client;
    GetClientRect(&client);
    ScreenModul* screen = Screen();
    graphs_ = std::make_unique<CGraphWnd>(this, screen ? &screen->statusBar : nullptr, &workspace_, client);
    graphs_->ShowActual(0, false);
    BindGraphCursors();
    animationWnd_ = std::make_unique<qrb::AnimationWnd>(this, client, animation_);
    animationWnd_->SetTimeCallback([this](double t) { MoveCursorsTo(t); });
    animationWnd_->SetShowParameters(true);
    ApplyView();
    return TRUE;
}

void WavAnimationWnd::OnSize(UINT type, int cx, int cy) {
    Project2Wnd::OnSize(type, cx, cy);
    if (cx > 0 && cy > 0) ApplyView();
}

bool WavAnimationWnd::GraphsHaveKeys() const {
    return graphs_ && graphs_->GetSafeHwnd() && graphs_->IsFocused() && graphs_->IsWindowVisible();
}

bool WavAnimationWnd::AnimationShown() const {
    return animationWnd_ && animationWnd_->GetSafeHwnd() && animationWnd_->IsWindowVisible();
}

bool WavAnimationWnd::InTrendView() const { return history_time().mode == 1; }

void WavAnimationWnd::SetView(int view) {
    view_ = view == 0 ? 0 : 1;
    ApplyView();
}

void WavAnimationWnd::ApplyView() {
    if (!graphs_ || !animationWnd_ || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const bool hadKeys = graphs_->IsFocused();
    if (view_ == 0) {
        graphs_->ShowWindow(SW_HIDE);
        graphs_->SetFocused(false);
        animationWnd_->MoveWindow(&client, TRUE);
        animationWnd_->ShowWindow(SW_SHOW);
    } else {
        animationWnd_->ShowWindow(SW_HIDE);
        graphs_->MoveWindow(&client, TRUE);
        graphs_->SetFocused(true);
        graphs_->ShowWindow(SW_SHOW);
    }
    if (hadKeys != graphs_->IsFocused())
        if (ScreenModul* s = Screen()) s->SelectKeyPage(0);
    animationWnd_->FitView();
    graphs_->RefreshAll(false);
    animationWnd_->Invalidate();
}

WavAnimation::Cells WavAnimationWnd::ShownCells() const {
    const k2210::AnalyzerSet::Cells* cells = InTrendView() && workspace_.GetHistoryCells() != nullptr
                                                 ? workspace_.GetHistoryCells()
                                                 : workspace_.GetSetCells();
    return cells != nullptr ? *cells : WavAnimation::Cells{};
}

void WavAnimationWnd::BindGraphCursors() {
    if (!graphs_) return;
    for (CGraph* g : graphs_->ShownGraphs()) {
        if (g == nullptr) continue;
        g->ClearListeners();
        if (!holds_data(g->GetBuffer())) continue;
        g->AddListener([this](CGraph& graph) {
            if (syncing_ || !animationWnd_) return;
            k2210::DataBuffer* b = graph.GetBuffer();
            const std::int32_t* cursor = graph.GetCursorAddress();
            if (b == nullptr || cursor == nullptr) return;
            animationWnd_->SetTime(b->GetDefinition().GetAbscissaStep() * static_cast<double>(*cursor));
        });
    }
}

void WavAnimationWnd::MoveCursorsTo(double time) {
    if (!graphs_ || syncing_) return;
    syncing_ = true;
    for (CGraph* g : graphs_->ShownGraphs()) {
        k2210::DataBuffer* b = g != nullptr ? g->GetBuffer() : nullptr;
        if (!holds_data(b)) continue;
        int index = 0;
        if (cursor_index(*b, time, index)) g->MoveCursorTo(index);
    }
    syncing_ = false;
}

// ------------------------------------------------------------ settings

void WavAnimationWnd::RunSettings() {
    k2210::MeasRecord record = templateRecord;
    if (const k2210::AnalyzerSet::Cells* cells = workspace_.GetSetCells(); cells != nullptr && !cells->empty() &&
                                                                            cells->front() != nullptr)
        record = cells->front()->GetMeasRecord();
    show_status_message(k2210::menu_texts().Settings);
    bool ok = false;
    // The program may close this window while the dialog runs: afterwards it is known again only
    // by its handle.
    const HWND self = GetSafeHwnd();
    {
        WavAnimationDialog dialog;
        dialog.Init(record, animation_.ModelName(), animation_.Model(), animation_.Parameters(),
                    workspace_.SetHasData(true), animation_.Channels());
        ok = dialogRunner ? dialogRunner(dialog) : dialog.RunModal();
        if (self == nullptr || CWnd::FromHandle(self) != this) {
            hide_status_message();
            return;
        }
        if (ok) {
            const std::map<std::int32_t, std::uint8_t> channels = dialog.DirectionChannels();
            const ShapeModel& model = dialog.SelectedModel();
            if (dialog.Record() == record && model == animation_.Model() && animation_.SameChannels(channels)) {
                animation_.SetNameAndParameters(dialog.SelectedModelName(), dialog.Parameters());
            } else if (dialog.Record() == record && BindMeasuredWaveforms(dialog, channels)) {
                // The set already holds the waveforms the directions ask for (a project the analyser
                // measured): the model takes them, and their data stays.
                graphs_->ShowActual(0, graphs_->IsSingleView());
                BindGraphCursors();
            } else if (dialog.HasData()) {
                // Measured data is never dropped by the settings: the model stays as it was.
                animation_.SetNameAndParameters(animation_.ModelName(), dialog.Parameters());
                message_box(CString(), k2210::wav_animation_texts().MsgModelNeedsWaveforms);
            } else {
                if (InTrendView()) ViewActual();
                graphs_->RemoveAllGraphs();
                animation_.SetContent(dialog.SelectedModelName(), model, dialog.Parameters());
                animation_.Clear();
                workspace_.RemoveAllCells();
                runUnsaved_ = false;
                std::uint32_t after = 0;
                for (const ModelDirection& d : animation_.Model().dirs) {
                    k2210::MeasRecord cell = dialog.Record();
                    const auto it = channels.find(d.id);
                    if (std::uint8_t* first = cell.definition.Channel1Field())
                        *first = it != channels.end() ? it->second : WavAnimationDialog::kNoChannel;
                    k2210::DataBuffer* buffer = workspace_.AddCell(cell, after, std::wstring(), nullptr);
                    if (buffer == nullptr) continue;
                    after = buffer->GetCellNumber();
                    animation_.Bind(d.id, buffer);
                }
                graphs_->ShowActual(0, graphs_->IsSingleView());
                BindGraphCursors();
            }
            StoreAnimation();
        }
    }
    hide_status_message();
    if (animationWnd_) animationWnd_->Invalidate();
    if (ScreenModul* s = Screen()) {
        s->FillSoftButtons();
        s->FillKeyPanel();
    }
}

bool WavAnimationWnd::BindMeasuredWaveforms(WavAnimationDialog& dialog,
                                            const std::map<std::int32_t, std::uint8_t>& channels) {
    const k2210::AnalyzerSet::Cells* cells = workspace_.GetSetCells();
    const ShapeModel& model = dialog.SelectedModel();
    if (cells == nullptr || model.dirs.empty()) return false;
    // Every direction's channel must have a time waveform measured as the dialog's record says
    // (the record of the first cell, so alike apart from the channel); none may be taken twice.
    std::map<std::int32_t, k2210::DataBuffer*> found;
    for (const ModelDirection& d : model.dirs) {
        const auto it = channels.find(d.id);
        if (it == channels.end() || it->second == WavAnimationDialog::kNoChannel) return false;
        k2210::MeasRecord wanted = dialog.Record();
        if (std::uint8_t* first = wanted.definition.Channel1Field()) *first = it->second;
        k2210::DataBuffer* match = nullptr;
        for (k2210::DataBuffer* b : *cells) {
            if (dynamic_cast<k2210::DataBufferTime*>(b) == nullptr) continue;
            std::uint8_t first = 0;
            if (!b->GetDefinition().GetChannel1(first) || first != it->second) continue;
            if (!b->GetMeasRecord().EqualSettings(wanted)) continue;
            match = b;
            break;
        }
        if (match == nullptr) return false;
        for (const auto& taken : found)
            if (taken.second == match) return false;
        found[d.id] = match;
    }
    animation_.SetContent(dialog.SelectedModelName(), model, dialog.Parameters());
    animation_.Clear();
    for (const auto& [direction, buffer] : found) animation_.Bind(direction, buffer);
    return true;
}

void WavAnimationWnd::StoreAnimation() { workspace_.SetExtra(WavAnimation::kJsonKey, animation_.SaveToJson()); }

// ------------------------------------------------------------ menu

void WavAnimationWnd::FillMenu(MyListBox& list) {
    const auto& b = k2210::buttons_texts();
    list.AddItem(k2210::menu_texts().Settings, kSettings, true);
    list.AddItem(k2210::menu_analyzer_texts().SaveData, kSaveData, HasUnsavedData());
    list.AddItem(k2210::menu_project_texts().ClearData, kClearData, workspace_.SetHasData(true));
    if (InTrendView()) list.AddItem(one_line(b.ViewActual), kViewActual, true);
    else list.AddItem(one_line(b.ViewTrend), kViewTrend, workspace_.SetHasData(true));
}

void WavAnimationWnd::OnMenuItem(std::int32_t id) {
    switch (id) {
        case kViewTrend: ViewTrend(); break;
        case kViewActual: ViewActual(); break;
        case kSaveData: SaveData(); break;
        case kClearData: ClearData(); break;
        case kSettings: RunSettings(); break;
        default: break;
    }
}

void WavAnimationWnd::ViewTrend() {
    {
        NotifyWndScope busy(k2210::messages_texts().Loading, false, false, 0, 100);
        UpdateWindow();
        Sleep(500);
        workspace_.OpenPointHistory();
    }
    if (!graphs_) return;
    graphs_->ShowHistory(graphs_->GetActiveCtrlId(), graphs_->IsSingleView());
    animation_.Rebind(ShownCells());
    BindGraphCursors();
}

void WavAnimationWnd::ViewActual() {
    if (!graphs_) return;
    graphs_->RemoveAllGraphs();
    workspace_.CloseHistory();
    graphs_->ShowActual(graphs_->GetActiveCtrlId(), graphs_->IsSingleView());
    animation_.Rebind(ShownCells());
    BindGraphCursors();
}

bool WavAnimationWnd::HasUnsavedData() const { return runUnsaved_ || workspace_.IsSetModified(); }

bool WavAnimationWnd::AskSaveData() {
    if (runUnsaved_)
        if (k2210::AnalyzerSet* set = workspace_.GetActualSet()) set->MarkAllChanged();
    if (!workspace_.AskSaveSet(true)) return false;
    runUnsaved_ = false;
    return true;
}

void WavAnimationWnd::SaveData() {
    if (!HasUnsavedData()) return;
    bool saved = false;
    {
        NotifyWndScope busy(k2210::messages_texts().Saving, false, false, 0, 100);
        Sleep(500);
        saved = workspace_.SaveSet();
    }
    if (saved) runUnsaved_ = false;
    if (!saved)
        user_dialogs().MessageBox(k2210::ret_text(24), static_cast<int>(msg_flags::kOk | msg_flags::kCancel), CString(),
                                  CString());
    if (InTrendView() && workspace_.GetHistorySet() != nullptr) {
        // The trend reloaded with what was just saved.
        workspace_.CloseHistory();
        ViewTrend();
    }
}

void WavAnimationWnd::ClearData() {
    const CString title = workspace_.GetActualTitle();
    const auto& m = k2210::messages_texts();
    CString question;
    question.Format(L"%s %s?", m.Clear.GetString(), title.GetString());
    if (question_box(question, CString()) != msg_flags::kYes) return;
    if (InTrendView()) ViewActual();
    k2210::AnalyzerWorkspace::ErrorList errors;
    {
        NotifyWndScope busy(m.Clearing);
        workspace_.ClearSetData(true, errors);
    }
    runUnsaved_ = false;
    if (graphs_) graphs_->RefreshAll(false);
    BindGraphCursors();
    if (animationWnd_) animationWnd_->Invalidate();
    if (!errors.empty()) message_box_lines(m.CannotClearItem, errors);
}

// ------------------------------------------------------------ keys

CString WavAnimationWnd::GetMenuKeyCaption() { return k2210::menu_texts().Project; }
CString WavAnimationWnd::GetThirdKeyCaption() { return k2210::wav_animation_texts().View; }

bool WavAnimationWnd::OpenThirdPanel() {
    SetView((view_ + 1) % 2);
    if (ScreenModul* s = Screen()) {
        s->FillSoftButtons();
        s->FillKeyPanel();
    }
    return true;
}

bool WavAnimationWnd::FillKeyPanel() {
    ScreenModulProject2* screen = GetProjectScreen();
    if (screen == nullptr) return false;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const bool idle = !screen->IsMeasuring();
    keys.SetKeyText(6, GetMenuKeyCaption(), idle, nullptr, &screen->ftOpenSidePanel[0]);
    keys.SetKeyText(8, GetThirdKeyCaption(), idle, nullptr, &screen->ftOpenSidePanel[2]);
    if (AnimationShown() && !GraphsHaveKeys()) {
        qrb::AnimationWnd& a = *animationWnd_;
        AnimationKeyCommands c;
        c.ok = &screen->ftOkKey;
        c.back = &screen->ftBackKey;
        c.fit = a.Command(16);
        c.zoom = &screen->ftSelectKeyPage[1];
        c.control = &screen->ftSelectKeyPage[2];
        c.startStop = a.Command(a.IsAnimating() ? 15 : 14);
        const int page = screen->keyPage >= 0 && screen->keyPage <= 2 ? screen->keyPage : 0;
        if (page == 1) c.pairs = {a.Command(1), a.Command(0), a.Command(3), a.Command(2), a.Command(6),
                                  a.Command(7), a.Command(5), a.Command(4), a.Command(8), a.Command(9)};
        else if (page == 2) c.pairs = {a.Command(13), a.Command(12), a.Command(11), a.Command(10)};
        fill_animation_keys(*screen, page, screen->IsMeasuring(), a.IsAnimating(), c);
        return true;
    }
    if (GraphsHaveKeys()) {
        // The graph pages; none of the animation's keys stays behind on the panel.
        for (int k : {16, 17, 18}) keys.DisableKey(k);
        fill_analyser_graph_keys(*screen, graphKeys_.get(), nullptr, screen->keyPage, 0);
        if (screen->keyPage != 1) {
            // The arrows' up and down: the previous and next waveform.
            for (auto [k, key] : {std::pair{11, GraphKeySource::kPreviousGraph}, {14, GraphKeySource::kNextGraph}})
                keys.SetKey(k, nullptr, graphKeys_->GraphKeyEnabled(key), nullptr, graphKeys_->GraphCommand(key));
        }
        keys.SetKey(15, nullptr, CanStartMeasurement(), nullptr, &screen->ftOkKey);
        keys.SetKey(10, nullptr, true, nullptr, &screen->ftBackKey);
        return true;
    }
    for (int k : {1, 2, 3, 4, 5, 11, 12, 13, 14, 16, 17, 18}) keys.DisableKey(k);
    keys.SetKey(15, nullptr, CanStartMeasurement(), nullptr, &screen->ftOkKey);
    keys.SetKey(10, nullptr, true, nullptr, &screen->ftBackKey);
    return true;
}

void WavAnimationWnd::FillSoftButtons() {
    if (GraphsHaveKeys()) graphs_->KeyModes().UpdateMode();
    else if (AnimationShown()) animationWnd_->UpdateSoftKeys();
}

bool WavAnimationWnd::OnArrowKey(std::int32_t vk) {
    if (GraphsHaveKeys()) {
        ScreenModul* s = Screen();
        const int n = s != nullptr ? std::max(1, s->arrowRepeatCount) : 1;
        GraphKeyModeMachine& k = graphs_->KeyModes();
        switch (vk) {
            case VK_LEFT: return k.CursorLeft(n);
            case VK_RIGHT: return k.CursorRight(n);
            case VK_UP: return k.KeyPrevious(n);
            case VK_DOWN: return k.KeyNext(n);
            default: return false;
        }
    }
    if (AnimationShown()) {
        switch (vk) {
            case VK_LEFT: return animationWnd_->KeyLeft();
            case VK_RIGHT: return animationWnd_->KeyRight();
            case VK_UP: return animationWnd_->KeyUp();
            case VK_DOWN: return animationWnd_->KeyDown();
            default: return false;
        }
    }
    return false;
}

bool WavAnimationWnd::OnTabKey() {
    if (GraphsHaveKeys()) return graphs_->KeyModes().NextMode();
    if (AnimationShown()) return animationWnd_->NextArrowMode();
    return false;
}

bool WavAnimationWnd::OnF10Key() {
    if (GraphsHaveKeys()) return graphs_->KeyModes().NextModeOption();
    if (AnimationShown()) {
        animationWnd_->FitView();
        return true;
    }
    return false;
}

bool WavAnimationWnd::OnF2Key() {
    if (GraphsHaveKeys()) return graphs_->ToggleSingleView();
    if (AnimationShown()) {
        animationWnd_->ToggleAnimation();
        if (ScreenModul* s = Screen()) s->FillSoftButtons();
        return true;
    }
    return false;
}

bool WavAnimationWnd::OnF3Key() { return GraphsHaveKeys() && graphs_->ShowActiveGraphProperties(); }

bool WavAnimationWnd::OnBackKey() {
    if (animationWnd_ && animationWnd_->IsAnimating()) {
        animationWnd_->StopAnimation();
        return true;
    }
    if (InTrendView()) {
        ViewActual();
        return true;
    }
    return false;
}

// ------------------------------------------------------------ measuring

bool WavAnimationWnd::CanStartMeasurement() {
    std::vector<k2210::DataBuffer*> cells;
    workspace_.GetSavingCells(cells);
    return !cells.empty();
}

bool WavAnimationWnd::PrepareMeasurement() {
    if (!AskSaveData()) return false;
    view_ = 1;
    ApplyView();
    if (InTrendView()) ViewActual();
    return true;
}

void WavAnimationWnd::GetMeasurements(std::vector<k2210::DataBuffer*>& out) {
    if (k2210::CellRecord* point = workspace_.GetActualPoint()) {
        k2210::MeasPlaceRecord place = point->payload.place;
        instrument().CopyBoardConfig(place);
        workspace_.UpdateActualPoint(place);
    }
    workspace_.GetSavingCells(out);
    runStartCounts_.clear();
    for (k2210::DataBuffer* b : out) runStartCounts_.emplace_back(b, b->GetRecordCounter());
    if (graphs_) graphs_->RefreshAll(true);
}

void WavAnimationWnd::OnRefreshTimer() {
    if (graphs_) graphs_->UpdateVisibleGraphs();
}

void WavAnimationWnd::OnMeasurementStopped() {
    for (const auto& [buffer, count] : runStartCounts_)
        if (buffer->GetRecordCounter() != count) runUnsaved_ = true;
    runStartCounts_.clear();
    if (graphs_) graphs_->RefreshAll(false);
    BindGraphCursors();
    if (animationWnd_) animationWnd_->Invalidate();
}

void WavAnimationWnd::OnSettingsChanged() {
    if (graphs_) graphs_->RefreshAll(false);
}

void WavAnimationWnd::OnInputsChanged() {
    if (graphs_) graphs_->RelayoutWithPreview();
}

std::unique_ptr<Project2Wnd> make_wav_animation_window(ScreenModulWavAnimation& screen, const CString& name,
                                                       k2210::AnalyzerWorkspace& workspace) {
    auto window = std::make_unique<WavAnimationWnd>(&screen, name, workspace);
    RECT work;
    screen.GetWorkRect(work);
    if (!window->CreateIn(work)) return nullptr;
    return window;
}
