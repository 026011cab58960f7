#include "gui/graphs/graph_key_modes.h"

#include "core/params/time_count_params.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/record_preview_wnd.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"

namespace {

constexpr wchar_t kOptionSeparator[] = L"/\n";

CString with_suffix(const CString& text, const wchar_t* suffix) { return text + suffix; }

}  // namespace

// ------------------------------------------------------------------ machine

GraphKeyModeMachine::GraphKeyModeMachine(GraphKeyModeTarget& target, bool standAlone)
    : target_(target), standAlone_(standAlone), keyMode_(standAlone ? 0 : 1) {}

int GraphKeyModeMachine::Option() const {
    switch (keyMode_) {
        case 2:
        case 3:
            return zoomMoveOption_;
        case 6:
        case 7:
            return bandOption_;
        default:
            return modeOption_;
    }
}

void GraphKeyModeMachine::SetOption(int option) {
    switch (keyMode_) {
        case 2:
        case 3:
            zoomMoveOption_ = option;
            break;
        case 6:
        case 7:
            bandOption_ = option;
            break;
        default:
            modeOption_ = option;
    }
}

void GraphKeyModeMachine::SetKeyMode(int mode) {
    keyMode_ = mode;
    EnsureModeOption();
}

bool GraphKeyModeMachine::ActiveValid() { return target_.ShownGraphCount() > 0 && target_.IsActiveGraphValid(); }

bool GraphKeyModeMachine::ModeOffered(int mode) {
    LayerWndRecPreview* preview = target_.Preview();
    if (target_.ShownGraphCount() <= 0) return mode == kPreviewMode ? preview != nullptr : mode == 0 && !preview;
    if (!ActiveValid()) return mode == 0;
    CGraph* g = target_.ActiveGraph();
    switch (mode) {
        case 0:
            for (int m = 1; m <= 7; ++m)
                if (ModeOffered(m)) return false;
            return true;
        case 1:
            return target_.ShownGraphCount() > 1;
        case 2:
            return (standAlone_ || g->HasData()) && g->CanWheelZoom();
        case 3:
            return (standAlone_ || g->HasData()) && g->CanDrag();
        case 4: {
            if (!target_.IsHistoryMode()) return false;
            const std::int64_t now = target_.HistoryCurrentTime();
            return now > target_.HistoryFirstTime() || now < target_.HistoryLastTime();
        }
        case 5:
            return g->CanChangeBand();
        case 6:
            return (!standAlone_ || bandsAllowed_) && (g->CanMoveBand2Edge(0) || g->CanMoveBand2Edge(1));
        case 7:
            return (!standAlone_ || bandsAllowed_) && (g->CanMoveBandEdge(0) || g->CanMoveBandEdge(1));
        case kPreviewMode:
            return preview != nullptr;
        default:
            return false;
    }
}

bool GraphKeyModeMachine::OptionOffered(int mode, int option) {
    if (!ActiveValid()) return mode != kPreviewMode || option == 0;
    CGraph* g = target_.ActiveGraph();
    switch (mode) {
        case 1:
            return option == 0 || option == 1;
        case 2:
            return option == 0 ? g->CanZoomX() : option == 1 ? g->CanZoomY() : option == 2 && g->CanZoomSecond();
        case 3:
            return option == 0 ? g->CanScroll() : option == 1 ? g->CanShiftY() : option == 2 && g->CanScrollSecond();
        case 6:
            return option == 0   ? g->CanMoveBand2Edge(0)
                   : option == 1 ? g->CanMoveBand2Edge(1)
                                 : option == 2 && g->CanMoveBand2Edge(0) && g->CanMoveBand2Edge(1);
        case 7:
            return option == 0   ? g->CanMoveBandEdge(0)
                   : option == 1 ? g->CanMoveBandEdge(1)
                                 : option == 2 && g->CanMoveBandEdge(0) && g->CanMoveBandEdge(1);
        default:
            return option == 0;
    }
}

bool GraphKeyModeMachine::IsModeAvailable(int mode) { return allModesOffered_ || ModeOffered(mode); }

bool GraphKeyModeMachine::IsModeOptionAvailable(int option) { return OptionOffered(keyMode_, option); }

