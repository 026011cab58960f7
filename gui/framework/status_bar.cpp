#include "gui/framework/status_bar.h"

#include "gui/framework/key_theme.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/window_geometry.h"

namespace {

int layout_type() { return window_geometry().layoutType; }

CString one_line(CString text) {
    text.Replace(L"\n", L" ");
    return text;
}

int extent(CDC& dc, const CString& text) {
    SIZE s{};
    GetTextExtentPoint32(dc, text.GetString(), text.GetLength(), &s);
    return s.cx;
}

}  // namespace

BOOL CMyStatusBar::Create(CWnd* parent, CFont* firstRowFont, CFont* rowFont, int rowCount, int x, int y, int width) {
    firstRowFont_ = firstRowFont;
    rowFont_ = rowFont;
    rows_.clear();
    // A small margin over the first row on the large displays: their font carries almost no
    // leading, and its capitals would touch the screen's top edge.
    int top = theme::displayType >= 2 ? 2 : 0;
    for (int i = 0; i < rowCount; ++i) {
        const int h = font_height(i == 0 ? firstRowFont : rowFont);
        Row r;
        r.rect = RECT{3, top, width - 6, top + h};
        rows_.push_back(r);
        top += h;
    }
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_DISABLED | WS_CLIPSIBLINGS, CRect(x, y, x + width, y + top + 1),
                        parent, 0);
}

void CMyStatusBar::GetItemRect(int row, RECT& r) const {
    if (row >= 0 && row < static_cast<int>(rows_.size())) r = rows_[static_cast<std::size_t>(row)].rect;
}

bool CMyStatusBar::Ignored() const { return largeOnly_ && layout_type() < 2; }

CFont* CMyStatusBar::RowFont(int row) const { return boldFirstRow_ && row == 0 ? firstRowFont_ : rowFont_; }

bool CMyStatusBar::Fits(const CString& text, int row) const {
    const RECT& r = rows_[static_cast<std::size_t>(row)].rect;
    return measure_text_with_font(RowFont(row), text).cx <= r.right - r.left;
}

void CMyStatusBar::Repaint() {
    ++repaints_;
    Redraw();
}

void CMyStatusBar::SetItemText(const CString& text, int row, int kind) {
    if (Ignored() || !m_hWnd) return;
    ShowWindow(SW_SHOW);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    // Stored texts hold spaces for line feeds, so the new text is compared in that form.
    const CString line = one_line(text);
    if (kind == kRight) {
        if (r.right == line) return;
        r.right = line;
        r.centre.Empty();
    } else if (kind == kCentre && Fits(line, row)) {
        if (r.centre == line) return;
        r.centre = line;
        r.left.Empty();
        r.right.Empty();
    } else if (kind == kLeft || kind == kCentre) {
        if (r.left == line) return;
        r.left = line;
        r.centre.Empty();
    } else {
        return;
    }
    if (row == 0) message_.Empty();
    Repaint();
}

void CMyStatusBar::UpdateItem(const CString& text, int row, int kind) {
    if (Ignored() || !m_hWnd) return;
    ShowWindow(SW_SHOW);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    const Row before = r;
    if (kind == kRight) {
        r.right = one_line(text);
        r.centre.Empty();
    } else if (kind == kCentre && Fits(text, row)) {
        r.centre = one_line(text);
        r.left.Empty();
        r.right.Empty();
    } else if (kind == kLeft || kind == kCentre) {
        r.left = one_line(text);
        r.centre.Empty();
    }
    shorten_status_text(r.left, r.right, r.rect.right - r.rect.left, row == 0 ? firstRowFont_ : rowFont_);
    if (r.left == before.left && r.centre == before.centre && r.right == before.right) return;
    if (row == 0) message_.Empty();
    Repaint();
}

void CMyStatusBar::AppendItemText(const CString& text, int row, int kind) {
    CString current;
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        const Row& r = rows_[static_cast<std::size_t>(row)];
        if (kind == kLeft) current = r.left;
        if (kind == kRight) current = r.right;
        if (kind == kCentre) current = r.centre;
    }
    SetItemText(current + text, row, kind);
}

