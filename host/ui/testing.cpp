#include "host/ui/testing.h"

#include "host/ui/backend.h"
#include "host/ui/detail.h"

namespace host::ui::testing {

using detail::sys;

UiTestScope::UiTestScope(int w, int h, bool virtual_clock) {
    shutdown();
    {
        std::lock_guard<std::mutex> lk(sys().mu);
        sys().virtual_clock = virtual_clock;
        sys().virtual_now = 0;
    }
    Options o;
    o.width = w;
    o.height = h;
    init(o);
    set_draw_recording(true);
    run_until_idle();
    sys().surface->clear_records();
}

UiTestScope::~UiTestScope() {
    shutdown();
    set_draw_recording(false);
    std::lock_guard<std::mutex> lk(sys().mu);
    sys().virtual_clock = false;
}

void key_down(UINT vk, bool repeat) {
    post_input(WM_KEYDOWN, vk, 1 | (repeat ? KF_REPEAT_BIT : 0));
}
void key_up(UINT vk) { post_input(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u)); }
void key(UINT vk) {
    key_down(vk);
    key_up(vk);
}
void chars(const wchar_t* text) {
    for (const wchar_t* p = text; p && *p; ++p) post_input(WM_CHAR, static_cast<WPARAM>(*p), 1);
}

namespace {
LPARAM screen_point(const CWnd* w, POINT p) {
    if (w) w->ClientToScreen(&p);
    return MAKELPARAM(p.x, p.y);
}
}  // namespace

void mouse_move(const CWnd* w, POINT p, UINT keys) { post_input(WM_MOUSEMOVE, keys, screen_point(w, p)); }
void mouse_down(const CWnd* w, POINT p) { post_input(WM_LBUTTONDOWN, MK_LBUTTON, screen_point(w, p)); }
void mouse_up(const CWnd* w, POINT p) { post_input(WM_LBUTTONUP, 0, screen_point(w, p)); }
void click(const CWnd* w, POINT p) {
    mouse_down(w, p);
    mouse_up(w, p);
}
void double_click(const CWnd* w, POINT p) {
    click(w, p);
    post_input(WM_LBUTTONDBLCLK, MK_LBUTTON, screen_point(w, p));
    mouse_up(w, p);
}
void wheel(const CWnd* w, POINT p, int delta) {
    post_input(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), screen_point(w, p));
}

int run_until_idle(int max_messages) {
    int n = 0;
    MSG m;
    while (n < max_messages && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (m.message == WM_QUIT) break;  // left for the loop that owns it
        if (!AfxPumpMessage()) break;
        ++n;
    }
    return n;
}

void advance(std::uint64_t ms) {
    auto& s = sys();
    std::uint64_t target;
    {
        std::lock_guard<std::mutex> lk(s.mu);
        target = s.virtual_now + ms;
    }
    run_until_idle();
    for (;;) {
        std::uint64_t next = UINT64_MAX;
        for (const auto& t : s.timers) next = std::min(next, t.due);
        std::lock_guard<std::mutex> lk(s.mu);
        if (next > target) {
            s.virtual_now = target;
            break;
        }
        s.virtual_now = std::max(s.virtual_now, next);
        s.mu.unlock();
        run_until_idle();
        s.mu.lock();
    }
    run_until_idle();
}

std::uint64_t now() { return now_ms(); }

std::vector<DrawRecord> drawing(CWnd* w) {
    if (!w || !w->m_hWnd) return {};
    w->UpdateWindow();
    CRect r;
    w->GetWindowRect(&r);
    auto recs = sys().surface->records_in(r);
    for (auto& rec : recs) {
        rec.rect.OffsetRect(-r.left, -r.top);
        for (auto& p : rec.points) {
            p.x -= r.left;
            p.y -= r.top;
        }
    }
    return recs;
}

std::vector<DrawRecord> texts(CWnd* w) {
    auto all = drawing(w);
    std::erase_if(all, [](const DrawRecord& r) { return r.kind != DrawRecord::Text; });
    return all;
}

const DrawRecord* find_text(const std::vector<DrawRecord>& recs, const std::wstring& text) {
    for (const auto& r : recs)
        if (r.kind == DrawRecord::Text && r.text == text) return &r;
    return nullptr;
}

namespace {
Image grab(const RECT& area) {
    const Surface& s = *sys().surface;
    CRect r(area);
    r &= CRect(0, 0, s.width(), s.height());
    if (r.IsRectEmpty()) return Image();
    Image img(r.Width(), r.Height());
    s.flush();
    for (int y = 0; y < r.Height(); ++y) {
        const std::uint32_t* row = s.row(r.top + y);
        for (int x = 0; x < r.Width(); ++x) img.at(x, y) = 0xFF000000u | (row[r.left + x] & 0xFFFFFFu);
    }
    return img;
}
}  // namespace

Image screenshot(CWnd* w) {
    if (!w || !w->m_hWnd) return Image();
    w->UpdateWindow();
    CRect r;
    w->GetWindowRect(&r);
    return grab(r);
}

Image screenshot_desktop() {
    detail::ensure_started();
    CWnd::FromHandle(GetDesktopWindow())->UpdateWindow();
    const Surface& s = *sys().surface;
    return grab(CRect(0, 0, s.width(), s.height()));
}

std::vector<DrawRecord> desktop_drawing() {
    detail::ensure_started();
    const Surface& s = *sys().surface;
    return s.records_in(CRect(0, 0, s.width(), s.height()));
}

std::vector<DrawRecord> desktop_cut_texts() {
    detail::ensure_started();
    const Surface& s = *sys().surface;
    return s.cut_texts_in(CRect(0, 0, s.width(), s.height()));
}

}  // namespace host::ui::testing
