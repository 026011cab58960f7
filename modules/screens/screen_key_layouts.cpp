// The keys of a screen: the rebuild after every key and notification, the
// layouts while a side dialog or a list panel is open, and the status text of
// the open panel.
#include "modules/screens/screen_key_layouts.h"

#include <algorithm>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/record_preview_wnd.h"
#include "host/speaker_mute.h"
#include "measure/sources/sound/audio_out.h"
#include "platform/format/date_format.h"
#include "platform/localisation/text_sections.h"

namespace {

bool large_display_type() { return theme::displayType >= 2; }

bool enabled_window(const CWnd* w) { return w && w->GetSafeHwnd() && w->IsWindowEnabled(); }

// The open list panel the layouts act on: the second one when open.
MySelectDlg* open_list(Screen& s) { return s.secondListPanel ? s.secondListPanel.get() : s.listPanel.get(); }

CString caption_or(const CString& own, const CString& fallback) { return own.IsEmpty() ? fallback : own; }

}  // namespace

void Screen::RefreshKeys() {
    if (!enabled_window(this) && !enabled_window(sideDialog.get()) && !enabled_window(listPanel.get()) &&
        !enabled_window(secondListPanel.get()))
        return;
    if (!key_panel_shown()) {
        FillSoftButtons();
        // An open panel's commands replace the screen's.
        if (sideDialog) FillSoftButtonsForSideDialog();
        else if (open_list(*this)) FillSoftButtonsForList();
        return;
    }
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    keys.ClearAll();
    previewKeysShown = false;
    FillKeyPanel();
    if (sideDialog) FillKeyPanelForSideDialog();
    else if (open_list(*this)) FillKeyPanelForList(false);
    if (!previewKeysShown && keysPreview) {
        keysPreview->SetActive(false, false);
        keysPreview = nullptr;
    }
    if (keyPage == 0) {
        keyPageAvailable.fill(false);
        keyPageAvailable[0] = true;
        hasKeyPages = false;
        for (int k = 0; k <= 5; ++k) {
            if (!keys.IsKeySet(k) || !keys.record(k).enabled) continue;
            const Ftion* command = keys.GetCommand(k);
            for (int j = 1; j < kKeyPages; ++j)
                if (command == &ftSelectKeyPage[static_cast<std::size_t>(j)]) {
                    keyPageAvailable[static_cast<std::size_t>(j)] = true;
                    hasKeyPages = true;
                }
        }
    }
    const auto free_key = [&keys](int k) { return !keys.IsKeySet(k) && keys.GetCommand(k) == nullptr; };
    if (free_key(18)) keys.SetKey(18, nullptr, IsIdle(), nullptr, &ftCloseAndReturn);
    if (free_key(17)) keys.SetKey(17, nullptr, hasKeyPages, nullptr, &ftNextKeyPage);
    if (free_key(16)) keys.SetKey(16, nullptr, hasKeyPages && keyPage != 0, nullptr, &ftSelectKeyPage[0]);
    keys.SetKeyCommandByCode(VK_SPACE, true, &ftTogglePause);
}

void Screen::FillSoftButtonsForSideDialog() {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const auto& b = k2210::buttons_texts();
    bar.SetCurrentPage(0);
    bar.SetButton(14, &img.up, &empty_text(), true);
    bar.SetButton(13, &img.down, &empty_text(), true);
    bar.SetButton(11, &img.left, &empty_text(), false);
    bar.SetButton(10, &img.right, &empty_text(), false);
    bar.SetButton(12, &img.start, &b.Ok, true);
    bar.SetButton(2, &img.stop, &b.Cancel, true);
    for (int i : {0, 1, 3, 4}) bar.SetButtonState(i, false);
}

