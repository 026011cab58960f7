#include "services/ui/window_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace utils {

CRect client_rect(const CWnd* w) {
    CRect r;
    if (w) w->GetClientRect(&r);
    return r;
}
int client_width(const CWnd* w) { return client_rect(w).Width(); }
int client_height(const CWnd* w) { return client_rect(w).Height(); }
CRect client_rect_on_screen(const CWnd* w) {
    CRect r = client_rect(w);
    if (w) w->ClientToScreen(&r);
    return r;
}

CRect normal_window_rect(const CWnd* w) {
    WINDOWPLACEMENT wp;
    if (!w || !w->GetWindowPlacement(&wp)) return CRect();
    return wp.rcNormalPosition;
}
int normal_left(const CWnd* w) { return normal_window_rect(w).left; }
int normal_top(const CWnd* w) { return normal_window_rect(w).top; }
int normal_right(const CWnd* w) { return normal_window_rect(w).right; }
int normal_bottom(const CWnd* w) { return normal_window_rect(w).bottom; }
CPoint normal_top_left(const CWnd* w) { return normal_window_rect(w).TopLeft(); }

void copy_normal_position(const CWnd* from, CWnd* to) {
    if (!from || !to) return;
    const CRect r = normal_window_rect(from);
    to->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

CString window_text(const CWnd* w) {
    CString t;
    if (w) w->GetWindowText(t);
    return t;
}

CSize window_text_size(const CWnd* w) {
    if (!w) return CSize(0, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (CFont* f = w->GetFont()) dc.SelectObject(f);
    else dc.SelectStockObject(DEFAULT_GUI_FONT);
    return dc.GetTextExtent(window_text(w));
}

int window_text_width(const CWnd* w, int margin) { return window_text_size(w).cx + margin; }

void bring_to_top(CWnd* w) {
    if (w) w->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void force_focus(CWnd* w) {
    if (!w || CWnd::GetFocus() == w) return;
    w->SetFocus();
    if (CWnd::GetFocus() == w) return;
    CWnd* parent = w->GetParent();
    if (parent && !parent->IsWindowEnabled()) {
        parent->EnableWindow(TRUE);
        w->SetFocus();
        parent->EnableWindow(FALSE);
    }
}

CWnd* find_child_by_text(const CWnd* parent, const CString& text) {
    if (!parent) return nullptr;
    for (CWnd* c : parent->children()) {
        if (window_text(c) == text) return c;
        if (CWnd* found = find_child_by_text(c, text)) return found;
    }
    return nullptr;
}

std::vector<CWnd*> list_child_windows(const CWnd* parent, const CString& class_name, const CString& window_name,
                                      bool visible_only) {
    std::vector<CWnd*> out;
    if (!parent) return out;
    for (CWnd* c : parent->children()) {
        if (!class_name.IsEmpty() && c->class_name() != class_name) continue;
        if (!window_name.IsEmpty() && window_text(c) != window_name) continue;
        if (visible_only && !(c->GetStyle() & WS_VISIBLE)) continue;
        out.push_back(c);
    }
    return out;
}

bool window_before(const CWnd* a, const CWnd* b) {
    CRect ra, rb;
    a->GetWindowRect(&ra);
    b->GetWindowRect(&rb);
    return ra.top < rb.top || (ra.top == rb.top && ra.left < rb.left);
}

}  // namespace utils
