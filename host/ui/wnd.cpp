#include "host/ui/wnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

#include "host/case_fold.h"
#include "host/ui/dc.h"
#include "host/ui/detail.h"

using host::ui::Region;

// Private access for the layer's own functions.
struct WndAccess {
    static const CWnd* parent(const CWnd* w) { return w->parent_; }
    static CWnd* parent(CWnd* w) { return w->parent_; }
    static void add_update(CWnd* w, const Region& client, bool erase) {
        w->update_.unite(client);
        if (erase) w->erase_pending_ = true;
    }
    static const Region& update(const CWnd* w) { return w->update_; }
    static bool erase(const CWnd* w) { return w->erase_pending_; }
    static void clear_update(CWnd* w) { w->update_.clear(); w->erase_pending_ = false; }
    static void end_modal_on_destroy(CWnd* w) { w->continue_modal_ = false; }
};

using namespace host::ui::detail;

namespace {

constexpr const wchar_t* kDefaultClass = L"K2Wnd";

class DesktopWnd : public CWnd {
public:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, sys().desktop_color);
    }
};

bool in_range(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

bool is_mouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool is_key(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

CWnd* lookup(HWND h) {
    if (!h) return nullptr;
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.win_mu);
    auto it = s.windows.find(h);
    return it == s.windows.end() ? nullptr : it->second;
}

bool is_desktop(const CWnd* w) { return w && w == sys().desktop; }

// A window whose redrawing is off (WM_SETREDRAW), or one of whose ancestors' is, paints nothing.
bool redraw_off(const CWnd* w) {
    for (; w != nullptr && !is_desktop(w); w = WndAccess::parent(w))
        if (!w->IsRedrawOn()) return true;
    return false;
}

// A window that is hidden or disabled gives up the capture it (or a child) holds, and the holder
// hears of it as the platform's windows do (a held key button stops repeating).
void lose_capture_inside(CWnd* w) {
    auto& s = sys();
    CWnd* holder = s.capture;
    if (!holder || (holder != w && !w->IsChild(holder))) return;
    s.capture = nullptr;
    if (holder->m_hWnd) holder->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

bool matches_filter(const MSG& m, HWND filter) {
    if (!filter) return true;
    if (m.hwnd == filter) return true;
    CWnd* f = lookup(filter);
    CWnd* t = lookup(m.hwnd);
    return f && t && f->IsChild(t);
}

// The deepest visible window under a screen point.
CWnd* window_from_point(CWnd* root, POINT sp) {
    for (CWnd* c : root->children()) {
        if (!(c->GetStyle() & WS_VISIBLE)) continue;
        CRect r;
        c->GetWindowRect(&r);
        if (r.PtInRect(sp)) return window_from_point(c, sp);
    }
    return root;
}

}  // namespace

namespace host::ui::detail {

System& sys() {
    static System* s = new System();  // outlives static windows being destroyed at exit
    return *s;
}

bool on_ui_thread() {
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.mu);
    return s.ui_thread == std::this_thread::get_id();
}

void ensure_started() {
    auto& s = sys();
    if (s.desktop) return;
    {
        std::lock_guard<std::mutex> lk(s.mu);
        s.ui_thread = std::this_thread::get_id();
    }
    if (!s.backend) s.backend = make_offscreen_backend(Options{}.width, Options{}.height);
    SIZE sz = s.backend->screen_size();
    s.surface = std::make_shared<Surface>(sz.cx, sz.cy, false);
    auto* d = new DesktopWnd();
    s.desktop = d;  // set first: creation below must not recurse
    d->CreateEx(0, L"#32769", L"", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, sz.cx, sz.cy, nullptr, 0);
}

void paint_order(CWnd* root, std::vector<CWnd*>& out) {
    out.push_back(root);
    const auto& ch = root->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) paint_order(*it, out);
}

CRect screen_client_rect(const CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
}

Region visible_region(const CWnd* w) {
    if (!w->IsWindowVisible()) return Region();
    Region r(screen_client_rect(w));
    for (const CWnd* node = w; node && !is_desktop(node);) {
        const CWnd* parent = WndAccess::parent(node);
        if (!parent) break;
        r.intersect(screen_client_rect(parent));
        for (const CWnd* sib : parent->children()) {
            if (sib == node) break;
            if (sib->GetStyle() & WS_VISIBLE) r.subtract(screen_client_rect(sib));
        }
        node = parent;
    }
    if (w->GetStyle() & WS_CLIPCHILDREN) {
        for (const CWnd* c : w->children())
            if (c->GetStyle() & WS_VISIBLE) r.subtract(screen_client_rect(c));
    }
    return r;
}

void expose(const Region& area, bool erase) {
    auto& s = sys();
    if (!s.desktop || area.empty()) return;
    std::vector<CWnd*> all;
    paint_order(s.desktop, all);
    for (CWnd* w : all) {
        if (redraw_off(w)) continue;
        Region v = visible_region(w);
        v.intersect(area);
        if (v.empty()) continue;
        CRect sr = screen_client_rect(w);
        v.offset(-sr.left, -sr.top);
        WndAccess::add_update(w, v, erase);
    }
}

std::pair<Region, bool> take_update(CWnd* w) {
    std::pair<Region, bool> out{WndAccess::update(w), WndAccess::erase(w)};
    WndAccess::clear_update(w);
    return out;
}

void put_update(CWnd* w, const Region& update, bool erase) {
    WndAccess::clear_update(w);
    WndAccess::add_update(w, update, erase);
}

}  // namespace host::ui::detail

// ---------------------------------------------------------------------------
// CWnd

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND h) { return lookup(h); }

