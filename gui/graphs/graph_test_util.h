// Test helper of the signal window tests: the theme built on a 1 280 x 800
// desktop and an offscreen back buffer of that size in the graph background.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

// A text drawn in the cursor font (its face and height are what a test compares).
inline host::ui::DrawRecord cursor_font_record() {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap b;
    b.CreateCompatibleBitmap(&dc, 40, 40);
    dc.SelectObject(&b);
    CFont* old = dc.SelectObject(&theme::fontDialog);
    dc.TextOut(0, 0, CString(L"0"));
    dc.SelectObject(old);
    const auto all = dc.target()->records_in(CRect(-20000, -20000, 20000, 20000));
    return all.empty() ? host::ui::DrawRecord() : all.back();
}

// Where a graph's cursor label (its opaque texts in the cursor font, inside the plot) stands
// against the y unit at the top of the plot (the given text anywhere along the top edge, or with
// none whatever text in another font stands in the top-left corner): an empty text when neither is missing and no label text runs into
// the unit, else what is wrong.
inline std::wstring cursor_label_against_unit(const std::vector<host::ui::DrawRecord>& all, const CRect& plot,
                                              const std::wstring& unit) {
    const host::ui::DrawRecord font = cursor_font_record();
    const host::ui::DrawRecord* note = nullptr;
    std::vector<const host::ui::DrawRecord*> label;
    for (const auto& r : all) {
        if (r.kind != host::ui::DrawRecord::Text) continue;
        const bool cursorFont = r.font_face == font.font_face && r.font_height == font.font_height;
        // A named unit may stand right of the corner, where a spectrum's line leaves the top free.
        const bool atCorner = r.rect.left >= plot.left && r.rect.left <= plot.left + 4;
        const bool alongTop = r.rect.left >= plot.left && r.rect.right <= plot.right;
        if ((unit.empty() ? !cursorFont && atCorner : r.text == unit && alongTop) && r.rect.top == plot.top)
            note = &r;
        else if (r.filled && cursorFont && r.rect.left >= plot.left && r.rect.right <= plot.right && r.rect.top >= plot.top &&
                 r.rect.bottom <= plot.bottom)
            label.push_back(&r);
    }
    if (note == nullptr) return L"no unit \"" + unit + L"\" at the plot's top";
    if (label.empty()) return L"no cursor label inside the plot";
    for (const auto* r : label) {
        CRect overlap;
        if (overlap.IntersectRect(&r->rect, &note->rect)) return L"the label \"" + r->text + L"\" runs into the unit";
    }
    return {};
}

}  // namespace graph_testing
