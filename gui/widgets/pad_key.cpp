#include "gui/widgets/pad_key.h"

#include <cmath>

#include "gui/framework/ui_theme.h"

namespace {

// The look of the pad keys by role: dark labels on the light page or on the
// light grey of a filled key.
CBrush* pressed_brush() { return &theme::listHighlightBrushes[0]; }
CBrush* key_background() { return &theme::dialogBackgroundBrush; }
CBrush* frame_brush() { return &theme::inkBrush; }
COLORREF text_colour() { return theme::calcDark; }
COLORREF disabled_text_colour() { return theme::calcMuted; }

int percent_of(float percent, int size) {
    // In single precision, as the page computes it: 25 % of 301 is 75.25, 50 % is 150.5.
    const float pixels = percent * static_cast<float>(size) / 100.0f;
    return static_cast<int>(std::lround(pixels));
}

}  // namespace

PadKey::PadKey(const CString& t, PercentRect percent, Ftion* c, int f)
    : text(t), percentRect(percent), command(c), flags(f) {}

void PadKey::Layout(int cx, int cy) {
    rect.left = percent_of(percentRect.left, cx);
    rect.top = percent_of(percentRect.top, cy);
    rect.right = percent_of(percentRect.right, cx);
    rect.bottom = percent_of(percentRect.bottom, cy);
}

bool PadKey::HitTest(POINT point) const { return enabled && PtInRect(&rect, point); }

void PadKey::Execute() {
    if (command != nullptr && enabled) command->Call();
}

void PadKey::SetEnabled(bool on) {
    if (on == enabled) return;
    enabled = on;
    if (window != nullptr && window->GetSafeHwnd()) window->InvalidateRect(&rect, TRUE);
}

void PadKey::Paint(CDC& dc, bool pressed) {
    // A memory DC belongs to no window: the key keeps the last window it knew.
    if (CWnd* w = dc.window()) window = w;
    if (pressed)
        dc.FillRect(&rect, pressed_brush());
    else if (flags & kFilled)
        dc.FillRect(&rect, key_background());
    if (!(flags & kNoFrame)) dc.FrameRect(&rect, frame_brush());
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(enabled ? text_colour() : disabled_text_colour());
    CRect box(rect);
    dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    if (old != nullptr) dc.SelectObject(old);
}
