#include "gui/framework/osk_keys.h"

#include <algorithm>

#include "gui/framework/osk_window.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/wnd.h"
#include "platform/localisation/text_sections.h"

namespace {

constexpr UINT kLabelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kFirstDelay = 500;
constexpr UINT kRepeat = 90;

template <class T>
const T* pressed_as(const MyOsk2& osk) {
    return dynamic_cast<const T*>(osk.pressedKey);
}

}  // namespace

void MyOskKey::DrawFace(CDC& dc, const MyOsk2& osk, const CString& label) const {
    dc.SelectObject(osk.font);
    dc.SetBkMode(TRANSPARENT);
    const bool lit = IsHighlighted(osk);
    // A lit face takes the text colour, so its label turns to the face colour.
    dc.SetTextColor(lit ? theme::keyboardColor : theme::keyboardTextColor);
    dc.FillRect(&rect, lit ? &theme::listHighlightBrushes[0] : &theme::keyFaceBrush);
    dc.FrameRect(&rect, &theme::inkBrush);
    if (label.IsEmpty()) return;
    RECT r = rect;
    dc.DrawText(label, &r, kLabelFormat);
}

void MyOskKey::Fit(CDC& dc, const FontTable& fonts, int& index, const CString& label) const {
    // A margin inside the frame: some symbol glyphs reach beyond their measured cell.
    const int w = rect.right - rect.left - 8, h = rect.bottom - rect.top - 8;
    if (label.IsEmpty() || index < 0) return;
    index = font_fit_index(fonts, dc, w, h, label, index);
}

void MyOskEmptyKey::Draw(CDC& dc, const MyOsk2& osk) const { DrawFace(dc, osk, CString()); }

// --- symbol key

void MyOskSymbolsKey::OnPress(MyOsk2& osk) {
    osk.pressedKey = this;
    osk.StartHoldTimer(kFirstDelay);
    osk.Capture();
    osk.Repaint();
}

void MyOskSymbolsKey::OnHold(MyOsk2& osk) { osk.OpenPopup(*this); }

void MyOskSymbolsKey::OnRelease(MyOsk2& osk) {
    if (!symbols.IsEmpty()) osk.PostToFocus(WM_CHAR, static_cast<WPARAM>(symbols[0]));
    osk.StopHoldTimer();
    osk.Release();
    osk.pressedKey = nullptr;
    osk.EndOneShotShift();
    osk.Repaint();
}

bool MyOskSymbolsKey::IsHighlighted(const MyOsk2& osk) const {
    const auto* p = pressed_as<MyOskSymbolsKey>(osk);
    return p && p->symbols == symbols;
}

void MyOskSymbolsKey::FitFont(CDC& dc, const FontTable& fonts, int& index) const {
    for (int i = 0; i < symbols.GetLength(); ++i) Fit(dc, fonts, index, CString(symbols[i]));
}

wchar_t MyOskSymbolsKey::Hint() const {
    for (int i = 1; i < symbols.GetLength(); ++i)
        if (symbols[i] >= L'0' && symbols[i] <= L'9') return symbols[i];
    return 0;
}

void MyOskSymbolsKey::Draw(CDC& dc, const MyOsk2& osk) const {
    DrawFace(dc, osk, symbols.IsEmpty() ? CString() : CString(symbols[0]));
    if (const wchar_t hint = Hint()) {
        dc.SelectObject(font_from_table(theme::fontTable, 5));
        RECT r{rect.left + 5, rect.top, rect.right, rect.bottom};
        dc.DrawText(CString(hint), &r, DT_SINGLELINE | DT_NOPREFIX);
        dc.SelectObject(osk.font);
    }
}

// --- code key

bool MyOskCodeKey::Deferred(const MyOsk2& osk) const {
    return (code == VK_RETURN && osk.enterOnRelease) || (code == VK_ESCAPE && osk.escapeOnRelease);
}

void MyOskCodeKey::OnPress(MyOsk2& osk) {
    osk.pressedKey = this;
    if (!Deferred(osk)) {
        osk.PostToFocus(WM_KEYDOWN, code);
        osk.StartHoldTimer(kFirstDelay);
    }
    osk.Capture();
    osk.Repaint();
}

