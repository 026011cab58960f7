// One instrument key on the screen. A press is no button notification: it
// posts WM_KEYDOWN and WM_KEYUP with the button's control id as the virtual
// key to the window that has the focus, so screens and dialogs take a touch
// or a click exactly as the keypad's key, auto-repeat included.
#pragma once

#include "gui/framework/soft_key_record.h"
#include "host/ui/wnd.h"

class IconBitmap;

class CMyButton : public CWnd {
public:
    // Key positions.
    static constexpr int kLeft = 0, kRight = 1, kBottom = 2;
    static constexpr UINT kHoldMs = 500, kRepeatMs = 30;
    static constexpr LPARAM kRepeatBit = 0x40000000;

    // The control id is the virtual key the button sends.
    BOOL Create(CWnd* parent, int keyPosition, const RECT& rect, UINT id);
    // Takes a new record: the window enabled or disabled, the label laid out again when its text or
    // font changed, and a repaint.
    void SetState(const SoftKeyRecord& state);
    void LayoutLabel(const CString& text, CFont* font);
    // The button has the capture and the left mouse button is down (the buttons are never swapped).
    bool IsHeld() const;
    void Release();
    void StopTimers();

    const SoftKeyRecord& state() const { return state_; }
    const CString& label() const { return label_; }
    // The label as drawn: broken into the lines that fit the key.
    const CString& shown_label() const { return shownLabel_; }
    const RECT& label_rect() const { return labelRect_; }
    CFont* label_font() const { return labelFont_; }
    int key_position() const { return position_; }
    // The face drawn when the record has no picture, and the one of a disabled key.
    IconBitmap* defaultPicture = nullptr;
    IconBitmap* disabledPicture = nullptr;

protected:
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnTimer(UINT_PTR id) override;
    void OnCaptureChanged(CWnd* w) override;
    void OnPaint() override;

private:
    void Press();
    void PostKey(UINT msg, LPARAM lp) const;

    SoftKeyRecord state_;
    int position_ = 0;
    RECT labelRect_{};
    CString label_;
    CString shownLabel_;
    CFont* labelFont_ = nullptr;
};
