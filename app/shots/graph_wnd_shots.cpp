// The graph host window of a module screen below its status bar: four
// stacked graphs (a 3 200-line spectrum, an 8 192-sample waveform, a live
// trend and a value), the second one alone in single view, the history of
// stored spectra with its time in the status bar, the soft keys of the key
// modes 1 to 5 and 8, and the record preview strip above the graphs.
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "app/shots/shot_registry.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/defs/value_history.h"
#include "core/records/cell_record.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_trend.h"
#include "gui/graphs/graph_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "gui/graphs/spectrum_history_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "platform/settings/board_table.h"
#include "project/recorder/record_file.h"

namespace {

constexpr std::uint64_t kOrigin = 133000000000000000ULL;
constexpr std::uint64_t kSecond = 10000000ULL;

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes = {shots::all_sizes().front()};
    return sizes;
}
// The same desktop with the soft keys, where the key modes show.
const std::vector<shots::ScreenSize>& soft_key_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 1, false}};
    return sizes;
}

// What the pictures point to, kept until the program ends, with a scratch
// folder of this process for the history and the record.
struct Kept {
    std::filesystem::path folder;
    std::vector<std::unique_ptr<k2210::CellRecord>> nodes;
    std::vector<std::unique_ptr<k2210::DataBuffer>> buffers;
    std::unique_ptr<spectrum_history::History> history;
    std::shared_ptr<RecordFile> record;
    Kept() {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec) / ("k2_shots_graph_wnd_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
    }
    ~Kept() {
        history.reset();
        if (record) record->Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::wstring Folder(const char* sub) const {
        std::error_code ec;
        std::filesystem::create_directories(folder / sub, ec);
        return host::from_utf8((folder / sub).string());
    }
};
Kept& kept() {
    static Kept k;
    return k;
}

// The picture once every window painted (the global state it shows is put back after).
void capture(shots::ShotContext& c) {
    host::ui::testing::run_until_idle();
    c.Capture();
}

// The main window with the screen's status bar over the work area.
CMyStatusBar& start_screen(shots::ShotContext& c) {
    CRect client;
    c.main.GetClientRect(&client);
    CWnd& background = c.Paint(client, [](CDC& dc, const CRect& r) {
        dc.FillSolidRect(&r, theme::screenColor);
        const CRect work(theme::workArea);
        dc.FillRect(&work, &graph_colors().backgroundBrush);
    });
    install_instrument_keys(&c.main, false);
    background.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const CRect w(theme::workArea);
    auto& bar = c.Keep(std::make_unique<CMyStatusBar>());
    bar.Create(&c.main, key_theme::status_first_row_font(), key_theme::status_row_font(), 2, w.left, w.top, w.Width());
    bar.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return bar;
}

CRect graph_area(const CMyStatusBar& bar) {
    CRect r;
    bar.GetWindowRect(&r);
    CRect w(theme::workArea);
    w.top += r.Height();
    return w;
}

k2210::DataBuffer* demo(std::int32_t type, std::int32_t count) {
    DemoBufferSpec s;
    s.type = type;
    s.count = count;
    kept().buffers.push_back(make_demo_buffer(s));
    return kept().buffers.back().get();
}

// An overall velocity: 280 live readings one second apart (the trend), or one.
k2210::DataBuffer* overall(bool trend) {
    auto node = std::make_unique<k2210::CellRecord>();
    k2210::MakeDefaultMeasCell(*node);
    node->id = trend ? 70 : 71;
    node->payload.measurement.definition = k2210::make_definition(k2210::DataTypeStat);
    std::unique_ptr<k2210::DataBuffer> b = k2210::create_cell_buffer(node.get(), nullptr);
    if (!b) return nullptr;
    if (trend) b->GetMeasRecord().graphProperties.display = 1;
    const int readings = trend ? 280 : 1;
    for (int i = 0; i < readings; ++i) {
        // A running machine read every second: a steady level with a reading's scatter.
        const double scatter = 0.15 * std::sin(i * 12.9898 + std::sin(i * 78.233) * 4.0);
        dynamic_cast<k2210::DataBufferStatic*>(b.get())->SetValue(0, 4.4 + scatter);
        k2210::RecordHeader h;
        h.SetCellId(node->id);
        h.SetTime(kOrigin + static_cast<std::uint64_t>(i) * kSecond);
        h.SetValueCount(1);
        h.SetSpeed(24.8);
        b->BeginRecord(h, true, false);
    }
    kept().nodes.push_back(std::move(node));
    kept().buffers.push_back(std::move(b));
    return kept().buffers.back().get();
}

// The four measurements of a screen: spectrum, waveform, trend and value.
std::vector<k2210::DataBuffer*> four_buffers() {
    k2210::run_start_time().Clear();
    k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
    k2210::live_trend_window().Reset(5);
    return {demo(4, 3201), demo(2, 8192), overall(true), overall(false)};
}

CGraphWnd& four_graphs(shots::ShotContext& c, CMyStatusBar& bar) {
    CGraphWnd& host = c.Keep(CGraphWnd::ForBuffers(&c.main, graph_area(bar), &bar, {}));
    host.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (k2210::DataBuffer* b : four_buffers()) {
        CGraph* g = host.AddGraph(host.OwnedGraphs().empty(), b, false, 0);
        // The trend of a run-up: the screen's kind lets the value show as a trend.
        if (auto* t = dynamic_cast<CGraphStatic*>(g); t != nullptr && b->GetMeasRecord().graphProperties.display == 1)
            t->SetTrendCapable(true);
    }
    host.RebuildShownList();
    // The trend's height class is known once it drew.
    host.ArrangeGraphs();
    host.KeyModes().UpdateKeys();
    return host;
}

void stacked(shots::ShotContext& c) {
    CMyStatusBar& bar = start_screen(c);
    four_graphs(c, bar);
    capture(c);
    k2210::run_start_time().Clear();
}

void single_view(shots::ShotContext& c) {
    CMyStatusBar& bar = start_screen(c);
    CGraphWnd& host = four_graphs(c, bar);
    host.SelectGraph(1);
    host.ToggleSingleView();
    capture(c);
    k2210::run_start_time().Clear();
}

CGraphWnd* history(shots::ShotContext& c, CMyStatusBar& bar) {
    Kept& k = kept();
    if (!k.history) k.history = spectrum_history::make_history(k.Folder("history"), 120, 400, true);
    if (!k.history) return nullptr;
    CGraphWnd& host = c.Keep(std::make_unique<CGraphWnd>(&c.main, &bar, &k.history->ws, graph_area(bar)));
    host.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    host.ShowHistory(k.history->spectrum->GetCellNumber(), false);
    // A reading in the middle of the history, as a pick in the trend puts it there.
    history_time().picked = static_cast<std::int64_t>(k.history->first + 60 * spectrum_history::kStep);
    host.SendMessage(kMsgHistoryTimePicked, 0, 0);
    return &host;
}

void history_mode(shots::ShotContext& c) {
    CMyStatusBar& bar = start_screen(c);
    if (history(c, bar) != nullptr) capture(c);
    reset_history_time();
}

// The soft keys of key mode `mode` over the four graphs (mode 4 over the
// history, mode 8 with the record preview).
void key_mode(shots::ShotContext& c, int mode) {
    CMyStatusBar& bar = start_screen(c);
    CGraphWnd* host = nullptr;
    if (mode == 4) {
        host = history(c, bar);
    } else {
        host = &four_graphs(c, bar);
        // A delta cursor on the spectrum: its band can be resized.
        if (mode == 5)
            if (auto* s = dynamic_cast<CGraphSpectrum*>(host->ShownGraphs()[0])) {
                s->GetBuffer()->GetMeasRecord().graphProperties.spectrumCursorType = CGraphSpectrum::CursorDelta;
                s->Refresh();
            }
    }
    if (host == nullptr) return;
    // Moving is offered once the view is zoomed: the spectrum zoomed in on its first half, as mode 2's
    // arrows leave it.
    if (mode == 3)
        if (CGraph* g = host->GetActiveGraph(); g != nullptr && g->CanZoomXIn()) {
            g->ZoomXIn();
            g->Refresh();
        }
    for (int i = 0; i < GraphKeyModeMachine::kModes && host->KeyMode() != mode; ++i) host->KeyModes().NextMode();
    host->KeyModes().UpdateKeys();
    capture(c);
    reset_history_time();
    k2210::run_start_time().Clear();
}

void with_preview(shots::ShotContext& c, int mode) {
    Kept& k = kept();
    if (!k.record) {
        const std::wstring dir = k.Folder("records");
        if (!write_demo_record(dir, L"Pump 3 run-up")) return;
        k.record = std::make_shared<RecordFile>();
        if (!k.record->Open(dir, L"Pump 3 run-up", true)) return;
        k.record->Reader().WaitIdle();
        k.record->SetPosition(k.record->Reader().BlockCount() * 2 / 5);
    }
    instrument().InitCnt(1, 1);
    instrument().boards[0].SetKind(BoardEntry::kRecord, L"Pump 3 run-up");
    instrument().boards[0].recordReader = k.record;
    CMyStatusBar& bar = start_screen(c);
    CGraphWnd& host = four_graphs(c, bar);
    if (mode != 0) {
        for (int i = 0; i < GraphKeyModeMachine::kModes && host.KeyMode() != mode; ++i) host.KeyModes().NextMode();
        host.KeyModes().UpdateKeys();
    }
    capture(c);
    instrument().boards[0].SetKind(BoardEntry::kHardware);
    k2210::run_start_time().Clear();
}

}  // namespace

K2_SHOT("graph_wnd_stacked", pc_size(), stacked);
K2_SHOT("graph_wnd_single_view", pc_size(), single_view);
K2_SHOT("graph_wnd_history", pc_size(), history_mode);
K2_SHOT("graph_wnd_preview", pc_size(), [](shots::ShotContext& c) { with_preview(c, 0); });
K2_SHOT("graph_wnd_keys_mode1", soft_key_size(), [](shots::ShotContext& c) { key_mode(c, 1); });
K2_SHOT("graph_wnd_keys_mode2", soft_key_size(), [](shots::ShotContext& c) { key_mode(c, 2); });
K2_SHOT("graph_wnd_keys_mode3", soft_key_size(), [](shots::ShotContext& c) { key_mode(c, 3); });
K2_SHOT("graph_wnd_keys_mode4", soft_key_size(), [](shots::ShotContext& c) { key_mode(c, 4); });
K2_SHOT("graph_wnd_keys_mode5", soft_key_size(), [](shots::ShotContext& c) { key_mode(c, 5); });
K2_SHOT("graph_wnd_keys_mode8", soft_key_size(), [](shots::ShotContext& c) { with_preview(c, 8); });