void Screen::FillSoftButtonsForList() {
    MySelectDlg* panel = open_list(*this);
    if (!panel) return;
    const MySelectDlg::Options& o = panel->options;
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const auto& b = k2210::buttons_texts();
    const int rows = panel->GetCount();
    const bool any = rows > 0, several = rows > 1;
    bar.SetButton(14, &img.up, &empty_text(), several);
    bar.SetButton(13, &img.down, &empty_text(), several);
    bar.SetButton(11, &img.left, &empty_text(), o.left);
    if (o.properties) bar.SetButtonText(10, nullptr, b.Properties, any && CanShowProperties());
    else bar.SetButton(10, &img.right, &empty_text(), any && o.right);
    bar.SetButtonText(12, &img.start, caption_or(o.okCaption, b.Ok), any && o.ok);
    if (o.multiSelect && panel->IsMarking() && panel->HasCheckedCells()) bar.SetButtonText(2, &img.stop, b.Cancel, true);
    else bar.SetButtonText(2, &img.stop, caption_or(o.cancelCaption, b.Cancel), o.cancel);
    if (o.paging) {
        bar.SetButton(0, nullptr, &b.PageUp, several);
        bar.SetButton(1, nullptr, &b.PageDown, several);
    } else {
        bar.SetButton(0, nullptr, &empty_text(), false);
        bar.SetButton(1, nullptr, &empty_text(), false);
    }
    if (!o.firstAction.IsEmpty()) bar.SetButtonText(3, nullptr, o.firstAction, any);
    else if (o.find) bar.SetButton(3, nullptr, &b.Find_, several);
    else bar.SetButton(3, nullptr, &empty_text(), false);
    if (!o.secondAction.IsEmpty()) {
        const bool enabled = panel->GetDlgCtrlID() == 6 ? panel->GetSelectedId() == 4 : any;
        bar.SetButtonText(4, nullptr, o.secondAction, enabled);
    } else if (o.multiSelect) {
        bar.SetButton(4, nullptr, panel->IsMarking() ? &b.MultiOff : &b.MultiOn, several);
    } else {
        bar.SetButton(4, nullptr, &empty_text(), false);
    }
}

void Screen::FillKeyPanelForSideDialog() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    keys.ClearSideKeys();
    if (!sideDialog) return;
    keys.SetKey(15, nullptr, true, nullptr, &sideDialog->ftEnter);
    keys.SetKey(11, nullptr, true, nullptr, &sideDialog->ftUp);
    keys.SetKey(14, nullptr, true, nullptr, &sideDialog->ftDown);
    keys.SetKey(10, nullptr, true, nullptr, &sideDialog->ftEscape);
    keys.SetKey(18, nullptr, true, nullptr, &sideDialog->ftCancel);
    keys.DisableKey(12);
    keys.DisableKey(13);
}

