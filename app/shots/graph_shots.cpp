// The plot window base on computed buffers: a spectrum with title, progress,
// speed, read-out and crossed border curves; a time signal with its band
// cursor; the status in place of the curves; the empty graph; active and
// inactive frames of two linked graphs; a label-value-unit table.
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <chrono>
#include <thread>

#include "app/shots/shot_registry.h"
#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/meas_engine.h"
#include "platform/settings/board_table.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_plain.h"
#include "host/codepage.h"
#include "platform/settings/instrument_globals.h"

namespace {

// Buffers outlive the shots' windows.
std::vector<std::unique_ptr<k2210::DataBuffer>>& buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
    return all;
}

k2210::DataBuffer* buffer(const DemoBufferSpec& spec) {
    buffers().push_back(make_demo_buffer(spec));
    return buffers().back().get();
}

CGraphPlain& graph(shots::ShotContext& c, k2210::DataBuffer* b, int number, const CRect& rect) {
    CGraphPlain& g = c.Keep(std::make_unique<CGraphPlain>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(number, rect);
    g.Refresh();
    return g;
}

// Only the part of the main window on the desktop: a placed window may reach past its edge.
CRect full(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

// A border file above the noise floor and below the first harmonics, named as a user names the
// limits of a machine (the graph shows the name), in this run's own folder.
std::wstring border_file(double step) {
    const std::filesystem::path p = std::filesystem::path(shots::process_work_folder("borders")) / "fan_de_limits.txt";
    std::ofstream f(p);
    f << "x;lower;upper\n0;0;0.6\n" << 3199 * step << ";0;0.6\n";
    return p.wstring();
}

void spectrum(shots::ShotContext& c) {
    DemoBufferSpec s;
    s.averages = 8;
    s.readings = 3;
    s.span = 400.0;
    k2210::DataBuffer* b = buffer(s);
    b->SetBorderFiles({border_file(b->GetView().step)});
    b->GetView().cursor = 400;  // the second harmonic
    CGraphPlain& g = graph(c, b, 0, full(c));
    g.SetActiveSelected(true, true);
    g.SendMessage(WM_TIMER, CGraph::kTimedMessageTimer);  // the file name's 2 s are over
}

void border_name(shots::ShotContext& c) {
    DemoBufferSpec s;
    s.span = 400.0;
    k2210::DataBuffer* b = buffer(s);
    b->SetBorderFiles({border_file(b->GetView().step)});
    graph(c, b, 0, full(c));
}

void time_signal(shots::ShotContext& c) {
    DemoBufferSpec s;
    s.type = 2;
    s.count = 4096;
    s.span = 0.4;
    k2210::DataBuffer* b = buffer(s);
    b->GetMeasRecord().graphProperties.timeCursorType = 2;
    b->GetView().cursor = 600;
    b->GetView().spacing = 410;
    CGraphPlain& g = graph(c, b, 0, full(c));
    g.Refresh();
}

void status_and_empty(shots::ShotContext& c) {
    const CRect r = full(c);
    const int h = r.Height() / 3;
    // Failed readings: nothing counted, so the status takes the curves' place.
    DemoBufferSpec icp;
    icp.status = (1u << 2) | (1u << 4);
    icp.readings = 0;
    graph(c, buffer(icp), 0, CRect(r.left, r.top, r.right, r.top + h));
    DemoBufferSpec slow;
    slow.status = 1u << 7;
    slow.speed = 0.0;
    slow.readings = 0;
    graph(c, buffer(slow), 1, CRect(r.left, r.top + h, r.right, r.top + 2 * h));
    k2210::DataBuffer* empty = buffer({});
    empty->Clear();
    CGraphPlain& e = c.Keep(std::make_unique<CGraphPlain>());
    e.noDataDetail = L"waiting for the trigger";
    e.AttachBuffer(&c.main, empty);
    e.SetGraphNumber(2, CRect(r.left, r.top + 2 * h, r.right, r.bottom));
    e.Refresh();
}

void linked(shots::ShotContext& c) {
    instrument_globals().alignGraphs = true;
    const CRect r = full(c);
    DemoBufferSpec t;
    t.type = 2;
    t.count = 4096;
    t.span = 0.4;
    DemoBufferSpec o = t;
    o.type = 3;  // an orbit's samples: the same group, follows the time signal
    CGraphPlain& a = graph(c, buffer(t), 0, CRect(r.left, r.top, r.right, r.top + r.Height() / 2));
    CGraphPlain& b = graph(c, buffer(o), 1, CRect(r.left, r.top + r.Height() / 2, r.right, r.bottom));
    a.AddLinkedGraph(&b);
    a.SetActiveSelected(true, true);
    a.SetVisibleRangeByValue(0.05, 0.15);
    a.MoveCursorTo(a.GetBuffer()->GetView().first + 200);
    a.Refresh();
    b.Refresh();
    instrument_globals().alignGraphs = false;
}

void value_table(shots::ShotContext& c) {
    k2210::DataBuffer* empty = buffer({});
    empty->Clear();
    CGraphPlain& g = c.Keep(std::make_unique<CGraphPlain>());
    g.AttachBuffer(&c.main, empty);
    g.AddValueRow(L"Overall velocity", L"4.21", L"mm/s", 0);
    g.AddValueRow(L"Peak acceleration", L"12.7", L"m/s²", 0);
    g.AddValueRow(L"Bearing condition", L"0.38", L"g", 0x80);
    g.SetGraphNumber(0, full(c));
    g.Refresh();
}

// One board playing the built-in computed signals, measured by the engine into
// a 3 200-line spectrum and a time signal of channel 1; false when it failed.
bool measure_by_engine(k2210::DataBuffer*& spec, k2210::DataBuffer*& time) {
    static std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
    if (holders.size() == 2) {
        spec = holders[0]->Get();
        time = holders[1]->Get();
        return true;
    }
    // The table as it was, put back afterwards: the other shots use it.
    const int savedBoards = instrument().boardCount, savedGroups = instrument().groupCount;
    const std::vector<BoardEntry> savedEntries = instrument().boards;
    const std::int32_t savedSpeed = instrument_globals().recPlaySpeed;
    Instrument& table = instrument();
    table.InitCnt(1, 1);
    BoardEntry& board = table.boards[0];
    board.SetKind(BoardEntry::kMath);
    board.runMode = 0;
    for (auto& sensor : board.measPlace.sensors) {
        sensor.unit = k2210::units::MmPerS;
        sensor.sensitivity = 100.0f;
    }
    instrument_globals().recPlaySpeed = 0;
    bool ok = false;
    {
        MeasEngine engine;
        engine.SetCoefFolder(host::from_utf8(K2_DEFAULT_COEF_DIR));
        std::vector<CString> errors;
        if (engine.Open(errors, L"shots")) {
            // The definitions in the sensors' unit, as a measurement set up on the instrument has them.
            k2210::DataCellTypeParam spectrum = k2210::make_spectrum_definition(3200, 1000.0f);
            spectrum.params.spec.unit = k2210::units::MmPerS;
            k2210::DataCellTypeParam waveform = k2210::make_waveform_definition(4096, 1000.0f);
            waveform.params.time.unit = k2210::units::MmPerS;
            for (const auto& def : {spectrum, waveform}) {
                holders.push_back(std::make_unique<k2210::DataBufferHolder>());
                holders.back()->Create(def, static_cast<std::uint32_t>(holders.size()));
                std::int32_t status = -1;
                engine.AddMeas(holders.back()->Get(), &status, errors);
            }
            if (engine.EndInitialisation(errors) && engine.Start()) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (engine.IsThreadAlive() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (engine.IsThreadAlive()) engine.Stop(0, false);
                ok = holders[0]->Get()->HasValue() && holders[1]->Get()->HasValue();
            }
        }
    }
    instrument().InitCnt(savedGroups > 0 ? savedGroups : 1, savedBoards > 0 ? savedBoards : 1);
    if (savedEntries.size() == instrument().boards.size()) instrument().boards = savedEntries;
    instrument_globals().recPlaySpeed = savedSpeed;
    if (!ok || holders.size() != 2) {
        holders.clear();
        return false;
    }
    spec = holders[0]->Get();
    time = holders[1]->Get();
    return true;
}

void engine_signals(shots::ShotContext& c) {
    k2210::DataBuffer* spec = nullptr;
    k2210::DataBuffer* time = nullptr;
    const CRect r = full(c);
    const CRect top(r.left, r.top, r.right, r.top + r.Height() / 2), bottom(r.left, top.bottom, r.right, r.bottom);
    if (!measure_by_engine(spec, time)) {
        k2210::DataBuffer* none = buffer({});
        none->Clear();
        CGraphPlain& g = c.Keep(std::make_unique<CGraphPlain>());
        g.noDataDetail = L"the engine did not measure";
        g.AttachBuffer(&c.main, none);
        g.SetGraphNumber(0, r);
        g.Refresh();
        return;
    }
    CGraphPlain& s = graph(c, spec, 0, top);
    CGraphPlain& t = graph(c, time, 1, bottom);
    s.SetActiveSelected(true, true);
    // The cursor onto the strongest line.
    const double* y = spec->GetArray(0);
    int best = 1;
    for (int i = 1; i < spec->GetValueCount(); ++i)
        if (y[i] > y[best]) best = i;
    s.MoveCursorTo(best);
    t.Refresh();
}

}  // namespace

K2_SHOT("graph_engine_signals", {shots::all_sizes().front()}, engine_signals);
K2_SHOT("graph_spectrum", {shots::all_sizes().front()}, spectrum);
K2_SHOT("graph_border_file_name", {shots::all_sizes().front()}, border_name);
K2_SHOT("graph_time_band", {shots::all_sizes().front()}, time_signal);
K2_SHOT("graph_status_and_empty", {shots::all_sizes().front()}, status_and_empty);
K2_SHOT("graph_linked", {shots::all_sizes().front()}, linked);
K2_SHOT("graph_value_table", {shots::all_sizes().front()}, value_table);
