// Test helper of the signal window tests: the theme built on a 1 280 x 800
// desktop and an offscreen back buffer of that size in the graph background.
#pragma once

#include <memory>

#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/dc.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace graph_testing {

struct ThemedCanvas {
    host::ui::testing::UiTestScope ui;
    CWnd main;
    CDC dc;
    CBitmap bitmap;
    explicit ThemedCanvas(int w = 1280, int h = 800) : ui(w, h) {
        reset_settings_records();
        instrument_globals().virtualUseWindow = false;
        settings_records().screen.SetStyle(2, false);
        main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
        host::ui::set_main_window(&main);
        window_geometry().ApplyWindowPlacement();
        LoadScreenLayout(nullptr, nullptr);
        init_ui_theme();
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bitmap);
        Clear();
    }
    ~ThemedCanvas() {
        host::ui::set_main_window(nullptr);
        reset_settings_records();
        graph_colors().SetDark();
    }
    void Clear() {
        CRect all(0, 0, 1280, 800);
        dc.FillSolidRect(&all, graph_colors().background);
        host::ui::Surface* s = dc.target();
        if (s != nullptr) s->clear_records();
    }
    std::vector<host::ui::DrawRecord> Records() const {
        return dc.target()->records_in(CRect(-20000, -20000, 20000, 20000));
    }
};

}  // namespace graph_testing