void Screen::FillKeyPanelForList(bool clearBottomKeys) {
    MySelectDlg* panel = open_list(*this);
    if (!panel) return;
    const bool second = panel == secondListPanel.get();
    const MySelectDlg::Options& o = panel->options;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& b = k2210::buttons_texts();
    const int rows = panel->GetCount();
    const bool any = rows > 0, several = rows > 1;
    if (!o.customFirstCaption.IsEmpty()) keys.SetKeyText(0, o.customFirstCaption, any, nullptr, &ftListAction0);
    else
        keys.SetKey(0, &b.Properties, CanShowProperties(), nullptr, second ? &ftSecondListRightKey : &ftListRightKey);
    if (!o.firstAction.IsEmpty())
        keys.SetKeyText(1, o.firstAction, any, nullptr, second ? &ftSecondListF2Key : &ftListF2Key);
    else if (o.find) keys.SetKey(1, &b.Find_, several, nullptr, &ftFindInTopList);
    else keys.DisableKey(1);
    if (!o.secondAction.IsEmpty()) {
        const bool enabled = panel->GetDlgCtrlID() == 6 ? panel->GetSelectedId() == 4 : any;
        keys.SetKeyText(2, o.secondAction, enabled, nullptr, second ? &ftSecondListF3Key : &ftListF3Key);
    } else {
        keys.SetKey(2, panel->IsMarking() ? &b.MultiOff : &b.MultiOn, several, nullptr, &panel->ftToggleMarking);
    }
    if (!o.thirdAction.IsEmpty()) keys.SetKeyText(3, o.thirdAction, any, nullptr, &ftListAction3);
    else keys.SetKey(3, o.sorted ? &b.SortOff : &b.SortOn, several, nullptr, &ftToggleListSort);
    keys.SetKey(4, &b.PageUp, o.paging, nullptr, &panel->ftPageUp);
    keys.SetKey(5, &b.PageDown, o.paging, nullptr, &panel->ftPageDown);
    keys.SetKeyCommandByCode(VK_PRIOR, o.paging, &panel->ftPageUp);
    keys.SetKeyCommandByCode(VK_NEXT, o.paging, &panel->ftPageDown);
    if (!o.key6Caption.IsEmpty()) keys.SetKeyText(6, o.key6Caption, true, nullptr, &ftOpenSidePanel[0]);
    keys.SetKey(11, nullptr, several, nullptr, &panel->ftUp);
    keys.SetKey(14, nullptr, several, nullptr, &panel->ftDown);
    keys.SetKey(12, nullptr, o.left, nullptr, &panel->ftLeft);
    keys.SetKey(13, nullptr, any && o.right, nullptr, &panel->ftRight);
    keys.SetKey(15, nullptr, any && o.ok, nullptr, &panel->ftEnter);
    keys.SetKey(10, nullptr, (o.multiSelect && panel->HasCheckedCells()) || o.cancel, nullptr, &panel->ftEscape);
    keys.SetKey(18, nullptr, o.cancel, nullptr, &panel->ftCancel);
    if (clearBottomKeys)
        for (int k : {7, 8, 9}) keys.DisableKey(k);
}

void Screen::ToggleListSort() {
    MySelectDlg* panel = open_list(*this);
    if (!panel) return;
    panel->options.sorted = !panel->options.sorted;
    panel->SortRows(panel->options.sorted);
}

bool Screen::CanShowProperties() {
    if (!secondListPanel) return false;
    if (secondListPanel->GetDlgCtrlID() == 5) {
        const unsigned id = secondListPanel->GetSelectedId();
        return id == 1 || id == 4;
    }
    return secondListPanel->options.properties;
}

int Screen::UpdateStatusText() {
    if (sideDialog && large_display_type()) {
        // Opened from a soft button the panel has no caption: no empty bar over the screen's status.
        if (panelCaption.IsEmpty()) hide_status_message();
        else show_status_message(panelCaption);
        return -1;  // the caption is the message; the fields stay the screen's
    }
    MySelectDlg* panel = open_list(*this);
    if (!panel) {
        if (!sideDialog) {
            hide_status_message();
            panelCaption.Empty();
        }
        return -1;
    }
    int used = -1;
    const MySelectDlg::Options& o = panel->options;
    if (!o.title.IsEmpty()) {
        CString line = o.title;
        line.Replace(L"\n", L" ");
        if (!large_display_type() || !o.titleInMainStatus) {
            const int field = std::min(1, statusBar.GetLastIndex());
            statusBar.SetItemText(line, field, CMyStatusBar::kLeft);
            if (secondStatusBar.GetSafeHwnd()) secondStatusBar.ShowWindow(SW_HIDE);
            used = field;
        } else {
            show_status_message(line);
        }
    }
    if (listPanel && listPanel->options.fileTime) {
        const MyListBoxTag tag = listPanel->GetSelectedTag();
        FILETIME ft{};
        ft.dwLowDateTime = static_cast<DWORD>(tag.first);
        ft.dwHighDateTime = static_cast<DWORD>(tag.second);
        // No row (an empty list) has no time: a zero file time would read as 01.01.1601.
        const bool timed = ft.dwLowDateTime != 0 || ft.dwHighDateTime != 0;
        const CString text = timed ? format_filetime_date(ft) + L" " + format_filetime_time(ft) : CString();
        if (large_display_type()) {
            if (timed) show_status_message(text);
            else if (o.title.IsEmpty() || !o.titleInMainStatus) hide_status_message();
        } else if (statusBar.GetLastIndex() >= 2) statusBar.SetItemText(text, 2, CMyStatusBar::kLeft);
        // A bar of two fields keeps the title in field 1: the time goes to its right end.
        else statusBar.SetLastRight(text);
    }
    return used;
}

