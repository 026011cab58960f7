// Lists: a long list of labelled rows scrolled to its middle (captions, notes,
// right-hand texts, a disabled and a checked row) beside a grid of cells with a
// spanning header and separators.
#include <memory>

#include "app/shots/shot_registry.h"
#include "gui/framework/cell_box.h"
#include "gui/framework/list_box.h"
#include "gui/framework/ui_theme.h"

namespace {

CString numbered(const wchar_t* text, int n) {
    CString s;
    s.Format(L"%ls %d", text, n);
    return s;
}

void scrolled_list(shots::ShotContext& c) {
    const CRect area = theme::workArea;
    // The main window draws no background of its own: a plain one under the lists.
    CWnd& back = c.Paint(area, [](CDC& dc, const CRect& r) { dc.FillRect(&r, &theme::listBrushes[0]); });
    const int split = area.left + area.Width() / 2;
    auto& list = c.Keep(std::make_unique<MyListBox>());
    list.Create(area.left, split, area.top, area.bottom, area.left, split, area.top, area.bottom, &c.main, nullptr, 1);
    for (int i = 0; i < 40; ++i) {
        if (i % 10 == 0) {
            list.AddRow(numbered(L"Group", i / 10 + 1), L"", 0, nullptr, nullptr, 0, L"", L"", 1, false, L"", L"", {});
            continue;
        }
        CString value;
        value.Format(L"%d.%d mm/s", i * 3, i % 10);
        list.AddRow(numbered(L"Channel", i), value, static_cast<unsigned>(i), nullptr, nullptr, 0,
                    i % 7 == 0 ? theme::listMarks[0] : CString(), i % 4 == 0 ? L"RMS 10-1000 Hz" : L"", 0, i != 13,
                    i % 5 == 0 ? L"ok" : L"", L"", {});
    }
    list.GetCell(16)->checked = true;
    list.FitWindow(false);
    list.Select(28, true);

    auto& grid = c.Keep(std::make_unique<MyCellBox>());
    grid.AppendCell(new MyHeaderCell(L"Measurement"), 3, 1);
    const wchar_t* names[] = {L"FFT", L"Time", L"Orbit", L"Octave", L"Cepstrum", L"Trend"};
    for (int i = 0; i < 6; ++i) {
        grid.SetNextPosition(i % 3, 1 + i / 3);
        grid.AppendCell(new MyTextCell(names[i], static_cast<unsigned>(i + 1), i != 4));
    }
    grid.AddSeparator(1, 1, 2);
    grid.AddSeparator(2, 1, 2);
    grid.defaultColumnWidth = 0;
    grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(split + 10, area.top, area.right - 10, area.top + 200), &c.main, 2);
    grid.Select(2, false);
    back.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

K2_SHOT("list_scrolled", shots::all_sizes(), scrolled_list);
