#include "gui/framework/param_list_screen.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_helpers.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"

namespace {

constexpr UINT kListId = 1, kSubmenuId = 2;

ParamTextEntryRunner& text_entry() {
    static ParamTextEntryRunner runner;
    return runner;
}

bool is_keypad_key(UINT vk) { return vk >= VK_F13 && vk <= VK_F24; }
bool large_display() { return theme::displayType >= 2; }

// A key of the active soft-button bar's current page that is switched off does nothing.
bool soft_key_enabled(UINT vk) {
    SoftButtonBar& bar = active_bar();
    const auto& keys = BtnWindows::kKeys;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == vk) return bar.record(static_cast<int>(i), bar.current_page()).enabled != 0;
    return true;
}

}  // namespace

void set_param_text_entry(ParamTextEntryRunner runner) { text_entry() = std::move(runner); }

// --- the submenu

ModalParamSubmenu::ModalParamSubmenu(ModalParamDlg* parent) : parent_(parent) {
    SetColourScheme(2);
    scrollBarLeft = false;
    activateOnDoubleClickOnly = false;
}

BOOL ModalParamSubmenu::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return CWnd::PreTranslateMessage(msg);
    if (is_edit_window(msg->hwnd)) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return TRUE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (is_keypad_key(vk)) return pass_keypad_key_to_main(msg) ? TRUE : CWnd::PreTranslateMessage(msg);
    const int before = GetSelectedIndex();
    const bool panel = key_panel_shown();
    switch (vk) {
        case VK_RETURN: OnKeyEnter(); break;
        case VK_ESCAPE: OnKeyEscape(); break;
        case VK_LEFT: OnKeyLeft(); break;
        case VK_UP: OnKeyUp(); break;
        case VK_RIGHT: OnKeyRight(); break;
        case VK_DOWN: OnKeyDown(); break;
        case VK_HOME:
            if (panel) GetOwner()->PostMessage(cellbox::kMessage, ModalParamDlg::kSubmenuHome, kSubmenuId);
            break;
        case VK_F2:
            if (panel) GetOwner()->PostMessage(cellbox::kMessage, ModalParamDlg::kSubmenuF2, kSubmenuId);
            break;
        case VK_F3: GetOwner()->PostMessage(cellbox::kMessage, ModalParamDlg::kSubmenuKey6, kSubmenuId); break;
        default: break;
    }
    if (GetSelectedIndex() != before && parent_) parent_->OnSubmenuSelectionChanged();
    return TRUE;
}

// --- the screen

ModalParamDlg::ModalParamDlg() {
    activateOnDoubleClickOnly = false;
    SetColourScheme(1);
}

ModalParamDlg::~ModalParamDlg() {
    delete submenu;
    submenu = nullptr;
}

void ModalParamDlg::End(int code) {
    if (inRun_) EndModalLoop(code);
}

