#include "gui/framework/osk_window.h"

#include <algorithm>

#include "gui/framework/double_buf_paint_dc.h"
#include "gui/framework/ui_theme.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/window_geometry.h"
#include "services/ui/osk_labels.h"

namespace {

MyOsk2* g_keyboard = nullptr;

std::vector<CString> split_keys(const CString& row) {
    std::vector<CString> keys;
    int start = 0;
    const int n = row.GetLength();
    for (int i = 0; i <= n; ++i) {
        if (i == n || row[i] == L' ') {
            if (i > start) keys.push_back(row.Mid(start, i - start));
            start = i + 1;
        }
    }
    return keys;
}

template <class T, class... A>
void add(MyOsk2::Page& page, A&&... a) {
    page.push_back(std::make_unique<T>(std::forward<A>(a)...));
}

constexpr int kStartFont = 29;

}  // namespace

MyOsk2::MyOsk2(bool numeric, bool colonKey) {
    if (numeric)
        BuildNumericPad(colonKey);
    else
        BuildTextPages();
}

MyOsk2::~MyOsk2() {
    if (popup && popup->GetSafeHwnd()) popup->DestroyWindow();
    if (GetSafeHwnd()) DestroyWindow();
}

void MyOsk2::BuildNumericPad(bool colonKey) {
    const auto& t = k2210::keyboard_texts();
    Page& p = pages[kSymbols];
    // The digit keys of the numbers page: "1" to "9", "0" and "." after its symbols.
    const auto& labels = osk_number_page_labels();
    const std::size_t firstDigit = labels.size() - osk_digit_labels().size();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) add<MyOskSymbolsKey>(p, 100, labels[firstDigit + static_cast<std::size_t>(3 * r + c)]);
        if (r == 0) add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_BACK), t.Back);
        if (r == 1) add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_RETURN), t.Enter);
        if (r == 2) add<MyOskSymbolsKey>(p, 100, CString(colonKey ? L":" : L"-e"));
        add<MyOskRowSeparator>(p);
    }
    add<MyOskSymbolsKey>(p, 200, labels[firstDigit + 9]);
    add<MyOskSymbolsKey>(p, 100, labels[firstDigit + 10]);
    add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_ESCAPE), t.Esc);
    add<MyOskRowSeparator>(p);
    SetState(0, 1);
}

void MyOsk2::BuildTextPages() {
    const auto& t = k2210::keyboard_texts();
    // A short translated row would leave the fillers negative: a key is never narrower than 0.
    const int reference = 100 * static_cast<int>(split_keys(t.layout[2]).size());
    const int filler = std::max(0, reference - 900);
    static const wchar_t* const kDigits[3][3] = {{L"1\u00B9\u2081", L"2\u00B2\u2082", L"3\u00B3\u2083"},
                                                 {L"4\u2074\u2084", L"5\u2075\u2085", L"6\u2076\u2086"},
                                                 {L"7\u2077\u2087", L"8\u2078\u2088", L"9\u2079\u2089"}};
    for (int pg = 0; pg < 3; ++pg) {
        Page& p = pages[static_cast<std::size_t>(pg)];
        const bool letters = pg != kSymbols;
        for (int r = 0; r < 3; ++r) {
            if (letters && r == 1) add<MyOskEmptyKey>(p, 50);
            if (letters && r == 2) add<MyOskShiftKey>(p, 100);
            for (const CString& k : split_keys(t.layout[3 * pg + r])) add<MyOskSymbolsKey>(p, 100, k);
            if (letters) {
                if (r == 0) add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_BACK), t.Back);
                if (r == 1) add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_RETURN), t.Enter);
                if (r == 2) add<MyOskShiftKey>(p, 100);
            } else {
                add<MyOskEmptyKey>(p, filler);
                for (const wchar_t* d : kDigits[r]) add<MyOskSymbolsKey>(p, 100, CString(d));
                if (r == 0) add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_BACK), t.Back);
                if (r == 1) add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_RETURN), t.Enter);
                if (r == 2) add<MyOskSymbolsKey>(p, 100, CString(L"-e"));
            }
            add<MyOskRowSeparator>(p);
        }
        add<MyOskNumKey>(p, 100);
        add<MyOskCodeKey>(p, letters ? std::max(0, reference - 300) : 300, static_cast<std::uint16_t>(VK_SPACE),
                          CString());
        add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_DELETE), t.Delete);
        add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_LEFT), t.Left);
        add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_RIGHT), t.Right);
        if (!letters) {
            add<MyOskEmptyKey>(p, filler);
            add<MyOskSymbolsKey>(p, 200, CString(L"0\u2070\u2080"));
            add<MyOskSymbolsKey>(p, 100, CString(L".,"));
        }
        add<MyOskCodeKey>(p, 100, static_cast<std::uint16_t>(VK_ESCAPE), t.Esc);
        add<MyOskRowSeparator>(p);
    }
    SetState(0, 0);
}

