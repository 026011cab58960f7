#include "modules/calculator/std_calculator_layer.h"

#include <algorithm>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/base/product_identity.h"

namespace {

// The numeric keypad's virtual keys.
constexpr UINT kPad0 = 96, kPadMultiply = 106, kPadPlus = 107, kPadMinus = 109, kPadPoint = 110, kPadDivide = 111;
// The displays' font is the largest at which this fits.
constexpr const wchar_t* kDisplaySample = L"888";

}  // namespace

StdCalculatorLayer::StdCalculatorLayer() {
    ftMemoryStore.Set(this, &StdCalculatorLayer::MemoryStore);
    ftMemoryRecall.Set(this, &StdCalculatorLayer::MemoryRecall);
    ftMemoryClear.Set(this, &StdCalculatorLayer::MemoryClear);
    ftClear.Set(this, &StdCalculatorLayer::ClearAll);
    ftBackspace.Set(this, &StdCalculatorLayer::BackspaceOne, true);  // the one key that repeats
    ftEvaluate.Set(this, &StdCalculatorLayer::EvaluateNow);
    ftPoint.Set(this, &StdCalculatorLayer::AppendPoint);
    ftSign.Set(this, &StdCalculatorLayer::AppendSign);
    ftPlus.Set(this, &StdCalculatorLayer::AppendPlus);
    ftMinus.Set(this, &StdCalculatorLayer::AppendMinus);
    ftMultiply.Set(this, &StdCalculatorLayer::AppendMultiply);
    ftDivide.Set(this, &StdCalculatorLayer::AppendDivide);
    ftAnswer.Set(this, &StdCalculatorLayer::AppendAnswer);
    for (int i = 0; i < 10; ++i) {
        const std::string digit(1, static_cast<char>('0' + i));
        ftDigits[static_cast<std::size_t>(i)] = Ftion([this, digit] {
            Append(digit, true, false);
            return true;
        });
    }
}

StdCalculatorLayer::~StdCalculatorLayer() {
    if (GetSafeHwnd()) DestroyWindow();
    DeleteKeys();
}

void StdCalculatorLayer::DeleteKeys() {
    for (PadKey* k : keys) delete k;
    keys.clear();
    msKey = mrKey = mcKey = nullptr;
    pressedKey = lastPressedKey = -1;
}

PadKey* StdCalculatorLayer::AddKey(const CString& label, const GridRect& cell, Ftion* command, int style) {
    auto* key = new PadKey(label, PadKey::PercentRect{cell.left, cell.top, cell.right, cell.bottom}, command, style);
    key->window = this;  // a state change repaints the key also before its first paint
    keys.push_back(key);
    return key;
}

PadKey* StdCalculatorLayer::FindKey(const CString& label) const {
    for (PadKey* k : keys)
        if (k->text == label) return k;
    return nullptr;
}

bool StdCalculatorLayer::CreateDisplay(smart::Display& display) {
    return display.Create(this, CRect(0, 0, 0, 0), DisplayStyle(), CString()) != FALSE;
}

float StdCalculatorLayer::BuildKeys() {
    LayoutGrid grid(SplitEvenly(100, 0, 0, 4), SplitEvenly(100, 0, 0, 7));
    struct KeyDef {
        const wchar_t* label;
        Ftion* command;
        int style;
    };
    const KeyDef defs[] = {
        {L"ANS", &ftAnswer, kOperatorStyle},  {L"C", &ftClear, kOperatorStyle},
        {L"\u232B", &ftBackspace, kOperatorStyle}, {L"/", &ftDivide, kOperatorStyle},
        {L"7", &ftDigits[7], kDigitStyle},    {L"8", &ftDigits[8], kDigitStyle},
        {L"9", &ftDigits[9], kDigitStyle},    {L"*", &ftMultiply, kOperatorStyle},
        {L"4", &ftDigits[4], kDigitStyle},    {L"5", &ftDigits[5], kDigitStyle},
        {L"6", &ftDigits[6], kDigitStyle},    {L"+", &ftPlus, kOperatorStyle},
        {L"1", &ftDigits[1], kDigitStyle},    {L"2", &ftDigits[2], kDigitStyle},
        {L"3", &ftDigits[3], kDigitStyle},    {L"-", &ftMinus, kOperatorStyle},
        {L"\u00B1", &ftSign, kOperatorStyle}, {L"0", &ftDigits[0], kDigitStyle},
        {L".", &ftPoint, kOperatorStyle},     {L"=", &ftEvaluate, kOperatorStyle},
    };
    GridRect cell = grid.GetCellRect(0, 2);
    for (std::size_t i = 0; i < std::size(defs); ++i) {
        if (i > 0) grid.NextCell(cell);
        AddKey(defs[i].label, cell, defs[i].command, defs[i].style);
    }
    return grid.rows()[2];
}