void Screen::RelayoutPanels() {
    if (MySelectDlg* panel = open_list(*this)) {
        if (panel->GetSelectedIndex() < 0) panel->SelectFirstSelectable();
        panel->FitWindow(false);
        panel->EnsureSelectionVisible();
    }
    UpdateStatusText();
    ShowTopPanel();
}

// ---------------------------------------------------------------------------
// Graph key pages

namespace {

using GK = GraphKeySource;

void graph_key(KeyboardPanelKeys& keys, int index, const CString& caption, GraphKeySource& g, GK::Key key) {
    Ftion* command = g.GraphCommand(key);
    keys.SetKey(index, &caption, command && g.GraphKeyEnabled(key), nullptr, command);
}

void graph_fixed_key(KeyboardPanelKeys& keys, int index, GraphKeySource& g, GK::Key key) {
    Ftion* command = g.GraphCommand(key);
    keys.SetKey(index, nullptr, command && g.GraphKeyEnabled(key), nullptr, command);
}

void graph_pair(KeyboardPanelKeys& keys, int n, const CString& label, GraphKeySource& g, GK::Key down, GK::Key up) {
    Ftion* first = g.GraphCommand(down);
    Ftion* second = g.GraphCommand(up);
    const bool e1 = first && g.GraphKeyEnabled(down), e2 = second && g.GraphKeyEnabled(up);
    if (n <= 1) keys.SetKeyPair(n, label, e1, first, e2, second);
    else keys.SetKeyPairAlt(n, label, e1, first, e2, second);
}

void clear_graph_page(KeyboardPanelKeys& keys) {
    for (int k = 0; k <= 9; ++k) keys.DisableKey(k);
    keys.ClearPairLabels();
    for (int k : {11, 12, 13, 14}) keys.DisableKey(k);
}

// Key 0 of the main graph page: the record page, else STOP while measuring, else START.
void graph_start_key(Screen& screen, KeyboardPanelKeys& keys, LayerWndRecPreview* preview, int flags, bool route) {
    const auto& b = k2210::buttons_texts();
    if (preview && rec_preview_height() > 0) {
        keys.SetKey(0, &k2210::signal_source_texts().Record, true, nullptr, &screen.ftSelectKeyPage[1]);
    } else if (flags & kGraphKeysNoStart) {
        keys.DisableKey(0);
    } else if (screen.IsMeasuring()) {
        keys.SetKey(0, &b.Stop, true, nullptr, &screen.ftBackKey);
    } else if (screen.QueryState3()) {
        keys.DisableKey(0);
    } else {
        keys.SetKey(0, route ? &b.StartNext : &b.Start, true, nullptr, &screen.ftOkKey);
    }
}

void zoom_move_pairs(KeyboardPanelKeys& keys, GraphKeySource& g) {
    const auto& t = k2210::graph_texts();
    graph_pair(keys, 0, t.ZoomX, g, GK::kZoomXDown, GK::kZoomXUp);
    graph_pair(keys, 1, t.ZoomY, g, GK::kZoomYDown, GK::kZoomYUp);
    graph_pair(keys, 2, t.MoveY, g, GK::kMoveYDown, GK::kMoveYUp);
    graph_pair(keys, 3, t.MoveX, g, GK::kMoveXDown, GK::kMoveXUp);
}

void shift_pairs(KeyboardPanelKeys& keys, GraphKeySource& g) {
    const auto& t = k2210::graph_texts();
    graph_pair(keys, 0, t.Shift1, g, GK::kShift1Down, GK::kShift1Up);
    graph_pair(keys, 1, t.Length1, g, GK::kLength1Down, GK::kLength1Up);
    graph_pair(keys, 2, t.Shift2, g, GK::kShift2Down, GK::kShift2Up);
    graph_pair(keys, 3, t.Length2, g, GK::kLength2Down, GK::kLength2Up);
    graph_pair(keys, 4, t.Shift12, g, GK::kShift12Down, GK::kShift12Up);
}

}  // namespace

