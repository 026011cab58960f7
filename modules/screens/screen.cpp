#include "modules/screens/screen.h"

#include <algorithm>

#include "gui/dialogs/dlg_find.h"
#include "gui/framework/ui_helpers.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_wnd.h"
#include "gui/graphs/record_preview_wnd.h"
#include "modules/screens/main_menu_dialog.h"
#include "host/speaker_mute.h"
#include "measure/sources/sound/audio_out.h"
#include "modules/screens/main_menu_dialog.h"
#include "platform/base/product_identity.h"
#include "platform/format/channel_description.h"
#include "platform/format/channel_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

bool large_display_type() { return theme::displayType >= 2; }

// A window's rectangle in its parent's client coordinates.
CRect rect_in_parent(const CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    if (CWnd* parent = w.GetParent()) parent->ScreenToClient(&r);
    return r;
}

int bottom_in_parent(const CWnd& w) { return w.GetSafeHwnd() ? rect_in_parent(w).bottom : 0; }

template <class T>
void destroy_panel(std::unique_ptr<T>& panel) {
    if (!panel) return;
    if (panel->GetSafeHwnd()) panel->DestroyWindow();
    panel.reset();
}

}  // namespace

// ---------------------------------------------------------------------------
// Process-wide state

std::deque<Screen*>& screen_stack() {
    static std::deque<Screen*> stack;
    return stack;
}

Screen* current_screen() { return screen_stack().empty() ? nullptr : screen_stack().back(); }

int& panel_top() {
    static int top = 0;
    return top;
}

int& list_top() {
    static int top = 0;
    return top;
}

SettingsMenuRunner& settings_menu_runner() {
    static SettingsMenuRunner runner = run_main_menu;
    return runner;
}

// ---------------------------------------------------------------------------
// Life

Screen::Screen() {
    ftOpenSidePanel[0].Set(this, &Screen::OpenSidePanel1);
    ftOpenSidePanel[1].Set(this, &Screen::OpenSidePanel2);
    ftOpenSidePanel[2].Set(this, &Screen::OpenSidePanel3);
    ftOpenSidePanel[3].Set(this, &Screen::OpenSidePanel4);
    ftExitKey.Set(this, &Screen::OnExitKey);
    ftOkKey.Set(this, &Screen::OnOkKey);
    ftBackKey.Set(this, &Screen::OnBackKey);
    ftTabKey.Set(this, &Screen::OnTabKey);
    ftF2Key.Set(this, &Screen::OnF2Key);
    ftF3Key.Set(this, &Screen::OnF3Key);
    ftF10Key.Set(this, &Screen::OnF10Key);
    ftListAction0.Set(this, &Screen::OnListAction0);
    ftGraphKeyAction.Set(this, &Screen::OnGraphKeyAction);
    ftListAction3.Set(this, &Screen::OnListAction3);
    ftListF2Key.Set(this, &Screen::OnListF2Key);
    ftListF3Key.Set(this, &Screen::OnListF3Key);
    ftSecondListF2Key.Set(this, &Screen::OnSecondListF2Key);
    ftSecondListF3Key.Set(this, &Screen::OnSecondListF3Key);
    ftListRightKey.Set(this, &Screen::OnListRightKey);
    ftSecondListRightKey.Set(this, &Screen::OnSecondListRightKey);
    ftTogglePause.Set(this, &Screen::TogglePause);
    ftLeftKey.Set(this, &Screen::OnLeftKey, true);
    ftRightKey.Set(this, &Screen::OnRightKey, true);
    ftUpKey.Set(this, &Screen::OnUpKey, true);
    ftDownKey.Set(this, &Screen::OnDownKey, true);
    ftTryClose.Set(this, &Screen::TryClose);
    ftCloseAndReturn.Set(this, &Screen::CloseAndReturn);
    for (int j = 0; j < kKeyPages; ++j)
        ftSelectKeyPage[static_cast<std::size_t>(j)] = Ftion([this, j] {
            SelectKeyPage(j);
            return true;
        });
    ftNextKeyPage.Set(this, &Screen::NextKeyPage);
    ftFindInTopList.Set(this, &Screen::FindInTopList);
    ftVolumeUp.Set(this, &Screen::VolumeUp, true);
    ftVolumeDown.Set(this, &Screen::VolumeDown, true);
    ftToggleSpeakerMute.Set(this, &Screen::ToggleSpeakerMute);
    ftToggleListSort.Set(this, &Screen::ToggleListSort);
    using Member = void (Screen::*)();
    static constexpr std::array<Member, kShortcuts> shortcuts = {
        &Screen::OnShortcut0, &Screen::OnShortcut1, &Screen::OnShortcut2, &Screen::OnShortcut3, &Screen::OnShortcut4,
        &Screen::OnShortcut5, &Screen::OnShortcut6, &Screen::OnShortcut7, &Screen::OnShortcut8};
    for (std::size_t i = 0; i < shortcuts.size(); ++i) ftShortcut[i].Set(this, shortcuts[i]);
}

