// Lists: a long list of labelled rows scrolled to its middle (captions, notes,
// right-hand texts, a disabled and a checked row) beside a grid of cells with a
// spanning header and separators.
#include <memory>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/cell_box.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/list_box.h"
#include "gui/framework/menu_dialog.h"
#include "gui/framework/param_list_screen.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

CString numbered(const wchar_t* text, int n) {
    CString s;
    s.Format(L"%ls %d", text, n);
    return s;
}

void scrolled_list(shots::ShotContext& c) {
    const CRect area = theme::workArea;
    // The main window draws no background of its own: the screen's colour round the work area
    // (where the keys stand) and a plain ground under the lists.
    CRect client;
    c.main.GetClientRect(&client);
    CWnd& back = c.Paint(client, [area](CDC& dc, const CRect& r) {
        dc.FillSolidRect(&r, theme::screenColor);
        dc.FillRect(&area, &theme::listBrushes[0]);
    });
    const int split = area.left + area.Width() / 2;
    auto& list = c.Keep(std::make_unique<MyListBox>());
    list.Create(area.left, split, area.top, area.bottom, area.left, split, area.top, area.bottom, &c.main, nullptr, 1);
    for (int i = 0; i < 40; ++i) {
        if (i % 10 == 0) {
            list.AddRow(numbered(L"Group", i / 10 + 1), L"", 0, nullptr, nullptr, 0, L"", L"", 1, false, L"", L"", {});
            continue;
        }
        CString value;
        // Overall velocities a healthy plant gives (0.5 to 3.5 mm/s), so "ok" beside them is true.
        value.Format(L"%.2f mm/s", 0.42 + 0.08 * i);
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

// A grid menu of measurements under a header, taken while it runs.
class GridMenu : public MenuDialog {
public:
    explicit GridMenu(shots::ShotContext& c) : context_(c) {}
    void BuildMenu() override {
        menuBox.AppendCell(new MyHeaderCell(L"Measurements"), 4, 1);
        const wchar_t* names[] = {L"Spectrum", L"Time signal", L"Orbit", L"Octaves", L"Cepstrum",
                                  L"Trend",    L"Recorder",    L"Run-up", L"Balancing", L"Bearing"};
        for (int i = 0; i < 10; ++i) {
            menuBox.SetNextPosition(i % 4, 1 + i / 4);
            menuBox.AppendCell(new MyTextCell(names[i], static_cast<unsigned>(i + 1), i != 6));
        }
        menuBox.AddSeparator(2, 1, 3);
    }

protected:
    bool OnInitDialog() override {
        SetTimer(7, 40);
        return MenuDialog::OnInitDialog();
    }
    void OnTimer(UINT_PTR id) override {
        if (id != 7) return MenuDialog::OnTimer(id);
        KillTimer(7);
        menuBox.OnKeyRight();
        menuBox.OnKeyDown();
        UpdateWindow();
        menuBox.UpdateWindow();
        context_.Capture();
        EndModal(2);
    }

private:
    shots::ShotContext& context_;
};

void grid_menu(shots::ShotContext& c) {
    shots::start_main_window(c);
    GridMenu(c).RunModal();
    remove_instrument_keys();
}

// A selection panel of records over the screen with a second panel following its right edge.
void selection_panel(shots::ShotContext& c) {
    shots::start_main_window(c);
    const CRect area = theme::workArea;
    auto& panel = c.Keep(std::make_unique<MySelectDlg>());
    panel.Create(area.left, area.right, area.top, area.bottom, area.left, area.right, area.top, area.bottom, &c.main,
                 &c.main, 1);
    std::vector<CString> names = {L"Pump 3 bearing", L"fan motor", L"Compressor", L"Gearbox input", L"belt drive",
                                  L"Pump 1 bearing", L"Cooling tower fan"};
    AddTextRows(panel, names, true);
    panel.AddActionRow(L"New measuring point", {1, 0}, 100, theme::listMarks[2], L"", L"", L"");
    panel.AddActionRow(L"Delete", {2, 0}, 101, theme::listMarks[1], L"", L"", L"");
    panel.FitWindow(false);
    panel.Select(3, true);
    auto& detail = c.Keep(std::make_unique<MyListBox>());
    detail.SetColourScheme(2);
    detail.Create(area.left, area.right, area.top, area.bottom, area.left, area.right, area.top, area.bottom, &c.main,
                  &c.main, 2);
    detail.AddRow(L"Records", L"12", 1, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    detail.AddRow(L"Last", L"2026-12-01 10:42", 2, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    detail.AddRow(L"Alarm", L"none", 3, nullptr, nullptr, 0, L"", L"", 0, false, L"", L"", {});
    detail.FollowRightEdge(panel);
    detail.leftBound = detail.xAnchor = panel.PlacementRight();
    detail.FitWindow(true);
    panel.SetFocus();
    c.main.UpdateWindow();
    remove_instrument_keys();
}

// A settings dialog of a few rows; with `open` the row "Window" shows its submenu, taken while
// the dialog runs.
class SettingsDialog : public ModalParamDlg {
public:
    SettingsDialog(shots::ShotContext& c, bool open) : context_(c), open_(open) {}
    unsigned char window = 1;
    void BuildRows() override {
        const wchar_t* windows[] = {L"Rectangle", L"Hanning", L"Flat top"};
        AddRow(L"Analysis", L"", 100, nullptr, nullptr, 0, L"", L"", 1, false, L"", L"", {});
        AddValueRow(L"Window", windows[window], 1 + 10, &window);
        AddRow(L"Lines", L"3200", 12, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
        AddRow(L"Averages", L"4", 13, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
        AddRow(L"Overlap", L"50 %", 14, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
        AddRow(L"Maximum frequency", L"1000 Hz", 15, nullptr, nullptr, 0, L"", L"RMS band", 0, true, L"", L"", {});
        AddRow(L"Trigger", L"Free run", 16, nullptr, nullptr, 0, L"", L"", 0, false, L"", L"", {});
    }
    void BuildSubmenu(unsigned rowId) override {
        if (rowId != 11) return;
        const wchar_t* windows[] = {L"Rectangle", L"Hanning", L"Flat top"};
        for (unsigned char v = 0; v < 3; ++v) AddSubmenuValue(windows[v], v);
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            KillTimer(7);
            if (open_) OnKeyEnter();
            UpdateWindow();
            if (submenu) submenu->UpdateWindow();
            context_.Capture();
            EndModalLoop(2);
            return 0;
        }
        return ModalParamDlg::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    bool open_;
};

void param_list(shots::ShotContext& c, bool open, bool readOnly) {
    shots::start_main_window(c);
    SettingsDialog dlg(c, open);
    dlg.readOnly = readOnly;
    dlg.RunModal(false);
    remove_instrument_keys();
}

std::vector<shots::ScreenSize> layouts_0_and_2() {
    std::vector<shots::ScreenSize> out;
    for (const auto& s : shots::all_sizes())
        if (s.layoutType == 0 || (s.layoutType == 2 && !s.virtualWindow)) out.push_back(s);
    return out;
}

}  // namespace

K2_SHOT("param_list_submenu", layouts_0_and_2(), [](shots::ShotContext& c) { param_list(c, true, false); });
K2_SHOT("param_list_read_only", shots::all_sizes(), [](shots::ShotContext& c) { param_list(c, false, true); });
K2_SHOT("list_scrolled", shots::all_sizes(), scrolled_list);
K2_SHOT("menu_grid", shots::all_sizes(), grid_menu);
K2_SHOT("selection_panel", shots::all_sizes(), selection_panel);
