// Test helpers of the axis tests: an offscreen memory DC with a real font.
#pragma once

#include <memory>

#include "host/ui/dc.h"
#include "host/ui/testing.h"

namespace axis_testing {

// A memory DC on a white w x h bitmap with an "Arial" font of the given
// character height selected (drawn with a metric-compatible face).
struct Canvas {
    host::ui::testing::UiTestScope ui;
    CDC dc;
    CBitmap bitmap;
    CFont font;
    explicit Canvas(int w = 1280, int h = 800, int charHeight = 14) : ui(w, h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bitmap);
        CRect all(0, 0, w, h);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
        font.CreateFont(-charHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        dc.SelectObject(&font);
    }
    int Width(const wchar_t* text) const { return static_cast<int>(dc.GetTextExtent(CString(text)).cx); }
};

}  // namespace axis_testing