Screen::~Screen() {
    destroy_panel(secondListPanel);
    destroy_panel(listPanel);
    destroy_panel(sideDialog);
    // Destroyed here, while the object is still a Screen, so that the stack forgets it.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL Screen::CreateWindowIn(CWnd* parent) {
    show_arrow_hints(false);
    arrowRepeatCount = 1;
    arrowRepeatSkip = 0;
    if (key_panel_shown()) {
        keyboard_panel_keys().Reset();
    } else {
        SoftButtonBar& bar = screen_bar();
        SoftKeyImages& img = soft_key_images();
        const CString& none = empty_text();
        bar.SetButton(14, &img.up, &none, false);
        bar.SetButton(13, &img.down, &none, false);
        bar.SetButton(11, &img.left, &none, false);
        bar.SetButton(10, &img.right, &none, false);
        bar.SetButton(12, &img.start, &none, false);
        bar.SetButton(2, &img.stop, &none, false);
        for (int i : {0, 3, 4, 1}) bar.SetButton(i, nullptr, &none, false);
        bar.SetButton(6, nullptr, &k2210::menu_texts().Sensors, true);
        bar.SetButton(8, nullptr, &k2210::menu_texts().Global, true);
    }
    const CRect area(content_rect());
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, area, parent, 1))
        return FALSE;
    if (!engine_build()) RegisterTouchWindow(m_hWnd, TWF_WANTPALM);
    // Over its elder siblings: the main dialog's furniture and, for a modal screen, the screen below.
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Panels opened while it was created (by Activate) stay over it.
    for (CWnd* panel : {static_cast<CWnd*>(listPanel.get()), static_cast<CWnd*>(secondListPanel.get()),
                        static_cast<CWnd*>(sideDialog.get())})
        if (panel != nullptr && panel->GetSafeHwnd()) panel->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (TopPanel() != nullptr) ShowTopPanel();
    return TRUE;
}

int Screen::OnCreate(LPCREATESTRUCT cs) {
    const int kind = GetLayoutKind();
    CRect client;
    GetClientRect(&client);
    secondStatusBar.Create(this, key_theme::status_first_row_font(), key_theme::status_row_font(), std::max(kind, 2),
                           0, 0, client.Width());
    secondStatusBar.SetBottomLine(false);
    secondStatusBar.SetLargeOnly(true);
    statusBar.Create(this, key_theme::status_first_row_font(), key_theme::status_row_font(), std::max(kind, 1), 0, 0,
                     client.Width());
    statusBar.SetBottomLine(true);
    statusBar.ShowWindow(SW_SHOW);
    main_status_bar() = &statusBar;
    message_status_bar() = &secondStatusBar;

    const CRect area(content_rect());
    panel_top() = area.top + bottom_in_parent(statusBar);
    list_top() = large_display_type() ? area.top + bottom_in_parent(secondStatusBar) : panel_top();
    // The parameter lists and text entries open below the status bars, as the screen's own panels
    // do: the status message that names a running dialog stays in sight.
    set_screen_dialog_top(list_top());

    // The four measured heights: the text font, the large font, the dialog font and the small font.
    const InstrumentGlobals& g = instrument_globals();
    graph_heights() = compute_graph_heights(client.bottom, bottom_in_parent(statusBar), theme::textHeight,
                                            theme::largeTextHeight, theme::dialogTextHeight, theme::smallTextHeight,
                                            g.minimumStaticHeight, g.minimumDynamicHeight);

    Activate();
    const int result = CWnd::OnCreate(cs);
    SetFocus();
    screen_stack().push_back(this);
    return result;
}

