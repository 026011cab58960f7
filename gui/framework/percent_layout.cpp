#include "gui/framework/percent_layout.h"

int round_half_away(float x) {
    return x < 0 ? static_cast<int>(x - 0.5f) : static_cast<int>(x + 0.5f);
}

int percent_of(float percent, int length) {
    // Single precision throughout, as the layouts were computed with it.
    const float scaled = static_cast<float>(length) * percent;
    return round_half_away(scaled / 100.0f);
}

void PercentAnchors::Apply(CWnd* window) const {
    if (flags == 0 || !window) return;
    CRect current;
    window->GetWindowRect(&current);
    CRect client;
    if (CWnd* parent = window->GetParent()) {
        parent->ScreenToClient(&current);
        parent->GetClientRect(&client);
    }
    const int w = client.Width(), h = client.Height();
    const int l = (flags & kLeft) ? percent_of(left, w) : current.left;
    const int r = (flags & kRight) ? percent_of(right, w) : current.right;
    const int t = (flags & kTop) ? percent_of(top, h) : current.top;
    const int b = (flags & kBottom) ? percent_of(bottom, h) : current.bottom;
    window->MoveWindow(l, t, r - l, b - t, TRUE);
}

void PercentLayout::ApplyAll() const {
    for (const auto& [window, anchors] : entries_) anchors.Apply(window);
}