void MyOsk2::SetState(int shift, int symbols) {
    shiftState = shift < 3 && shift >= 0 ? shift : 0;
    symbolsActive = symbols < 2 && symbols >= 0 ? symbols : 0;
    currentPage = symbolsActive == 1 ? &pages[kSymbols] : shiftState != 0 ? &pages[kUpper] : &pages[kLower];
}

BOOL MyOsk2::Open(CWnd* parent) {
    const RECT& c = content_rect();
    const int h = c.bottom - c.top;
    const CRect r(c.left, c.bottom - 2 * h / 5, c.right, c.bottom);
    if (!CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, parent, 0)) return FALSE;
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!engine_build()) RegisterTouchWindow(m_hWnd, TWF_WANTPALM);
    return TRUE;
}

void MyOsk2::Repaint() {
    if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}

void MyOsk2::PostToFocus(UINT msg, WPARAM wp) const {
    if (CWnd* focus = CWnd::GetFocus()) focus->PostMessage(msg, wp, 0);
}

void MyOsk2::EndOneShotShift() {
    if (symbolsActive == 0 && shiftState == 1) SetState(0, 0);
}

void MyOsk2::StartHoldTimer(UINT ms) {
    if (GetSafeHwnd()) SetTimer(kHoldTimer, ms);
}

void MyOsk2::StopHoldTimer() {
    if (GetSafeHwnd()) KillTimer(kHoldTimer);
}

void MyOsk2::Capture() {
    if (GetSafeHwnd()) SetCapture();
}

void MyOsk2::Release() {
    if (GetSafeHwnd() && GetCapture() == this) ReleaseCapture();
}

void MyOsk2::OpenPopup(const MyOskSymbolsKey& key) {
    if (!GetSafeHwnd()) return;
    auto next = std::make_unique<MyOskPopup>(*this, key.rect, key.symbols);
    CWnd* parent = GetParent();
    if (!next->Create(parent ? parent : this)) return;
    std::swap(popup, next);
    if (next && next->GetSafeHwnd()) next->DestroyWindow();
}

void MyOsk2::PopupDone(MyOskPopup* p) {
    if (popup.get() != p) return;
    pressedKey = nullptr;
    EndOneShotShift();
    Repaint();
    retiredPopup_ = std::move(popup);
}

MyOskKey* MyOsk2::KeyAt(CPoint p) const {
    for (const auto& k : *currentPage)
        if (!k->IsRowSeparator() && ::PtInRect(&k->rect, p)) return k.get();
    return nullptr;
}

void MyOsk2::Layout(int cx, int cy) {
    int maxRowWidth = 0, maxRows = 0;
    for (const Page& p : pages) {
        int rows = 0, w = 0;
        for (const auto& k : p) {
            if (k->IsRowSeparator()) {
                maxRowWidth = std::max(maxRowWidth, w);
                w = 0;
                ++rows;
            } else {
                w += std::max(0, k->width);
            }
        }
        maxRows = std::max(maxRows, rows);
    }
    if (maxRowWidth <= 0 || maxRows <= 0) return;
    const int scale = cx * 100 / maxRowWidth;
    const int rowHeight = cy / maxRows;
    for (Page& p : pages) {
        int x = 0, y = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            MyOskKey& k = *p[i];
            if (k.IsRowSeparator()) {
                x = 0;
                y += rowHeight;
                continue;
            }
            const bool last = i + 1 < p.size() && p[i + 1]->IsRowSeparator();
            const int w = last ? std::max(0, cx - x) : std::max(0, k.width) * scale / 100;
            k.rect = RECT{x, y, x + w, y + rowHeight};
            x += w;
        }
    }
}

void MyOsk2::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0) return;
    Layout(cx, cy);
    CClientDC dc(this);
    int index = kStartFont;
    for (const Page& p : pages)
        for (const auto& k : p) k->FitFont(dc, theme::fontTable, index);
    font = font_from_table(theme::fontTable, std::max(0, index));
    Repaint();
}

BOOL MyOsk2::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers the whole client area

