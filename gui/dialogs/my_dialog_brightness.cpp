#include "gui/dialogs/my_dialog_brightness.h"

#include <algorithm>

#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/power/power_management.h"

bool MyDialogBrightness::OnInitDialog() {
    MyDialog::OnInitDialog();
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        for (int k : {10, 18, 15, 11, 14}) keys.SetKey(k, nullptr, true, nullptr, nullptr);
    } else {
        SoftKeyImages& img = soft_key_images();
        SoftButtonBar& bar = dialog_bar();
        bar.SetPageCount(1);
        bar.SetButton(12, &img.start, &b.Ok, true);
        bar.SetButton(14, &img.up, nullptr, true);
        bar.SetButton(13, &img.down, nullptr, true);
    }

    // Sized as the message box: the caption and the widest value, wrapped at the content width less 40.
    const CRect c(content_rect());
    CFont* textFont = key_theme::text_font();
    CString caption = k2210::messages_texts().SetBrightness;
    CString probe = L"100%";
    const CSize sc = measure_wrapped_with_font(font, caption, c.Width() - 40, false);
    const CSize sp = measure_wrapped_with_font(textFont, probe, c.Width() - 40, false);
    const int W = std::min(static_cast<int>(std::max(sc.cx + 5, sp.cx + 3) + 16), c.Width());
    int H = sc.cy + 19;
    if (sp.cy > 0) H += sp.cy + 3;
    SetWindowPos(nullptr, c.left + c.Width() / 2 - W / 2, c.top + c.Height() / 2 - H / 2, W, H, SWP_NOZORDER);
    captionLabel_.CreateLabel(caption, this, font, textColour, backgroundBrush, 8, 8, W - 16, sc.cy, SS_CENTER, true);
    DWORD percent = 0;
    system_power_management().GetBrightness(percent);
    brightness_ = static_cast<int>(percent);
    valueLabel_.CreateLabel(CString(), this, textFont, textColour, backgroundBrush, 8, sc.cy + 11, W - 16, sp.cy,
                            SS_CENTER, true);
    ShowValue();
    return true;
}

void MyDialogBrightness::ShowValue() {
    CString text;
    text.Format(L"%d%%", brightness_);
    valueLabel_.SetText(text);
}

BOOL MyDialogBrightness::PreTranslateMessage(MSG* msg) {
    if (pass_keypad_key_to_main(msg)) return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return CWnd::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return CWnd::PreTranslateMessage(msg);
    DWORD percent = 0;
    switch (vk) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_HOME: EndModal(0); break;
        case VK_UP:
        case VK_DOWN:
            if (vk == VK_UP) system_power_management().BrightnessUp(percent);
            else system_power_management().BrightnessDown(percent);
            // What the power management reports, also when the step went nowhere.
            brightness_ = static_cast<int>(percent);
            ShowValue();
            break;
        default: break;
    }
    return TRUE;
}
