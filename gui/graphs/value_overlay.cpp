// The large value text of trend windows: the reading as big as the window
// allows beside an optional table (top left), alarm texts (top right) and a
// min/max line (bottom left), never touching any of them; an alarm circle with
// its symbol stands left of the value.
#include <algorithm>
#include <cfloat>

#include "gui/framework/text_fitting.h"
#include "gui/framework/text_run.h"
#include "gui/framework/text_table.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/signal_window.h"
#include "gui/graphs/value_overlay.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"

namespace {

int clamp_level(int level) { return std::clamp(level, 0, 7); }

bool touches_any(const CRect& r, const std::vector<CRect>& occupied) {
    for (const CRect& o : occupied) {
        CRect i;
        if (i.IntersectRect(&r, &o)) return true;
    }
    return false;
}

int graph_font_height(CDC& dc) {
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int h = text_height(dc);
    if (old != nullptr) dc.SelectObject(old);
    return h;
}

}  // namespace

void FitValueText(CDC& dc, const CString& text, const CRect& rect, const std::vector<CRect>& occupied,
                  CRect& outRect, int& level) {
    if (level < 0 || level > 7) level = 7;
    const int gh = graph_font_height(dc);
    for (; level >= 0; --level) {
        if (level >= 4 && rect.Height() - 5 * gh < theme::probeFonts[level].size.cy) continue;
        dc.SelectObject(&theme::probeFonts[level].font);
        const CSize s = dc.GetTextExtent(text);
        const int w = static_cast<int>(s.cx), h = static_cast<int>(s.cy);
        const int left = rect.left + (rect.Width() - w) / 2, top = rect.top + (rect.Height() - h) / 2;
        outRect = CRect(left - h, top, left + w, top + h);
        const bool inside = outRect.left >= rect.left && outRect.top >= rect.top && outRect.right <= rect.right &&
                            outRect.bottom <= rect.bottom;
        if (inside && !touches_any(outRect, occupied)) return;
    }
    level = -1;  // nothing fitted: level 0's font and rectangle stay, the next fit starts at 7
}

CFont* FitValueFont(const CString& text, int width, int height, int startLevel) {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CFont* old = screen.GetCurrentFont();
    CRect out;
    int level = startLevel;
    FitValueText(screen, text, CRect(0, 0, width, height), {}, out, level);
    if (old != nullptr) screen.SelectObject(old);
    return level >= 0 && level <= 7 ? &theme::probeFonts[level].font : nullptr;
}

void SignalWindow::DrawValueOverlay(CDC& dc, const CString& value, const CString& unit, Tools::Table* table,
                                    const OverlayAlarmStatus* status, const CString& suffix, double minimum,
                                    double maximum, bool noMinMax, bool minMaxWanted) {
    CFont* oldFont = dc.GetCurrentFont();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const CRect R = labelRect;
    const int gh = graph_font_height(dc);
    std::vector<CRect> occupied;
    GraphColors& gc = graph_colors();

    if (table != nullptr && !table->IsEmpty()) {
        table->Layout();
        const CSize s = table->Measure();
        table->Draw(dc, R.left, R.top, R.left + s.cx, R.top + s.cy);
        occupied.emplace_back(R.left, R.top, R.left + s.cx + gh, R.top + s.cy + gh);
    }
    if (minMaxWanted && !noMinMax && minimum != DBL_MAX && maximum != DBL_MAX) {
        CString line;
        const k2210::CommonTexts& common = k2210::common_texts();
        line.Format(L"%s: %s; %s: %s", common.Min.GetString(), format_graph_value(minimum, false).GetString(),
                    common.Max.GetString(), format_graph_value(maximum, false).GetString());
        dc.SelectObject(&theme::fontSmall);
        const COLORREF old = dc.SetTextColor(gc.cursor);
        const CSize s = dc.GetTextExtent(line);
        CRect r(R.left, R.bottom - s.cy, R.left + s.cx, R.bottom);
        dc.DrawText(line, &r, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_BOTTOM);
        occupied.emplace_back(R.left, R.bottom - s.cy - gh, R.left + s.cx + gh, R.bottom);
        dc.SetTextColor(old);
    }
    const bool alarm = status != nullptr && status->zoneBrush != nullptr;
    if (alarm) {
        dc.SelectObject(&theme::fontSmall);
        const COLORREF old = dc.SetTextColor(gc.cursor);
        int top = R.top;
        if (!status->text1.IsEmpty()) {
            CString t = status->text1;
            if (!suffix.IsEmpty()) t += L" " + suffix;
            const CSize s = dc.GetTextExtent(t);
            CRect r(R.left, top, R.right, top + s.cy);
            dc.DrawText(t, &r, DT_SINGLELINE | DT_RIGHT);
            occupied.emplace_back(R.right - s.cx - gh, top, R.right, top + s.cy + gh);
            top += static_cast<int>(s.cy);
        }
        if (!status->text2.IsEmpty()) {
            const CSize s = dc.GetTextExtent(status->text2);
            CRect r(R.left, top, R.right, top + s.cy);
            dc.DrawText(status->text2, &r, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
            occupied.emplace_back(R.right - s.cx - gh, top, R.right, top + s.cy + gh);
        }
        dc.SetTextColor(old);
    }
    if (!value.IsEmpty()) {
        CRect fitted;
        CString whole = value;
        if (!unit.IsEmpty()) whole += L" " + unit;
        FitValueText(dc, whole, R, occupied, fitted, textLevel);
        // Two segments in the value fonts: the value, then its unit two levels smaller.
        const int valueLevel = clamp_level(textLevel), unitLevel = clamp_level(valueLevel - 2);
        TextRun line;
        line.Add(value, valueLevel);
        if (!unit.IsEmpty()) line.Add(L" " + unit, unitLevel);
        for (TextRun::Piece& piece : line.pieces) piece.font = &theme::probeFonts[piece.sizeStep].font;
        const int x = fitted.left + fitted.Height();
        line.Draw(dc, CRect(x, fitted.top, fitted.right + 1000, fitted.bottom));
        if (alarm) {
            const int H = fitted.Height(), d = 3 * H / 4;
            const int left = fitted.left, top = fitted.top + (H - d) / 2;
            CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
            CBrush* oldBrush = dc.SelectObject(status->zoneBrush);
            dc.Ellipse(left, top, left + d, top + d);
            if (!status->symbol.IsEmpty()) {
                const COLORREF old = dc.SetTextColor(gc.semaphoreNotice);
                dc.SelectObject(&theme::probeFonts[clamp_level(valueLevel - 3)].font);
                CRect sr(left, top, left + d, top + d);
                dc.DrawText(status->symbol, &sr, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
                dc.SetTextColor(old);
            }
            if (oldBrush != nullptr) dc.SelectObject(oldBrush);
            if (oldPen != nullptr) dc.SelectObject(static_cast<CPen*>(oldPen));
        }
    }
    dc.SetBkMode(oldMode);
    if (oldFont != nullptr) dc.SelectObject(oldFont);
}

void SignalWindow::DrawValueOverlaySimple(CDC& dc, const CString& value, Tools::Table* table, double minimum,
                                          double maximum, bool noMinMax, bool minMaxWanted) {
    DrawValueOverlay(dc, value, CString(), table, nullptr, CString(), minimum, maximum, noMinMax, minMaxWanted);
}
