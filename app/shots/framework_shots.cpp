// The screens of the window and drawing foundation: the main window of each
// layout with its soft keys and work area, every skin slot, the two font
// tables, and labels with fitted, wrapped and shortened texts.
#include <cmath>

#include "app/shots/shot_registry.h"
#include "gui/framework/icon_bitmap.h"
#include "gui/framework/point_reduction.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/static_display.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/text_lines.h"
#include "gui/framework/text_run.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/window_geometry.h"

namespace {

template <class... A>
CString format(const wchar_t* f, const A&... a) {
    CString s;
    s.Format(f, a...);
    return s;
}

CRect client_of(CWnd& w) {
    CRect r;
    w.GetClientRect(&r);
    return r;
}

void draw_key(CDC& dc, const RECT& r, const CString& label, int slot) {
    utils::Picture pic;
    if (utils::load_picture(pic, screen_layout().pictures[static_cast<std::size_t>(slot)]))
        pic.Draw(dc, r, theme::transparentColorKey);
    else
        dc.FillRect(&r, &theme::buttonFaceBrush);
    dc.SetTextColor(theme::keyboardTextColor);
    draw_text_fitted(dc, label, r, &theme::fontKeyLabel, DT_CENTER | DT_VCENTER);
}

// The soft keys where the layout has them: computed rectangles in layout types 0 and 1, the
// side and bottom columns of the window geometry in layout type 2.
void draw_soft_keys(CDC& dc, const CRect& client) {
    const WindowGeometry& g = window_geometry();
    int n = 1;
    if (g.layoutType < 2) {
        for (std::size_t i = 0; i < 5; ++i) {
            draw_key(dc, theme::softKeysLeft[i], format(L"F%d", n++), ScreenLayout::kFirstKey + 1);
        }
        for (std::size_t i = 0; i < 5; ++i) {
            draw_key(dc, theme::softKeysRight[i], format(L"F%d", n++), ScreenLayout::kFirstKey + 2);
        }
        for (std::size_t i = 0; i < 5; ++i) {
            draw_key(dc, theme::softKeysBottom[i], format(L"F%d", n++), ScreenLayout::kFirstKey);
        }
        return;
    }
    const auto& tops = g.sideKeyTops;
    for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
        const CRect r(0, tops[i] + 2, g.leftButtonsWidth - 4, tops[i + 1] - 2);
        draw_key(dc, r, format(L"F%d", n++), ScreenLayout::kFirstKey + 1);
        if (g.rightButtonsWidth > 0) {
            const CRect rr(client.right - g.rightButtonsWidth + 4, tops[i] + 2, client.right, tops[i + 1] - 2);
            draw_key(dc, rr, format(L"R%d", static_cast<int>(i) + 1), ScreenLayout::kFirstKey + 2);
        }
    }
    const auto& lefts = g.bottomKeyLefts;
    for (std::size_t i = 0; i < lefts.size(); ++i) {
        const int right = i + 1 < lefts.size() ? lefts[i + 1] : client.right - g.rightButtonsWidth;
        const CRect r(lefts[i] + 2, client.bottom - g.bottomButtonsHeight + 4, right - 2, client.bottom);
        draw_key(dc, r, format(L"B%d", static_cast<int>(i) + 1), ScreenLayout::kFirstKey);
    }
    dc.SetTextColor(theme::screenTextColor);
    CFont* old = dc.SelectObject(&theme::fontClock);
    CRect clock = g.ClockRect();
    dc.DrawText(L"12:34 p.m.\n19.12.2026", &clock, DT_CENTER | DT_NOPREFIX);
    dc.SelectObject(old);
}