int StdCalculatorLayer::OnCreate(LPCREATESTRUCT cs) {
    if (CalculatorLayer::OnCreate(cs) != 0) return -1;
    if (!engine_build()) RegisterTouchWindow(m_hWnd, TWF_WANTPALM);
    layout.Clear();
    DeleteKeys();
    const float d = BuildKeys();
    if (!CreateDisplay(headerDisplay) || !CreateDisplay(mainDisplay)) return -1;
    Refresh();
    Place(&headerDisplay, GridRect{0, 0, 100, d / 2});
    Place(&mainDisplay, GridRect{0, d / 2, 100, d});
    return 0;
}

void StdCalculatorLayer::Refresh() {
    headerDisplay.text = expression.GetHeaderText();
    mainDisplay.text = expression.GetDisplayText();
    for (smart::Display* d : {&headerDisplay, &mainDisplay})
        if (d->GetSafeHwnd()) d->Invalidate(FALSE);
    RefreshMemory();
}

void StdCalculatorLayer::RefreshMemory() {
    if (!msKey || !mrKey || !mcKey) return;
    memoryDisplay.text = expression.GetMemoryText();
    if (memoryDisplay.GetSafeHwnd()) memoryDisplay.Invalidate(FALSE);
    msKey->SetEnabled(expression.HasResult());  // each repaints itself when it changes
    mrKey->SetEnabled(expression.HasMemory());
    mcKey->SetEnabled(expression.HasMemory());
}

void StdCalculatorLayer::BindKeys(KeyboardPanelKeys& k) {
    CalculatorLayer::BindKeys(k);
    k.SetKey(kBackspaceKey, nullptr, true, nullptr, &ftBackspace);
    k.SetKey(kEnterKey, nullptr, true, nullptr, &ftEvaluate);
    for (UINT i = 0; i < 10; ++i) k.SetKeyCommandByCode(kPad0 + i, true, &ftDigits[i]);
    k.SetKeyCommandByCode(kPadMultiply, true, &ftMultiply);
    k.SetKeyCommandByCode(kPadPlus, true, &ftPlus);
    k.SetKeyCommandByCode(kPadMinus, true, &ftMinus);
    k.SetKeyCommandByCode(kPadDivide, true, &ftDivide);
    k.SetKeyCommandByCode(kPadPoint, true, &ftPoint);
}

bool StdCalculatorLayer::OnTypedChar(wchar_t c) {
    if (c == L',') c = L'.';
    const wchar_t label[2] = {c, 0};
    PadKey* key = FindKey(CString(label));
    if (key == nullptr || !key->IsEnabled()) return false;
    key->Execute();
    return true;
}

void StdCalculatorLayer::OnEscape() {
    if (expression.IsEmpty()) {
        CalculatorLayer::OnEscape();
        return;
    }
    expression.Clear();
    Refresh();
}

void StdCalculatorLayer::Append(const std::string& token, bool operand, bool implicitMultiply) {
    expression.AppendToken(token, operand, implicitMultiply);
    Refresh();
}

void StdCalculatorLayer::MemoryStore() {
    expression.MemoryStore();
    RefreshMemory();
    if (msKey) msKey->SetEnabled(false);  // until the next result
}

void StdCalculatorLayer::MemoryRecall() {
    expression.MemoryRecall();
    Refresh();
}

void StdCalculatorLayer::MemoryClear() {
    expression.MemoryClear();
    Refresh();
}

void StdCalculatorLayer::ClearAll() {
    expression.Clear();
    Refresh();
}

void StdCalculatorLayer::BackspaceOne() {
    expression.Backspace();
    Refresh();
}

void StdCalculatorLayer::EvaluateNow() {
    expression.Evaluate();
    Refresh();
}

