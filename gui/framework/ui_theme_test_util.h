// A main window placed and themed as at start-up, for the tests of the theme
// and of what draws on it: the settings records and the instrument globals
// are put back after each test, and the layout is read from a skin folder
// (none: the built-in one).
#pragma once

#include <memory>

#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/temp_dir_test.h"

namespace ui_theme_testing {

template <class Window = CWnd>
class ThemedWindowTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        reset_settings_records();
        saved_ = instrument_globals();
        instrument_globals().virtualUseWindow = false;
    }
    void TearDown() override {
        host::ui::set_main_window(nullptr);
        instrument_globals() = saved_;
        reset_settings_records();
        TempDirTest::TearDown();
    }
    // Layout `type` on a `w` x `h` desktop, the key panel's right buttons on
    // or off.
    void PlaceMainWindow(int type, int w, int h, bool panel, const wchar_t* skin) {
        ui_ = std::make_unique<host::ui::testing::UiTestScope>(w, h);
        settings_records().screen.SetStyle(type, panel);
        main_ = std::make_unique<Window>();
        main_->Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
        host::ui::set_main_window(main_.get());
        window_geometry().ApplyWindowPlacement();
        LoadScreenLayout(skin, skin);
        init_ui_theme();
    }

    InstrumentGlobals saved_;
    std::unique_ptr<host::ui::testing::UiTestScope> ui_;
    std::unique_ptr<Window> main_;
};

}  // namespace ui_theme_testing
