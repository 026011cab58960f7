#include "modules/calculator/calculator_layer.h"

#include <algorithm>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/ui_helpers.h"
#include "gui/framework/ui_theme.h"

CalculatorLayer::CalculatorLayer() { ftEscape.Set(this, &CalculatorLayer::OnEscape); }

CalculatorLayer::~CalculatorLayer() {
    if (GetSafeHwnd()) DestroyWindow();
}

void CalculatorLayer::BindKeys(KeyboardPanelKeys& keys) {
    savedEscape = keys.GetCommandByCode(VK_ESCAPE);
    keys.SetKey(kEscapeKey, nullptr, true, nullptr, &ftEscape);
}

void CalculatorLayer::OnEscape() {
    // Read before the call: the command may end the dialog and with it the page.
    if (Ftion* escape = savedEscape) escape->Call();
}

void CalculatorLayer::Place(CWnd* child, const GridRect& cell) {
    layout.Set(child, PercentAnchors(cell.left, cell.top, cell.right, cell.bottom, kAnchorAll));
}

void CalculatorLayer::FitDisplayFonts() {
    if (!GetSafeHwnd()) return;
    // Every display below the page, also those inside its groups.
    std::vector<smart::Display*> displays;
    DescendantWindowIterator walk(this);
    for (CWnd* w = walk.Next(); w != nullptr; w = walk.Next())
        if (auto* d = dynamic_cast<smart::Display*>(w); d && !d->style.fixedFont) displays.push_back(d);
    CClientDC dc(this);
    int index = FontTable::kSize - 1;
    for (smart::Display* d : displays) {
        if (d->text.IsEmpty()) continue;
        const CRect inner = d->GetInnerRect();
        index = font_fit_index(theme::fontTableBold, dc, inner.Width(), inner.Height(), d->text, index);
        if (index < 0) break;  // fits nowhere: the smallest size for all
    }
    index = std::clamp(index, 0, FontTable::kSize - 1);
    for (smart::Display* d : displays) {
        d->style.font = font_from_table(d->style.bold ? theme::fontTableBold : theme::fontTable, index);
        d->Invalidate(FALSE);
    }
}

CBrush* CalculatorLayer::PageBrush() { return &theme::paperBrush; }

smart::Display::Style CalculatorLayer::DisplayStyle() {
    smart::Display::Style s;
    s.format = DT_RIGHT | DT_VCENTER;
    s.textColor = theme::calcDark;
    s.innerMargin = 10;
    s.frameWidth = 0;
    s.backColor = theme::calcLight;
    s.pressable = true;
    s.pressedColor = RGB(0, 0, 0);
    return s;
}

void CalculatorLayer::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    layout.ApplyAll();
    FitDisplayFonts();
}

void CalculatorLayer::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, PageBrush());
}