bool ModalParamDlg::RunModal(bool alignRight) {
    currentRow = 0;
    BtnKeyboardSwitcher switcher;
    const bool panel = key_panel_shown();
    const k2210::ButtonsTexts& bt = k2210::buttons_texts();
    if (panel) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        keys.Push();
        // Only the dialog's own keys: the function keys of the screen behind act not on it.
        keys.ClearSideKeys();
        keys.ClearBottomKeys();
        for (int k : {15, 10, 18}) keys.SetKey(k, nullptr, true, nullptr, nullptr);
        if (!readOnly) {
            for (int k : {11, 14, 12, 13}) keys.SetKey(k, nullptr, true, nullptr, nullptr);
            keys.SetKey(0, &bt.Save, true, nullptr, nullptr);
        }
    } else {
        show_arrow_hints(false);
        switcher.Activate();
        SoftButtonBar& bar = dialog_bar();
        if (readOnly) {
            bar.SetPageCount(1);
            bar.SetButton(12, &soft_key_images().start, &bt.Ok, true);
            bar.SetButton(2, &soft_key_images().stop, &bt.Cancel, true);
        } else {
            bar.SetDefaultButtons(true, true, true, true);
            bar.SetButton(11, nullptr, &bt.Save, true);
        }
    }
    CWnd* main = AfxGetMainWnd();
    int result = 2;
    const CRect work(theme::workArea);
    const int x = alignRight ? work.right : work.left;
    // The dialog area starts below the screen's status bars, which show what the dialog edits.
    const int top = std::clamp(screen_dialog_top(), static_cast<int>(work.top), static_cast<int>(work.bottom));
    if (main && (Create(work.left, work.right, top, work.bottom, x, x, top, top, main, main, kListId, 0),
                 GetSafeHwnd())) {
        ShowWindow(SW_SHOW);
        const bool mainWasDisabled = !main->IsWindowEnabled();
        if (mainWasDisabled) main->EnableWindow(TRUE);
        SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // What is behind is disabled; on a large display a left-aligned list replaces the lists
        // shown before it.
        std::vector<HWND> disabled, hidden;
        for (CWnd* w = main->GetNextDlgTabItem(this, FALSE); w && w != this; w = main->GetNextDlgTabItem(w, FALSE)) {
            const HWND h = w->m_hWnd;
            if (std::find(disabled.begin(), disabled.end(), h) != disabled.end() ||
                std::find(hidden.begin(), hidden.end(), h) != hidden.end())
                break;
            if (alignRight || !large_display() || !dynamic_cast<MyListBox*>(w)) {
                if (w->IsWindowEnabled()) {
                    w->EnableWindow(FALSE);
                    disabled.push_back(h);
                }
            } else if (w->IsWindowVisible()) {
                w->ShowWindow(SW_HIDE);
                hidden.push_back(h);
            }
        }
        show_arrow_hints(false);
        CMenu* menu = main->GetSystemMenu(FALSE);
        const UINT menuState = menu ? menu->EnableMenuItem(SC_CLOSE, MF_GRAYED) : 0;
        inRun_ = true;
        const HWND self = m_hWnd;
        Refresh(true);
        // Told once the dialog has its place: a window that centres a text in its part left
        // showing (an empty graph's "No Data") moves it out from under the dialog.
        send_cover_changed(main);
        result = RunModalLoop(0);
        inRun_ = false;
        if (menu && AfxGetMainWnd() == main) menu->EnableMenuItem(SC_CLOSE, menuState);
        for (HWND h : disabled) ::EnableWindow(h, TRUE);
        for (HWND h : hidden)
            if (CWnd* w = CWnd::FromHandle(h)) w->ShowWindow(SW_SHOW);
        if (mainWasDisabled && IsWindow(main->m_hWnd)) main->EnableWindow(FALSE);
        if (submenu) {
            if (submenu->GetSafeHwnd()) submenu->DestroyWindow();
            delete submenu;
            submenu = nullptr;
        }
        if (IsWindow(self)) DestroyWindow();
        if (IsWindow(main->m_hWnd)) main->SetFocus();
    }
    if (panel)
        keyboard_panel_keys().Pop();
    else
        switcher.Restore();
    if (main && IsWindow(main->m_hWnd)) main->UpdateWindow();
    return result == 1;
}

void ModalParamDlg::Refresh(bool initial) {
    SetRedraw(false);
    const unsigned remembered = GetCellId(currentRow);
    RemoveAllCells();
    BuildRows();
    singleRow = initial && !readOnly && GetCount() == 1;
    if (!readOnly)
        AddRow(k2210::buttons_texts().Save, L"", kSaveRow, nullptr, nullptr, 0, L"", L"", 1, true, L"", L"", {});
    // Laid out once, before the selection scrolls into view.
    SetRedraw(true);
    if (readOnly) {
        ClearSelection();
    } else {
        if (currentRow < 0 || currentRow >= GetCount()) currentRow = 0;
        if (remembered != 0 && GetCellId(currentRow) != remembered) currentRow = std::max(0, IndexOfId(remembered));
        if (IsCellSelectable(currentRow)) {
            Select(currentRow, true);
        } else {
            const int first = NextSelectableIndex(GetCount() - 1);
            if (first >= 0) {
                currentRow = first;
                Select(first, true);
            } else {
                Select(currentRow, true);
            }
        }
    }
    FitWindow(false);
    if (GetSafeHwnd()) Invalidate(TRUE);
    if (singleRow) OnKeyRight();
}

void ModalParamDlg::OnKeyRight() {
    if (readOnly) {
        End(2);
        return;
    }
    const int sel = GetSelectedIndex();
    if (!IsCellSelectable(sel)) return;
    if (GetSelectedId() == kSaveRow) {
        EndIfCanClose();
        return;
    }
    if (submenu) {
        CloseSubmenu(false);
        if (sel == currentRow) return;
    }
    currentRow = sel;
    OpenRow();
}

void ModalParamDlg::OnKeyEnter() { OnKeyRight(); }
void ModalParamDlg::OnKeyLeft() { EndIfCanClose(); }
void ModalParamDlg::OnKeyEscape() { End(2); }

void ModalParamDlg::EndIfCanClose() {
    if (CanClose()) End(1);
}