// The "previous" test and, with run, its action; false when the test fails.
bool GraphKeyModeMachine::Previous(bool run, int n) {
    if (keyMode_ == kPreviewMode) {
        LayerWndRecPreview* preview = target_.Preview();
        if (!preview || !preview->HasPreviousChannel()) return false;
        if (run) preview->PreviousChannel();
        return true;
    }
    if (keyMode_ == 0 || !ActiveValid()) return false;
    CGraph* g = target_.ActiveGraph();
    const int option = Option();
    const int active = target_.ActiveGraphIndex();
    switch (keyMode_) {
        case 1:
            if (standAlone_ ? target_.ShownGraphCount() == 0 : active <= 0) return false;
            if (run && !standAlone_) {
                if (option == 0) target_.SelectGraph(active - 1);
                if (option == 1) target_.MoveActiveGraphTo(active - 1);
            }
            return true;
        case 2: {
            const bool can = option == 0 ? g->CanZoomXIn() : option == 1 ? g->CanZoomYOut() : g->CanSecondZoomIn();
            if (!can) return false;
            if (run) {
                if (option == 0) g->CmdZoomXIn();
                if (option == 1) g->CmdZoomYOut();
                if (option == 2) g->CmdSecondZoomIn();
            }
            return true;
        }
        case 3: {
            const bool can =
                option == 0 ? g->CanScrollLeft() : option == 1 ? g->CanShiftYUp() : g->CanSecondScrollLeft();
            if (!can) return false;
            if (run) {
                if (option == 0) g->CmdScrollLeft(n);
                if (option == 1) g->CmdShiftYUp(n);
                if (option == 2) g->CmdSecondScrollLeft(n);
            }
            return true;
        }
        case 4:
            if (!target_.IsHistoryMode() || target_.HistoryCurrentTime() <= target_.HistoryFirstTime()) return false;
            if (run && !standAlone_) target_.TrendStepBack(n);
            return true;
        case 5:
            if (!g->CanBandNarrow()) return false;
            if (run) g->CmdBandNarrow(n);
            return true;
        case 6:
            if ((standAlone_ && !bandsAllowed_) || !g->CanBand2EdgeDown(option)) return false;
            if (run) g->CmdBand2EdgeDown(n, option);
            return true;
        case 7:
            if ((standAlone_ && !bandsAllowed_) || !g->CanBandEdgeDown(option)) return false;
            if (run) g->CmdBandEdgeDown(n, option);
            return true;
        default:
            return false;
    }
}

bool GraphKeyModeMachine::Next(bool run, int n) {
    if (keyMode_ == kPreviewMode) {
        LayerWndRecPreview* preview = target_.Preview();
        if (!preview || !preview->HasNextChannel()) return false;
        if (run) preview->NextChannel();
        return true;
    }
    if (keyMode_ == 0 || !ActiveValid()) return false;
    CGraph* g = target_.ActiveGraph();
    const int option = Option();
    const int active = target_.ActiveGraphIndex();
    switch (keyMode_) {
        case 1:
            if (active >= target_.ShownGraphCount() - 1) return false;
            if (run && !standAlone_) {
                if (option == 0) target_.SelectGraph(active + 1);
                if (option == 1) target_.MoveActiveGraphTo(active + 1);
            }
            return true;
        case 2: {
            const bool can = option == 0 ? g->CanZoomXOut() : option == 1 ? g->CanZoomYIn() : g->CanSecondZoomOut();
            if (!can) return false;
            if (run) {
                if (option == 0) g->CmdZoomXOut();
                if (option == 1) g->CmdZoomYIn();
                if (option == 2) g->CmdSecondZoomOut();
            }
            return true;
        }
        case 3: {
            const bool can =
                option == 0 ? g->CanScrollRight() : option == 1 ? g->CanShiftYDown() : g->CanSecondScrollRight();
            if (!can) return false;
            if (run) {
                if (option == 0) g->CmdScrollRight(n);
                if (option == 1) g->CmdShiftYDown(n);
                if (option == 2) g->CmdSecondScrollRight(n);
            }
            return true;
        }
        case 4:
            if (!target_.IsHistoryMode() || target_.HistoryCurrentTime() >= target_.HistoryLastTime()) return false;
            if (run && !standAlone_) target_.TrendStepForward(n);
            return true;
        case 5:
            if (!g->CanBandWiden()) return false;
            if (run) g->CmdBandWiden(n);
            return true;
        case 6:
            if ((standAlone_ && !bandsAllowed_) || !g->CanBand2EdgeUp(option)) return false;
            if (run) g->CmdBand2EdgeUp(n, option);
            return true;
        case 7:
            if ((standAlone_ && !bandsAllowed_) || !g->CanBandEdgeUp(option)) return false;
            if (run) g->CmdBandEdgeUp(n, option);
            return true;
        default:
            return false;
    }
}