void Screen::OnNcDestroy() {
    CWnd::OnNcDestroy();
    // The panels are the main dialog's children: they go with the screen's window, not later.
    destroy_panel(secondListPanel);
    destroy_panel(listPanel);
    destroy_panel(sideDialog);
    panelCaption.Empty();
    auto& stack = screen_stack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (Screen* now = current_screen()) {
        main_status_bar() = &now->statusBar;
        message_status_bar() = &now->secondStatusBar;
        if (key_panel_shown()) notify_keyboard_panel();
    } else {
        if (main_status_bar() == &statusBar) main_status_bar() = nullptr;
        if (message_status_bar() == &secondStatusBar) message_status_bar() = nullptr;
        reset_screen_dialog_top();
    }
}

std::int32_t Screen::RunModal() {
    modal = true;
    CWnd* main = AfxGetMainWnd();
    if (!CreateWindowIn(main)) return -1;
    // Its keys from the start: a modal screen has no other way out.
    RefreshKeys();
    // Over the main window, the screen below and its panels disabled meanwhile.
    const int code = run_window_modal(*this);
    DestroyWindow();
    return code;
}

LRESULT Screen::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kSideDialogNotify) return OnSideDialogNotify(wp, lp);
    if (msg == kListNotify) return OnListNotify(wp, lp);
    return CWnd::WindowProc(msg, wp, lp);
}

void Screen::GetWorkRect(RECT& r) const {
    CRect client;
    GetClientRect(&client);
    client.top = bottom_in_parent(statusBar);
    r = client;
}

void Screen::SetViewKeyPage(std::int32_t page) {
    if (!key_panel_shown()) return;
    keyPage = page;
    notify_keyboard_panel();
}

// ---------------------------------------------------------------------------
// Panels

MyCellBox* Screen::TopPanel() const {
    if (sideDialog) return sideDialog.get();
    if (secondListPanel) return secondListPanel.get();
    if (listPanel) return listPanel.get();
    return nullptr;
}

bool Screen::ShowTopPanel() {
    std::vector<CWnd*> order;
    if (sideDialog && sideDialog->GetSafeHwnd()) order.push_back(sideDialog.get());
    if (secondListPanel && secondListPanel->GetSafeHwnd()) order.push_back(secondListPanel.get());
    if (listPanel && listPanel->GetSafeHwnd()) order.push_back(listPanel.get());
    if (GetSafeHwnd()) order.push_back(this);
    if (order.empty()) return false;
    CWnd* top = order.front();
    top->ShowWindow(SW_SHOW);
    top->EnableWindow(TRUE);
    top->SetFocus();
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (!large_display_type() || order[i] == this) {
            order[i]->EnableWindow(FALSE);
        } else {
            order[i]->ShowWindow(SW_HIDE);
        }
    }
    if (secondListPanel && listPanel && listPanel->GetSafeHwnd()) listPanel->ShowWindow(SW_HIDE);
    // The children too: what they show may depend on a panel standing over the screen.
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    return true;
}

bool Screen::CloseSidePanel(bool reshow) {
    panelCaption.Empty();
    destroy_panel(sideDialog);
    return reshow ? ShowTopPanel() : true;
}

