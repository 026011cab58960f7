// The screen base's panels over a small screen: the settings menu (side
// panel 4) and the channel list (side panel 2) of the small layout, the
// channel list under its key's caption and a titled list panel on the large
// one.
#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme.h"
#include "modules/screens/screen.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

namespace {

// A screen that shows its caption and a line of text, and offers the default panels.
class ShotScreen : public Screen {
public:
    void Activate() override {}
    void Close(bool) override {}
    CString GetCaption() override { return L"Test screen"; }
    // The side panel keys, whose captions the open panel shows in the status.
    void FillKeyPanel() override {
        keyboard_panel_keys().SetKey(7, &k2210::menu_texts().Sensors, true, nullptr, &ftOpenSidePanel[1]);
        keyboard_panel_keys().SetKey(9, &k2210::menu_globals_texts().MENU, true, nullptr, &ftOpenSidePanel[3]);
    }
    void FillSoftButtons() override {}
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override {
        UpdateStatusText();
        statusBar.SetItemText(GetCaption(), 0, CMyStatusBar::kLeft);
        statusBar.SetItemText(L"12:00", 0, CMyStatusBar::kRight);
    }

protected:
    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        CRect r;
        GetWorkRect(r);
        // The screen's own ground only: a text under the panels showed as a stray word beside
        // whichever panel covered part of it.
        dc->FillSolidRect(&r, theme::screenColor);
        EndPaint(&ps);
    }
};

const std::vector<shots::ScreenSize>& small_size() {
    static const std::vector<shots::ScreenSize> sizes = {{800, 600, 0, false}};
    return sizes;
}
const std::vector<shots::ScreenSize>& small_and_large() {
    static const std::vector<shots::ScreenSize> sizes = {{800, 600, 0, false}, {1280, 800, 2, true}};
    return sizes;
}

ShotScreen& start_screen(shots::ShotContext& c) {
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto& s = c.Keep(std::make_unique<ShotScreen>());
    s.CreateWindowIn(&c.main);
    s.RefreshKeys();
    s.UpdateStatusLine();
    return s;
}

void settings_panel(shots::ShotContext& c) {
    ShotScreen& s = start_screen(c);
    s.OpenSidePanel4();
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void channel_panel(shots::ShotContext& c) {
    ShotScreen& s = start_screen(c);
    s.OpenSidePanel2();
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void list_panel(shots::ShotContext& c) {
    ShotScreen& s = start_screen(c);
    s.OpenSelectPanel(3);
    MySelectDlg& panel = *s.listPanel;
    panel.options.title = L"Select profile";
    panel.options.find = true;
    std::vector<CString> names = {L"Pump station", L"Fan bearings", L"Compressor", L"Gearbox", L"Cooling tower"};
    AddTextRows(panel, names, true);
    s.RelayoutPanels();
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

}  // namespace

K2_SHOT("screen_base_settings_panel", small_size(), settings_panel);
K2_SHOT("screen_base_channel_panel", small_and_large(), channel_panel);
K2_SHOT("screen_base_list_panel", small_and_large(), list_panel);
