#include "gui/dialogs/dlg_select.h"

#include <algorithm>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

namespace {

// The key panel's keys of the dialog: Escape, Up, Down, Enter, Home.
constexpr int kPanelKeys[] = {15, 10, 18, 11, 14};
constexpr int kMargin = 8;

}  // namespace

DlgSelect::DlgSelect(const CString& c) : caption(c) {}

DlgSelect::~DlgSelect() {
    if (GetSafeHwnd()) DestroyWindow();
}

bool DlgSelect::OnInitDialog() {
    PrepareOpen();
    MyDialog::OnInitDialog();

    // The work area in the coordinates of the window the dialog sits in.
    CRect work(theme::workArea);
    CWnd* main = AfxGetMainWnd();
    CWnd* parent = GetParent();
    if (main && parent && main != parent) main->MapWindowPoints(parent, &work);
    const int line = std::max(1, font_height(theme::valueFont));
    const int W = work.Width() * 3 / 4;

    CString shownCaption = caption;
    const CSize cs = caption.IsEmpty() ? CSize(0, 0)
                                       : measure_wrapped_with_font(font, shownCaption, std::max(1, W - 2 * kMargin), true);
    const int listTop = cs.cy + 11;
    const int H = largeLayout ? (work.bottom - work.top) * 3 / 4 : 0;
    // The compact list may reach down to what is left below three lines of the work area; the
    // dialog then shrinks around it.
    const int listBottom = largeLayout ? H - kMargin : std::max(listTop + 1, work.Height() - 3 * line - line / 4);

    list.Create(kMargin, W - kMargin, listTop, listBottom, kMargin, W - kMargin, listTop, listBottom, this, this,
                kListId);
    FillList();
    list.FitWindow(!largeLayout);
    if (!list.Select(selectedIndex, true)) list.ClearSelection();
    busy.reset();  // drains what was queued meanwhile, key and mouse input dropped

    int width = W, height = H, top = work.top + 3 * line;
    if (!largeLayout) {
        CRect lr;
        list.GetWindowRect(&lr);
        ScreenToClient(&lr);
        width = std::min(W, std::max(static_cast<int>(lr.right), kMargin + static_cast<int>(cs.cx)) + kMargin);
        height = lr.bottom + kMargin;
        top = (work.bottom + work.top + 3 * line - height) / 2;
        // A list of many rows: the dialog stays above the work area's bottom (the bottom keys).
        if (top + height > work.bottom) top = std::max(static_cast<int>(work.top), work.bottom - height);
    }
    SetWindowPos(nullptr, work.left + (work.Width() - width) / 2, top, width, height, SWP_NOZORDER);
    captionLabel.CreateLabel(shownCaption, this, font, textColour, backgroundBrush, kMargin, kMargin,
                             width - 2 * kMargin, cs.cy, SS_LEFT, true);
    list.SetWindowPos(nullptr, kMargin, listTop, std::max(1, width - 2 * kMargin), std::max(1, height - kMargin - listTop),
                      SWP_NOZORDER);
    list.EnsureSelectionVisible();
    SetKeys();
    list.SetFocus();
    return false;
}

void DlgSelect::SetKeys() {
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        for (int k : kPanelKeys) keys.SetKey(k, nullptr, true, nullptr, nullptr);
    } else {
        dialog_bar().SetDefaultButtons(false, false, true, true);
    }
}

void DlgSelect::OnOK() { selectedIndex = list.GetSelectedIndex(); }

BOOL DlgSelect::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        if (vk >= VK_F13 && vk <= VK_F24) return MyDialog::PreTranslateMessage(msg);
        const bool offered = key_panel_shown() ? keyboard_panel_keys().IsKeyEnabled(vk)
                                               : IsSoftKeyEnabled(active_bar(), vk);
        if (!offered) return TRUE;
        if (vk == VK_UP) {
            list.OnKeyUp();
            return TRUE;
        }
        if (vk == VK_DOWN) {
            list.OnKeyDown();
            return TRUE;
        }
    }
    return MyDialog::PreTranslateMessage(msg);
}

LRESULT DlgSelect::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == cellbox::kPanelMessage && static_cast<UINT>(lp) == kListId) {
        if (wp == cellbox::kEnter || wp == cellbox::kRight) {
            OnOK();
            EndModal(1);
        }
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}