BOOL CWnd::Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
    return create_impl(0, class_name, window_name, style, rect, parent, id, context, false);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* params) {
    return create_impl(ex_style, class_name, window_name, style, rect, parent, id, params, true);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, UINT id, void* params) {
    return create_impl(ex_style, class_name, window_name, style, CRect(x, y, x + cx, y + cy), lookup(parent), id,
                       params, true);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::create_impl(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& given,
                       CWnd* parent, UINT id, void* params, bool) {
    auto& s = sys();
    const bool desktop_itself = (this == s.desktop);
    if (!desktop_itself) ensure_started();
    if (m_hWnd) return FALSE;
    if (!desktop_itself && !on_ui_thread()) return FALSE;  // windows belong to the UI thread
    // The class's last word on the rectangle, styles and name.
    CRect asked(given);
    CREATESTRUCT pre;
    pre.lpCreateParams = params;
    pre.hwndParent = parent ? parent->m_hWnd : nullptr;
    pre.id = id;
    pre.x = asked.left;
    pre.y = asked.top;
    pre.cx = asked.Width();
    pre.cy = asked.Height();
    pre.style = style;
    pre.lpszName = window_name;
    pre.lpszClass = class_name;
    pre.dwExStyle = ex_style;
    if (!desktop_itself && !PreCreateWindow(pre)) return FALSE;
    style = pre.style;
    ex_style = pre.dwExStyle;
    window_name = pre.lpszName;
    class_name = pre.lpszClass;
    const CRect rect(pre.x, pre.y, pre.x + pre.cx, pre.y + pre.cy);
    if ((style & WS_CHILD) && (!parent || !parent->m_hWnd)) return FALSE;
    if (parent && !parent->m_hWnd) return FALSE;

    {
        std::lock_guard<std::mutex> lk(s.win_mu);
        m_hWnd = reinterpret_cast<HWND>(s.next_handle++);
        s.windows[m_hWnd] = this;
    }
    style_ = style & ~WS_VISIBLE;
    ex_style_ = ex_style;
    id_ = id;
    rect_ = CRect(rect);
    rect_.NormalizeRect();
    text_ = window_name ? window_name : L"";
    class_name_ = class_name ? class_name : kDefaultClass;
    update_.clear();
    continue_modal_ = false;
    destroying_ = false;
    // A window that is no child belongs to the one it was made for: its owner.
    if (!(style & WS_CHILD) && parent) owner_ = parent->m_hWnd;
    if (!desktop_itself) {
        parent_ = (style & WS_CHILD) ? parent : s.desktop;
        if (style & WS_CHILD)
            parent_->children_.push_back(this);  // new children go below their elder siblings
        else
            parent_->children_.insert(parent_->children_.begin(), this);
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = params;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.id = id;
    cs.x = rect_.left;
    cs.y = rect_.top;
    cs.cx = rect_.Width();
    cs.cy = rect_.Height();
    cs.style = style;
    cs.lpszName = text_;
    cs.lpszClass = class_name_;
    cs.dwExStyle = ex_style;
    HWND self = m_hWnd;
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (IsWindow(self)) DestroyWindow();
        return FALSE;
    }
    if (!IsWindow(self)) return FALSE;
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect_.Width(), rect_.Height()));
    if (!IsWindow(self)) return FALSE;
    SendMessage(WM_MOVE, 0, MAKELPARAM(rect_.left, rect_.top));
    if (!IsWindow(self)) return FALSE;
    if (style & WS_VISIBLE) {
        style_ |= WS_VISIBLE;
        if (desktop_itself)
            update_.set(CRect(0, 0, rect_.Width(), rect_.Height())), erase_pending_ = true;
        else
            expose(Region(screen_client_rect(this)), true);
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || destroying_) return FALSE;
    auto& s = sys();
    destroying_ = true;
    HWND self = m_hWnd;
    const bool was_visible = IsWindowVisible() != 0;
    const CRect area = screen_client_rect(this);

    SendMessage(WM_DESTROY);
    // By handle: a child's destruction may delete a sibling's object (a dialog taking its
    // on-screen keyboard along).
    std::vector<HWND> kids;
    for (CWnd* c : children_) kids.push_back(c->m_hWnd);
    for (HWND h : kids)
        if (CWnd* c = lookup(h)) c->DestroyWindow();

    std::erase_if(s.timers, [&](const TimerEntry& t) { return t.hwnd == self; });
    if (s.focus && (s.focus == this)) s.focus = nullptr;
    if (s.capture == this) s.capture = nullptr;
    if (s.main == this) s.main = nullptr;
    if (parent_) std::erase(parent_->children_, this);
    CWnd* old_parent = parent_;
    parent_ = nullptr;
    continue_modal_ = false;
    {
        std::lock_guard<std::mutex> lk(s.win_mu);
        s.windows.erase(self);
        s.touch.erase(self);
        s.props.erase(self);
    }
    if (was_visible && old_parent) expose(Region(area), true);
    // WM_NCDESTROY reaches the object directly: the handle is no longer a window.
    WindowProc(WM_NCDESTROY, 0, 0);
    m_hWnd = nullptr;
    update_.clear();
    owner_ = nullptr;
    redraw_off_ = false;
    destroying_ = false;
    PostNcDestroy();  // may delete this
    return TRUE;
}

CWnd* CWnd::GetParent() const {
    if (!parent_ || is_desktop(parent_)) return nullptr;
    return parent_;
}

CWnd* CWnd::GetOwner() const {
    // By handle: an owner that went is no owner.
    if (CWnd* owner = lookup(owner_)) return owner;
    return GetParent();
}

void CWnd::SetOwner(CWnd* owner) { owner_ = owner != nullptr ? owner->m_hWnd : nullptr; }

CWnd* CWnd::SetParent(CWnd* parent) {
    if (!m_hWnd || parent == this || (parent && !parent->m_hWnd)) return nullptr;
    CWnd* old = GetParent();
    const CRect before = screen_client_rect(this);
    const bool vis = IsWindowVisible() != 0;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent ? parent : sys().desktop;
    parent_->children_.insert(parent_->children_.begin(), this);
    if (vis) {
        Region r(before);
        r.unite(screen_client_rect(this));
        expose(r, true);
    }
    return old;
}

CWnd* CWnd::GetWindow(UINT cmd) const {
    if (!m_hWnd) return nullptr;
    const std::vector<CWnd*>* sibs = parent_ ? &parent_->children_ : nullptr;
    auto index = [&]() -> std::ptrdiff_t {
        if (!sibs) return -1;
        auto it = std::find(sibs->begin(), sibs->end(), this);
        return it == sibs->end() ? -1 : it - sibs->begin();
    };
    switch (cmd) {
        case GW_CHILD: return children_.empty() ? nullptr : children_.front();
        case GW_HWNDFIRST: return sibs && !sibs->empty() ? sibs->front() : nullptr;
        case GW_HWNDLAST: return sibs && !sibs->empty() ? sibs->back() : nullptr;
        case GW_HWNDNEXT: {
            auto i = index();
            return (i >= 0 && i + 1 < static_cast<std::ptrdiff_t>(sibs->size())) ? (*sibs)[i + 1] : nullptr;
        }
        case GW_HWNDPREV: {
            auto i = index();
            return i > 0 ? (*sibs)[i - 1] : nullptr;
        }
        default: return nullptr;
    }
}

CWnd* CWnd::GetTopLevelParent() const {
    if (!m_hWnd) return nullptr;
    const CWnd* w = this;
    while (w->parent_ && !is_desktop(w->parent_)) w = w->parent_;
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
    for (CWnd* c : children_)
        if (static_cast<int>(c->id_) == id) return c;
    return nullptr;
}

int CWnd::SetDlgCtrlID(int id) {
    int old = static_cast<int>(id_);
    id_ = static_cast<UINT>(id);
    return old;
}

