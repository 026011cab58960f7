#include "gui/framework/static_display.h"

namespace {
CRect normal_place(const CWnd* w) {
    WINDOWPLACEMENT wp;
    if (!w || !w->GetWindowPlacement(&wp)) return CRect(0, 0, 0, 0);
    return CRect(wp.rcNormalPosition);
}
}  // namespace

MyStaticDisplay::~MyStaticDisplay() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL MyStaticDisplay::CreateLabel(const CString& text, CWnd* parent, CFont* font, COLORREF textColour,
                                  CBrush* background, int x, int y, int width, int height, DWORD staticStyles,
                                  bool visible) {
    textColour_ = textColour;
    if (background != background_) {
        background_ = background;
        transparent_ = background == nullptr;
    }
    text_ = text;
    const DWORD style = staticStyles | WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    if (!Create(shown_ ? text.GetString() : L"", style, CRect(x, y, x + width, y + height), parent, 1)) return FALSE;
    SetFont(font, TRUE);
    if (transparent_) InvalidateUnder();
    return TRUE;
}

void MyStaticDisplay::SetText(const wchar_t* text) {
    const CString t(text ? text : L"");
    if (t == text_) return;
    text_ = t;
    if (!shown_ || !GetSafeHwnd()) return;
    SetWindowText(text_);
    if (transparent_) InvalidateUnder();
}

bool MyStaticDisplay::Show(bool on) {
    const bool was = shown_;
    if (on == was) return was;
    shown_ = on;
    if (GetSafeHwnd()) {
        SetWindowText(on ? text_.GetString() : L"");
        if (transparent_) InvalidateUnder();
    }
    return was;
}

void MyStaticDisplay::SetColours(COLORREF textColour, CBrush* background) {
    if (textColour != textColour_) textColour_ = textColour;
    if (background != background_) {
        background_ = background;
        transparent_ = background == nullptr;
    }
}

CBrush* MyStaticDisplay::CtlColor(CDC* dc) {
    dc->SetTextColor(textColour_);
    dc->SetBkMode(TRANSPARENT);
    return transparent_ ? nullptr : background_;
}

void MyStaticDisplay::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (CBrush* b = CtlColor(&dc)) dc.FillRect(&rc, b);
    if (CFont* f = GetFont()) dc.SelectObject(f);
    CString shown;
    GetWindowText(shown);
    dc.DrawText(shown, &rc, TextFormat());
}

// The parent paints the background a transparent label shows.
void MyStaticDisplay::InvalidateUnder() {
    CWnd* parent = GetParent();
    if (!parent) return;
    const CRect r = normal_place(this);
    parent->InvalidateRect(&r, TRUE);
}

int GetTop(const CWnd* window) { return normal_place(window).top; }
int GetBottom(const CWnd* window) { return normal_place(window).bottom; }

int PlaceAbove(CWnd* window, int left, int right, int bottom, int height) {
    window->MoveWindow(left, bottom - height, right - left, height, TRUE);
    return bottom - height;
}

int PlaceBelow(CWnd* window, int left, int right, int top, int height) {
    window->MoveWindow(left, top, right - left, height, TRUE);
    return top + height;
}
