// The screens' tests: a main window placed and themed as at start-up with
// the instrument keys installed, which hands every key-down to the current
// screen as the main dialog does and records the application messages it
// gets; a small concrete screen that logs what its operations were asked;
// keys, clicks and timers run offscreen on the virtual clock and what the
// windows drew is read back (host/ui/testing.h); a row of a screen's menu
// or file list reached and taken by keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/screens/main_menu_dialog.h"
#include "modules/screens/screen.h"
#include "testsupport/source_dir.h"

namespace screen_testing {

// The main window of the tests: keys go to the current screen.
class ScreenHost : public CWnd {
public:
    struct Message {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<Message> messages;  // application messages (WM_APP and up), in arrival order
    int keysRouted = 0;

    bool Got(UINT msg) const {
        for (const Message& m : messages)
            if (m.msg == msg) return true;
        return false;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) {
            if (Screen* s = current_screen()) {
                ++keysRouted;
                s->HandleKey(static_cast<UINT>(msg->wParam), msg->lParam);
                return TRUE;
            }
        }
        return CWnd::PreTranslateMessage(msg);
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_APP) messages.push_back({msg, wp, lp});
        if (msg == WM_SCREEN_REFRESH) {
            if (Screen* s = current_screen()) {
                s->RefreshKeys();
                s->UpdateStatusLine();
            }
            return 0;
        }
        return CWnd::WindowProc(msg, wp, lp);
    }
};

// A concrete screen that does little itself and logs what it was asked; each hook may be
// replaced by a test.
class TestScreen : public Screen {
public:
    std::vector<std::string> log;
    std::vector<std::int32_t> arrows;  // OnArrowKey's keys
    bool measuring = false, idle = true, canClose = true, state3 = false;
    // What the screen allows of the settings items.
    bool triggerSettings = true, graphProperties = true, profilesAndNotes = true, signalSourceChange = true;
    std::function<void(TestScreen&)> fillKeyPanel, fillSoftButtons;
    CWnd* graph = nullptr;
    int statusUpdates = 0;
    std::vector<std::int32_t> settingsRun;  // RunSettingsItem's types

    void Activate() override { log.push_back("Activate"); }
    void Close(bool forced) override { log.push_back(forced ? "Close(forced)" : "Close"); }
    CString GetCaption() override { return L"Test screen"; }
    bool IsMeasuring() override { return measuring; }
    bool IsIdle() override { return idle; }
    bool CanClose() override { return canClose; }
    bool QueryState3() override { return state3; }
    bool AllowsTriggerSettings() override { return triggerSettings; }
    bool AllowsGraphProperties() override { return graphProperties; }
    bool AllowsProfilesAndNotes() override { return profilesAndNotes; }
    bool AllowsSignalSourceChange() override { return signalSourceChange; }
    void FillKeyPanel() override {
        if (fillKeyPanel) fillKeyPanel(*this);
    }
    void FillSoftButtons() override {
        if (fillSoftButtons) {
            fillSoftButtons(*this);
            return;
        }
        // Every key enabled.
        for (int i = 0; i < SoftButtonBar::kKeys; ++i) screen_bar().SetButtonState(i, true);
    }
    CWnd* GetGraphWnd() override { return graph; }
    void UpdateStatusLine() override { ++statusUpdates; }
    bool OnArrowKey(std::int32_t vk) override {
        arrows.push_back(vk);
        return true;
    }
    bool OnOkKey() override { return Note("OnOkKey"); }
    bool OnBackKey() override { return Note("OnBackKey"); }
    bool OnTabKey() override { return Note("OnTabKey"); }
    bool OnF2Key() override { return Note("OnF2Key"); }
    bool OnF3Key() override { return Note("OnF3Key"); }
    bool OnF10Key() override { return Note("OnF10Key"); }
    bool TogglePause() override { return Note("TogglePause"); }
    bool OnBKey() override { return Note("OnBKey"); }
    bool OnListF2Key() override { return Note("OnListF2Key"); }
    bool OnListRightKey() override { return Note("OnListRightKey"); }
    void RunSettingsItem(std::int32_t, std::int32_t type, const CString*) override {
        settingsRun.push_back(type);
        if (onSettingsItem) onSettingsItem();
    }
    std::function<void()> onSettingsItem;  // after the item is logged (it may destroy the screen)
    void EditChannelSettings(std::int32_t, std::int32_t id, const CString*) override {
        log.push_back("EditChannelSettings " + std::to_string(id));
    }
    void OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t,
                        const CString*) override {
        log.push_back("OnFileSelected " + std::to_string(code) + " " + std::to_string(controlId) + " " +
                      std::to_string(rowId));
    }
    void OnSecondListSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t,
                              const CString*) override {
        log.push_back("OnSecondListSelected " + std::to_string(code) + " " + std::to_string(controlId) + " " +
                      std::to_string(rowId));
    }

