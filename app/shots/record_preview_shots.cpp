// The record previews over a small recording written for the pictures: the
// one-channel strip at the top of the work area (active, inactive, while the
// record plays, the engine build's level keys) and the overview of all channels in each of its arrow modes.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/record_overview_wnd.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "measure/sources/sound/audio_out.h"
#include "platform/base/product_identity.h"
#include "platform/settings/window_geometry.h"
#include "project/recorder/record_file.h"

namespace {

std::vector<shots::ScreenSize> pc_window() {
    for (const auto& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

// Also the instrument's own screen, where the soft keys show what the arrows do.
std::vector<shots::ScreenSize> with_soft_keys() {
    std::vector<shots::ScreenSize> sizes = pc_window();
    for (const auto& s : shots::all_sizes())
        if (s.layoutType == 0) sizes.push_back(s);
    return sizes;
}

// Only the instrument's own screen: the level keys are soft keys.
std::vector<shots::ScreenSize> soft_keys_only() {
    std::vector<shots::ScreenSize> sizes;
    for (const auto& s : shots::all_sizes())
        if (s.layoutType == 0) sizes.push_back(s);
    return sizes;
}

// The recordings stay open until the program ends (the windows of a shot point to them), in a
// folder of this process that goes with them.
struct DemoRecords {
    std::filesystem::path folder;
    std::deque<std::unique_ptr<RecordFile>> open;
    DemoRecords() {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec) / ("k2_shots_records_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
    }
    ~DemoRecords() {
        open.clear();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

RecordFile* open_demo_record() {
    static DemoRecords records;
    const std::wstring dir = host::from_utf8(records.folder.string());
    const std::wstring name = L"Pump 3 run-up";
    if (!std::filesystem::exists(records.folder / host::to_utf8(name)) && !write_demo_record(dir, name)) return nullptr;
    auto record = std::make_unique<RecordFile>();
    if (!record->Open(dir, name, true)) return nullptr;
    record->Reader().WaitIdle();
    records.open.push_back(std::move(record));
    return records.open.back().get();
}

// The strip as a graph host makes it: across the work area, a few text lines high.
LayerWndRecPreview* preview_strip(shots::ShotContext& c, bool active, bool playing) {
    shots::paint_background_with_keys(c);
    RecordFile* record = open_demo_record();
    if (record == nullptr) return nullptr;
    record->SetPosition(record->Reader().BlockCount() * 2 / 5);
    const CRect work(theme::workArea);
    const int h = theme::textHeight * window_geometry().recPreviewHeight;
    auto& strip = c.Keep(std::make_unique<LayerWndRecPreview>());
    strip.Attach(record, &c.main, CRect(work.left, work.top, work.right, work.top + h), 1);
    strip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (playing && record->StartReading(0)) {
        // Two seconds played, read frame by frame as a measurement reads them: the marker and
        // the time have moved on from where the play started.
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(record->GetBlockBytes()));
        for (std::int64_t i = 0; i < record->Reader().BlockCount() / 5; ++i)
            if (frame.empty() || !record->ReadFrame(frame.data(), static_cast<std::uint32_t>(frame.size()))) break;
            else record->AdvancePosition();
    }
    strip.SetActive(active, active);
    strip.Rebuild();
    if (playing) record->StopReading();
    return &strip;
}

// The overview over the work area in arrow mode `mode`: the whole record with its selection,
// zoomed into the selection (mode 1), or zoomed and paged on (mode 2).
void overview(shots::ShotContext& c, int mode) {
    shots::paint_background_with_keys(c);
    RecordFile* record = open_demo_record();
    if (record == nullptr) return;
    auto& w = c.Keep(std::make_unique<LayerWndRecPreviewAll>());
    w.Attach(record, &c.main, CRect(theme::workArea), 1);
    w.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    record->Reader().WaitIdle();
    w.Rebuild();
    if (mode >= 1) {
        // Zoomed into the selection: the axis spans its seconds only.
        w.ZoomIn(0);
        record->Reader().WaitIdle();
        w.Rebuild();
        w.ShrinkSelection(40);
    }
    if (mode == 2) {
        // Paged on by half the zoomed range.
        w.PageForward(0);
        record->Reader().WaitIdle();
        w.Rebuild();
    }
    for (int i = 0; i < mode; ++i) w.NextArrowMode();
    w.UpdateSoftButtons();
}

}  // namespace

K2_SHOT("record_preview_active", with_soft_keys(), [](shots::ShotContext& c) { preview_strip(c, true, false); });
K2_SHOT("record_preview_inactive", pc_window(), [](shots::ShotContext& c) { preview_strip(c, false, false); });
K2_SHOT("record_preview_playing", with_soft_keys(), [](shots::ShotContext& c) { preview_strip(c, true, true); });
// The engine build while the record plays: buttons 11 and 10 are the audio level keys, at the top
// of the range (the hint shows the level plus 50).
K2_SHOT("record_preview_engine_level", soft_keys_only(), [](shots::ShotContext& c) {
    ScopedProductProgram engine(ProductProgram::Stationcore);
    const int level = audio_volume().Level();
    audio_volume().SetLevel(100);
    preview_strip(c, true, true);
    audio_volume().SetLevel(level);
});
K2_SHOT("record_overview_selection", with_soft_keys(), [](shots::ShotContext& c) { overview(c, 0); });
K2_SHOT("record_overview_zoom", with_soft_keys(), [](shots::ShotContext& c) { overview(c, 1); });
K2_SHOT("record_overview_move", with_soft_keys(), [](shots::ShotContext& c) { overview(c, 2); });