bool GraphKeyModeMachine::CanKeyPrevious() { return Previous(false, 1); }
bool GraphKeyModeMachine::CanKeyNext() { return Next(false, 1); }
bool GraphKeyModeMachine::KeyPrevious(int n) { return Previous(true, n); }
bool GraphKeyModeMachine::KeyNext(int n) { return Next(true, n); }

bool GraphKeyModeMachine::CanCursorLeft() {
    if (keyMode_ == kPreviewMode) {
        LayerWndRecPreview* preview = target_.Preview();
        // Not zoomed, the preview's left key raises the audio level, and only the engine build has
        // level keys.
        return preview != nullptr && (preview->IsZoomed() || engine_build()) && preview->CanLeftKey();
    }
    return ActiveValid() && target_.ActiveGraph()->CanCursorLeft();
}

bool GraphKeyModeMachine::CanCursorRight() {
    if (keyMode_ == kPreviewMode) {
        LayerWndRecPreview* preview = target_.Preview();
        return preview != nullptr && (preview->IsZoomed() || engine_build()) && preview->CanRightKey();
    }
    return ActiveValid() && target_.ActiveGraph()->CanCursorRight();
}

bool GraphKeyModeMachine::CursorLeft(int n) {
    if (!CanCursorLeft()) return false;
    if (keyMode_ == kPreviewMode)
        target_.Preview()->ScrollBack(n);
    else
        target_.ActiveGraph()->CmdCursorLeft(n);
    return true;
}

bool GraphKeyModeMachine::CursorRight(int n) {
    if (!CanCursorRight()) return false;
    if (keyMode_ == kPreviewMode)
        target_.Preview()->ScrollForward(n);
    else
        target_.ActiveGraph()->CmdCursorRight(n);
    return true;
}

bool GraphKeyModeMachine::CanShowProperties() {
    CGraph* g = target_.ActiveGraph();
    return keyMode_ != kPreviewMode && g != nullptr && g->HasProperties();
}

bool GraphKeyModeMachine::HasSeveralModes() {
    if (!ActiveValid()) return false;
    int offered = 0;
    for (int m = 0; m < kModes; ++m)
        if (IsModeAvailable(m)) ++offered;
    return offered >= 2;
}

bool GraphKeyModeMachine::HasSeveralModeOptions() {
    if (keyMode_ == kPreviewMode || !IsModeAvailable(keyMode_)) return false;
    int offered = 0;
    for (int o = 0; o <= 2; ++o)
        if (IsModeOptionAvailable(o)) ++offered;
    return offered >= 2;
}

// The active graph is marked active; it is highlighted only outside the
// preview mode and while the holder has the keys. The preview is the active
// layer in mode 8.
void GraphKeyModeMachine::MarkActiveLayer() {
    CGraph* g = target_.ActiveGraph();
    LayerWndRecPreview* preview = target_.Preview();
    const bool focused = target_.IsFocused();
    if (keyMode_ == kPreviewMode) {
        if (preview) preview->SetActive(true, focused);
        if (g) g->SetActiveSelected(true, false);
    } else {
        if (preview) preview->SetActive(false, focused);
        if (g) g->SetActiveSelected(true, standAlone_ || focused);
    }
    target_.Repaint();
}

void GraphKeyModeMachine::SelectNextAvailableMode() {
    const int start = keyMode_;
    int m = start;
    do {
        m = (m + 1) % kModes;
    } while (m != start && !IsModeAvailable(m));
    keyMode_ = m;
    if (m != start) MarkActiveLayer();
    target_.UpdateCountStatus();
    EnsureModeOption();
}

void GraphKeyModeMachine::CycleModeOption() {
    const int start = Option();
    int v = start;
    do {
        v = v >= -1 && v <= 1 ? v + 1 : 0;
    } while (v != start && !IsModeOptionAvailable(v));
    SetOption(v);
}

void GraphKeyModeMachine::EnsureModeOption() {
    if (!IsModeOptionAvailable(Option())) CycleModeOption();
}

bool GraphKeyModeMachine::NextMode() {
    SelectNextAvailableMode();
    UpdateKeys();
    return true;
}

bool GraphKeyModeMachine::NextModeOption() {
    CycleModeOption();
    UpdateKeys();
    return true;
}