private:
    bool Note(const char* what) {
        log.push_back(what);
        return true;
    }
};

// The row of the panel `panel` gives (looked up anew after each key, as a key may close it) that
// `match` accepts, reached by Down, then by Up as the list may not wrap, each key delivered
// through the host's input; false when there is no panel or no such row can be reached.
inline bool reach_row(const std::function<MyCellBox*()>& panel, const std::function<bool(MyCellBox&)>& match) {
    namespace ht = host::ui::testing;
    auto at = [&] { return panel() != nullptr && panel()->GetSelectedIndex() >= 0 && match(*panel()); };
    for (UINT vk : {VK_DOWN, VK_UP})
        for (int i = 0; panel() != nullptr && !at() && i < panel()->GetCount(); ++i) {
            ht::key(vk);
            ht::run_until_idle();
        }
    return at();
}
inline bool reach_row(const std::function<MyCellBox*()>& panel, const CString& text) {
    return reach_row(panel, [&text](MyCellBox& p) { return p.GetSelectedText() == text; });
}
// The key that opens screen `s`'s side panel `n` (0 the module menu ... 3 the settings) in the
// layout shown: the key panel's key bound to it, else F5 + n.
inline UINT side_panel_key(Screen& s, int n) {
    if (key_panel_shown())
        for (int k = 0; k < KeyboardPanelKeys::kKeys; ++k)
            if (keyboard_panel_keys().GetCommand(k) == &s.ftOpenSidePanel[static_cast<std::size_t>(n)])
                return KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(k)];
    return static_cast<UINT>(VK_F5 + n);
}
// The row `text` of screen `s`'s open side panel (a menu) reached by keys and taken by Enter.
inline bool choose_side_row(Screen& s, const CString& text) {
    if (!reach_row([&s]() -> MyCellBox* { return s.sideDialog.get(); }, text)) return false;
    host::ui::testing::key(VK_RETURN);
    host::ui::testing::run_until_idle();
    return true;
}
// Side panel `n` of screen `s` opened by its key, then its row `text` chosen by keys; when the
// row cannot be reached the panel is left by Escape.
inline bool choose_menu_row(Screen& s, int n, const CString& text) {
    namespace ht = host::ui::testing;
    ht::key(side_panel_key(s, n));
    ht::run_until_idle();
    if (choose_side_row(s, text)) return true;
    if (s.sideDialog) {
        ht::key(VK_ESCAPE);
        ht::run_until_idle();
    }
    return false;
}
// Side panel `n` of screen `s` opened by its key, then its row of id `id` chosen by keys (the
// panel left by Escape when the row cannot be reached).
inline bool choose_menu_row_id(Screen& s, int n, std::int32_t id) {
    namespace ht = host::ui::testing;
    ht::key(side_panel_key(s, n));
    ht::run_until_idle();
    const auto wanted = static_cast<std::uint32_t>(id);
    if (!reach_row([&s]() -> MyCellBox* { return s.sideDialog.get(); },
                   [wanted](MyCellBox& p) { return static_cast<std::uint32_t>(p.GetSelectedId()) == wanted; })) {
        if (s.sideDialog) {
            ht::key(VK_ESCAPE);  // the menu left as the user leaves it
            ht::run_until_idle();
        }
        return false;
    }
    ht::key(VK_RETURN);
    ht::run_until_idle();
    return true;
}
// The row `text` of screen `s`'s list panel (its file list) reached by keys and taken by Enter.
inline bool choose_list_row(Screen& s, const CString& text) {
    if (!reach_row([&s]() -> MyCellBox* { return s.listPanel.get(); }, text)) return false;
    host::ui::testing::key(VK_RETURN);
    host::ui::testing::run_until_idle();
    return true;
}