bool Screen::CloseListPanel(bool reshow) {
    if (listPanel) {
        if (!listPanel->options.title.IsEmpty() && statusBar.GetSafeHwnd())
            statusBar.SetItemText(CString(), statusBar.GetLastIndex(), CMyStatusBar::kLeft);
        // The selected file's time leaves with its panel too (see UpdateStatusText).
        if (listPanel->options.fileTime && statusBar.GetSafeHwnd() && !large_display_type()) {
            if (statusBar.GetLastIndex() >= 2) statusBar.SetItemText(CString(), 2, CMyStatusBar::kLeft);
            else statusBar.SetLastRight(CString());
        }
        destroy_panel(listPanel);
    }
    return reshow ? ShowTopPanel() : true;
}

bool Screen::CloseSecondPanel(bool reshow) {
    // Its title leaves the status bar with it (the panel under it, if any, shows its own again).
    if (secondListPanel && !secondListPanel->options.title.IsEmpty() && statusBar.GetSafeHwnd())
        statusBar.SetItemText(CString(), std::min(1, statusBar.GetLastIndex()), CMyStatusBar::kLeft);
    destroy_panel(secondListPanel);
    return reshow ? ShowTopPanel() : true;
}

void Screen::CloseAllPanels() {
    panelCaption.Empty();
    destroy_panel(sideDialog);
    destroy_panel(secondListPanel);
    CloseListPanel(false);
    ShowTopPanel();
}

std::unique_ptr<MySelectDlg> Screen::CreateSelectDlg(std::int32_t controlId) {
    CWnd* parent = GetParent();
    if (!parent || !GetSafeHwnd()) return nullptr;
    auto panel = std::make_unique<MySelectDlg>();
    const CRect r = rect_in_parent(*this);
    panel->Create(r.left, r.right, list_top(), r.bottom, r.left, r.right, list_top(), r.bottom, parent, this,
                  static_cast<UINT>(controlId));
    if (!panel->GetSafeHwnd()) return nullptr;
    return panel;
}

bool Screen::OpenSelectPanel(std::int32_t controlId) {
    panelCaption.Empty();
    destroy_panel(sideDialog);
    destroy_panel(secondListPanel);
    CloseListPanel(false);
    listPanel = CreateSelectDlg(controlId);
    return true;
}

bool Screen::OpenSecondSelectPanel(std::int32_t controlId) {
    panelCaption.Empty();
    destroy_panel(sideDialog);
    destroy_panel(secondListPanel);
    secondListPanel = CreateSelectDlg(controlId);
    return true;
}

bool Screen::OpenSidePanelCore(int leftX, int rightX, std::int32_t controlId, std::int32_t keyIndex) {
    if (sideDialog && sideDialog->GetDlgCtrlID() == controlId) {
        CloseSidePanel(false);
        return false;
    }
    panelCaption.Empty();
    destroy_panel(sideDialog);
    CWnd* parent = GetParent();
    if (parent && GetSafeHwnd()) {
        auto dialog = std::make_unique<MyListBox>();
        const CRect r = rect_in_parent(*this);
        // Beside the soft button it opens from, standing on the screen's bottom edge.
        dialog->Create(r.left, r.right, list_top(), r.bottom, leftX, rightX, r.bottom, r.bottom, parent, this,
                       static_cast<UINT>(controlId), 1);
        if (dialog->GetSafeHwnd()) sideDialog = std::move(dialog);
        // The graph behind is told, so that its empty text stands beside the panel.
        if (sideDialog) send_cover_changed(parent);
    }
    if (key_panel_shown()) {
        panelCaption = keyboard_panel_keys().GetKeyText(keyIndex);
        panelCaption.Replace(L"\n", L" ");
    }
    if (!sideDialog) return false;
    FillSoftButtonsForSideDialog();
    return true;
}

