// The waveform animation's window over a project of the tripod model with its
// three measured time waveforms: the graphs with the cursors at one instant,
// the model view deflected at that instant, and the settings dialog with the
// model list and the corner preview; at 1280 x 800.
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/buffers/time_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_record.h"
#include "gui/framework/instrument_keys.h"
#include "gui/graphs/graph.h"
#include "host/codepage.h"
#include "modules/wav_animation_screen/screen_wav_animation.h"
#include "modules/wav_animation_screen/wav_animation_dialog.h"
#include "modules/wav_animation_screen/wav_animation_test_util.h"
#include "modules/wav_animation_screen/wav_animation_wnd.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"

namespace {

namespace wt = wav_animation_testing;

constexpr std::uint32_t kSamples = 1024;
constexpr int kCursor = 40;

// A work folder of this process with the models and one project (made once).
void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path work = fs::temp_directory_path(ec) / ("k2_shots_wavanim_" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    init_paths(host::from_utf8(work.string()));
    k2210::set_mount_table_source([] { return k2210::MountTable(); });
    k2210::ensure_dir(models_dir());
    wt::WriteModelFile(models_dir() + L"/Frame.model", wt::TripodModel(2));
    wt::WriteModelFile(models_dir() + L"/Tripod.model", wt::TripodModel(3));
    const std::wstring folder = k2210::join_path(app_paths().data_dir, ScreenModulWavAnimation::kFolderName);
    k2210::ensure_dir(folder);
    k2210::CellRecord cell;
    k2210::MakeDefaultPlaceCell(cell);
    instrument().CopyBoardConfig(cell.payload.place);
    k2210::create_analyser_project(folder, L"Tripod test", cell);
}

// The three directions measured: 25 Hz on each, with their own amplitudes and phases.
void measure(WavAnimationWnd& w, k2210::AnalyzerWorkspace& workspace) {
    const ShapeModel model = wt::TripodModel(3);
    w.Animation().SetContent(L"Tripod", model, AnimationParameters{});
    w.Animation().Clear();
    workspace.RemoveAllCells();
    std::uint32_t after = 0;
    const double amplitude[3] = {2.0, 1.2, 0.6}, phase[3] = {0.0, 1.2, 2.5};
    for (std::size_t i = 0; i < model.dirs.size(); ++i) {
        k2210::MeasRecord r;
        r.definition = k2210::make_waveform_definition(kSamples, 1000.0f, static_cast<std::uint8_t>(i));
        k2210::DataBuffer* b = workspace.AddCell(r, after, std::wstring(), nullptr);
        auto* t = dynamic_cast<k2210::DataBufferTime*>(b);
        if (t == nullptr) continue;
        after = b->GetCellNumber();
        const double dt = b->GetDefinition().GetAbscissaStep();
        {
            std::lock_guard lock(t->GetLock());
            t->Resize(kSamples);
            for (std::uint32_t k = 0; k < kSamples; ++k)
                t->GetData()[k] = amplitude[i] * std::sin(2.0 * std::numbers::pi * 25.0 * k * dt + phase[i]);
            k2210::RecordHeader h;
            h.SetValueCount(static_cast<std::int32_t>(kSamples));
            t->BeginRecord(h, false, false);
            t->Refresh();
        }
        w.Animation().Bind(model.dirs[i].id, b);
    }
    w.Graphs()->ShowActual(0, false);
    w.OnMeasurementStopped();
}

// Every board on its hardware input: a recording that an earlier picture left as the
// signal source would put its preview strip above these windows.
void hardware_boards() {
    Instrument& table = instrument();
    if (table.boards.empty()) table.InitCnt(1, 1);
    for (BoardEntry& b : table.boards) b.SetKind(BoardEntry::kHardware);
}

ScreenModulWavAnimation* g_screen = nullptr;

WavAnimationWnd* open_window(shots::ShotContext& c) {
    prepare();
    shots::start_main_window(c);
    hardware_boards();
    auto made = std::make_unique<ScreenModulWavAnimation>();
    made->openArgument = L"Tripod test";
    // The opening's settings are left: the picture's measurements are made below.
    made->windowMaker = [](ScreenModulWavAnimation& s, const CString& n, k2210::AnalyzerWorkspace& ws) {
        auto window = make_wav_animation_window(s, n, ws);
        if (auto* w = dynamic_cast<WavAnimationWnd*>(window.get())) w->dialogRunner = [](WavAnimationDialog&) {
            return false;
        };
        return window;
    };
    ScreenModulWavAnimation& s = c.Keep(std::move(made));
    g_screen = &s;
    s.CreateWindowIn(&c.main);
    auto* w = dynamic_cast<WavAnimationWnd*>(s.projectWnd.get());
    if (w != nullptr) measure(*w, s.workspace);
    return w;
}

void finish(shots::ShotContext& c) {
    if (g_screen != nullptr) {
        g_screen->RefreshKeys();
        g_screen->UpdateStatusLine();
    }
    c.main.UpdateWindow();
}

void graphs_view(shots::ShotContext& c) {
    if (WavAnimationWnd* w = open_window(c)) {
        w->SetView(1);
        if (!w->Graphs()->ShownGraphs().empty()) w->Graphs()->ShownGraphs()[0]->MoveCursorTo(kCursor);
    }
    finish(c);
}

void model_view(shots::ShotContext& c) {
    if (WavAnimationWnd* w = open_window(c)) {
        w->SetView(0);
        if (!w->Graphs()->ShownGraphs().empty()) w->Graphs()->ShownGraphs()[0]->MoveCursorTo(kCursor);
    }
    finish(c);
}

// The dialog with its model list open, taken while it runs.
class ShotDlg : public WavAnimationDialog {
public:
    explicit ShotDlg(shots::ShotContext& c) : context_(c) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            if (step_++ == 0) {
                Select(IndexOfId(kModelRow), true);
                OnKeyRight();
                return 0;
            }
            KillTimer(7);
            UpdateWindow();
            if (Preview() != nullptr) Preview()->UpdateWindow();
            context_.Capture();
            EndModalLoop(2);
            return 0;
        }
        return WavAnimationDialog::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    int step_ = 0;
};

void settings_dialog(shots::ShotContext& c) {
    prepare();
    shots::start_main_window(c);
    hardware_boards();
    k2210::MeasRecord r;
    r.definition = k2210::make_waveform_definition(kSamples, 1000.0f);
    ShotDlg dlg(c);
    dlg.Init(r, L"Tripod", wt::TripodModel(3), AnimationParameters{}, false);
    dlg.RunModal(false);
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("wav_animation_graphs", shots::pc_window_size(), graphs_view);
K2_SHOT("wav_animation_model_view", shots::pc_window_size(), model_view);
K2_SHOT("wav_animation_settings_dialog", shots::pc_window_size(), settings_dialog);