BOOL CWnd::IsChild(const CWnd* w) const {
    if (!w || !m_hWnd) return FALSE;
    for (const CWnd* p = w->parent_; p; p = p->parent_)
        if (p == this) return TRUE;
    return FALSE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* ctl, BOOL previous) const {
    const auto& ch = children_;
    auto ok = [](const CWnd* c) {
        return (c->style_ & WS_TABSTOP) && (c->style_ & WS_VISIBLE) && !(c->style_ & WS_DISABLED);
    };
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(ch.size());
    if (n == 0) return nullptr;
    std::ptrdiff_t start = -1;
    if (ctl) {
        auto it = std::find(ch.begin(), ch.end(), ctl);
        if (it != ch.end()) start = it - ch.begin();
    }
    const std::ptrdiff_t step = previous ? -1 : 1;
    std::ptrdiff_t i = start < 0 ? (previous ? 0 : n - 1) : start;
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        i = ((i + step) % n + n) % n;
        if (ch[static_cast<std::size_t>(i)] == ctl) return ctl;
        if (ok(ch[static_cast<std::size_t>(i)])) return ch[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    if (!m_hWnd) return FALSE;
    DWORD ns = (style_ & ~remove) | add;
    if (ns == style_) return FALSE;
    const DWORD vis = ns & WS_VISIBLE;
    style_ = (ns & ~WS_VISIBLE) | (style_ & WS_VISIBLE);
    if (vis != (style_ & WS_VISIBLE)) ShowWindow(vis ? SW_SHOWNA : SW_HIDE);
    if (flags) SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    if (!m_hWnd) return FALSE;
    DWORD ns = (ex_style_ & ~remove) | add;
    if (ns == ex_style_) return FALSE;
    ex_style_ = ns;
    return TRUE;
}

BOOL CWnd::ShowWindow(int cmd) {
    if (!m_hWnd) return FALSE;
    const BOOL was = (style_ & WS_VISIBLE) ? TRUE : FALSE;
    const bool show = cmd != SW_HIDE;
    if (show == (was != 0)) return was;
    HWND self = m_hWnd;
    SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsWindow(self)) return was;
    const CRect area = screen_client_rect(this);
    if (show) {
        style_ |= WS_VISIBLE;
        expose(Region(area), true);
        if (cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !parent_->parent_ && !sys().focus) SetFocus();
    } else {
        // A hidden window gives up the focus and the capture it (or a child) holds.
        auto& s = sys();
        if (s.focus && (s.focus == this || IsChild(s.focus))) s.focus = nullptr;
        style_ &= ~WS_VISIBLE;
        lose_capture_inside(this);
        update_.clear();
        expose(Region(area), true);
    }
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    if (!m_hWnd) return FALSE;
    for (const CWnd* w = this; w; w = w->parent_)
        if (!(w->style_ & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_hWnd) return FALSE;
    const BOOL was_disabled = (style_ & WS_DISABLED) ? TRUE : FALSE;
    if ((enable != 0) == !was_disabled) return was_disabled;
    if (enable) {
        style_ &= ~WS_DISABLED;
    } else {
        style_ |= WS_DISABLED;
        lose_capture_inside(this);
    }
    SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_hWnd && !(style_ & WS_DISABLED) ? TRUE : FALSE;
}

void CWnd::GetWindowRect(LPRECT r) const {
    if (!r) return;
    CRect out = rect_;
    for (const CWnd* p = parent_; p; p = p->parent_) out.OffsetRect(p->rect_.left, p->rect_.top);
    *r = out;
}

void CWnd::GetClientRect(LPRECT r) const {
    if (r) *r = CRect(0, 0, rect_.Width(), rect_.Height());
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (!p) return;
    CRect w;
    GetWindowRect(&w);
    p->x += w.left;
    p->y += w.top;
}
void CWnd::ClientToScreen(LPRECT r) const {
    if (!r) return;
    CRect w;
    GetWindowRect(&w);
    ::OffsetRect(r, w.left, w.top);
}
void CWnd::ScreenToClient(LPPOINT p) const {
    if (!p) return;
    CRect w;
    GetWindowRect(&w);
    p->x -= w.left;
    p->y -= w.top;
}
void CWnd::ScreenToClient(LPRECT r) const {
    if (!r) return;
    CRect w;
    GetWindowRect(&w);
    ::OffsetRect(r, -w.left, -w.top);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT r) const {
    if (!r) return;
    ClientToScreen(r);
    if (to) to->ScreenToClient(r);
}
void CWnd::MapWindowPoints(CWnd* to, LPPOINT p, UINT count) const {
    for (UINT i = 0; p && i < count; ++i) {
        ClientToScreen(&p[i]);
        if (to) to->ScreenToClient(&p[i]);
    }
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    if (!m_hWnd || is_desktop(this)) return FALSE;
    HWND self = m_hWnd;
    const bool vis_before = IsWindowVisible() != 0;
    const CRect before = screen_client_rect(this);
    CRect nr = rect_;
    if (!(flags & SWP_NOMOVE)) nr.MoveToXY(x, y);
    if (!(flags & SWP_NOSIZE)) {
        nr.right = nr.left + std::max(cx, 0);
        nr.bottom = nr.top + std::max(cy, 0);
    }
    const bool moved = nr.TopLeft() != rect_.TopLeft();
    const bool sized = nr.Size() != rect_.Size();
    bool reordered = false;
    if (!(flags & SWP_NOZORDER) && parent_) {
        auto& sib = parent_->children_;
        auto it = std::find(sib.begin(), sib.end(), this);
        if (it != sib.end()) {
            std::ptrdiff_t old_index = it - sib.begin();
            sib.erase(it);
            if (after == &wndTop || after == &wndTopMost || after == &wndNoTopMost || after == nullptr) {
                sib.insert(sib.begin(), this);
            } else if (after == &wndBottom) {
                sib.push_back(this);
            } else {
                auto at = std::find(sib.begin(), sib.end(), after);
                if (at == sib.end())
                    sib.insert(sib.begin() + std::min<std::ptrdiff_t>(old_index, static_cast<std::ptrdiff_t>(sib.size())), this);
                else
                    sib.insert(at + 1, this);
            }
            reordered = (std::find(sib.begin(), sib.end(), this) - sib.begin()) != old_index;
        }
    }
    rect_ = nr;
    if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    if (!IsWindow(self)) return TRUE;
    // The window hears of its new place; the default handling turns it into WM_SIZE and WM_MOVE.
    if (moved || sized || reordered || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
        WINDOWPOS pos;
        pos.hwnd = self;
        pos.x = rect_.left;
        pos.y = rect_.top;
        pos.cx = rect_.Width();
        pos.cy = rect_.Height();
        pos.flags = (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOACTIVATE)) |
                    (sized ? 0 : SWP_NOSIZE) | (moved ? 0 : SWP_NOMOVE) | (reordered ? 0 : SWP_NOZORDER);
        SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        if (!IsWindow(self)) return TRUE;
    }
    if (!(flags & SWP_NOREDRAW) && (moved || sized || reordered) && (vis_before || IsWindowVisible())) {
        Region r(before);
        r.unite(screen_client_rect(this));
        expose(r, true);
    }
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

BOOL CWnd::BringWindowToTop() { return SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
    if (!wp || !m_hWnd) return FALSE;
    wp->flags = 0;
    wp->showCmd = (style_ & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
    wp->rcNormalPosition = rect_;
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
    if (!wp || !m_hWnd) return FALSE;
    MoveWindow(&wp->rcNormalPosition, TRUE);
    ShowWindow(static_cast<int>(wp->showCmd));
    return TRUE;
}

CWnd* CWnd::ChildWindowFromPoint(POINT p) const {
    if (!m_hWnd) return nullptr;
    if (!CRect(0, 0, rect_.Width(), rect_.Height()).PtInRect(p)) return nullptr;
    for (CWnd* c : children_)
        if (c->rect_.PtInRect(p)) return c;
    return const_cast<CWnd*>(this);
}

CWnd* CWnd::SetFocus() {
    auto& s = sys();
    if (!m_hWnd) return nullptr;
    for (const CWnd* w = this; w && !is_desktop(w); w = w->parent_)
        if (w->style_ & WS_DISABLED) return nullptr;  // no focus inside a disabled window
    CWnd* old = s.focus;
    if (old == this) return old;
    s.focus = this;
    HWND self = m_hWnd;
    if (old && old->m_hWnd) old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(self), 0);
    if (IsWindow(self) && s.focus == this)
        SendMessage(WM_SETFOCUS, old ? reinterpret_cast<WPARAM>(old->m_hWnd) : 0, 0);
    return old;
}

CWnd* CWnd::GetFocus() { return sys().focus; }

UINT CMenu::EnableMenuItem(UINT id, UINT enable) {
    if (id != SC_CLOSE) return static_cast<UINT>(-1);
    const UINT old = close_state_;
    close_state_ = enable & (MF_GRAYED | MF_DISABLED);
    return old;
}

UINT CMenu::GetMenuState(UINT id, UINT) const { return id == SC_CLOSE ? close_state_ : static_cast<UINT>(-1); }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    if (!m_hWnd || (style_ & WS_CHILD) || !(style_ & WS_SYSMENU)) return nullptr;
    if (revert || !system_menu_) system_menu_ = std::make_unique<CMenu>();
    return system_menu_.get();
}

CWnd* CWnd::SetCapture() {
    auto& s = sys();
    CWnd* old = s.capture;
    if (m_hWnd) s.capture = this;
    if (old && old != this && old->m_hWnd) old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return old;
}

CWnd* CWnd::GetCapture() { return sys().capture; }

void CWnd::SetWindowText(LPCTSTR text) {
    if (!m_hWnd) return;
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
}