// As the preview's own volume hints count it (0 to 150), so that both read alike; the key fonts
// hold no loudspeaker glyph, so the word stands for it.
CString volume_text() {
    if (audio_volume().IsClipping()) return k2210::error_texts().Overload;
    CString text;
    text.Format(L"%s %d", static_cast<const wchar_t*>(k2210::stethoscope_texts().Volume), audio_volume().Level() + 50);
    return text;
}

void fill_preview_keys(Screen& screen, LayerWndRecPreview* preview) {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& t = k2210::graph_texts();
    if (!preview) {
        clear_graph_page(keys);
        return;
    }
    using C = LayerWndRecPreview;
    keys.SetKeyPair(0, t.Cursor, preview->CanScrollBack(), preview->GetCommand(C::kScrollBack),
                    preview->CanScrollForward(), preview->GetCommand(C::kScrollForward));
    keys.SetKeyPair(1, t.Channel, preview->HasPreviousChannel(), preview->GetCommand(C::kPreviousChannel),
                    preview->HasNextChannel(), preview->GetCommand(C::kNextChannel));
    // The preview's own level keys: live in the engine build only, so the pair stays off in lumendeck.
    keys.SetKeyPairAlt(2, volume_text(), preview->CanRaiseVolume(), preview->GetCommand(C::kVolumeUp),
                       preview->CanLowerVolume(), preview->GetCommand(C::kVolumeDown));
    const auto& s = k2210::stethoscope_texts();
    keys.SetKey(6, speakers_muted() ? &s.Unmute : &s.Mute, true, nullptr, &screen.ftToggleSpeakerMute);
    for (int k : {7, 8, 9}) keys.DisableKey(k);
    screen.previewKeysShown = true;
    screen.keysPreview = preview;
    preview->SetActive(true, preview->IsFocused());
}

void fill_graph_keys(Screen& screen, GraphKeySource* g, LayerWndRecPreview* preview, int page, int flags) {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (page == 1) {
        fill_preview_keys(screen, preview);
        return;
    }
    if (!g) {
        clear_graph_page(keys);
        return;
    }
    const auto& t = k2210::graph_texts();
    keys.DisableKey(11);
    keys.DisableKey(14);
    graph_fixed_key(keys, 12, *g, GK::kViewPrevious);
    graph_fixed_key(keys, 13, *g, GK::kViewNext);
    switch (page) {
        case 0:
            graph_start_key(screen, keys, preview, flags, false);
            graph_key(keys, 1, t.Zoom, *g, GK::kZoom);
            graph_key(keys, 2, t.Control, *g, GK::kControl);
            graph_key(keys, 3, t.SpectralWindow, *g, GK::kSpectralWindow);
            graph_key(keys, 5, k2210::buttons_texts().GraphProperties, *g, GK::kGraphProperties);
            break;
        case 2:
            zoom_move_pairs(keys, *g);
            keys.DisableKey(8);
            keys.DisableKey(9);
            break;
        case 3:
            graph_pair(keys, 1, t.DeltaX, *g, GK::kDeltaXDown, GK::kDeltaXUp);
            for (int k : {0, 1, 4, 5, 6, 7, 8}) keys.DisableKey(k);
            keys.ClearPairLabel(0);
            keys.ClearPairLabel(2);
            keys.ClearPairLabel(3);
            break;
        case 4: shift_pairs(keys, *g); break;
        default: break;
    }
}

