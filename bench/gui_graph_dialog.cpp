// The measurement definition dialog against one 16 ms frame at 1 280 x 800: a
// choice applied in the definition of a 3 200-line spectrum (the type changes
// to cepstrum and back: the type change, the limits check, the instrument's
// check, the rebuild of the rows and the repaint), and a key press (Down) in a
// parameter list of 40 rows.
//
// What it measures, with its goal and the figures measured so far:
// the measurement definition dialog at 1 280 × 800: a choice applied in the definition of a 3
// 200-line spectrum (type changed to cepstrum and back: type change, limits check, the instrument's
// check, rows rebuilt and repainted) and Down in a 40-row parameter list, both against one 16 ms
// frame (first measured in a Release build, `-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF
// -DK2_BENCH=ON`, only this target, two runs at load 31–35 on 16 cores: the choice 10.2 / 9.3 ms
// wall time, 4.9 / 4.7 ms CPU, the 3 200 lines kept (`lines`); the key 2.0 / 1.2 ms wall, 1.2 / 0.9
// ms CPU)
#include <benchmark/benchmark.h>

#include "core/defs/definition_builders.h"
#include "gui/dialogs/graph_dialog.h"
#include "gui/framework/param_list_screen.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "platform/settings/board_table.h"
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
        if (instrument().boardCount == 0) instrument().InitCnt(1, 1);
    }
    ~MainWindow() { host::ui::set_main_window(nullptr); }
};

// Opens the type row's list and takes the entry with that text, as Enter in the list does.
bool choose_type(CGraphDialog& dlg, const wchar_t* text) {
    dlg.Select(dlg.IndexOfId(1), true);
    dlg.currentRow = dlg.GetSelectedIndex();
    dlg.OpenRow();
    if (dlg.submenu == nullptr) return false;
    const int i = dlg.submenu->IndexOfText(text);
    if (i < 0) return false;
    dlg.submenu->Select(i, true);
    dlg.submenu->OnKeyEnter();
    host::ui::testing::run_until_idle();
    return true;
}

void BM_DefinitionChoiceApplied(benchmark::State& state) {
    MainWindow w;
    const CRect a(theme::workArea);
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(4);
    r.definition.params.spec.lines = 3200;
    CGraphDialog dlg;
    dlg.Init(r, &k2210::meas_limits(), false, false, false, true);
    dlg.Create(a.left, a.right, a.top, a.bottom, a.left, a.left, a.top, a.top, &w.main, &w.main, 1);
    dlg.Refresh(true);
    host::ui::testing::run_until_idle();
    bool spectrum = true;
    for (auto _ : state) {
        if (!choose_type(dlg, spectrum ? L"cepstrum" : L"spectrum")) {
            state.SkipWithError("the type list has no such entry");
            break;
        }
        spectrum = !spectrum;
    }
    state.counters["lines"] = static_cast<double>(dlg.Committed().definition.GetLines() != nullptr
                                                      ? *dlg.Committed().definition.GetLines()
                                                      : 0);
}
BENCHMARK(BM_DefinitionChoiceApplied)->Unit(benchmark::kMillisecond);

class FortyRows : public ModalParamDlg {
public:
    unsigned char values[40] = {};
    void BuildRows() override {
        for (int i = 0; i < 40; ++i) {
            CString caption, value;
            caption.Format(L"Parameter %d", i);
            value.Format(L"%d", values[i]);
            AddValueRow(caption, value, static_cast<unsigned>(i + 10), &values[i]);
        }
    }
};

void BM_KeyInFortyRowDialog(benchmark::State& state) {
    MainWindow w;
    const CRect a(theme::workArea);
    FortyRows dlg;
    dlg.Create(a.left, a.right, a.top, a.bottom, a.left, a.left, a.top, a.top, &w.main, &w.main, 1);
    dlg.Refresh(true);
    host::ui::testing::run_until_idle();
    for (auto _ : state) {
        if (dlg.GetSelectedIndex() >= dlg.GetCount() - 1) dlg.Select(0, true);
        dlg.OnKeyDown();
        host::ui::testing::run_until_idle();
    }
}
BENCHMARK(BM_KeyInFortyRowDialog)->Unit(benchmark::kMillisecond);

}  // namespace