bool Screen::OpenSidePanelNumber(int panel) {
    if (panel == kSettingsPanel && large_display_type()) {
        OpenSettingsMenu();
        return true;
    }
    const auto& keys = theme::softKeysBottom;
    int left = 0, right = 0;
    if (panel == kSettingsPanel) {
        left = keys[4].right;
        right = keys[3].right;
    } else {
        left = keys[static_cast<std::size_t>(panel - 1)].left;
        right = keys[static_cast<std::size_t>(panel - 1)].right;
    }
    if (OpenSidePanelCore(left, right, panel, panel + 5)) {
        switch (panel) {
            case kSidePanel1: FillSidePanel1(*sideDialog); break;
            case kChannelPanel: FillChannelPanel(*sideDialog); break;
            case kSidePanel3: FillSidePanel3(*sideDialog); break;
            default: FillSettingsPanel(*sideDialog); break;
        }
        if (sideDialog->GetSelectedIndex() < 0) sideDialog->SelectFirstSelectable();
        sideDialog->FitWindow(false);
        sideDialog->EnsureSelectionVisible();
    }
    ShowTopPanel();
    return true;
}

void Screen::OpenSettingsMenu() {
    SettingsMenuRunner& runner = settings_menu_runner();
    if (!runner) return;
    std::vector<SettingsItem> items;
    ListSettingsItems(items, true);
    show_status_message(k2210::menu_globals_texts().MENU);
    int type = -1;
    const int code = runner(*this, items, type);
    if (code == 1) {
        const CString empty;
        RunSettingsItem(0, type, &empty);
    }
    hide_status_message();
}

bool Screen::OpenSidePanel1() { return OpenSidePanelNumber(1); }
bool Screen::OpenSidePanel2() { return OpenSidePanelNumber(2); }
bool Screen::OpenSidePanel3() { return OpenSidePanelNumber(3); }
bool Screen::OpenSidePanel4() { return OpenSidePanelNumber(4); }

void Screen::FillChannelPanel(MyListBox& dialog) {
    Instrument& in = instrument();
    const auto& sensors = k2210::menu_sensors_texts();
    const auto with_sensor = [](CString label, const char* name) {
        if (name && name[0]) label += L" - " + CString(name);
        return label;
    };
    int acRows = 0;
    const int acCount = static_cast<int>(in.boards.size()) * in.acChannelsPerBoard;
    for (int i = 0; i < acCount; ++i) {
        const k2210::Sensor* s = in.ChannelSettings(i);
        if (!s) continue;
        dialog.AddItem(with_sensor(format_channel_name(i), s->name), static_cast<unsigned>(i * 256 + 1));
        ++acRows;
    }
    if (acRows >= 2) {
        dialog.AddItem(sensors.AllAc, 2);
        dialog.AddItem(sensors.AllBearings, 3);
        dialog.AddItem(sensors.AllIso, 4);
    }
    int dcRows = 0;
    for (int i = 0; i < in.DcInputCount(); ++i) {
        const k2210::DcSensor* s = in.DcChannelSettings(i);
        if (!s) continue;
        dialog.AddItem(with_sensor(format_dc_channel_name(i), s->name), static_cast<unsigned>(i * 256 + 5));
        ++dcRows;
    }
    if (dcRows >= 2) dialog.AddItem(sensors.AllDc, 6);
    const int tachos = in.TachoInputCount();
    int tachoRows = 0;
    for (int i = 0; i < tachos; ++i) {
        if (!in.TachoFor(i)) continue;
        dialog.AddItem(tachos > 1 ? format_external_input_name(i) : CString(sensors.TachoExternal),
                       static_cast<unsigned>(i * 256 + 7));
        ++tachoRows;
    }
    if (tachoRows >= 2) dialog.AddItem(sensors.AllTachoExternal, 8);
    dialog.AddItem(sensors.SettlingProlongation, 9);
}

void Screen::FillSettingsPanel(MyListBox& dialog) {
    static constexpr std::int32_t kOrder[] = {12, 1, 6, 13, 14, 9, 15, 8, 7, 24, 22, 23, 2};
    for (std::int32_t type : kOrder)
        if (IsSettingsItemAvailable(type, false)) dialog.AddItem(SettingsItemCaption(type), static_cast<unsigned>(type));
    CString source;
    source.Format(L"%s = %s", static_cast<const wchar_t*>(k2210::signal_source_texts().SignalSource),
                  static_cast<const wchar_t*>(instrument().SourceName()));
    dialog.AddItem(source, 11, AllowsSignalSourceChange());
}

