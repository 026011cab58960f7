#include "gui/framework/helper_window.h"

#include <algorithm>
#include <cstdint>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "platform/format/enum_text.h"
#include "platform/localisation/text_sections.h"

namespace {

CFont* legend_font() { return &theme::fontSmallBold; }
CFont* description_font() { return &theme::fontSmall; }

}  // namespace

HelperWindow::~HelperWindow() { DestroyWindow(); }

void HelperWindow::Show() {
    const auto& texts = k2210::iso_settings_dlg_texts();
    std::array<CString, 5> titles, descriptions;
    for (std::size_t n = 0; n < 5; ++n) {
        const std::uint8_t group = static_cast<std::uint8_t>(n + 1);
        titles[n] = texts.Group + format_iso_group(&group);  // the fifth is measured, never shown
        if (n < 4) descriptions[n] = texts.groups[n];
    }
    const RECT& work = theme::workArea;
    const int wrapWidth = (work.right - work.left) * 3 / 4;
    std::array<CSize, 5> titleSizes, descriptionSizes;
    int width = 0, height = 0;
    for (std::size_t n = 0; n < 5; ++n) {
        titleSizes[n] = measure_wrapped_with_font(legend_font(), titles[n], wrapWidth, false);
        titleSizes[n].cx += 1;
        titleSizes[n].cy += 1;
        descriptionSizes[n] = measure_wrapped_with_font(legend_font(), descriptions[n], wrapWidth, false);
        descriptionSizes[n].cx += 1;
        descriptionSizes[n].cy += 1;
        width = std::max({width, static_cast<int>(titleSizes[n].cx), static_cast<int>(descriptionSizes[n].cx)});
        height += titleSizes[n].cy + descriptionSizes[n].cy;
    }
    const CRect rect(work.right - width - 10, work.bottom - height, work.right, work.bottom);
    normalTop_ = rect.top;
    if (GetSafeHwnd()) DestroyWindow();
    if (!create_window_styled(*this, AfxGetMainWnd(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, 1)) return;
    EnableWindow(FALSE);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    int y = 1;
    for (std::size_t n = 0; n < 4; ++n) {
        titles_[n].CreateLabel(titles[n], this, legend_font(), theme::ink, &theme::paperBrush, 5, y, width,
                               titleSizes[n].cy, 0, true);
        y += titleSizes[n].cy;
        descriptions_[n].CreateLabel(descriptions[n], this, description_font(), theme::ink, &theme::paperBrush, 5, y,
                                     width, descriptionSizes[n].cy, 0, true);
        y += descriptionSizes[n].cy;
    }
}

void HelperWindow::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen* oldPen = dc.SelectObject(&theme::dialogFramePen);
    CBrush* oldBrush = dc.SelectObject(&theme::paperBrush);
    dc.Rectangle(&client);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
