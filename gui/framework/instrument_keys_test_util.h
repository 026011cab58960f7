// A main window for the key, dialog and status-bar tests: a layout placed
// and themed as at start-up with the shipped skin, the soft keys or the key
// panel installed, keys and clicks delivered offscreen on the virtual clock.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "gui/framework/instrument_keys.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"

namespace instrument_keys_testing {

// Records the key messages a window receives.
class KeyRecorder : public CWnd {
public:
    struct Key {
        UINT msg;
        UINT vk;
        LPARAM lp;
        std::uint64_t at;
    };
    std::vector<Key> keys;
    std::vector<UINT> appMessages;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_KEYDOWN || msg == WM_KEYUP)
            keys.push_back({msg, static_cast<UINT>(wp), lp, host::ui::testing::now()});
        if (msg >= WM_APP) appMessages.push_back(msg);
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class KeysTest : public ui_theme_testing::ThemedWindowTest<KeyRecorder> {
protected:
    void TearDown() override {
        remove_instrument_keys();
        main_.reset();
        host::ui::set_main_window(nullptr);
        ui_.reset();
        ThemedWindowTest::TearDown();
    }
    static std::wstring ShippedSkin() {
        return host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
    }
    // Layout type 0 at 800 x 600 with soft keys, or type 2 with the key panel (right buttons on).
    void Start(int type, int w, int h, bool panel) {
        const std::wstring skin = ShippedSkin();
        PlaceMainWindow(type, w, h, panel, skin.c_str());
        install_instrument_keys(main_.get(), panel);
        main_->SetFocus();
        host::ui::testing::run_until_idle();
    }
    void StartSoftKeys() { Start(0, 800, 600, false); }
    void StartPanel() { Start(2, 1125, 800, true); }
};

}  // namespace instrument_keys_testing