LRESULT Screen::OnSideDialogNotify(WPARAM code, LPARAM id) {
    // An item may run a screen modally over this one, and this screen may go
    // meanwhile (the program closing its screens): afterwards it is known
    // again only by its window handle, which is never reused.
    const HWND self = GetSafeHwnd();
    if (sideDialog) {
        if (code == 1) {
            const int index = sideDialog->GetSelectedIndex();
            const auto rowId = static_cast<std::int32_t>(sideDialog->GetSelectedId());
            const CString text = sideDialog->GetSelectedText();
            CloseSidePanel(true);
            switch (id) {
                case kSidePanel1: RunSidePanel1Item(index, rowId, &text); break;
                case kChannelPanel: EditChannelSettings(index, rowId, &text); break;
                case kSidePanel3: RunSidePanel3Item(index, rowId, &text); break;
                case kSettingsPanel: RunSettingsItem(index, rowId, &text); break;
                default: break;
            }
        } else if (code == 2) {
            CloseSidePanel(true);
        }
    }
    if (self == nullptr || CWnd::FromHandle(self) != this) return 0;
    RefreshKeys();
    UpdateStatusLine();
    return 0;
}

LRESULT Screen::OnListNotify(WPARAM code, LPARAM id) {
    const auto c = static_cast<std::int32_t>(code);
    const auto controlId = static_cast<std::int32_t>(id);
    // What a row opens may run modally, and the program may close this screen meanwhile.
    const HWND self = GetSafeHwnd();
    if (MySelectDlg* panel = secondListPanel ? secondListPanel.get() : listPanel.get()) {
        const CString text = panel->GetSelectedText();
        const auto rowId = static_cast<std::int32_t>(panel->GetSelectedId());
        const int index = panel->GetSelectedIndex();
        if (secondListPanel) OnSecondListSelected(c, controlId, rowId, index, &text);
        else OnFileSelected(c, controlId, rowId, index, &text);
    }
    if (self == nullptr || CWnd::FromHandle(self) != this) return 0;
    RefreshKeys();
    UpdateStatusLine();
    return 0;
}

void Screen::FindInList(MyCellBox& list) {
    DlgFindFromSelect dlg(list);
    if (dlg.RunModal() == 1) list.SelectByText(dlg.result);
}

void Screen::FindInTopList() {
    if (secondListPanel) FindInList(*secondListPanel);
    else if (listPanel) FindInList(*listPanel);
}

// ---------------------------------------------------------------------------
// Keys

void Screen::HandleKey(UINT vk, LPARAM flags) {
    // The key may close this screen, or run an item modally while the program closes it (and
    // deletes it): afterwards it is known only by its window handle, which is never reused.
    const HWND self = GetSafeHwnd();
    if (key_panel_shown()) keyboard_panel_keys().HandleKey(vk, flags);
    else OnKeyDown(vk, flags);
    if (self == nullptr || CWnd::FromHandle(self) != this) return;
    RefreshKeys();
    UpdateStatusLine();
}

bool Screen::ListKeyRouting(MySelectDlg& panel, bool second, UINT vk, bool& handled) {
    handled = true;
    switch (vk) {
        case VK_TAB:
            if (panel.options.paging) panel.OnPageDown();
            return true;
        case VK_F10:
            if (panel.options.paging) panel.OnPageUp();
            return true;
        case VK_RETURN: panel.OnKeyEnter(); return true;
        case VK_ESCAPE: panel.OnKeyEscape(); return true;
        case VK_F2:
            if (!panel.options.firstAction.IsEmpty()) return second ? OnSecondListF2Key() : OnListF2Key();
            if (panel.options.find) FindInList(panel);
            return true;
        case VK_F3:
            if (!panel.options.secondAction.IsEmpty()) return second ? OnSecondListF3Key() : OnListF3Key();
            if (panel.options.multiSelect) panel.ToggleMarking();
            return true;
        default: handled = false; return false;
    }
}

