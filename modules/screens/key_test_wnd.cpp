#include "modules/screens/key_test_wnd.h"

#include <algorithm>
#include <array>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_helpers.h"
#include "gui/framework/ui_theme.h"

namespace {

constexpr COLORREF kHintColour = RGB(130, 130, 130);
constexpr int kFrameMargin = 2;  // the frame's lines inside the client area
constexpr UINT kFirstKeypadKey = 124, kLastKeypadKey = 135;  // F13 to F24

bool is_keypad_key(WPARAM vk) { return vk >= kFirstKeypadKey && vk <= kLastKeypadKey; }

}  // namespace

const CString& key_test_hint() {
    static const CString hint = L"Keyboard Test\nPress a button";
    return hint;
}

const CString& key_panel_key_name(int index) {
    static const std::array<CString, KeyboardPanelKeys::kKeys> names = {
        L"F2",  L"F3", L"F4",   L"F5",    L"F6",   L"F7",    L"F8",   L"F9",  L"F10", L"F11",
        L"ESC", L"UP", L"LEFT", L"RIGHT", L"DOWN", L"ENTER", L"BACK", L"TAB", L"HOME"};
    static const CString none;
    return index >= 0 && index < KeyboardPanelKeys::kKeys ? names[static_cast<std::size_t>(index)] : none;
}

bool KeyboardTest::OnInitDialog() {
    MyDialog::OnInitDialog();
    CSize hint = measure_text_with_font(font_from_table(theme::fontTable, kKeyFont), key_test_hint());
    // Never larger than the work area, whatever the key font's size.
    const CRect work(theme::workArea);
    const int w = std::min<int>(hint.cx, work.Width());
    const int h = std::min<int>(hint.cy * 3, work.Height());
    const int left = centre_start(work.left, work.right, w), top = centre_start(work.top, work.bottom, h);
    MoveWindow(left, top, w, h, FALSE);
    return true;
}

BOOL KeyboardTest::PreTranslateMessage(MSG* msg) {
    const UINT m = msg->message;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        if (is_keypad_key(msg->wParam)) return MyDialog::PreTranslateMessage(msg);
        if (msg->wParam == VK_ESCAPE) {
            EndModal(2);
            return TRUE;
        }
        const auto vk = static_cast<std::uint32_t>(msg->wParam);
        if (std::find(held_.begin(), held_.end(), vk) == held_.end()) {
            held_.push_back(vk);
            Invalidate(FALSE);
        }
        return TRUE;
    }
    if (m == WM_KEYUP || m == WM_SYSKEYUP) {
        if (is_keypad_key(msg->wParam)) return MyDialog::PreTranslateMessage(msg);
        const auto vk = static_cast<std::uint32_t>(msg->wParam);
        for (auto i = held_.size(); i-- > 0;) {
            if (held_[i] != vk) continue;
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
            Invalidate(FALSE);
        }
        return TRUE;
    }
    return MyDialog::PreTranslateMessage(msg);
}

void KeyboardTest::DropReleased() {
    for (auto i = held_.size(); i-- > 0;)
        if ((GetAsyncKeyState(static_cast<int>(held_[i])) & 0x8000) == 0)
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
}

CString KeyboardTest::HeldText() const {
    CString text;
    const std::size_t first = held_.size() > kShownKeys ? held_.size() - kShownKeys : 0;
    for (std::size_t i = first; i < held_.size(); ++i) {
        if (!text.IsEmpty()) text += L"\n";
        const int index = key_panel_shown() ? KeyboardPanelKeys::KeyIndexOf(held_[i]) : -1;
        if (index >= 0) {
            text += key_panel_key_name(index);
        } else {
            CString code;
            code.Format(L"%u", static_cast<unsigned>(held_[i]));
            text += code;
        }
    }
    return text;
}

void KeyboardTest::OnPaint() {
    CPaintDC dc(this);
    DropReleased();
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, backgroundBrush);
    DrawFrame(dc, client);
    dc.SetBkMode(TRANSPARENT);

    CString text = HeldText();
    CFont* font;
    if (!text.IsEmpty()) {
        dc.SetTextColor(RGB(0, 0, 0));
        // Five names in the key font are taller than a small display's window: the largest
        // smaller entry that holds them all inside the frame.
        const int index = font_fit_index(theme::fontTable, dc, client.Width() - 2 * kFrameMargin,
                                         client.Height() - 2 * kFrameMargin, text, kKeyFont);
        font = font_from_table(theme::fontTable, std::max(index, 0));
    } else {
        dc.SetTextColor(kHintColour);
        font = font_from_table(theme::fontTable, kHintFont);
        text = key_test_hint();
    }
    CFont* old = dc.SelectObject(font);
    CRect measured(0, 0, 0, 0);
    dc.DrawText(text, &measured, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    CRect box(client.left + (client.Width() - measured.Width()) / 2, client.top + (client.Height() - measured.Height()) / 2,
              0, 0);
    box.right = box.left + measured.Width();
    box.bottom = box.top + measured.Height();
    dc.DrawText(text, &box, DT_CENTER | DT_NOPREFIX);
    dc.SelectObject(old);
}