void MyOskCodeKey::OnHold(MyOsk2& osk) {
    if (Deferred(osk)) return;
    osk.PostToFocus(WM_KEYDOWN, code);
    osk.StartHoldTimer(kRepeat);
}

void MyOskCodeKey::OnRelease(MyOsk2& osk) {
    if (Deferred(osk)) osk.PostToFocus(WM_KEYDOWN, code);
    osk.PostToFocus(WM_KEYUP, code);
    osk.StopHoldTimer();
    osk.Release();
    osk.pressedKey = nullptr;
    osk.Repaint();
}

bool MyOskCodeKey::IsHighlighted(const MyOsk2& osk) const {
    const auto* p = pressed_as<MyOskCodeKey>(osk);
    return p && p->code == code;
}

void MyOskCodeKey::FitFont(CDC& dc, const FontTable& fonts, int& index) const { Fit(dc, fonts, index, label); }

void MyOskCodeKey::Draw(CDC& dc, const MyOsk2& osk) const {
    // The built-in Esc glyph, a box-drawing cross, comes out of the fonts as a tall, letter-like X:
    // drawn here as a square cross of the arrows' size instead. A translated label stays text.
    if (label != kEscGlyph) {
        DrawFace(dc, osk, label);
        return;
    }
    DrawFace(dc, osk, CString());
    const CRect r(rect);
    const int half = std::max(3, std::min(r.Width(), r.Height()) / 7);
    const CPoint c = r.CenterPoint();
    CPen pen(PS_SOLID, std::max(2, half / 5), IsHighlighted(osk) ? theme::keyboardColor : theme::keyboardTextColor);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(c.x - half, c.y - half);
    dc.LineTo(c.x + half, c.y + half);
    dc.MoveTo(c.x - half, c.y + half);
    dc.LineTo(c.x + half, c.y - half);
    dc.SelectObject(old);
}

// --- shift key

void MyOskShiftKey::OnPress(MyOsk2& osk) {
    osk.pressedKey = this;
    if (osk.symbolsActive == 0) osk.SetState(osk.shiftState >= 2 ? 0 : osk.shiftState + 1, 0);
    osk.Capture();
    osk.Repaint();
}

void MyOskShiftKey::OnRelease(MyOsk2& osk) {
    osk.pressedKey = nullptr;
    osk.Release();
    osk.Repaint();
}

bool MyOskShiftKey::IsHighlighted(const MyOsk2& osk) const {
    return pressed_as<MyOskShiftKey>(osk) || osk.shiftState != 0;
}

void MyOskShiftKey::FitFont(CDC& dc, const FontTable& fonts, int& index) const {
    Fit(dc, fonts, index, k2210::keyboard_texts().Shift);
    Fit(dc, fonts, index, k2210::keyboard_texts().Caps);
}

void MyOskShiftKey::Draw(CDC& dc, const MyOsk2& osk) const {
    DrawFace(dc, osk, osk.shiftState == 2 ? k2210::keyboard_texts().Caps : k2210::keyboard_texts().Shift);
}

// --- page key

void MyOskNumKey::OnPress(MyOsk2& osk) {
    osk.pressedKey = this;
    osk.SetState(osk.shiftState, osk.symbolsActive == 1 ? 0 : 1);
    osk.Capture();
    osk.Repaint();
}

void MyOskNumKey::OnRelease(MyOsk2& osk) {
    osk.pressedKey = nullptr;
    osk.Release();
    osk.Repaint();
}

bool MyOskNumKey::IsHighlighted(const MyOsk2& osk) const {
    return pressed_as<MyOskNumKey>(osk) || osk.symbolsActive == 1;
}

void MyOskNumKey::FitFont(CDC& dc, const FontTable& fonts, int& index) const {
    Fit(dc, fonts, index, k2210::keyboard_texts().Symbols);
}

void MyOskNumKey::Draw(CDC& dc, const MyOsk2& osk) const { DrawFace(dc, osk, k2210::keyboard_texts().Symbols); }