bool Screen::OnKeyDown(UINT vk, LPARAM flags) {
    if (!IsSoftKeyEnabled(screen_bar(), vk) && !ActsWithButtonOff(vk)) return false;
    const bool repeat = (flags & (1L << 30)) != 0;
    if (is_arrow_key(vk)) {
        if (repeat) {
            if (arrowRepeatSkip < 3) {
                ++arrowRepeatSkip;
                return true;
            }
            ++arrowRepeatCount;
        } else {
            arrowRepeatCount = 1;
        }
        arrowRepeatSkip = 0;
        if (MyCellBox* top = TopPanel()) {
            switch (vk) {
                case VK_UP: top->OnKeyUp(); break;
                case VK_DOWN: top->OnKeyDown(); break;
                case VK_LEFT: top->OnKeyLeft(); break;
                default: {
                    MySelectDlg* list = sideDialog ? nullptr : (secondListPanel ? secondListPanel.get() : listPanel.get());
                    if (list && list->options.properties && !key_panel_shown())
                        return secondListPanel ? OnSecondListRightKey() : OnListRightKey();
                    top->OnKeyRight();
                    break;
                }
            }
            return true;
        }
        return OnArrowKey(static_cast<std::int32_t>(vk));
    }
    if (repeat) return true;
    switch (vk) {
        case VK_SPACE: return TogglePause();
        case 'B': return OnBKey();
        case VK_F4: ToggleLanguage(); return true;
        case VK_F5: return OpenSidePanel1();
        case VK_F6: return OpenSidePanel2();
        case VK_F7: return OpenSidePanel3();
        case VK_F8: return OpenSidePanel4();
        case VK_F9: return OnExitKey();
        default: break;
    }
    if (sideDialog) {
        switch (vk) {
            case VK_RETURN: sideDialog->OnKeyEnter(); return true;
            case VK_ESCAPE: sideDialog->OnKeyEscape(); return true;
            case VK_TAB:
            case VK_F2:
            case VK_F3:
            case VK_F10: return true;
            default: return false;
        }
    }
    if (MySelectDlg* list = secondListPanel ? secondListPanel.get() : listPanel.get()) {
        bool handled = false;
        const bool result = ListKeyRouting(*list, secondListPanel != nullptr, vk, handled);
        return handled ? result : false;
    }
    switch (vk) {
        case VK_TAB: return OnTabKey();
        case VK_RETURN: return OnOkKey();
        case VK_ESCAPE: return OnBackKey();
        case VK_F2: return OnF2Key();
        case VK_F3: return OnF3Key();
        case VK_F10: return OnF10Key();
        default: return false;
    }
}

void Screen::NextKeyPage() {
    for (int step = 1; step < kKeyPages; ++step) {
        const int page = (keyPage + step) % kKeyPages;
        if (keyPageAvailable[static_cast<std::size_t>(page)] || page == 0) {
            keyPage = page;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Closing

bool Screen::CloseCore(bool toPageZero) {
    if (IsMeasuring() || !CanClose()) return false;
    Close(false);
    if (toPageZero) keyPage = 0;
    if (modal) {
        EndModalLoop(2);
    } else if (CWnd* parent = GetParent()) {
        parent->PostMessage(WM_OPEN_MODULE, 0, 0);
    }
    return true;
}

bool Screen::OnExitKey() {
    CloseCore(false);
    return true;
}

bool Screen::TryClose() { return CloseCore(true); }

bool Screen::CloseAndReturn() {
    if (!TryClose()) return false;
    if (modal && key_panel_shown())
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SCREEN_UPDATE, 0, 0);
    return true;
}

void Screen::ReturnIfIdle() {
    if (IsIdle()) CloseAndReturn();
}

// ---------------------------------------------------------------------------
// Sound

void Screen::VolumeUp() { audio_volume().SetLevel(audio_volume().Level() + 1); }

void Screen::VolumeDown() { audio_volume().SetLevel(audio_volume().Level() - 1); }

void Screen::ToggleSpeakerMute() { set_speakers_mute(!speakers_muted()); }