void GraphKeyModeMachine::UpdateMode() {
    // The on-screen key panel is rebuilt by the screen from the mode.
    if (key_panel_shown()) {
        notify_keyboard_panel();
        return;
    }
    if (!IsModeAvailable(keyMode_)) {
        keyMode_ = 0;
        if (!allModesOffered_) {
            bool moveOn = target_.ShownGraphCount() <= 0 && target_.Preview() != nullptr;
            if (!moveOn && ActiveValid())
                for (int m = 1; m <= 7 && !moveOn; ++m) moveOn = IsModeAvailable(m);
            if (moveOn) {
                SelectNextAvailableMode();
                UpdateKeys();
                return;
            }
        }
    }
    EnsureModeOption();
    UpdateKeys();
}

// The band caption of modes 6 and 7: the Shift or Length text per shiftable channel.
CString GraphKeyModeMachine::BandCaption(bool length) {
    CGraph* g = target_.ActiveGraph();
    const CString& text = length ? k2210::time_count_texts::WinLength().Current()
                                 : k2210::time_count_texts::WinShift().Current();
    auto can = [&](int channel) { return length ? g->CanMoveBandEdge(channel) : g->CanMoveBand2Edge(channel); };
    const bool first = can(0), second = can(1);
    if (!standAlone_) {
        k2210::DataBuffer* buffer = g->GetBuffer();
        channelCount_ = buffer != nullptr ? buffer->GetDefinition().GetChannelCount() : 0;
        if (channelCount_ == 1) return first ? text : CString();
        if (channelCount_ != 2) return CString();
    }
    if (first && second)
        return with_suffix(text, L"1") + kOptionSeparator + with_suffix(text, L"2") + kOptionSeparator +
               with_suffix(text, L"1,2");
    if (first) return with_suffix(text, L"1");
    if (second) return with_suffix(text, L"2");
    return CString();
}

CString GraphKeyModeMachine::GetModeCaption() {
    if (!IsModeAvailable(keyMode_) || !ActiveValid()) return CString();
    const k2210::GraphTexts& t = k2210::graph_texts();
    CGraph* g = target_.ActiveGraph();
    switch (keyMode_) {
        case 1:
            return t.Select + kOptionSeparator + t.Position;
        case 2: {
            CString s = t.ZoomX + kOptionSeparator + t.ZoomY;
            if (g->CanZoomSecondView()) s += CString(kOptionSeparator) + t.ZoomZ;
            return s;
        }
        case 3: {
            CString s = t.MoveX + kOptionSeparator + t.MoveY;
            if (g->CanZoomSecondView()) s += CString(kOptionSeparator) + t.MoveZ;
            return s;
        }
        case 4:
            return t.Trend;
        case 5:
            return t.DeltaX;
        case 6:
            return BandCaption(false);
        case 7:
            return BandCaption(true);
        default:
            return CString();
    }
}

CString GraphKeyModeMachine::BandHint(bool length) const {
    const CString& text = length ? k2210::time_count_texts::WinLength().Current()
                                 : k2210::time_count_texts::WinShift().Current();
    if (!standAlone_ && channelCount_ == 1) return text;
    switch (bandOption_) {
        case 0:
            return with_suffix(text, L"1");
        case 1:
            return with_suffix(text, L"2");
        case 2:
            return with_suffix(text, L"1,2");
        default:
            return CString();
    }
}

CString GraphKeyModeMachine::GetOptionHint() {
    const k2210::GraphTexts& t = k2210::graph_texts();
    const int option = Option();
    switch (keyMode_) {
        case 1:
            return option == 0 ? t.Select : option == 1 ? t.Position : CString();
        case 2:
            return option == 0 ? t.ZoomX : option == 1 ? t.ZoomY : option == 2 ? t.ZoomZ : CString();
        case 3:
            return option == 0 ? t.MoveX : option == 1 ? t.MoveY : option == 2 ? t.MoveZ : CString();
        case 4:
            return t.Trend;
        case 5:
            return ActiveValid() ? t.DeltaX : CString();
        case 6:
            return BandHint(false);
        case 7:
            return BandHint(true);
        default:
            return CString();
    }
}

