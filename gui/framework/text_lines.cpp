#include "gui/framework/text_lines.h"

void TextLines::SetCount(int n) {
    lines.reset();
    count = 0;
    if (n <= 0) return;
    lines = std::make_unique<Line[]>(static_cast<std::size_t>(n));
    count = n;
}

void TextLines::Layout(const RECT& area, int lineHeight) {
    if (count == 0) return;
    const int y = (area.top + area.bottom) / 2 - lineHeight * count / 2;
    for (int i = 0; i < count; ++i)
        lines[static_cast<std::size_t>(i)].rect =
            RECT{area.left, y + i * lineHeight, area.right, y + (i + 1) * lineHeight};
}

void TextLines::Draw(CDC& dc) const {
    for (int i = 0; i < count; ++i) {
        CRect r(lines[static_cast<std::size_t>(i)].rect);
        dc.DrawText(lines[static_cast<std::size_t>(i)].text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}
