#include "gui/framework/text_run.h"

#include <algorithm>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

void TextRun::Add(const CString& text, int sizeStep) { pieces.push_back(Piece{text, sizeStep, nullptr}); }

void TextRun::SetFonts(int offset) {
    for (Piece& p : pieces) p.font = font_from_table(theme::fontTable, std::clamp(p.sizeStep + offset, 0, 8));
}

CSize TextRun::Measure() const {
    CSize total(0, 0);
    for (const Piece& p : pieces) {
        const CSize s = measure_text_with_font(p.font, p.text);
        total.cx += s.cx;
        total.cy = std::max(total.cy, s.cy);
    }
    return total;
}

void TextRun::Draw(CDC& dc, const RECT& rect) const {
    CFont* old = dc.GetCurrentFont();
    CRect r(rect);
    for (const Piece& p : pieces) {
        if (p.font) dc.SelectObject(p.font);
        const CSize s = measure_text(dc, p.text);
        CRect piece(r.left, r.top, r.right, r.bottom);
        dc.DrawText(p.text, &piece, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        r.left += s.cx;
    }
    if (old) dc.SelectObject(old);
}