void ModalParamDlg::OpenRow() {
    CloseSubmenu(!readOnly);
    if (readOnly) return;
    const unsigned rowId = GetSelectedId();
    if (HasSubmenu(rowId)) {
        const CRect work(theme::workArea);
        const int top = PlacementTop();
        const int yAnchor = top + (large_display() ? 0 : SelectedTop());
        const int yAlt = top + SelectedBottom();
        if (!submenu) submenu = new ModalParamSubmenu(this);
        if (submenu->GetSafeHwnd()) {
            submenu->RemoveAllCells();
            submenu->units.clear();
            submenu->SetPlacementNoFit(work.left, work.right, topBound, GetSubmenuBottom(rowId), PlacementRight(),
                                       work.right, yAnchor, yAlt);
        } else {
            submenu->Create(work.left, work.right, topBound, GetSubmenuBottom(rowId), PlacementRight(), work.right,
                            yAnchor, yAlt, GetParent(), this, kSubmenuId, 0);
        }
        BuildSubmenu(rowId);
        if (submenu->GetCount() > 0) {
            SelectCurrentInSubmenu(rowId);
            OnSubmenuSelectionChanged();
            submenu->FitWindow(false);
            submenu->ShowWindow(SW_SHOW);
            OnSubmenuShown();
            if (!key_panel_shown()) dialog_bar().SetButtonText(11, &soft_key_images().left, CString(), true);
            submenu->SetFocus();
            return;
        }
        if (submenu->GetSafeHwnd()) submenu->DestroyWindow();
        delete submenu;
        submenu = nullptr;
        // The list had the focus when it was made: the rows take it back, so the entry
        // returns it here and the keys still reach the dialog after typing.
        if (GetSafeHwnd()) SetFocus();
        if (HasDirectEdit(rowId)) {
            EditValue();
            return;
        }
    }
    Refresh(false);
}

void ModalParamDlg::ReopenRow() {
    CloseSubmenu(false);
    Refresh(false);
    OpenRow();
}

void ModalParamDlg::CloseSubmenu(bool keep) {
    if (!submenu) return;
    if (!keep) {
        if (submenu->GetSafeHwnd()) submenu->DestroyWindow();
        delete submenu;
        submenu = nullptr;
    }
    ListKeys();
    OnSubmenuClosed();
    if (GetSafeHwnd()) SetFocus();
}

void ModalParamDlg::ListKeys() {
    if (key_panel_shown()) {
        keyboard_panel_keys().SetKey(0, &k2210::buttons_texts().Save, true, nullptr, nullptr);
    } else {
        dialog_bar().SetButton(11, nullptr, &k2210::buttons_texts().Save, true);
        dialog_bar().SetButtonState(4, false);
    }
}

void ModalParamDlg::SyncSubmenuData() {
    if (!submenu) return;
    submenu->CopySelectedData(GetSelectedTarget(), static_cast<size_t>(std::max(0, GetSelectedDataLength())));
}

MyListBoxCell* ModalParamDlg::AddSubmenuUnit(const CString& text, const k2210::Unit& unit, unsigned id) {
    if (!submenu) return nullptr;
    const int index = submenu->GetCount();
    MyListBoxCell* entry = AddSubmenuValue(text, unit, id);
    if (entry) submenu->units.emplace_back(index, unit);
    return entry;
}

void ModalParamDlg::SelectSubmenuUnit(const k2210::Unit& unit) {
    if (!submenu) return;
    for (int i = 0; i < submenu->GetCount(); ++i) {
        bool match = submenu->GetCellId(i) == kTypeEntry && unit.IsUser();
        for (const auto& [index, u] : submenu->units)
            if (!match && index == i) match = u == unit;
        if (match) {
            submenu->Select(i, true);
            return;
        }
    }
    submenu->Select(0, true);
}

void ModalParamDlg::SelectCurrentInSubmenu(unsigned) {
    if (!submenu) return;
    submenu->Select(0, true);
    const MyListBoxCell* row = Row(GetSelectedIndex());
    for (int i = 0; i < submenu->GetCount(); ++i) {
        const MyListBoxCell* e = submenu->Row(i);
        if (!e || e->dataLength <= 0 || e->data.empty()) continue;
        const void* ref = e->target ? e->target : (row ? row->target : nullptr);
        const size_t rowLength = row ? static_cast<size_t>(std::max(0, row->dataLength)) : 0;
        const size_t n = std::min(e->data.size(), e->target ? e->data.size() : rowLength);
        if (!ref || n == 0) continue;
        if (std::memcmp(ref, e->data.data(), n) == 0) {
            submenu->Select(i, true);
            return;
        }
    }
    if (submenu->GetCount() > 0 && submenu->GetCellId(submenu->GetCount() - 1) == kTypeEntry)
        submenu->Select(submenu->GetCount() - 1, true);
}

CString ModalParamDlg::FormatValue(const CString& text, unsigned rowId) const {
    if (stateList && stateList->IsMixed(static_cast<int>(rowId))) return L"    ";
    return text;
}

void ModalParamDlg::SetDeleteKey(bool enabled) {
    if (key_panel_shown())
        keyboard_panel_keys().SetKey(1, &k2210::buttons_texts().Delete, enabled, nullptr, nullptr);
    else
        dialog_bar().SetButton(4, nullptr, &k2210::buttons_texts().Delete, enabled);
}