int CWnd::GetWindowText(CString& out) const {
    out = text_;
    return out.GetLength();
}

int CWnd::GetWindowText(LPTSTR buf, int max_count) const {
    if (!buf || max_count <= 0) return 0;
    const int n = std::min(text_.GetLength(), max_count - 1);
    std::copy_n(text_.GetString(), n, buf);
    buf[n] = 0;
    return n;
}

int CWnd::GetWindowTextLength() const { return text_.GetLength(); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
    font_ = font;
    if (redraw && m_hWnd) Invalidate();
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wp, LPARAM lp) { return ::SendMessage(m_hWnd, msg, wp, lp); }

BOOL CWnd::PostMessage(UINT msg, WPARAM wp, LPARAM lp) const { return ::PostMessage(m_hWnd, msg, wp, lp); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    MSG saved = current_;
    current_ = MSG{m_hWnd, msg, wp, lp, sys().msg_time, sys().cursor};
    LRESULT r = dispatch_default(msg, wp, lp);
    current_ = saved;
    return r;
}

LRESULT CWnd::Default() { return DefWindowProc(current_.message, current_.wParam, current_.lParam); }

LRESULT CWnd::dispatch_default(UINT msg, WPARAM wp, LPARAM lp) {
    const CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    const UINT key_repeat = static_cast<UINT>(lp & 0xFFFF);
    const UINT key_flags = static_cast<UINT>((static_cast<std::uintptr_t>(lp) >> 16) & 0xFFFF);
    switch (msg) {
        case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lp));
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_NCDESTROY: OnNcDestroy(); return 0;
        case WM_SIZE: OnSize(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return 0;
        case WM_MOVE: OnMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_PAINT: OnPaint(); return 0;
        case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wp));
        case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wp)); return 0;
        case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wp), key_repeat, key_flags); return 0;
        case WM_KEYUP: OnKeyUp(static_cast<UINT>(wp), key_repeat, key_flags); return 0;
        case WM_CHAR: OnChar(static_cast<UINT>(wp), key_repeat, key_flags); return 0;
        case WM_SETFOCUS: OnSetFocus(lookup(reinterpret_cast<HWND>(wp))); return 0;
        case WM_KILLFOCUS: OnKillFocus(lookup(reinterpret_cast<HWND>(wp))); return 0;
        case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wp), pt); return 0;
        case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wp), pt); return 0;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wp), pt); return 0;
        case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wp), pt); return 0;
        case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wp), pt); return 0;
        case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wp), pt); return 0;
        case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(wp), GET_WHEEL_DELTA_WPARAM(wp), pt);
        case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp)); return 0;
        case WM_ENABLE: OnEnable(static_cast<BOOL>(wp)); return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_CAPTURECHANGED: OnCaptureChanged(lookup(reinterpret_cast<HWND>(lp))); return 0;
        case WM_COMMAND: return OnCommand(wp, lp) ? 0 : Default();
        default: return DefWindowProc(msg, wp, lp);
    }
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(&ps);
            EndPaint(&ps);
            return 0;
        }
        case WM_ERASEBKGND: return 0;
        case WM_CLOSE: DestroyWindow(); return 0;
        case WM_SETTEXT:
            text_ = reinterpret_cast<const wchar_t*>(lp);
            return TRUE;
        case WM_GETTEXTLENGTH: return text_.GetLength();
        case WM_GETTEXT: return GetWindowText(reinterpret_cast<LPWSTR>(lp), static_cast<int>(wp));
        case WM_SETFONT:
            font_ = reinterpret_cast<CFont*>(wp);
            if (lp) Invalidate();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
            if (pos == nullptr) return 0;
            HWND self = m_hWnd;
            if (!(pos->flags & SWP_NOSIZE)) SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(pos->cx, pos->cy));
            if (IsWindow(self) && !(pos->flags & SWP_NOMOVE)) SendMessage(WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
            return 0;
        }
        case WM_SETREDRAW: redraw_off_ = wp == FALSE; return 0;
        case WM_MOUSEWHEEL:
            // Unhandled wheel turns go up to the parent.
            if (GetParent()) return GetParent()->SendMessage(msg, wp, lp);
            return 0;
        default: return 0;
    }
}

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {}
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    if (!m_hWnd) return 0;
    auto& s = sys();
    const std::uint64_t due = host::ui::now_ms() + std::max<UINT>(elapse_ms, 1);
    for (auto& t : s.timers) {
        if (t.hwnd == m_hWnd && t.id == id) {  // the same id replaces the timer
            t.elapse = std::max<UINT>(elapse_ms, 1);
            t.due = due;
            t.proc = proc;
            return id ? id : 1;
        }
    }
    s.timers.push_back(TimerEntry{m_hWnd, id, std::max<UINT>(elapse_ms, 1), due, proc});
    return id ? id : 1;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    auto& s = sys();
    const auto n = std::erase_if(s.timers, [&](const TimerEntry& t) { return t.hwnd == m_hWnd && t.id == id; });
    return n ? TRUE : FALSE;
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

BOOL CWnd::InvalidateRect(LPCRECT r, BOOL erase) {
    if (!m_hWnd) return FALSE;
    if (!IsWindowVisible() || redraw_off(this)) return TRUE;
    CRect area = r ? CRect(*r) : CRect(0, 0, rect_.Width(), rect_.Height());
    area &= CRect(0, 0, rect_.Width(), rect_.Height());
    if (area.IsRectEmpty()) return TRUE;
    update_.unite(area);
    if (erase) erase_pending_ = true;
    // Without WS_CLIPCHILDREN our paint covers the children, so they paint again after us.
    if (!(style_ & WS_CLIPCHILDREN)) {
        CRect sa = area;
        ClientToScreen(&sa);
        std::vector<CWnd*> order;
        for (CWnd* c : children_) paint_order(c, order);
        for (CWnd* c : order) {
            if (!c->IsWindowVisible() || redraw_off(c)) continue;  // one not redrawing takes none
            CRect cs = screen_client_rect(c), i;
            if (!i.IntersectRect(&cs, &sa)) continue;
            c->ScreenToClient(&i);
            c->update_.unite(i);
            if (erase) c->erase_pending_ = true;
        }
    }
    return TRUE;
}

void CWnd::ValidateRect(LPCRECT r) {
    if (!r)
        update_.clear(), erase_pending_ = false;
    else
        update_.subtract(*r);
}

void CWnd::UpdateWindow() {
    if (!m_hWnd || !IsWindowVisible()) return;
    // An ancestor without WS_CLIPCHILDREN paints over this window: a paint of its still to
    // come would cover what this paints now, so its branch paints first, in order.
    CWnd* from = this;
    for (CWnd* a = parent_; a && !is_desktop(a); a = a->parent_)
        if (!(a->style_ & WS_CLIPCHILDREN) && !a->update_.empty()) from = a;
    std::vector<CWnd*> order;
    paint_order(from, order);
    std::vector<HWND> handles;
    for (CWnd* w : order) handles.push_back(w->m_hWnd);
    for (HWND h : handles) {
        CWnd* w = lookup(h);
        if (w && !w->update_.empty() && w->IsWindowVisible() && !redraw_off(w)) {
            Region before = w->update_;
            w->SendMessage(WM_PAINT);
            w = lookup(h);
            if (w && w->update_ == before) w->update_.clear(), w->erase_pending_ = false;
        }
    }
}

BOOL CWnd::RedrawWindow(LPCRECT r, void*, UINT flags) {
    if (!m_hWnd) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(r, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_ALLCHILDREN) {
        std::vector<CWnd*> order;
        paint_order(this, order);
        for (CWnd* w : order)
            if (w != this) w->InvalidateRect(nullptr, (flags & RDW_ERASE) ? TRUE : FALSE);
    }
    if (flags & RDW_UPDATENOW) UpdateWindow();
    return TRUE;
}