void fill_analyser_graph_keys(Screen& screen, GraphKeySource* g, LayerWndRecPreview* preview, int page, int flags) {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (page == 1) {
        fill_preview_keys(screen, preview);
        return;
    }
    if (!g) {
        clear_graph_page(keys);
        return;
    }
    const auto& t = k2210::graph_texts();
    const auto& b = k2210::buttons_texts();
    keys.SetKey(15, nullptr, true, nullptr, &screen.ftOkKey);
    keys.SetKey(10, nullptr, true, nullptr, &screen.ftBackKey);
    graph_fixed_key(keys, 11, *g, GK::kPreviousGraph);
    graph_fixed_key(keys, 14, *g, GK::kNextGraph);
    graph_fixed_key(keys, 12, *g, GK::kViewPrevious);
    graph_fixed_key(keys, 13, *g, GK::kViewNext);
    if (Ftion* bKey = g->GraphCommand(GK::kB)) keys.SetKeyCommandByCode('B', true, bKey);
    switch (page) {
        case 0:
            graph_start_key(screen, keys, preview, flags, g->OnRoute());
            graph_key(keys, 1, t.Zoom, *g, GK::kZoom);
            graph_key(keys, 2, t.Control, *g, GK::kControl);
            graph_key(keys, 3, t.SpectralWindow, *g, GK::kSpectralWindow);
            graph_key(keys, 4, b.MinMaxGraph, *g, GK::kMinMax);
            if (g->OffersGallery()) graph_key(keys, 5, k2210::moduls_texts().Gallery, *g, GK::kGallery);
            else graph_key(keys, 5, b.GraphProperties, *g, GK::kGraphProperties);
            break;
        case 2: zoom_move_pairs(keys, *g); break;
        case 3:
            graph_pair(keys, 0, t.Position, *g, GK::kPositionDown, GK::kPositionUp);
            graph_pair(keys, 1, t.DeltaX, *g, GK::kDeltaXDown, GK::kDeltaXUp);
            graph_pair(keys, 2, t.Trend, *g, GK::kTrendDown, GK::kTrendUp);
            graph_pair(keys, 3, t.ZoomZ, *g, GK::kZoomZDown, GK::kZoomZUp);
            break;
        case 4: shift_pairs(keys, *g); break;
        default: break;
    }
}

void fill_animation_keys(Screen& /*screen*/, int mode, bool measuring, bool animationRunning,
                         const AnimationKeyCommands& c) {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& q = k2210::qrb_texts();
    keys.SetKey(15, nullptr, !measuring && c.ok, nullptr, c.ok);
    keys.SetKey(10, nullptr, c.back != nullptr, nullptr, c.back);
    for (int k : {11, 12, 13, 14}) keys.DisableKey(k);
    const auto key = [&keys](int index, const CString& caption, Ftion* command) {
        keys.SetKey(index, &caption, command != nullptr, nullptr, command);
    };
    const auto pair = [&keys, &c](int n, const CString& label, int slot) {
        Ftion* down = c.pairs[static_cast<std::size_t>(2 * slot)];
        Ftion* up = c.pairs[static_cast<std::size_t>(2 * slot + 1)];
        if (n <= 1) keys.SetKeyPair(n, label, down != nullptr, down, up != nullptr, up);
        else keys.SetKeyPairAlt(n, label, down != nullptr, down, up != nullptr, up);
    };
    switch (mode) {
        case 0:
            key(0, q.ButtonFit, c.fit);
            key(1, q.Zoom, c.zoom);
            key(2, k2210::wav_animation_texts().Control, c.control);
            key(3, animationRunning ? q.ButtonStopAnimation : q.ButtonStartAnimation, c.startStop);
            keys.DisableKey(4);
            keys.DisableKey(5);
            break;
        case 1:
            pair(0, q.Zoom, 0);
            pair(1, q.Move, 1);
            pair(2, q.Rotate, 2);
            pair(3, q.Move, 3);
            pair(4, q.Rotate, 4);
            break;
        case 2:
            pair(0, q.Speed, 0);
            pair(1, q.Scale, 1);
            break;
        default: break;
    }
}
