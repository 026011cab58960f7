// The two standard controls the screens use: a single-line edit control
// (class "Edit") and a static text label (class "Static").
#pragma once

#include "host/ui/dc.h"
#include "host/ui/wnd.h"

class CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // Colours of the label (the platform asks its parent; here the label keeps them).
    void SetColors(COLORREF text, COLORREF background);
    COLORREF text_color() const { return text_color_; }
    COLORREF background() const { return background_; }

protected:
    void OnPaint() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // The DrawText format of the label's text: its alignment and
    // centred-image styles, word-wrapped unless it is one centred line.
    UINT TextFormat() const;

private:
    COLORREF text_color_ = RGB(0, 0, 0);
    COLORREF background_ = RGB(240, 240, 240);
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL no_scroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR text, BOOL can_undo = FALSE);
    void Clear();  // deletes the selection
    void SetLimitText(UINT max);
    void LimitText(UINT max = 0) { SetLimitText(max); }
    UINT GetLimitText() const { return limit_; }
    BOOL SetReadOnly(BOOL read_only = TRUE);
    int GetLineCount() const { return 1; }

protected:
    void OnPaint() override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void notify(UINT code);
    void changed();
    int sel_start_ = 0;
    int sel_end_ = 0;
    UINT limit_ = 30000;
};
