#include "gui/widgets/display3.h"

#include <algorithm>
#include <climits>
#include <set>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "services/ui/window_ops.h"

namespace {

// The units are drawn smaller than the values.
CFont* unit_font() { return &theme::fontSmall; }

int text_width(const CWnd& w) { return utils::window_text_width(&w, 0); }

void move(CWnd& w, int x, int y, int width, int height) { w.MoveWindow(x, y, std::max(width, 0), std::max(height, 0), TRUE); }

}  // namespace

BOOL Display3::Create(Display3Group* g, CWnd* parent, CFont* valueFont, CFont* labelFont, COLORREF textColour,
                      CBrush* focusBrush, CBrush* normalBrush, const CString& labelText) {
    if (!label.CreateLabel(labelText, parent, labelFont, textColour, normalBrush, 0, 0, 0, 0, SS_LEFTNOWORDWRAP, true))
        return FALSE;
    if (!value.Create(parent, valueFont, textColour, focusBrush, normalBrush, ES_RIGHT, 0, 1, 0, 0, 0, false, true))
        return FALSE;
    if (!unit.CreateLabel(L"", parent, unit_font(), textColour, normalBrush, 0, 0, 0, 0, SS_LEFTNOWORDWRAP, true))
        return FALSE;
    if (g != nullptr) {
        group = g;
        g->rows.push_back(this);
    }
    return TRUE;
}

void Display3::LayoutChain() {
    if (group != nullptr) group->LayoutChain();
}

void Display3::SetLabel(const CString& text) {
    if (text == label.text()) return;
    label.SetText(text);
    if (utils::client_width(&label) < text_width(label)) LayoutChain();
}

void Display3::SetValue(const CString& text) {
    if (utils::window_text(&value) != text) value.SetText(text);
    if (utils::client_width(&value) < ValueColumnWidth()) LayoutChain();
}

void Display3::SetUnit(const CString& text) {
    CString shown;
    if (!text.IsEmpty()) shown.Format(L"[%s]", text.GetString());
    unit.SetText(shown);
    if (utils::client_width(&unit) < text_width(unit)) LayoutChain();
}

void Display3::SetAll(const CString& l, const CString& v, const CString& u) {
    SetLabel(l);
    SetValue(v);
    SetUnit(u);
}

void Display3::Clear() {
    label.SetText(L"");
    value.SetText(L"");
    unit.SetText(L"");
}

CString Display3::GetText(bool trimColon) const {
    CString l = utils::window_text(&label);
    if (trimColon) l.TrimRight(L':');
    CString out;
    out.Format(L"%s %s %s", l.GetString(), utils::window_text(&value).GetString(),
               utils::window_text(&unit).GetString());
    return out;
}

void Display3::Enable(bool on) {
    label.EnableWindow(on);
    value.EnableWindow(on);
    unit.EnableWindow(on);
}

void Display3::Show(int showCommand) {
    label.ShowWindow(showCommand);
    value.ShowWindow(showCommand);
    unit.ShowWindow(showCommand);
}

void Display3::SetColours(COLORREF textColour, CBrush* background) {
    label.SetColours(textColour, background);
    value.textColour = textColour;
    value.Invalidate(TRUE);
    value.focusBrush = background;
    value.normalBrush = background;
    value.Invalidate(TRUE);
    unit.SetColours(textColour, background);
}

void Display3::Collapse(int x) {
    const int height = rect.bottom - rect.top;
    move(label, x, rect.top, 0, height);
    move(value, x, rect.top, 0, height);
    move(unit, x, rect.top, rect.right - x, height);
}

int Display3::PlaceBelow(int left, int right, int top, int height) {
    rect = RECT{left, top, right, top + height};
    Collapse(left);
    return top + height;
}

int Display3::PlaceAbove(int left, int right, int bottom, int height) {
    rect = RECT{left, bottom - height, right, bottom};
    Collapse(left);
    return rect.top;
}

void Display3::SetLeft(int x) {
    if (x != rect.left) PlaceBelow(x, rect.right, rect.top, rect.bottom - rect.top);
}

int Display3::ValueColumnWidth() const {
    const int digit = measure_text_with_font(value.GetFont(), L"8").cx;
    const int width = text_width(value) + digit;
    return minSixDigits ? std::max(width, 6 * digit) : width;
}

void Display3::Position(int width) {
    const int c = rect.top + (rect.bottom - rect.top) / 2;
    const int hv = font_height(value.GetFont());
    const int hu = font_height(unit.GetFont());
    const int labelWidth = text_width(label);
    const int y = c - hv / 2;
    move(label, rect.left, y, labelWidth, rect.bottom - y);
    const int x = rect.left + labelWidth;
    // The edit centres its text in its window, so it is one line high: its text
    // then sits on the row's middle like the label's, which starts at y.
    move(value, x, y, rect.left + width - x, std::min(hv, rect.bottom - y));
    const int yu = c - hu / 2;
    move(unit, rect.left + width, yu, text_width(unit), rect.bottom - yu);
}

void Display3Group::Reset() {
    rows.clear();
    maxWidth = 0;
    fontIndex = kLargestFont;
}

void Display3Group::Layout() {
    if (rows.empty()) return;
    if (!alignWith.empty()) {
        // A digit's width clear of the units before: "[g·mm]" and the next label never run together.
        int x = INT_MIN;
        for (const Display3* r : alignWith)
            x = std::max(x, utils::normal_right(&r->unit) + measure_text_with_font(r->value.GetFont(), L"8").cx);
        for (auto* list : {&rows, &extraRows})
            for (Display3* r : *list)
                if (r->rect.left != x) {
                    r->rect.left = x;
                    r->Collapse(x);
                }
    }
    for (;;) {
        maxWidth = 0;
        bool tooLarge = false;
        for (const Display3* r : rows) {
            if (utils::client_height(&r->value) < font_height(r->value.GetFont())) {
                tooLarge = true;
                break;
            }
            maxWidth = std::max(maxWidth, text_width(r->label) + r->ValueColumnWidth());
        }
        if (!tooLarge) {
            const bool fits = std::all_of(rows.begin(), rows.end(), [this](const Display3* r) {
                return r->rect.right - r->rect.left >= maxWidth + text_width(r->unit);
            });
            if (fits) break;
        }
        if (fontIndex <= 0) break;  // the smallest font stays, even when it does not fit
        --fontIndex;
        CFont* font = font_from_table(theme::fontTable, fontIndex);
        for (Display3* r : rows) {
            r->label.SetFont(font, TRUE);
            r->value.font = font;
            r->value.SetFont(font, TRUE);
        }
    }
    for (Display3* r : rows) r->Position(maxWidth);
    for (Display3* r : extraRows) r->Position(maxWidth);
}

void Display3Group::LayoutChain() {
    std::set<const Display3Group*> done;  // a chain closed into a ring still ends
    for (Display3Group* g = this; g != nullptr && done.insert(g).second; g = g->next) g->Layout();
}