void CMyStatusBar::ShowMessage(const CString& text) {
    if (largeOnly_ && layout_type() <= 1) return;
    if (!m_hWnd) return;
    ShowWindow(SW_SHOW);
    SetItemText(CString(), GetLastIndex(), kRight);
    const CString line = one_line(text);
    if (line == message_) return;
    message_ = line;
    Repaint();
}

void CMyStatusBar::Draw(CDC& dc) {
    const CRect client(0, 0, m_width, m_height);
    dc.FillRect(&client, key_theme::status_background());
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.GetCurrentFont();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        CRect rect(r.rect);
        if (rowFont_) dc.SelectObject(rowFont_);
        dc.DrawText(r.right, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (boldFirstRow_ && i == 0 && firstRowFont_) dc.SelectObject(firstRowFont_);
        dc.DrawText(r.centre, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc.DrawText(r.left, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (old) dc.SelectObject(old);
    }
    if (!message_.IsEmpty()) {
        dc.SelectObject(key_theme::status_message_font());
        const COLORREF oldColour = dc.SetTextColor(key_theme::main_text_colour());
        CRect all(client);
        dc.DrawText(message_, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc.SetTextColor(oldColour);
        if (old) dc.SelectObject(old);
    }
    if (bottomLine_) {
        CPen* oldPen = dc.SelectObject(key_theme::status_separator_pen());
        dc.MoveTo(0, client.bottom - 1);
        dc.LineTo(client.right, client.bottom - 1);
        dc.SelectObject(oldPen);
    }
}

void shorten_status_text(CString& left, const CString& right, int width, CFont* font) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (font) dc.SelectObject(font);
    while (extent(dc, left + right) > width) {
        // The first path segment (before a "/") that is not already "...".
        int start = 0;
        int slash = left.Find(L'/', 1);
        bool replaced = false;
        while (slash >= 0) {
            if (left.Mid(start, slash - start) != L"...") {
                left = left.Left(start) + L"..." + left.Mid(slash);
                replaced = true;
                break;
            }
            start = slash + 1;
            slash = left.Find(L'/', start + 1);
        }
        if (replaced) continue;
        if (left.GetLength() < 7) return;
        left = left.Left(left.GetLength() - 6) + L"...";
    }
}

CMyStatusBar*& main_status_bar() {
    static CMyStatusBar* bar = nullptr;
    return bar;
}
CMyStatusBar*& message_status_bar() {
    static CMyStatusBar* bar = nullptr;
    return bar;
}

namespace {
// What show_status_message left in the main bar's last row on the small layouts, as the row holds it.
CString& shown_in_main_bar() {
    static CString text;
    return text;
}
}  // namespace

void show_status_message(const CString& text) {
    if (layout_type() <= 1) {
        if (CMyStatusBar* bar = main_status_bar()) {
            bar->SetItemText(text, bar->GetLastIndex(), CMyStatusBar::kLeft);
            if (!bar->rows().empty()) shown_in_main_bar() = bar->rows().back().left;
        }
        return;
    }
    if (CMyStatusBar* bar = message_status_bar()) bar->ShowMessage(text);
}

void hide_status_message() {
    // The small layouts show the message in the main bar: it goes there too, unless a screen has
    // written its own text over it meanwhile.
    CString& shown = shown_in_main_bar();
    if (!shown.IsEmpty()) {
        if (CMyStatusBar* bar = main_status_bar();
            bar != nullptr && bar->GetSafeHwnd() && !bar->rows().empty() && bar->rows().back().left == shown)
            bar->SetItemText(CString(), bar->GetLastIndex(), CMyStatusBar::kLeft);
        shown.Empty();
    }
    if (CMyStatusBar* bar = message_status_bar())
        if (bar->GetSafeHwnd()) bar->ShowWindow(SW_HIDE);
}
