#include "gui/graphs/graph_display.h"

#include <algorithm>

#include "gui/framework/key_theme.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

namespace {

constexpr int kFrameWidth = 3;
constexpr int kFrameInset = 6;

}  // namespace

// --- CGraphDisplay

CGraphDisplay::CGraphDisplay() : textColour(graph_colors().textNotSelected), font(&theme::fontMedium) {}

void CGraphDisplay::SetTextAndRedraw(const CString& newText) {
    text = newText;
    Redraw();
}

void CGraphDisplay::SetTextIfChanged(const CString& newText) {
    if (text == newText) return;
    SetTextAndRedraw(newText);
}

int CGraphDisplay::GetHeightForLines(int n) const {
    return n * font_height(font != nullptr ? font : &theme::fontMedium) + 2 * kFrameInset;
}

void CGraphDisplay::OnSizeChanged(int, int) { Redraw(); }

void CGraphDisplay::Draw(CDC& dc) {
    const CRect client(0, 0, m_width, m_height);
    dc.FillRect(&client, background != nullptr ? background : &graph_colors().backgroundBrush);
    if (framed) {
        CRgn window;
        window.CreateRectRgnIndirect(&client);
        dc.FrameRgn(&window, key_theme::frame_brush(), kFrameWidth, kFrameWidth);
    }

    const COLORREF oldColour = dc.SetTextColor(textColour);
    const int oldBk = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(font != nullptr ? font : &theme::fontMedium);
    CRect box = client;
    if (framed) box.DeflateRect(kFrameInset, kFrameInset);
    const int w = std::max(0, box.Width()), h = std::max(0, box.Height());

    shown_ = text;
    if (fitByFontTable) {
        const CSize size = measure_text(dc, shown_);
        if (size.cx > w || size.cy > h) {
            const int index = font_fit_index(theme::fontTable, dc, w, h, shown_, FontTable::kSize - 1);
            if (index >= 0)
                dc.SelectObject(font_from_table(theme::fontTable, index));
            else
                shown_ = L"-";
        }
    } else {
        const CSize size = wrap_text(dc, shown_, w, false);
        if (size.cx > w || size.cy > h) {
            shown_ = text;
            dc.SelectObject(&theme::fontSmall);
            wrap_text(dc, shown_, w, false);
        }
    }
    dc.DrawText(shown_, &box, format);

    dc.SelectObject(oldFont);
    dc.SetBkMode(oldBk);
    dc.SetTextColor(oldColour);
}

// --- LabelValueUnitRow

BOOL LabelValueUnitRow::Create(CWnd* parent, const CString& labelText, const CString& unitText) {
    const RECT empty{0, 0, 0, 0};
    const UINT id = static_cast<UINT>(-1);
    for (CGraphDisplay* p : {&label, &value, &unit}) p->framed = false;
    label.format = value.format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    unit.format = DT_SINGLELINE | DT_VCENTER;
    value.fitByFontTable = true;
    label.SetText(labelText);
    unit.SetText(L" " + unitText);
    return create_child_window(label, parent, empty, id) && create_child_window(value, parent, empty, id) &&
           create_child_window(unit, parent, empty, id);
}

CSize LabelValueUnitRow::MeasureLabel(CDC& dc) const { return measure_text(dc, label.text); }

CSize LabelValueUnitRow::MeasureUnit(CDC& dc) const { return measure_text(dc, unit.text); }

CSize LabelValueUnitRow::MeasureValue(CDC& dc, int digits) {
    CString probe;
    for (int i = 0; i < digits; ++i) probe += L"0";
    probe += L".";
    return measure_text(dc, probe);
}

void LabelValueUnitRow::Move(int x0, int x1, int x2, int x3, int top, int bottom) {
    const CRect l(x0, top, x1, bottom), v(x1, top, x2, bottom), u(x2, top, x3, bottom);
    label.MoveWindow(&l, FALSE);
    value.MoveWindow(&v, FALSE);
    unit.MoveWindow(&u, FALSE);
}

void LabelValueUnitRow::SetValue(const CString& text) {
    label.Redraw();
    value.SetTextAndRedraw(text);
    unit.Redraw();
}

void LabelValueUnitRow::SetTextColour(COLORREF colour) {
    for (CGraphDisplay* p : {&label, &value, &unit}) p->textColour = colour;
}

void LabelValueUnitRow::SetFont(CFont* f) {
    for (CGraphDisplay* p : {&label, &value, &unit}) p->font = f;
}