BOOL CWnd::ScrollWindow(int dx, int dy, LPCRECT scroll, LPCRECT clip) {
    if (!m_hWnd) return FALSE;
    const CRect client(0, 0, rect_.Width(), rect_.Height());
    CRect area = scroll != nullptr ? CRect(*scroll) : client;
    area &= client;
    if (clip != nullptr) area &= CRect(*clip);
    if (dx == 0 && dy == 0) return TRUE;
    if (scroll == nullptr) {
        // The children travel with the content.
        const auto kids = children_;
        for (CWnd* c : kids)
            if (IsWindow(c->m_hWnd))
                c->SetWindowPos(nullptr, c->rect_.left + dx, c->rect_.top + dy, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    if (area.IsRectEmpty() || !IsWindowVisible() || redraw_off(this)) return TRUE;
    auto& s = sys();
    CRect screenArea = area;
    ClientToScreen(&screenArea);
    // Pixels move only where this window alone shows the whole area (and nothing of the
    // area waits to be drawn in another window); elsewhere the area is drawn again.
    Region shown = visible_region(this);
    const bool movable = s.surface != nullptr && shown.contains_rect(screenArea);
    CRect moved = area;
    moved.OffsetRect(dx, dy);
    moved &= area;
    if (movable && !moved.IsRectEmpty()) {
        s.surface->scroll(screenArea, dx, dy);
        s.surface->note_changed(screenArea);
        s.dirty = true;
        // The pending update moves with the pixels it belongs to.
        Region pending = update_;
        pending.intersect(area);
        update_.subtract(area);
        pending.offset(dx, dy);
        pending.intersect(area);
        update_.unite(pending);
        Region uncovered(area);
        uncovered.subtract(moved);
        for (const CRect& r : uncovered.rects()) InvalidateRect(&r, TRUE);
    } else {
        InvalidateRect(&area, TRUE);
    }
    return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT r, BOOL) const {
    if (r) *r = update_.extents();
    return update_.empty() ? FALSE : TRUE;
}

CDC* CWnd::BeginPaint(PAINTSTRUCT* ps) {
    if (!ps || !m_hWnd) return nullptr;
    Region clip = update_;
    CRect sr = screen_client_rect(this);
    clip.offset(sr.left, sr.top);
    const bool erase = erase_pending_;
    update_.clear();
    erase_pending_ = false;
    ps->dc = host::ui::detail::make_window_dc(this, &clip).release();
    // Without WS_CLIPCHILDREN this paint covers the children: each paints again after it, its
    // background too, whatever invalidated this window (a child that painted earlier, through
    // its own UpdateWindow, is not left under this paint).
    if (!(style_ & WS_CLIPCHILDREN)) {
        Region painted = ps->dc->base_clip();
        std::vector<CWnd*> order;
        for (CWnd* c : children_) paint_order(c, order);
        for (CWnd* c : order) {
            if (!c->IsWindowVisible() || redraw_off(c)) continue;
            Region covered = visible_region(c);
            covered.intersect(painted);
            if (covered.empty()) continue;
            const CRect cs = screen_client_rect(c);
            covered.offset(-cs.left, -cs.top);
            c->update_.unite(covered);
            c->erase_pending_ = true;
        }
    }
    ps->rcPaint = clip.extents();
    ::OffsetRect(&ps->rcPaint, -sr.left, -sr.top);
    ps->fErase = FALSE;
    if (erase) ps->fErase = SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->dc), 0) ? FALSE : TRUE;
    return ps->dc;
}

void CWnd::EndPaint(PAINTSTRUCT* ps) {
    if (!ps) return;
    delete ps->dc;
    ps->dc = nullptr;
}

CDC* CWnd::GetDC() {
    if (!m_hWnd) return nullptr;
    return host::ui::detail::make_window_dc(this, nullptr).release();
}

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return dc ? 1 : 0;
}

int CWnd::RunModalLoop(DWORD) {
    if (!m_hWnd || continue_modal_) return -1;
    HWND self = m_hWnd;
    struct Depth {
        System& s;
        explicit Depth(System& sys_, HWND w) : s(sys_) {
            ++s.modal_depth;
            s.modal_loops.push_back(w);
        }
        ~Depth() {
            --s.modal_depth;
            s.modal_loops.pop_back();
        }
    } modal{sys(), self};
    continue_modal_ = true;
    modal_result_ = -1;
    for (;;) {
        if (!IsWindow(self)) return -1;  // destroyed while running
        if (!ContinueModal()) break;
        if (!AfxPumpMessage()) {
            // WM_QUIT ends every loop: pass it on to the outer one.
            auto& s = sys();
            PostQuitMessage(s.quit_code);
            if (IsWindow(self)) continue_modal_ = false;
            return -1;
        }
    }
    continue_modal_ = false;
    return modal_result_;
}

BOOL CWnd::ContinueModal() { return continue_modal_ ? TRUE : FALSE; }

void CWnd::EndModalLoop(int result) {
    if (!continue_modal_) return;  // outside a loop: nothing to end
    modal_result_ = result;
    continue_modal_ = false;
    PostMessage(WM_NULL);  // wakes the loop
}

// ---------------------------------------------------------------------------
// The queue

