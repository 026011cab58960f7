// StdCalculatorLayer: the standard calculator page, a grid of drawn keys under
// two displays (the formula with "=" over the result, or the formula being
// typed). Every key edits or evaluates one CalculatorExpression. The keys
// answer the pointer (a press, a drag off and back, the release over the key
// runs it; backspace runs at once and repeats on a timer while held), the key
// panel (Escape, Enter, Backspace), the numeric keypad and the characters typed
// on a PC keyboard (each runs the key labelled with it). The scientific page
// derives from it and replaces only the key grid (BuildKeys).
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "gui/framework/ftion.h"
#include "gui/framework/layout_grid.h"
#include "gui/widgets/pad_key.h"
#include "gui/widgets/smart_display.h"
#include "modules/calculator/calculator_expression.h"
#include "modules/calculator/calculator_layer.h"

class StdCalculatorLayer : public CalculatorLayer {
public:
    // The held key's repeat: first after 500 ms, then every 90 ms.
    static constexpr UINT_PTR kRepeatTimer = 123;
    static constexpr UINT kFirstRepeatMs = 500, kNextRepeatMs = 90;
    // The key styles: function keys, memory keys, operator keys, digit keys.
    static constexpr int kFunctionStyle = 0, kMemoryStyle = PadKey::kNoFrame, kOperatorStyle = PadKey::kFilled,
                         kDigitStyle = PadKey::kFilled | PadKey::kLargeFont;
    // The panel keys the page binds.
    static constexpr int kEnterKey = 15, kBackspaceKey = 16;

    StdCalculatorLayer();
    ~StdCalculatorLayer() override;

    void BindKeys(KeyboardPanelKeys& keys) override;
    // Clears a formula; an empty one closes the dialog.
    void OnEscape() override;
    // A typed character runs the enabled key labelled with it ("," as ".").
    bool OnTypedChar(wchar_t c) override;
    // Creates the keys on the page's percent grid; returns the height (percent) left for the
    // displays at the top.
    virtual float BuildKeys();

    // The displays from the expression, then the memory line and keys.
    void Refresh();
    // Only with memory keys: the memory line; MS while a result shows, MR and MC with a memory.
    void RefreshMemory();

    const std::vector<PadKey*>& Keys() const { return keys; }
    // The key with that label, or null.
    PadKey* FindKey(const CString& label) const;

    int pressedKey = -1, lastPressedKey = -1;
    smart::Display headerDisplay, mainDisplay, memoryDisplay;
    PadKey *msKey = nullptr, *mrKey = nullptr, *mcKey = nullptr;
    std::vector<PadKey*> keys;  // owned, in creation order
    CalculatorExpression expression;
    FtionVoid<StdCalculatorLayer> ftMemoryStore, ftMemoryRecall, ftMemoryClear, ftClear, ftBackspace, ftEvaluate,
        ftPoint, ftSign, ftPlus, ftMinus, ftMultiply, ftDivide, ftAnswer;
    std::array<Ftion, 10> ftDigits;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnMouseMove(UINT flags, CPoint p) override;
    void OnTimer(UINT_PTR id) override;
    // A press taken away by another window ends without running the key (and stops a repeat).
    void OnCaptureChanged(CWnd* w) override;

    // A new key at `cell`, owned by the page.
    PadKey* AddKey(const CString& label, const GridRect& cell, Ftion* command, int style);
    void DeleteKeys();
    // The token appended, then the displays refreshed.
    void Append(const std::string& token, bool operand, bool implicitMultiply);
    void RepaintKey(int index);
    // Creates a display with the page's style (hidden until laid out).
    bool CreateDisplay(smart::Display& display);

private:
    void MemoryStore();
    void MemoryRecall();
    void MemoryClear();
    void ClearAll();
    void BackspaceOne();
    void EvaluateNow();
    void AppendPoint() { Append(".", true, false); }
    void AppendSign() { Append("-", true, false); }
    void AppendPlus() { Append("+", false, false); }
    void AppendMinus() { Append("-", false, false); }
    void AppendMultiply() { Append("*", false, false); }
    void AppendDivide() { Append("/", false, false); }
    void AppendAnswer() { Append("$ANS", true, true); }
};
