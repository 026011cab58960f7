// The two standard controls the screens use: an edit control, single- or
// multi-line (class "Edit"), and a static text label (class "Static").
#pragma once

#include <vector>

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

// The edit control. Single-line (ES_AUTOHSCROLL: the text slides sideways to keep the caret in
// view) or multi-line (ES_MULTILINE): "\r\n" (or a lone "\n") breaks a line, long lines wrap at
// word boundaries unless ES_AUTOHSCROLL is set, the arrows move the caret between lines and the
// view scrolls by whole lines to keep it visible; WS_VSCROLL adds a thin scroll bar. The EM_
// messages reach the same operations as the member functions.
class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Scrolls the caret into view unless no_scroll (EM_SETSEL alone does not).
    void SetSel(int start, int end, BOOL no_scroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR text, BOOL can_undo = FALSE);
    void Clear();  // deletes the selection
    void SetLimitText(UINT max);
    void LimitText(UINT max = 0) { SetLimitText(max); }
    UINT GetLimitText() const { return limit_; }
    BOOL SetReadOnly(BOOL read_only = TRUE);
    // Lines as shown (wrapped lines count); 1 for a single-line edit.
    int GetLineCount() const;
    int LineFromChar(int index = -1) const;
    int LineIndex(int line = -1) const;
    int GetFirstVisibleLine() const;
    void ScrollCaret();
    // Colours of selected text (the platform's highlight by default).
    void SetSelectionColors(COLORREF text, COLORREF background);

    struct Line {
        int start, end;  // characters [start, end) of the text, the line break left out
    };
    // The lines as laid out for the current size and font.
    std::vector<Line> Lines() const;

protected:
    void OnPaint() override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // The colours the control paints with: sets the text colour (and the background colour) on
    // dc and returns the background brush, null for the default. The platform asks the parent
    // (WM_CTLCOLOREDIT) and a control that reflects it answers itself: here the control answers.
    virtual CBrush* CtlColor(CDC* dc);

private:
    bool multiline() const { return (GetStyle() & ES_MULTILINE) != 0; }
    CString shown_text() const;  // the text, or its stars in a password edit
    CRect text_rect() const;     // where the text goes, in client coordinates
    int line_height(CDC& dc) const;
    void select_font(CDC& dc) const;
    std::vector<Line> layout(CDC& dc, const CString& t) const;
    int line_of(const std::vector<Line>& lines, int pos) const;
    int x_in_line(CDC& dc, const CString& t, const Line& line, int pos) const;
    int pos_at_x(CDC& dc, const CString& t, const Line& line, int x) const;
    int visible_lines(CDC& dc) const;
    void set_sel(int start, int end);
    Line single_line_shown(CDC& dc, const CString& t) const;  // the characters that fit the box
    int single_line_x(CDC& dc, const CString& t, const Line& shown) const;
    void move_caret(int pos);
    void draw_line(CDC& dc, const CString& t, const Line& line, int x, const CRect& band, UINT format,
                   bool showSelection, COLORREF textColour);
    // Keeps a break of "\r\n" whole when the caret steps over it.
    int step_left(int pos) const;
    int step_right(int pos) const;
    void notify(UINT code);
    void changed();
    int sel_start_ = 0;
    int sel_end_ = 0;
    UINT limit_ = 30000;
    int first_line_ = 0;  // multi-line: the top line shown
    int first_char_ = 0;  // single-line: the first character shown
    COLORREF sel_text_ = RGB(255, 255, 255);
    COLORREF sel_back_ = RGB(0, 120, 215);
};