namespace {

// Under a modal loop the mouse reaches its window, what was made after it (menus, boxes and
// keyboards opened with it or from it) and on-screen keys; what lies under it does not, as
// an owner is disabled for a modal dialog.
bool reachable_under_modal(System& s, CWnd* t) {
    HWND loop = nullptr;
    for (auto it = s.modal_loops.rbegin(); it != s.modal_loops.rend() && !loop; ++it)
        if (lookup(*it)) loop = *it;
    if (!loop) return true;
    const auto made_after = [loop](HWND h) {
        return reinterpret_cast<std::uintptr_t>(h) >= reinterpret_cast<std::uintptr_t>(loop);
    };
    for (CWnd* w = t; w && !is_desktop(w); w = WndAccess::parent(w))
        if (made_after(w->m_hWnd) || (w->GetExStyle() & WS_EX_NOACTIVATE)) return true;
    return false;
}

// The window a click at a screen point reaches without a capture: the deepest visible window
// there, enabled up to the desktop and within a modal loop's reach; null when none takes it.
CWnd* click_receiver(System& s, POINT pt) {
    if (!s.desktop) return nullptr;
    CWnd* t = window_from_point(s.desktop, pt);
    if (!t || is_desktop(t)) return nullptr;
    for (CWnd* w = t; w && !is_desktop(w); w = WndAccess::parent(w))
        if (!w->IsWindowEnabled()) return nullptr;  // disabled windows take no mouse input
    if (!reachable_under_modal(s, t)) return nullptr;
    return t;
}

// Picks the target of an input message; false when no window takes it.
bool route_input(MSG& m, bool apply) {
    auto& s = sys();
    if (apply) s.cursor = m.pt;
    if (is_key(m.message)) {
        const UINT vk = static_cast<UINT>(m.wParam) & 0xFF;
        if (apply && (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)) s.keys[vk] = 0x80;
        if (apply && (m.message == WM_KEYUP || m.message == WM_SYSKEYUP)) s.keys[vk] = 0;
        CWnd* t = s.focus ? s.focus : s.main;
        if (!t || !t->m_hWnd) return false;
        m.hwnd = t->m_hWnd;
        return true;
    }
    if (is_mouse(m.message)) {
        // A double click is a press too: a key held from it reads as held.
        if (apply && (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK)) s.keys[VK_LBUTTON] = 0x80;
        if (apply && m.message == WM_LBUTTONUP) s.keys[VK_LBUTTON] = 0;
        CWnd* t = s.capture ? s.capture : click_receiver(s, m.pt);
        if (!t) return false;
        if (m.message != WM_MOUSEWHEEL) {  // the wheel keeps screen coordinates
            POINT p = m.pt;
            t->ScreenToClient(&p);
            m.lParam = MAKELPARAM(p.x, p.y);
        }
        m.hwnd = t->m_hWnd;
        return true;
    }
    return m.hwnd != nullptr;
}

// A message's handler running: while one runs, the program is not at rest (ui_idle).
struct HandlerDepth {
    int& depth;
    explicit HandlerDepth(System& s) : depth(s.handler_depth) { ++depth; }
    ~HandlerDepth() { --depth; }
    HandlerDepth(const HandlerDepth&) = delete;
    HandlerDepth& operator=(const HandlerDepth&) = delete;
};

void run_sent(System& s) {
    for (;;) {
        std::shared_ptr<SentItem> it;
        {
            std::lock_guard<std::mutex> lk(s.mu);
            if (s.sent.empty()) return;
            it = s.sent.front();
            s.sent.pop_front();
        }
        if (it->call) {
            int waiting = SentItem::kWaiting;
            if (!it->state.compare_exchange_strong(waiting, SentItem::kTaken)) continue;  // its caller gave up
            try {
                it->call();
                it->result.set_value(0);
            } catch (...) {
                it->result.set_exception(std::current_exception());
            }
            continue;
        }
        CWnd* w = lookup(it->msg.hwnd);
        const HandlerDepth handling(s);  // a handler like a dispatched one: a busy wait in it is no rest
        it->result.set_value(w ? w->WindowProc(it->msg.message, it->msg.wParam, it->msg.lParam) : 0);
    }
}

CWnd* next_paint(System& s, HWND filter) {
    if (!s.desktop) return nullptr;
    std::vector<CWnd*> all;
    paint_order(s.desktop, all);
    for (CWnd* w : all) {
        if (WndAccess::update(w).empty() || redraw_off(w)) continue;
        if (!w->IsWindowVisible()) { WndAccess::clear_update(w); continue; }
        MSG probe{w->m_hWnd, WM_PAINT};
        if (matches_filter(probe, filter)) return w;
    }
    return nullptr;
}

// One step of GetMessage/PeekMessage; `wait` blocks until a message comes.
bool get_one(MSG* out, HWND filter, UINT lo, UINT hi, bool remove, bool wait) {
    auto& s = sys();
    ensure_started();
    using clock = std::chrono::steady_clock;
    const auto stall_start = clock::now();
    for (;;) {
        run_sent(s);
        {
            std::unique_lock<std::mutex> lk(s.mu);
            for (std::size_t i = 0; i < s.queue.size(); ++i) {
                const QItem q = s.queue[i];
                if (!in_range(q.msg.message, lo, hi)) continue;
                MSG m = q.msg;
                if (q.input) {
                    if (!route_input(m, remove)) {
                        if (remove) s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(i--));
                        continue;
                    }
                    if (!matches_filter(m, filter)) continue;
                } else if (filter && !(m.hwnd && matches_filter(m, filter))) {
                    continue;
                }
                if (remove) {
                    s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(i));
                    s.msg_time = m.time;
                }
                *out = m;
                return true;
            }
            if (s.quit && !filter && in_range(WM_QUIT, lo, hi)) {
                *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0};
                if (remove) s.quit = false;
                return true;
            }
        }
        if (s.backend && s.backend->poll_input()) continue;
        if (in_range(WM_PAINT, lo, hi)) {
            if (CWnd* w = next_paint(s, filter)) {
                *out = MSG{w->m_hWnd, WM_PAINT, 0, 0, s.msg_time, s.cursor};
                return true;
            }
        }
        const std::uint64_t now = host::ui::now_ms();
        if (in_range(WM_TIMER, lo, hi)) {
            TimerEntry* best = nullptr;
            for (auto& t : s.timers) {
                if (t.due > now) continue;
                MSG probe{t.hwnd, WM_TIMER};
                if (!matches_filter(probe, filter)) continue;
                if (!best || t.due < best->due) best = &t;
            }
            if (best) {
                *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
                           static_cast<DWORD>(now), s.cursor};
                if (remove) best->due = now + best->elapse;  // a late timer fires once, never piles up
                return true;
            }
        }
        // What changed is shown once nothing else waits, at most at the display's pace: frames
        // drawn faster than it shows them would only cost the time of showing them.
        bool present_waits = false;
        if (s.dirty && s.backend && s.surface) {
            const auto shown_at = clock::now();
            if (shown_at >= s.next_present) {
                s.dirty = false;
                s.backend->present(*s.surface, s.surface->take_changes());
                s.next_present = shown_at + s.backend->frame_interval();
            } else {
                present_waits = true;
            }
        }
        if (!wait) return false;

        // Idle: wait for a post, the next timer, or input.
        std::uint64_t next_due = UINT64_MAX;
        for (const auto& t : s.timers) next_due = std::min(next_due, t.due);
        const std::uint64_t idle_now = host::ui::now_ms();  // before taking the lock: the clock takes it too
        std::unique_lock<std::mutex> lk(s.mu);
        if (!s.queue.empty() || !s.sent.empty() || s.quit) continue;
        if (s.virtual_clock) {
            if (next_due != UINT64_MAX) {
                s.virtual_now = std::max(s.virtual_now, next_due);  // idle time passes at once
                continue;
            }
            s.cv.wait_for(lk, std::chrono::milliseconds(50));
            if (s.queue.empty() && s.sent.empty() && !s.quit &&
                clock::now() - stall_start > std::chrono::milliseconds(s.stall_ms)) {
                std::fprintf(stderr, "ui: message loop stalled with nothing to do; quitting\n");
                s.quit = true;
                s.quit_code = -1;
            }
            continue;
        }
        auto deadline = clock::now() + std::chrono::hours(24);
        if (next_due != UINT64_MAX)
            deadline = clock::now() + std::chrono::milliseconds(next_due > idle_now ? next_due - idle_now : 0);
        if (s.backend && s.backend->needs_polling())
            deadline = std::min(deadline, clock::now() + std::chrono::milliseconds(5));
        if (present_waits) deadline = std::min(deadline, s.next_present);
        s.cv.wait_until(lk, deadline);
    }
}

}  // namespace

BOOL PostMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto& s = sys();
    if (h && !IsWindow(h)) return FALSE;
    {
        std::lock_guard<std::mutex> lk(s.mu);
        const std::uint64_t t = s.virtual_clock ? s.virtual_now : 0;
        s.queue.push_back(QItem{MSG{h, msg, wp, lp, static_cast<DWORD>(t), {}}, false});
    }
    s.cv.notify_all();
    return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wp, LPARAM lp) { return PostMessage(nullptr, msg, wp, lp); }

LRESULT SendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!h) return 0;
    if (on_ui_thread()) {
        CWnd* w = lookup(h);
        return w ? w->WindowProc(msg, wp, lp) : 0;
    }
    // From another thread: the UI thread runs it and the caller waits for the result.
    auto item = std::make_shared<SentItem>();
    item->msg = MSG{h, msg, wp, lp};
    auto fut = item->result.get_future();
    auto& s = sys();
    if (!IsWindow(h)) return 0;
    {
        std::lock_guard<std::mutex> lk(s.mu);
        s.sent.push_back(item);
    }
    s.cv.notify_all();
    return fut.get();
}

void PostQuitMessage(int code) {
    auto& s = sys();
    {
        std::lock_guard<std::mutex> lk(s.mu);
        s.quit = true;
        s.quit_code = code;
    }
    s.cv.notify_all();
}

BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max) {
    if (!msg) return FALSE;
    get_one(msg, filter, min, max, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT remove) {
    MSG tmp;
    if (!get_one(msg ? msg : &tmp, filter, min, max, (remove & PM_REMOVE) != 0, false)) return FALSE;
    return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // characters come as WM_CHAR from the backend

LRESULT DispatchMessage(const MSG* m) {
    if (!m) return 0;
    const HandlerDepth handling(sys());
    if (m->message == WM_TIMER && m->lParam) {
        reinterpret_cast<TIMERPROC>(m->lParam)(m->hwnd, WM_TIMER, m->wParam, m->time);
        return 0;
    }
    CWnd* w = lookup(m->hwnd);
    if (!w) return 0;
    if (m->message == WM_PAINT) {
        // A handler that does not validate must not make the paint come back forever.
        Region before = WndAccess::update(w);
        LRESULT r = w->WindowProc(WM_PAINT, 0, 0);
        if ((w = lookup(m->hwnd)) && WndAccess::update(w) == before) WndAccess::clear_update(w);
        return r;
    }
    return w->WindowProc(m->message, m->wParam, m->lParam);
}

BOOL IsWindow(HWND h) { return lookup(h) ? TRUE : FALSE; }
BOOL IsWindowVisible(HWND h) { CWnd* w = lookup(h); return w ? w->IsWindowVisible() : FALSE; }
BOOL IsWindowEnabled(HWND h) { CWnd* w = lookup(h); return w ? w->IsWindowEnabled() : FALSE; }
BOOL EnableWindow(HWND h, BOOL e) { CWnd* w = lookup(h); return w ? w->EnableWindow(e) : FALSE; }
HWND GetFocus() { return sys().focus ? sys().focus->m_hWnd : nullptr; }
HWND SetFocus(HWND h) {
    CWnd* w = lookup(h);
    if (!w) {
        CWnd* old = sys().focus;
        if (!h) sys().focus = nullptr;
        return old ? old->m_hWnd : nullptr;
    }
    CWnd* old = w->SetFocus();
    return old ? old->m_hWnd : nullptr;
}
HWND GetCapture() { return sys().capture ? sys().capture->m_hWnd : nullptr; }
BOOL ReleaseCapture() {
    auto& s = sys();
    CWnd* old = s.capture;
    s.capture = nullptr;
    if (old && old->m_hWnd) old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
HWND GetParent(HWND h) {
    CWnd* w = lookup(h);
    return w && w->GetParent() ? w->GetParent()->m_hWnd : nullptr;
}
HWND GetDesktopWindow() {
    ensure_started();
    return sys().desktop->m_hWnd;
}
int GetClassName(HWND h, LPWSTR buf, int max_count) {
    CWnd* w = lookup(h);
    if (!w || !buf || max_count <= 0) return 0;
    const CString& n = w->class_name();
    const int k = std::min(n.GetLength(), max_count - 1);
    std::copy_n(n.GetString(), k, buf);
    buf[k] = 0;
    return k;
}
int GetWindowText(HWND h, LPWSTR buf, int max_count) {
    CWnd* w = lookup(h);
    return w ? w->GetWindowText(buf, max_count) : 0;
}
BOOL GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    *p = sys().cursor;
    return TRUE;
}
namespace {
int& cursor_count() {
    static int count = 0;
    return count;
}
}  // namespace
int ShowCursor(BOOL show) {
    int& count = cursor_count();
    const bool before = count >= 0;
    count += show ? 1 : -1;
    if ((count >= 0) != before) host::ui::backend().show_cursor(count >= 0);
    return count;
}
BOOL GetCursorInfo(CURSORINFO* info) {
    if (!info) return FALSE;
    info->flags = cursor_count() >= 0 ? CURSOR_SHOWING : 0;
    info->ptScreenPos = sys().cursor;
    return TRUE;
}
short GetKeyState(int vk) { return (vk >= 0 && vk < 256 && sys().keys[vk]) ? static_cast<short>(0x8000) : 0; }
short GetAsyncKeyState(int vk) { return GetKeyState(vk); }
DWORD GetMessageTime() { return sys().msg_time; }
CWnd* AfxGetMainWnd() { return sys().main; }

// --- touch registration and window properties (kept beside the windows, under their lock)

namespace {

std::wstring folded_name(LPCWSTR name) {
    std::wstring key = name ? name : L"";
    for (wchar_t& c : key) c = host::fold_case(c);
    return key;
}

}  // namespace

BOOL RegisterTouchWindow(HWND h, ULONG flags) {
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.win_mu);
    if (!h || !s.windows.count(h)) return FALSE;
    s.touch[h] = flags;
    return TRUE;
}

BOOL UnregisterTouchWindow(HWND h) {
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.win_mu);
    if (!h || !s.windows.count(h)) return FALSE;
    s.touch.erase(h);
    return TRUE;
}

BOOL IsTouchWindow(HWND h, ULONG* flags) {
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.win_mu);
    auto it = h ? s.touch.find(h) : s.touch.end();
    if (it == s.touch.end()) {
        if (flags) *flags = 0;
        return FALSE;
    }
    if (flags) *flags = it->second;
    return TRUE;
}

BOOL SetProp(HWND h, LPCWSTR name, HANDLE value) {
    if (!name || !*name) return FALSE;
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.win_mu);
    if (!h || !s.windows.count(h)) return FALSE;
    s.props[h][folded_name(name)] = value;
    return TRUE;
}

HANDLE GetProp(HWND h, LPCWSTR name) {
    if (!name || !*name) return nullptr;
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.win_mu);
    auto w = h ? s.props.find(h) : s.props.end();
    if (w == s.props.end()) return nullptr;
    auto p = w->second.find(folded_name(name));
    return p == w->second.end() ? nullptr : p->second;
}

HANDLE RemoveProp(HWND h, LPCWSTR name) {
    if (!name || !*name) return nullptr;
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.win_mu);
    auto w = h ? s.props.find(h) : s.props.end();
    if (w == s.props.end()) return nullptr;
    auto p = w->second.find(folded_name(name));
    if (p == w->second.end()) return nullptr;
    HANDLE value = p->second;
    w->second.erase(p);
    if (w->second.empty()) s.props.erase(w);
    return value;
}

// --- global atoms

namespace {

constexpr ATOM kFirstAtom = 0xC000;
constexpr std::size_t kMaxAtomName = 255;

struct AtomEntry {
    std::wstring name;  // as first added
    unsigned count = 0;
};

struct AtomTable {
    std::mutex mu;
    std::map<ATOM, AtomEntry> entries;
    std::map<std::wstring, ATOM> by_name;  // case-folded
};

AtomTable& atoms() {
    static AtomTable* t = new AtomTable();  // used from any thread, also during exit
    return *t;
}

bool valid_atom_name(LPCWSTR name) { return name && *name && std::wcslen(name) <= kMaxAtomName; }

}  // namespace

ATOM GlobalAddAtom(LPCWSTR name) {
    if (!valid_atom_name(name)) return 0;
    AtomTable& t = atoms();
    std::lock_guard<std::mutex> lk(t.mu);
    const std::wstring key = folded_name(name);
    if (auto it = t.by_name.find(key); it != t.by_name.end()) {
        ++t.entries[it->second].count;
        return it->second;
    }
    // The lowest free number, so that numbers come back after their names are gone.
    ATOM atom = kFirstAtom;
    for (const auto& [number, entry] : t.entries) {
        if (number != atom) break;
        ++atom;
    }
    if (atom < kFirstAtom) return 0;  // every number taken (wrapped past 0xFFFF)
    t.entries[atom] = AtomEntry{name, 1};
    t.by_name[key] = atom;
    return atom;
}