void main_window(shots::ShotContext& c) {
    c.Paint(client_of(c.main), [](CDC& dc, const CRect& client) {
        dc.FillSolidRect(&client, theme::screenColor);
        draw_soft_keys(dc, client);
        const CRect work(theme::workArea);
        dc.FillRect(&work, &theme::screenBackgroundBrush);
        utils::Picture bg;
        if (utils::load_picture(bg, screen_layout().pictures[ScreenLayout::kBackground])) bg.Draw(dc, work, theme::transparentColorKey);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(theme::screenTextColor);
        dc.SelectObject(&theme::fontLarge);
        CString caption = format(L"Layout %d: work area %d x %d", window_geometry().layoutType,
                                              theme::workWidth, theme::workHeight);
        CRect top(work.left, work.top + 10, work.right, work.top + 10 + theme::largeTextHeight);
        dc.DrawText(caption, &top, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        utils::Picture logo;
        if (utils::load_picture(logo, screen_layout().pictures[ScreenLayout::kLogo]))
            logo.DrawAt(dc, work.CenterPoint().x - 120, work.CenterPoint().y - 24);
    });
}

void skin_slots(shots::ShotContext& c) {
    c.Paint(client_of(c.main), [](CDC& dc, const CRect& client) {
        dc.FillSolidRect(&client, theme::dialogBackground);
        // Cells wide enough for the longest name at the smallest size.
        const int cols = std::max(8, client.Width() / 100);
        const int rows = (ScreenLayout::kPictureCount + cols - 1) / cols;
        const int cw = client.Width() / cols, ch = client.Height() / rows;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(theme::ink);
        for (int i = 0; i < ScreenLayout::kPictureCount; ++i) {
            const CRect cell(client.left + (i % cols) * cw, client.top + (i / cols) * ch,
                             client.left + (i % cols + 1) * cw, client.top + (i / cols + 1) * ch);
            // Clear of the slot's number in the top left corner and a few pixels above the name.
            const CRect pic(cell.left + 18, cell.top + 4, cell.right - 18, cell.bottom - 22);
            utils::Picture p;
            if (utils::load_picture(p, screen_layout().pictures[static_cast<std::size_t>(i)])) {
                // Kept in proportion inside the cell.
                const double k = std::min(1.0, std::min(static_cast<double>(pic.Width()) / utils::picture_width(p),
                                                        static_cast<double>(pic.Height()) / utils::picture_height(p)));
                const int w = static_cast<int>(utils::picture_width(p) * k), h = static_cast<int>(utils::picture_height(p) * k);
                const CPoint m = pic.CenterPoint();
                p.Draw(dc, CRect(m.x - w / 2, m.y - h / 2, m.x - w / 2 + w, m.y - h / 2 + h), theme::transparentColorKey);
            } else {
                dc.FillRect(&pic, &theme::statusAlarmBrush);
            }
            const SkinPictureName n = skin_picture_name(i, window_geometry().layoutType);
            const CRect label(cell.left + 4, cell.bottom - 18, cell.right - 4, cell.bottom);
            draw_text_fitted(dc, CString(n.name.c_str()), label, &theme::fontSmaller, DT_CENTER);
            dc.SelectObject(&theme::fontTiny);
            CRect number(cell.left + 2, cell.top + 1, cell.right, cell.top + 14);
            dc.DrawText(format(L"%d", i), &number, DT_NOPREFIX | DT_SINGLELINE);
        }
    });
}

void font_table(shots::ShotContext& c, const FontTable& table) {
    c.Paint(client_of(c.main), [&table](CDC& dc, const CRect& client) {
        dc.FillSolidRect(&client, theme::paper);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(theme::ink);
        int x = client.left + 8, y = client.top + 4, rowHeight = 0;
        for (int i = 0; i < FontTable::kSize; ++i) {
            dc.SelectObject(font_from_table(table, i));
            const CString text = format(L"%d", font_table_tenths(i) / 10);
            const CSize s = measure_text(dc, text);
            if (x + s.cx > client.right - 8) {
                x = client.left + 8;
                y += rowHeight;
                rowHeight = 0;
            }
            if (y + s.cy > client.bottom) break;  // the small desktop shows the first entries
            CRect r(x, y, x + s.cx, y + s.cy);
            dc.DrawText(text, &r, DT_NOPREFIX);
            x += s.cx + 12;
            rowHeight = std::max<int>(rowHeight, s.cy);
        }
        // Below the sizes, a line of text in each entry from the smallest, as long as there is room.
        y += rowHeight + 8;
        for (int i = 0; i < FontTable::kSize; ++i) {
            dc.SelectObject(font_from_table(table, i));
            const int points = font_table_tenths(i) / 10;
            CString text = format(L"%d pt: Overall RMS 12.34 mm/s, 1x 24.6 Hz, ABCDEFGH abcdefgh", points);
            CSize s = measure_text(dc, text);
            if (s.cx > client.Width() - 16) {
                // The large entries with a short text.
                text = format(L"%d pt: 12.34 mm/s", points);
                s = measure_text(dc, text);
            }
            if (y + s.cy > client.bottom - 4 || s.cx > client.Width() - 16) break;
            CRect r(client.left + 8, y, client.left + 8 + s.cx, y + s.cy);
            dc.DrawText(text, &r, DT_NOPREFIX);
            y += s.cy + 2;
        }
    });
}

void labels_and_texts(shots::ShotContext& c) {
    const CRect work(theme::workArea);
    CWnd& canvas = c.Paint(client_of(c.main), [work](CDC& dc, const CRect& client) {
        dc.FillSolidRect(&client, theme::screenColor);
        dc.FillRect(&work, &theme::dialogBackgroundBrush);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(theme::ink);
        const int x = work.left + 10, w = work.Width() / 2 - 20;
        int y = work.top + 10;
        // Fitted texts: one text in boxes of shrinking height.
        for (int h : {60, 40, 24, 12}) {
            const CRect box(x, y, x + w, y + h);
            dc.FrameRect(&box, &theme::inkBrush);
            draw_text_fitted(dc, L"Overall RMS 12.34 mm/s", box, font_from_table(theme::fontTable, 29),
                             DT_CENTER | DT_VCENTER);
            y += h + 6;
        }
        dc.SelectObject(&theme::fontText);
        CString path = compact_path(L"plant/line2/pump/motor/drive end/meas", w / 2, dc);
        CRect r(x, y, x + w, y + theme::textHeight);
        dc.DrawText(path, &r, DT_NOPREFIX);
        y += theme::textHeight + 6;
        CString longText = L"A long note that does not fit one line of the box is wrapped at its spaces";
        const CSize s = wrap_text(dc, longText, w, true);
        r = CRect(x, y, x + w, y + s.cy);
        dc.DrawText(longText, &r, DT_NOPREFIX);
        y += s.cy + 6;
        CString cut = L"Ellipsized caption of a narrow column";
        ellipsize(dc, cut, w / 2);
        r = CRect(x, y, x + w, y + theme::textHeight);
        dc.DrawText(cut, &r, DT_NOPREFIX);
        y += theme::textHeight + 6;
        // A word wider than its column, split hard.
        CString word = L"Measurementpointidentifier_without_spaces";
        const CSize hs = wrap_text_hard(dc, word, w / 2);
        r = CRect(x + 3, y + 1, x + 3 + w / 2, y + 1 + hs.cy);
        CRect frame(r);
        frame.InflateRect(3, 1);
        dc.FrameRect(&frame, &theme::inkBrush);
        dc.DrawText(word, &r, DT_NOPREFIX);
        // Anchored texts around a mark, right of the split word.
        const CPoint mark(x + w * 3 / 4, y + hs.cy / 2);
        dc.FillSolidRect(mark.x - 2, mark.y - 2, 5, 5, theme::statusAlarm);
        draw_text_at(dc, L"above", mark.x, mark.y - 4, 2, 1);
        draw_text_at(dc, L"below", mark.x, mark.y + 4, 0, 1);
        y += std::max<int>(hs.cy + 2, 3 * theme::textHeight) + 6;
        // The signal colours with their shades.
        const int sw = w / 6;
        for (std::size_t i = 0; i < graph_colors().signal.size(); ++i) {
            const ColourSet& set = graph_colors().signal[i];
            const int sx = x + static_cast<int>(i) * (sw + 4);
            CRect top(sx, y, sx + sw, y + theme::textHeight), bottom(sx, top.bottom, sx + sw, top.bottom + theme::textHeight);
            dc.FillRect(&top, const_cast<CBrush*>(&set.brush));
            dc.FillRect(&bottom, const_cast<CBrush*>(&set.shadeBrush));
        }
        dc.SetTextColor(theme::ink);
        r = CRect(x + 4 * (sw + 4), y, x + w, y + 2 * theme::textHeight);
        draw_text_in_rect(dc, L"and shades", r, 4);
        y += 2 * theme::textHeight + 6;
        // Texts placed in one box by the rectangle flags.
        const CRect flagsBox(x, y, x + w, std::max<int>(y + 3 * theme::textHeight, work.bottom - 10));
        dc.FrameRect(&flagsBox, &theme::inkBrush);
        CRect inner(flagsBox);
        inner.DeflateRect(4, 2);
        draw_text_in_rect(dc, L"left, top", inner, 0);
        draw_text_in_rect(dc, L"centred", inner, 1 | 4);
        inner.bottom -= theme::textHeight;
        draw_text_in_rect(dc, L"right, on the bottom edge", inner, 2 | 8);

        // The right half: stacked lines, a text run and a reduced curve.
        const int x2 = work.CenterPoint().x + 10;
        TextLines lines;
        lines.SetCount(3);
        lines.lines[0].text = L"DC input";
        lines.lines[1].text = L"4.125";
        lines.lines[2].text = L"V";
        const CRect cell(x2, work.top + 10, x2 + w, work.top + 10 + 3 * theme::textHeight + 10);
        dc.FillRect(&cell, &theme::listBrushes[3]);
        lines.Layout(cell, theme::textHeight);
        dc.SetTextColor(theme::listFocusedText[0]);
        lines.Draw(dc);
        TextRun run;
        run.Add(L"12.5", 4);
        run.Add(L" mm/s", 0);
        run.SetFonts(2);
        const CRect runRect(x2, cell.bottom + 8, x2 + w, cell.bottom + 8 + run.Measure().cy);
        dc.SetTextColor(theme::ink);
        run.Draw(dc, runRect);
        // Down to the key icons above the labels.
        const int iconsTop = work.bottom - 10 - 4 * (theme::dialogTextHeight + 8) - 80;
        const CRect plot(x2, runRect.bottom + 8, x2 + w, std::max<int>(runRect.bottom + 40, iconsTop - 8));
        dc.FillRect(&plot, &graph_colors().backgroundBrush);
        utils::SmoothPen pen;
        pen.colour = graph_colors().signal[0].colour;
        PolylineReducer reducer(dc, pen);
        const int n = plot.Width() * 50;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / n;
            const double v = std::sin(2 * 3.14159265 * 5 * t) * 0.6 + std::sin(2 * 3.14159265 * 97 * t) * 0.3;
            reducer.AddPoint(plot.left + static_cast<int>(t * plot.Width()),
                             plot.CenterPoint().y - static_cast<int>(v * plot.Height() / 2));
        }
        reducer.Flush();
        // What the switched-off label beside it keeps.
        const int offTop = work.bottom - 10 - (theme::dialogTextHeight + 8);
        CRect offCaption(x2, offTop, x2 + w / 2 - 4, offTop + theme::dialogTextHeight + 4);
        dc.SelectObject(&theme::fontText);
        dc.SetTextColor(theme::ink);
        dc.DrawText(L"switched off:", &offCaption, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    });
    // Labels: transparent, on a brush, switched off.
    const int lx = work.CenterPoint().x + 10, lw = work.Width() / 2 - 20;
    int ly = work.bottom - 3 * (theme::dialogTextHeight + 8) - 10;
    auto& a = c.Keep(std::make_unique<MyStaticDisplay>());
    a.CreateLabel(L"Transparent label", &canvas, &theme::fontDialog, theme::dialogText, nullptr, lx, ly, lw,
                  theme::dialogTextHeight + 4, 0, true);
    ly += theme::dialogTextHeight + 8;
    auto& b = c.Keep(std::make_unique<MyStaticDisplay>());
    b.CreateLabel(L"Label on the list brush", &canvas, &theme::fontDialogBold, theme::listFocusedText[0],
                  &theme::listBrushes[3], lx, ly, lw, theme::dialogTextHeight + 4, SS_CENTER, true);
    ly += theme::dialogTextHeight + 8;
    auto& off = c.Keep(std::make_unique<MyStaticDisplay>());
    off.CreateLabel(L"Hidden text", &canvas, &theme::fontDialog, theme::ink, &theme::paperBrush, lx + lw / 2, ly,
                    lw - lw / 2, theme::dialogTextHeight + 4, 0, true);
    off.Show(false);
    // A key icon as loaded and mirrored.
    auto icon = std::make_shared<IconBitmap>();
    auto mirrored = std::make_shared<IconBitmap>();
    icon->Load(screen_layout().pictures[ScreenLayout::kFirstPanelKey + 4], 64, 64, &theme::buttonFaceBrush, 0);
    mirrored->Load(screen_layout().pictures[ScreenLayout::kFirstPanelKey + 4], 64, 64, &theme::buttonFaceBrush, 1);
    auto& icons = c.Keep(std::make_unique<shots::PaintWindow>([icon, mirrored](CDC& dc, const CRect& r) {
        dc.FillRect(&r, &theme::buttonFaceBrush);
        icon->Draw(&dc, CRect(0, 0, icon->width(), icon->height()));
        mirrored->Draw(&dc, CRect(72, 0, 72 + mirrored->width(), mirrored->height()));
    }));
    icons.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(lx, ly - 3 * (theme::dialogTextHeight + 8) - 80, lx + 140, ly - 3 * (theme::dialogTextHeight + 8) - 8), &canvas, 0);
}

}  // namespace

K2_SHOT("main_window", shots::all_sizes(), main_window);
K2_SHOT("skin_slots", shots::all_sizes(), skin_slots);
K2_SHOT("font_table", shots::all_sizes(), [](shots::ShotContext& c) { font_table(c, theme::fontTable); });
K2_SHOT("font_table_bold", shots::all_sizes(), [](shots::ShotContext& c) { font_table(c, theme::fontTableBold); });
K2_SHOT("labels_and_texts", shots::all_sizes(), labels_and_texts);
