// The launcher at the three layouts, the main menu of a large display over
// it, and the key test with three keys held.
#include <memory>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/screen_layout.h"
#include "platform/settings/window_geometry.h"
#include "host/ui/backend.h"
#include "modules/screens/key_test_wnd.h"
#include "modules/screens/main_menu_dialog.h"
#include "modules/screens/screen_launcher.h"

namespace {

const std::vector<shots::ScreenSize>& launcher_sizes() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}, {1140, 800, 1, false}, {800, 600, 0, false}};
    return sizes;
}

const std::vector<shots::ScreenSize>& large_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// `skin` adjusts the skin's icon geometry before the launcher lays its grid out.
ScreenLauncher& open_launcher(shots::ShotContext& c, void (*skin)() = nullptr) {
    shots::start_main_window(c);
    if (skin) skin();
    ScreenLauncher::remembered_module() = 0;  // every picture starts on the first icon
    auto& launcher = c.Keep(std::make_unique<ScreenLauncher>());
    launcher.CreateWindowIn(&c.main);
    // Children made later go below the older ones: the screen over the background.
    launcher.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    launcher.MoveFocus(VK_RIGHT);  // the second icon focused
    launcher.RefreshKeys();
    launcher.UpdateStatusLine();
    return launcher;
}

// A skin whose icons start lower (a taller band over them), so that two rows fit: the launcher
// has a second page, with its dots. The tiles keep the skin's size and gaps, so both pages lie on
// the grid of the launcher's first page.
void launcher_pages(shots::ShotContext& c) {
    ScreenLauncher& launcher = open_launcher(c, [] {
        ScreenLayout& skin = screen_layout();
        const int step = skin.iconHeight + launcher_row_gap(skin);
        skin.iconTop = CRect(content_rect()).Height() - 2 * step - step / 2;
    });
    launcher.MoveFocus(VK_LEFT);  // from the second icon back to the first ...
    launcher.MoveFocus(VK_LEFT);  // ... and round to the last one, on the last page
    launcher.RefreshKeys();
}

// The main menu, taken once it is up.
class MenuShot : public MainMenuDialog {
public:
    MenuShot(const std::vector<SettingsItem>& items, shots::ShotContext& c) : MainMenuDialog(items), context_(c) {}

protected:
    bool OnInitDialog() override {
        SetTimer(7, 40);
        return MainMenuDialog::OnInitDialog();
    }
    void OnTimer(UINT_PTR id) override {
        if (id != 7) return MainMenuDialog::OnTimer(id);
        KillTimer(7);
        menuBox.OnKeyDown();
        UpdateWindow();
        menuBox.UpdateWindow();
        context_.Capture();
        EndModal(2);
    }

private:
    shots::ShotContext& context_;
};

// Opened as the menu key opens it (the status line says "MENU"), taken, then left.
void main_menu(shots::ShotContext& c) {
    ScreenLauncher& launcher = open_launcher(c);
    SettingsMenuRunner saved = settings_menu_runner();
    settings_menu_runner() = [&c](Screen&, const std::vector<SettingsItem>& items, int& type) {
        type = -1;
        return MenuShot(items, c).RunModal();
    };
    launcher.OpenSidePanel4();  // the menu key
    settings_menu_runner() = saved;
    remove_instrument_keys();
}

// The key test with F3, Tab and "A" held (as the keypad and a keyboard send them).
class KeyTestShot : public KeyboardTest {
public:
    explicit KeyTestShot(shots::ShotContext& c) : context_(c) {}

protected:
    bool OnInitDialog() override {
        for (UINT vk : kHeld) host::ui::post_input(WM_KEYDOWN, vk, 0);
        SetTimer(7, 40);
        return KeyboardTest::OnInitDialog();
    }
    void OnTimer(UINT_PTR id) override {
        if (id != 7) return KeyboardTest::OnTimer(id);
        KillTimer(7);
        UpdateWindow();
        context_.Capture();
        for (UINT vk : kHeld) host::ui::post_input(WM_KEYUP, vk, 0);
        EndModal(2);
    }

private:
    static constexpr UINT kHeld[] = {VK_F3, VK_TAB, 'A'};
    shots::ShotContext& context_;
};

void key_test(shots::ShotContext& c) {
    open_launcher(c);
    KeyTestShot(c).RunModal();
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("launcher", launcher_sizes(), [](shots::ShotContext& c) { open_launcher(c); });
K2_SHOT("launcher_pages", launcher_sizes(), launcher_pages);
K2_SHOT("main_menu", large_size(), main_menu);
K2_SHOT("key_test", launcher_sizes(), key_test);