void MyOsk2::OnPaint() {
    DoubleBufPaintDC dc(this);
    // The strip below the last row (the rest of cy / rows) gets the key face too.
    dc.FillRect(&dc.ClientRect(), &theme::keyFaceBrush);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(theme::keyboardTextColor);
    const RECT& area = dc.PaintRect();
    RECT common{};
    for (const auto& k : *currentPage)
        if (!k->IsRowSeparator() && ::IntersectRect(&common, &k->rect, &area)) k->Draw(dc, *this);
}

void MyOsk2::OnLButtonDown(UINT, CPoint p) {
    pressedKey = nullptr;
    if (MyOskKey* k = KeyAt(p)) k->OnPress(*this);
}

void MyOsk2::OnLButtonDblClk(UINT flags, CPoint p) { OnLButtonDown(flags, p); }

void MyOsk2::OnLButtonUp(UINT, CPoint) {
    if (MyOskKey* k = pressedKey) {
        k->OnRelease(*this);
        pressedKey = nullptr;
    }
}

void MyOsk2::OnTimer(UINT_PTR id) {
    if (id != kHoldTimer) return;
    KillTimer(kHoldTimer);
    if (pressedKey) pressedKey->OnHold(*this);
}

// --- the alternatives popup

MyOskPopup::MyOskPopup(MyOsk2& kb, const RECT& keyRect, const CString& symbols) : keyboard(&kb) {
    CRect key(keyRect);
    kb.ClientToScreen(&key);
    const int w = key.Width(), h = key.Height();
    static const int kOffsets[9][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    bounds_ = key;
    for (int i = 0; i < 9 && i < symbols.GetLength(); ++i) {
        if (symbols[i] == L' ') continue;
        CRect r = key;
        r.OffsetRect(kOffsets[i][0] * (w + 10), kOffsets[i][1] * (h + 10));
        items.push_back(Item{symbols[i], r});
        ::UnionRect(&bounds_, &bounds_, &r);
    }
    bounds_.InflateRect(10, 10);
}

BOOL MyOskPopup::Create(CWnd* parent) {
    CRect r = bounds_;
    parent->ScreenToClient(&r);
    if (!CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, parent, 0)) return FALSE;
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

int MyOskPopup::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    SetCapture();
    hoverItem = items.empty() ? -1 : 0;
    for (Item& it : items) {
        it.rect.left -= bounds_.left;
        it.rect.right -= bounds_.left;
        it.rect.top -= bounds_.top;
        it.rect.bottom -= bounds_.top;
    }
    return 0;
}

void MyOskPopup::OnMouseMove(UINT, CPoint p) {
    hoverItem = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (::PtInRect(&items[i].rect, p)) {
            hoverItem = static_cast<int>(i);
            break;
        }
    Invalidate();
}

void MyOskPopup::OnLButtonUp(UINT, CPoint) {
    if (hoverItem >= 0) keyboard->PostToFocus(WM_CHAR, static_cast<WPARAM>(items[static_cast<std::size_t>(hoverItem)].ch));
    if (GetCapture() == this) ReleaseCapture();
    DestroyWindow();
    keyboard->PopupDone(this);
}

BOOL MyOskPopup::OnEraseBkgnd(CDC*) { return TRUE; }

void MyOskPopup::OnPaint() {
    DoubleBufPaintDC dc(this);
    dc.FillRect(&dc.ClientRect(), &theme::inkBrush);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        dc.SelectObject(keyboard->font);
        dc.SetBkMode(TRANSPARENT);
        const bool lit = static_cast<int>(i) == hoverItem;
        dc.SetTextColor(lit ? theme::keyboardColor : theme::keyboardTextColor);
        dc.FillRect(&it.rect, lit ? &theme::listHighlightBrushes[0] : &theme::keyFaceBrush);
        dc.FrameRect(&it.rect, &theme::inkBrush);
        RECT r = it.rect;
        dc.DrawText(CString(it.ch), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

// --- the program's one keyboard

void ShowOnScreenKeyboardForEdit(bool numeric, bool enterOnRelease, bool colonKey) {
    if (g_keyboard || window_geometry().layoutType < 2 || !instrument_globals().enableTouchscreen) return;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return;
    auto kb = std::make_unique<MyOsk2>(numeric, colonKey);
    kb->enterOnRelease = enterOnRelease;
    if (!kb->Open(main)) return;
    g_keyboard = kb.release();
}

void ShowOnScreenKeyboard(bool numeric, bool enterOnRelease) {
    ShowOnScreenKeyboardForEdit(numeric, enterOnRelease, false);
}

void HideOnScreenKeyboard() {
    if (MyOsk2* kb = g_keyboard) {
        g_keyboard = nullptr;
        delete kb;
    }
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->UpdateWindow();
}

MyOsk2* on_screen_keyboard() { return g_keyboard; }
