// The status bars along the top of a screen: the main bar with rows of
// status texts (left, centre and right in each row) and the message bar of
// the large layout. show_status_message reaches the bars of the screen
// created last, which registers them in two program-wide pointers.
#pragma once

#include <vector>

#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"

class CMyStatusBar : public CWndDoubleBuffer {
public:
    // Text kinds of the setters.
    static constexpr int kLeft = 1, kRight = 2, kCentre = 3;

    struct Row {
        RECT rect{};
        CString left, centre, right;
    };

    // Rows stacked from the top, each one line of its font high; hidden until the first text change.
    BOOL Create(CWnd* parent, CFont* firstRowFont, CFont* rowFont, int rowCount, int x, int y, int width);
    void SetLargeOnly(bool on) { largeOnly_ = on; }
    void SetBottomLine(bool on) { bottomLine_ = on; }
    void SetBoldFirstRow(bool on) { boldFirstRow_ = on; }
    int GetLastIndex() const { return static_cast<int>(rows_.size()) - 1; }
    void GetItemRect(int row, RECT& r) const;
    void SetItemText(const CString& text, int row, int kind);
    // SetItemText that shortens the left text (path segments to "...", then the end) so that it and
    // the right text fit the row; no repaint when nothing changed.
    void UpdateItem(const CString& text, int row, int kind);
    void AppendItemText(const CString& text, int row, int kind);
    void SetLastRight(const CString& text) { SetItemText(text, GetLastIndex(), kRight); }
    void ShowMessage(const CString& text);

    const std::vector<Row>& rows() const { return rows_; }
    const CString& message() const { return message_; }
    int repaint_count() const { return repaints_; }

    void Draw(CDC& dc) override;

private:
    bool Ignored() const;
    CFont* RowFont(int row) const;
    bool Fits(const CString& text, int row) const;
    void Repaint();

    bool largeOnly_ = false;
    bool bottomLine_ = true;
    std::vector<Row> rows_;
    CString message_;
    CFont* firstRowFont_ = nullptr;
    CFont* rowFont_ = nullptr;
    bool boldFirstRow_ = true;
    int repaints_ = 0;
};

// Shortens `left` so that left + right is at most `width` wide in the font.
void shorten_status_text(CString& left, const CString& right, int width, CFont* font);

// The bars of the current screen (null before the first screen).
CMyStatusBar*& main_status_bar();
CMyStatusBar*& message_status_bar();
void show_status_message(const CString& text);
void hide_status_message();