// Every 20 ms of the virtual clock, while the large display's main menu has the focus, one arrow
// key towards the entry of item `type` (by the cells' columns and rows), then Enter on it; Escape
// when 200 steps did not get there. It does nothing while another window has the focus.
class SettingsMenuWalk : public CWnd {
public:
    explicit SettingsMenuWalk(int type) : type_(type) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    bool chosen = false;

protected:
    void OnTimer(UINT_PTR) override {
        namespace ht = host::ui::testing;
        auto* menu = dynamic_cast<MainMenuDialog*>(CWnd::GetFocus());
        if (menu == nullptr || chosen) return;
        if (++steps_ > 200) {
            ht::key(VK_ESCAPE);
            return;
        }
        const MyCellBox& box = menu->menuBox;
        const MyCell* at = box.GetCell(box.GetSelectedIndex());
        const MyCell* target = nullptr;
        for (int i = 0; i < box.GetCount(); ++i)
            if (static_cast<int>(box.GetCellId(i)) == type_ && box.IsCellSelectable(i)) target = box.GetCell(i);
        if (at == nullptr || target == nullptr) {
            ht::key(VK_DOWN);
            return;
        }
        if (at == target) {
            chosen = true;
            ht::key(VK_RETURN);
        } else if (at->firstColumn != target->firstColumn) {
            ht::key(at->firstColumn < target->firstColumn ? VK_RIGHT : VK_LEFT);
        } else {
            ht::key(at->firstRow < target->firstRow ? VK_DOWN : VK_UP);
        }
    }

private:
    int type_;
    int steps_ = 0;
};

// Settings item `type` run as the user runs it on screen `s`: on a large display the settings
// key opens the main menu (the program's runner) and the entry is reached by arrows and taken by
// Enter; on a small one the settings panel's row is chosen by keys. False when it was not reached.
inline bool choose_settings_item(Screen& s, int type) {
    if (theme::displayType < 2) return choose_menu_row_id(s, 3, type);
    SettingsMenuRunner saved = settings_menu_runner();
    settings_menu_runner() = run_main_menu;
    SettingsMenuWalk walk(type);
    host::ui::testing::key(side_panel_key(s, 3));
    host::ui::testing::run_until_idle();
    settings_menu_runner() = saved;
    return walk.chosen;
}

// A themed main window with the instrument keys and, after StartScreen, a TestScreen on it.
class ScreenTest : public ui_theme_testing::ThemedWindowTest<ScreenHost> {
protected:
    void TearDown() override {
        while (!others.empty()) others.pop_back();  // the newest first, as a stack unwinds
        screen.reset();
        remove_instrument_keys();
        main_.reset();
        host::ui::set_main_window(nullptr);
        ui_.reset();
        ThemedWindowTest::TearDown();
    }
    static std::wstring ShippedSkin() {
        return host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
    }
    // Layout `type` on a `w` x `h` desktop with the soft keys, or with the key panel.
    void StartHost(int type, int w, int h, bool panel) {
        const std::wstring skin = ShippedSkin();
        PlaceMainWindow(type, w, h, panel, skin.c_str());
        install_instrument_keys(main_.get(), panel);
        main_->SetFocus();
        host::ui::testing::run_until_idle();
    }
    // The host, then a TestScreen created in it (its window over the screen area), keys refreshed.
    TestScreen& StartScreen(int type = 2, int w = 1280, int h = 800, bool panel = false) {
        StartHost(type, w, h, panel);
        screen = std::make_unique<TestScreen>();
        screen->CreateWindowIn(main_.get());
        screen->RefreshKeys();
        host::ui::testing::run_until_idle();
        return *screen;
    }
    // Any screen class created in the host started before (kept until the test ends), keys
    // refreshed; the host must exist (StartHost or StartScreen).
    template <class S, class... Args>
    S& CreateScreen(Args&&... args) {
        auto made = std::make_unique<S>(std::forward<Args>(args)...);
        S& s = *made;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.RefreshKeys();
        host::ui::testing::run_until_idle();
        return s;
    }
    // A key pressed and released, delivered.
    static void Press(UINT vk) {
        host::ui::testing::key(vk);
        host::ui::testing::run_until_idle();
    }
    // A key held: the press, `repeats` auto-repeats, the release.
    static void Hold(UINT vk, int repeats) {
        host::ui::testing::key_down(vk);
        for (int i = 0; i < repeats; ++i) host::ui::testing::key_down(vk, true);
        host::ui::testing::key_up(vk);
        host::ui::testing::run_until_idle();
    }

    std::unique_ptr<TestScreen> screen;
    std::vector<std::unique_ptr<Screen>> others;
};

}  // namespace screen_testing