void StdCalculatorLayer::OnSize(UINT type, int cx, int cy) {
    CalculatorLayer::OnSize(type, cx, cy);
    // One label size for all keys: each key may only lower the size the keys before it found.
    CClientDC dc(this);
    int index = FontTable::kSize - 1;
    for (PadKey* k : keys) {
        k->Layout(cx, cy);
        const int w = k->rect.right - k->rect.left, h = k->rect.bottom - k->rect.top;
        const int m = std::min(w, h) / 10;
        if (index >= 0) index = font_fit_index(theme::fontTableBold, dc, w - m, h - m, k->text, index);
    }
    const int bold = std::clamp(index, 0, FontTable::kSize - 1);
    const int regular = index < 3 ? 0 : index - 2;
    for (PadKey* k : keys)
        k->SetFont(font_from_table(k->IsLargeFont() ? theme::fontTableBold : theme::fontTable,
                                   k->IsLargeFont() ? bold : regular));
    for (smart::Display* d : {&headerDisplay, &mainDisplay, &memoryDisplay})
        if (d->GetSafeHwnd()) d->SetFittedFont(theme::fontTable, kDisplaySample);
    Invalidate(FALSE);
}

void StdCalculatorLayer::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, PageBrush());
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i]->Paint(dc, static_cast<int>(i) == pressedKey);
}

void StdCalculatorLayer::RepaintKey(int index) {
    if (index < 0 || index >= static_cast<int>(keys.size()) || !GetSafeHwnd()) return;
    InvalidateRect(&keys[static_cast<std::size_t>(index)]->rect, FALSE);
}

void StdCalculatorLayer::OnLButtonDown(UINT flags, CPoint p) {
    CalculatorLayer::OnLButtonDown(flags, p);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i]->HitTest(p)) continue;  // disabled keys are never hit
        pressedKey = static_cast<int>(i);
        RepaintKey(pressedKey);
        SetCapture();
        if (keys[i]->IsRepeatable()) {
            keys[i]->Execute();
            SetTimer(kRepeatTimer, kFirstRepeatMs);
        } else {
            KillTimer(kRepeatTimer);  // a backspace tapped just before must not repeat this key
        }
        return;
    }
}

void StdCalculatorLayer::OnLButtonDblClk(UINT flags, CPoint p) { OnLButtonDown(flags, p); }

void StdCalculatorLayer::OnTimer(UINT_PTR id) {
    if (id != kRepeatTimer) {
        CalculatorLayer::OnTimer(id);
        return;
    }
    // Only a held repeatable key repeats.
    if (pressedKey < 0 || !keys[static_cast<std::size_t>(pressedKey)]->IsRepeatable()) {
        KillTimer(kRepeatTimer);
        return;
    }
    keys[static_cast<std::size_t>(pressedKey)]->Execute();
    SetTimer(kRepeatTimer, kNextRepeatMs);
}

void StdCalculatorLayer::OnMouseMove(UINT flags, CPoint p) {
    CalculatorLayer::OnMouseMove(flags, p);
    if (pressedKey >= 0) {
        if (PtInRect(&keys[static_cast<std::size_t>(pressedKey)]->rect, p)) return;
        lastPressedKey = pressedKey;
        pressedKey = -1;
        RepaintKey(lastPressedKey);
    } else if (lastPressedKey >= 0 && PtInRect(&keys[static_cast<std::size_t>(lastPressedKey)]->rect, p)) {
        pressedKey = lastPressedKey;  // back on the key; the repeat does not start again
        RepaintKey(pressedKey);
    }
}

void StdCalculatorLayer::OnLButtonUp(UINT flags, CPoint p) {
    CalculatorLayer::OnLButtonUp(flags, p);
    if (pressedKey >= 0) {
        PadKey* key = keys[static_cast<std::size_t>(pressedKey)];
        const int index = pressedKey;
        pressedKey = lastPressedKey = -1;
        if (!key->IsRepeatable() && PtInRect(&key->rect, p)) key->Execute();
        RepaintKey(index);
    }
    pressedKey = lastPressedKey = -1;
    KillTimer(kRepeatTimer);
    if (CWnd::GetCapture() == this) ReleaseCapture();
}

void StdCalculatorLayer::OnCaptureChanged(CWnd* w) {
    CalculatorLayer::OnCaptureChanged(w);
    if (w == this || (pressedKey < 0 && lastPressedKey < 0)) return;
    const int index = pressedKey >= 0 ? pressedKey : lastPressedKey;
    pressedKey = lastPressedKey = -1;
    RepaintKey(index);
}
