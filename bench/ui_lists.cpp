// The lists against one 16 ms frame at 1 280 x 800: Down in a list of 1 000 rows
// (the selection moves, the list scrolls and repaints), and a parameter list of
// 40 rows rebuilt from scratch after a choice and repainted.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800: Down in a list of 1 000 rows (selection moved, scrolled, repainted) and a 40-row
// parameter list rebuilt after a choice and repainted, both against one 16 ms frame
#include <benchmark/benchmark.h>

#include "gui/framework/list_box.h"
#include "gui/framework/param_list_screen.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

struct MainWindow {
    host::ui::testing::UiTestScope ui{1280, 800};
    CWnd main;
    MainWindow() {
        reset_settings_records();
        instrument_globals().virtualUseWindow = false;
        settings_records().screen.SetStyle(2, false);
        main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
        host::ui::set_main_window(&main);
        window_geometry().ApplyWindowPlacement();
        LoadScreenLayout(L"", L"");
        init_ui_theme();
        host::ui::set_draw_recording(false);
    }
    ~MainWindow() { host::ui::set_main_window(nullptr); }
};

CString numbered(const wchar_t* text, int n) {
    CString s;
    s.Format(L"%ls %d", text, n);
    return s;
}

void BM_DownIn1000RowList(benchmark::State& state) {
    MainWindow w;
    const CRect a(theme::workArea);
    MyListBox list;
    list.Create(a.left, a.right, a.top, a.bottom, a.left, a.right, a.top, a.bottom, &w.main, nullptr, 1);
    for (int i = 0; i < 1000; ++i)
        list.AppendCell(new MyListBoxCell(&list.Style(), numbered(L"Row", i), L"12.5 mm/s", static_cast<unsigned>(i + 1),
                                          nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {}));
    list.Relayout();
    list.FitWindow(false);
    list.Select(0, true);
    host::ui::testing::run_until_idle();
    for (auto _ : state) {
        list.OnKeyDown();
        host::ui::testing::run_until_idle();
    }
}
BENCHMARK(BM_DownIn1000RowList)->Unit(benchmark::kMillisecond);

// A settings list of 40 rows.
class FortyRows : public ModalParamDlg {
public:
    unsigned char value = 0;
    void BuildRows() override {
        for (int i = 0; i < 40; ++i)
            AddRow(numbered(L"Parameter", i), numbered(L"Value", value + i), static_cast<unsigned>(i + 10), nullptr,
                   nullptr, 0, L"", i % 5 ? L"" : L"note", 0, true, L"", L"", {});
    }
};

void BM_ParamListRebuiltAfterChoice(benchmark::State& state) {
    MainWindow w;
    const CRect a(theme::workArea);
    FortyRows dlg;
    dlg.Create(a.left, a.right, a.top, a.bottom, a.left, a.left, a.top, a.top, &w.main, &w.main, 1);
    dlg.Refresh(true);
    host::ui::testing::run_until_idle();
    for (auto _ : state) {
        ++dlg.value;
        dlg.Refresh(false);
        host::ui::testing::run_until_idle();
    }
}
BENCHMARK(BM_ParamListRebuiltAfterChoice)->Unit(benchmark::kMillisecond);

}  // namespace