ATOM GlobalDeleteAtom(ATOM atom) {
    AtomTable& t = atoms();
    std::lock_guard<std::mutex> lk(t.mu);
    auto it = t.entries.find(atom);
    if (it == t.entries.end()) return atom;
    if (--it->second.count == 0) {
        t.by_name.erase(folded_name(it->second.name.c_str()));
        t.entries.erase(it);
    }
    return 0;
}

ATOM GlobalFindAtom(LPCWSTR name) {
    if (!valid_atom_name(name)) return 0;
    AtomTable& t = atoms();
    std::lock_guard<std::mutex> lk(t.mu);
    auto it = t.by_name.find(folded_name(name));
    return it == t.by_name.end() ? 0 : it->second;
}

UINT GlobalGetAtomName(ATOM atom, LPWSTR buf, int max_count) {
    if (!buf || max_count <= 0) return 0;
    AtomTable& t = atoms();
    std::lock_guard<std::mutex> lk(t.mu);
    auto it = t.entries.find(atom);
    if (it == t.entries.end()) {
        buf[0] = 0;
        return 0;
    }
    const std::size_t k = std::min<std::size_t>(it->second.name.size(), static_cast<std::size_t>(max_count - 1));
    std::copy_n(it->second.name.c_str(), k, buf);
    buf[k] = 0;
    return static_cast<UINT>(k);
}

BOOL AfxPumpMessage() {
    MSG m;
    if (!GetMessage(&m, nullptr, 0, 0)) return FALSE;
    // PreTranslateMessage of the target, then of each ancestor; any may end the walk.
    bool handled = false;
    for (HWND h = m.hwnd; h && !handled;) {
        CWnd* w = lookup(h);
        if (!w || is_desktop(w)) break;
        CWnd* p = WndAccess::parent(w);
        HWND next = (p && !is_desktop(p)) ? p->m_hWnd : nullptr;
        handled = w->PreTranslateMessage(&m) != 0;
        h = next;
    }
    if (!handled) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return TRUE;
}

namespace host::ui {

void set_main_window(CWnd* w) {
    ensure_started();
    sys().main = w;
}

void set_desktop_color(COLORREF color) {
    ensure_started();
    auto& s = sys();
    if (s.desktop_color == color) return;
    s.desktop_color = color;
    s.desktop->Invalidate(FALSE);
}

CString class_name(const CWnd* w) { return w ? w->class_name() : CString(); }

std::vector<HWND> touch_windows() {
    auto& s = sys();
    std::vector<HWND> out;
    {
        std::lock_guard<std::mutex> lk(s.win_mu);
        for (const auto& [h, flags] : s.touch) out.push_back(h);
    }
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    });
    return out;
}

std::size_t global_atom_count() {
    AtomTable& t = atoms();
    std::lock_guard<std::mutex> lk(t.mu);
    return t.entries.size();
}

std::uint64_t now_ms() {
    auto& s = sys();
    {
        std::lock_guard<std::mutex> lk(s.mu);
        if (s.virtual_clock) return s.virtual_now;
    }
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void post_input(UINT msg, WPARAM wp, LPARAM lp) {
    auto& s = sys();
    MSG m{nullptr, msg, wp, lp, 0, {}};
    if (is_mouse(msg)) m.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    {
        std::lock_guard<std::mutex> lk(s.mu);
        m.time = static_cast<DWORD>(s.virtual_clock ? s.virtual_now : 0);
        // Mouse moves coalesce: only the latest position waits in the queue.
        if (msg == WM_MOUSEMOVE && !s.queue.empty() && s.queue.back().input &&
            s.queue.back().msg.message == WM_MOUSEMOVE) {
            s.queue.back().msg = m;
        } else {
            s.queue.push_back(QItem{m, true});
        }
    }
    s.cv.notify_all();
}

bool ui_running() {
    auto& s = sys();
    std::lock_guard<std::mutex> lk(s.mu);
    return s.ui_running;
}

BusyScope::BusyScope() { ++sys().busy_depth; }
BusyScope::~BusyScope() { --sys().busy_depth; }

CWnd* click_target(POINT screen) {
    auto& s = sys();
    return s.capture ? s.capture : click_receiver(s, screen);
}

bool ui_idle(bool* timers_only) {
    auto& s = sys();
    if (timers_only) *timers_only = false;
    // A handler pumping messages itself (a busy wait that drops input) is no rest.
    if (s.handler_depth > s.modal_depth || s.busy_depth > 0) return false;
    {
        std::lock_guard<std::mutex> lk(s.mu);
        if (!s.queue.empty() || !s.sent.empty() || s.quit) return false;
    }
    if (next_paint(s, nullptr) != nullptr) return false;
    const std::uint64_t now = now_ms();
    for (const auto& t : s.timers)
        if (t.due <= now) {
            if (timers_only) *timers_only = true;
            return false;
        }
    return true;
}

bool run_on_ui_thread(const std::function<void()>& call, std::chrono::milliseconds timeout) {
    auto& s = sys();
    auto item = std::make_shared<SentItem>();
    item->call = call;
    auto done = item->result.get_future();
    bool here = false;
    {
        std::lock_guard<std::mutex> lk(s.mu);
        if (!s.ui_running) return false;
        here = s.ui_thread == std::this_thread::get_id();
        if (!here) s.sent.push_back(item);
    }
    if (here) {
        call();
        return true;
    }
    s.cv.notify_all();
    try {
        if (done.wait_for(timeout) != std::future_status::ready) {
            int waiting = SentItem::kWaiting;
            if (item->state.compare_exchange_strong(waiting, SentItem::kGivenUp)) return false;
            done.wait();  // taken just now: it runs to its end
        }
        done.get();
    } catch (const std::future_error&) {
        return false;  // the layer ended before it ran
    }
    return true;
}

const Surface& desktop_surface() {
    ensure_started();
    return *sys().surface;
}

Backend& backend() {
    ensure_started();
    return *sys().backend;
}

void init(const Options& opt) {
    auto& s = sys();
    std::unique_ptr<Backend> b;
    if (opt.backend == "offscreen")
        b = make_offscreen_backend(opt.width, opt.height);
    else if (opt.backend == "sdl")
        b = make_sdl_backend(opt);
    else
        throw std::runtime_error("unknown display backend \"" + opt.backend + "\"");
    {
        std::lock_guard<std::mutex> lk(s.mu);
        s.ui_thread = std::this_thread::get_id();
        s.ui_running = true;
    }
    s.backend = std::move(b);
    const SIZE sz = s.backend->screen_size();
    s.surface = std::make_shared<Surface>(sz.cx, sz.cy, false);
    s.surface->note_changed(CRect(0, 0, sz.cx, sz.cy));
    s.next_present = {};
    if (!s.desktop) {
        ensure_started();
    } else {
        s.desktop->MoveWindow(0, 0, sz.cx, sz.cy, TRUE);
        expose(Region(CRect(0, 0, sz.cx, sz.cy)), true);
    }
    s.dirty = true;
}

void shutdown() {
    auto& s = sys();
    if (s.desktop) {
        auto tops = s.desktop->children();
        for (CWnd* w : tops)
            if (w->m_hWnd) w->DestroyWindow();
        CWnd* d = s.desktop;
        d->DestroyWindow();
        s.desktop = nullptr;
        s.desktop_color = 0;
        delete d;
    }
    s.timers.clear();
    s.focus = s.capture = s.main = nullptr;
    s.backend.reset();
    s.surface.reset();
    std::fill(std::begin(s.keys), std::end(s.keys), 0);
    std::deque<std::shared_ptr<SentItem>> sent;
    {
        std::lock_guard<std::mutex> lk(s.mu);
        s.queue.clear();
        s.quit = false;
        s.ui_running = false;
        sent.swap(s.sent);
    }
    // Waiting senders learn that nothing will run (a broken promise), outside the lock.
    sent.clear();
}

}  // namespace host::ui