void ModalParamDlg::GetEditCaption(CString& out) {
    out = GetSelectedText();
    out.TrimLeft(L' ');
}

void ModalParamDlg::GetEditText(CString& out) {
    const CString v = GetSelectedValueText();
    out = !v.IsEmpty() && v[0] >= L'0' && v[0] <= L'9' ? v : CString();
}

void ModalParamDlg::EditValue() {
    ParamTextEntry request;
    GetEditCaption(request.caption);
    GetEditText(request.text);
    request.mode = GetEditMode();
    request.id = GetCellId(currentRow);
    request.option = GetEditOption();
    CString entered;
    const bool ok = text_entry() && text_entry()(request, entered);
    if (!ok) {
        if (submenu && submenu->GetSafeHwnd()) submenu->SetFocus();
        return;
    }
    // A number typed with a decimal comma reaches the dialog with a point.
    if (request.option == 1) entered.Replace(L',', L'.');
    const unsigned rowId = GetSelectedId();
    // A dialog that refuses the text sets noChange: the row keeps its state, so a
    // refused value is not copied to the other channels afterwards.
    noChange = false;
    ApplyEditedValue(entered, rowId);
    if (stateList && !noChange) stateList->MarkChanged(static_cast<int>(rowId));
    CloseSubmenu(false);
    Refresh(false);
}

void ModalParamDlg::TakeChoice() {
    if (!submenu) return;
    if (submenu->GetSelectedId() == kTypeEntry) {
        EditValue();
        return;
    }
    noChange = false;
    ApplySubmenuChoice();
    if (stateList && !noChange) stateList->MarkChanged(static_cast<int>(GetCellId(currentRow)));
    CloseSubmenu(false);
    Refresh(false);
}

void ModalParamDlg::OnSubmenuNotify(WPARAM code) {
    switch (code) {
        case cellbox::kEnter:
        case cellbox::kRight: TakeChoice(); break;
        case cellbox::kEscape:
        case cellbox::kLeft:
            CloseSubmenu(false);
            if (singleRow && code == cellbox::kEscape) OnKeyEscape();
            break;
        case kSubmenuKey6: OnSubmenuKey6(); break;
        case kSubmenuF2:
            if (submenu && submenu->GetSelectedId() != kTypeEntry) {
                TakeChoice();
                OnKeyLeft();
            }
            break;
        case kSubmenuHome:
            CloseSubmenu(false);
            OnKeyEscape();
            post_screen_update();
            break;
        default: break;
    }
}

LRESULT ModalParamDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == cellbox::kMessage && lp == static_cast<LPARAM>(kSubmenuId)) {
        if (submenu) OnSubmenuNotify(wp);
        return 0;
    }
    return MyListBox::WindowProc(msg, wp, lp);
}

BOOL ModalParamDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return CWnd::PreTranslateMessage(msg);
    if (is_edit_window(msg->hwnd)) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return TRUE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (is_keypad_key(vk)) return pass_keypad_key_to_main(msg) ? TRUE : CWnd::PreTranslateMessage(msg);
    const bool panel = key_panel_shown();
    if (panel && !keyboard_panel_keys().IsKeyEnabled(vk)) return TRUE;
    if (!panel && !soft_key_enabled(vk)) return TRUE;
    switch (vk) {
        case VK_RETURN: OnKeyEnter(); break;
        case VK_ESCAPE: OnKeyEscape(); break;
        case VK_HOME:
            if (panel) {
                OnKeyEscape();
                post_screen_update();
            }
            break;
        case VK_F2:
            if (panel) OnKeyLeft();
            break;
        case VK_LEFT: OnKeyLeft(); break;
        case VK_UP: MyCellBox::OnKeyUp(); break;
        case VK_RIGHT: OnKeyRight(); break;
        case VK_DOWN: MyCellBox::OnKeyDown(); break;
        default: break;
    }
    return TRUE;
}

void ModalParamDlg::OnSetFocus(CWnd* old) {
    MyListBox::OnSetFocus(old);
    if (submenu && submenu->GetSafeHwnd()) submenu->SetFocus();
}

void ModalParamDlg::OnLButtonDown(UINT flags, CPoint p) {
    if (readOnly) return;
    CloseSubmenu(false);
    MyListBox::OnLButtonDown(flags, p);
}

void ModalParamDlg::OnLButtonDblClk(UINT flags, CPoint p) {
    if (readOnly) return;
    // The first tap of a double tap opened the row's choices already: the second keeps them
    // open rather than closing them again as a tap on the open row does.
    bool outside = false;
    if (submenu && HitTest(p.x, p.y, outside) == currentRow && !outside) return;
    MyListBox::OnLButtonDblClk(flags, p);
}