void GraphKeyModeMachine::UpdateKeys() {
    if (standAlone_) {
        // The one-graph screen has no separate mode check: the keys validate it.
        if (!IsModeAvailable(keyMode_)) {
            keyMode_ = 0;
            bool moveOn = false;
            if (target_.ActiveGraph() != nullptr)
                for (int m = 1; m <= 7 && !moveOn; ++m) moveOn = IsModeAvailable(m);
            else
                moveOn = target_.Preview() != nullptr;
            if (moveOn) SelectNextAvailableMode();
        }
        if (!IsModeOptionAvailable(Option())) CycleModeOption();
    }
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    const k2210::GraphTexts& t = k2210::graph_texts();

    show_arrow_hints(true);
    bar.SetButtonText(kOptionButton, nullptr, GetModeCaption(), true);
    bar.SetButton(kModeButton, nullptr, &b.ArrowSwitch, HasSeveralModes());
    bar.SetButton(kMinMaxButton, nullptr, &b.MinMaxGraph,
                  keyMode_ != kPreviewMode && target_.ShownGraphCount() >= 2);
    bar.SetButton(kPropertiesButton, nullptr, &b.GraphProperties, CanShowProperties());
    if (keyMode_ == kPreviewMode && target_.Preview() != nullptr) {
        target_.Preview()->UpdateSoftButtons();
        return;
    }
    const bool previous = CanKeyPrevious(), next = CanKeyNext();
    const bool left = CanCursorLeft(), right = CanCursorRight();
    bar.SetButton(kUpButton, bar.record(kUpButton).picture, &empty_text(), previous);
    bar.SetButton(kDownButton, bar.record(kDownButton).picture, &empty_text(), next);
    bar.SetButton(kLeftButton, &img.left, &empty_text(), left);
    bar.SetButton(kRightButton, &img.right, &empty_text(), right);

    const int option = Option();
    const bool unchanged = (keyMode_ == 4 && option != 0) || (keyMode_ >= 1 && keyMode_ <= 3 && (option < 0 || option > 2));
    if (!unchanged) {
        if (keyMode_ == 0) {
            set_up_down_hint(CString());
        } else if (previous || next) {
            const bool vertical = keyMode_ == 1 || ((keyMode_ == 2 || keyMode_ == 3) && option == 1);
            bar.SetButtonIcon(kUpButton, vertical ? &img.up : &img.left);
            bar.SetButtonIcon(kDownButton, vertical ? &img.down : &img.right);
            set_up_down_hint(GetOptionHint());
        } else {
            set_up_down_hint(CString());
        }
    }
    set_left_right_hint(left || right ? t.Cursor : CString());
}

// ------------------------------------------------------------------ stand-alone form

GraphKeyModes::GraphKeyModes() : machine_(*this, true) {}

void GraphKeyModes::Bind(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    graph_ = graph;
    preview_ = preview;
    active_ = active;
    count_ = count;
}

bool GraphKeyModes::IsHistoryMode() const { return history_time().mode == 1; }
std::int64_t GraphKeyModes::HistoryCurrentTime() const { return history_time().cursor; }
std::int64_t GraphKeyModes::HistoryFirstTime() const { return history_time().start; }
std::int64_t GraphKeyModes::HistoryLastTime() const { return history_time().end; }

bool GraphKeyModes::KeyPrevious(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n) {
    Bind(graph, preview, active, count);
    return machine_.KeyPrevious(n);
}

bool GraphKeyModes::KeyNext(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n) {
    Bind(graph, preview, active, count);
    return machine_.KeyNext(n);
}

bool GraphKeyModes::CursorLeft(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n) {
    Bind(graph, preview, active, count);
    return machine_.CursorLeft(n);
}

bool GraphKeyModes::CursorRight(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int n) {
    Bind(graph, preview, active, count);
    return machine_.CursorRight(n);
}

bool GraphKeyModes::ShowProperties(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return graph != nullptr && graph->ShowProperties();
}

bool GraphKeyModes::IsModeAvailable(CGraph* graph, LayerWndRecPreview* preview, int active, int count, int mode) {
    Bind(graph, preview, active, count);
    return machine_.IsModeAvailable(mode);
}

bool GraphKeyModes::IsModeOptionAvailable(CGraph* graph, LayerWndRecPreview* preview, int active, int count,
                                          int option) {
    Bind(graph, preview, active, count);
    return machine_.IsModeOptionAvailable(option);
}

bool GraphKeyModes::CanKeyPrevious(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.CanKeyPrevious();
}

bool GraphKeyModes::CanKeyNext(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.CanKeyNext();
}

bool GraphKeyModes::CanCursorLeft(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.CanCursorLeft();
}

bool GraphKeyModes::CanCursorRight(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.CanCursorRight();
}

bool GraphKeyModes::HasSeveralModes(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.HasSeveralModes();
}

bool GraphKeyModes::NextMode(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.NextMode();
}

bool GraphKeyModes::NextModeOption(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.NextModeOption();
}

CString GraphKeyModes::GetModeCaption(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    return machine_.GetModeCaption();
}

void GraphKeyModes::UpdateKeys(CGraph* graph, LayerWndRecPreview* preview, int active, int count) {
    Bind(graph, preview, active, count);
    machine_.UpdateKeys();
}
