// The QRB screen at 1 280 x 800: its project list, an amplitude-and-phase
// project on the machine fixture in display modes 0 to 3 with measured
// directions, with them hidden and with the unmeasured ones blinking, and its
// settings dialog over the open project.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <json/json.h>
#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/framework/instrument_keys.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "modules/qrb_screen/screen_modul_qrb.h"
#include "modules/shape/qrb_dialog.h"
#include "modules/shape/qrb_record.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"
#include "modules/shape/shape_model.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() { return shots::pc_window_size(); }

// Directions 1-6 (the motor's bearings), 13-16 (two frame corners) and 21, 22 measured.
const std::uint32_t kMeasured[] = {1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 21, 22};

void write_text(const std::wstring& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(host::native_path(path)).parent_path(), ec);
    std::ofstream(fs::path(host::native_path(path)), std::ios::binary) << text;
}

// An amplitude-and-phase project on the machine model with the measured directions stored.
void make_project(const std::wstring& folder, bool measured) {
    Json::StreamWriterBuilder writer;
    write_text(k2210::join_path(folder, L"mesh"), Json::writeString(writer, WriteModelJson(shape_fixture::MachineModel())));
    qrb::QrbProject p;
    p.Create(folder);
    p.Open(folder);
    k2210::MeasRecord m = k2210::MeasRecord::Default();
    m.MakeNewMeasurement();
    m.definition.ChangeType(ScreenModulQRB::kTypeAmplitudePhase, 0, true);
    QrbHeader h = p.header;
    h.currentDirection = 7;
    p.SetMeasurement(m, h);
    if (!measured) return;
    const std::size_t n = static_cast<std::size_t>(p.Measurement().definition.GetValueCount());
    int k = 0;
    for (std::uint32_t d : kMeasured) {
        qrb::RecordOrda r(1, 2, n);
        r.definition = p.Measurement().definition;
        r.header.SetCellId(static_cast<std::int32_t>(p.measCell.id));
        r.header.SetValueCount(static_cast<std::int32_t>(n));
        r.header.SetSpeed(24.8);  // Hz, the pump's running speed
        for (auto& s : r.sensors) s = k2210::Sensor();
        for (std::size_t i = 0; i < n; ++i) {
            r.arrays[0][i] = 1.0 + 0.25 * k;  // mm/s
            r.arrays[1][i] = 15.0 * k - 90.0;  // degrees
        }
        p.StoreRecord(d, r, nullptr, k2210::MeasPlaceRecord());
        ++k;
    }
}

void prepare_projects() {
    static bool done = false;
    if (done) return;
    done = true;
    init_paths(shots::process_work_folder("qrb"));
    // The shots never look for a removable disk: the work folder's own stands in.
    k2210::set_mount_table_source([] { return k2210::MountTable(); });
    const std::wstring root = k2210::join_path(app_paths().data_dir, ScreenModulQRB::kFolder);
    make_project(k2210::join_path(root, L"Pump station"), true);
    make_project(k2210::join_path(root, L"Cooling fan"), false);
    make_project(k2210::join_path(root, L"Gearbox 2"), false);
}

ScreenModulQRB& start_screen(shots::ShotContext& c, const CString& argument) {
    prepare_projects();
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    instrument().currentModuleId = 12;
    auto made = std::make_unique<ScreenModulQRB>();
    made->openArgument = argument;
    ScreenModulQRB& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    return s;
}

void finish(ScreenModulQRB& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    host::ui::testing::run_until_idle();
    c.main.UpdateWindow();
}

void project_list(shots::ShotContext& c) {
    auto& s = start_screen(c, CString());
    if (s.listPanel) s.listPanel->SelectByText(L"Pump station");
    finish(s, c);
}

enum class Directions { Measured, Hidden, Blinking };

void display_mode(shots::ShotContext& c, int mode, Directions directions) {
    auto& s = start_screen(c, L"Pump station");
    if (!s.ProjectOpen() || !s.modelWindow) return finish(s, c);
    // The graph window of the current direction (the screen's own once it makes one).
    if (!s.binder) s.binder = qrb::make_binder(s.project.measCell);
    if (!s.graphWnd && s.binder) {
        RECT work;
        s.GetWorkRect(work);
        s.graphWnd = CGraphWnd::ForBuffers(&s, work, &s.statusBar, {&s.binder->Buffer()});
    }
    // A measured direction is the current one: its stored result fills the graph and the
    // status line.
    s.SelectDirection(static_cast<std::int32_t>(kMeasured[4]));
    s.ShowDirection(-1);
    s.modelWindow->Rotate(0.5, -0.25);
    s.modelWindow->FitView();
    if (directions == Directions::Hidden) s.modelWindow->SetHideMeasured(true);
    if (directions == Directions::Blinking) {
        s.modelWindow->SetBlinkUnmeasured(true);
        s.modelWindow->Repaint();
    }
    s.SetDisplayMode(mode);
    finish(s, c);
}

// Takes the picture while the settings dialog runs, then ends it.
class CaptureTimer : public CWnd {
public:
    CaptureTimer(shots::ShotContext& c, CWnd& dialog) : context_(c), dialog_(dialog) {}

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(7);
        dialog_.UpdateWindow();
        context_.Capture();
        dialog_.EndModalLoop(2);
    }

private:
    shots::ShotContext& context_;
    CWnd& dialog_;
};

void settings(shots::ShotContext& c) {
    auto& s = start_screen(c, L"Pump station");
    finish(s, c);
    s.settingsDialogRunner = [&c](qrb::QrbDialog& dlg, k2210::MeasRecord&, QrbHeader&) {
        CaptureTimer timer(c, dlg);
        timer.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 1, 1), &c.main, 0);
        timer.SetTimer(7, 40, nullptr);
        dlg.RunModal(false);
        timer.DestroyWindow();
        return false;
    };
    s.OpenSidePanel3();
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("qrb_project_list", pc_window(), project_list);
K2_SHOT("qrb_mode_0_measured", pc_window(), [](shots::ShotContext& c) { display_mode(c, 0, Directions::Measured); });
K2_SHOT("qrb_mode_0_hidden", pc_window(), [](shots::ShotContext& c) { display_mode(c, 0, Directions::Hidden); });
K2_SHOT("qrb_mode_0_blinking", pc_window(), [](shots::ShotContext& c) { display_mode(c, 0, Directions::Blinking); });
K2_SHOT("qrb_mode_1", pc_window(), [](shots::ShotContext& c) { display_mode(c, 1, Directions::Measured); });
K2_SHOT("qrb_mode_2", pc_window(), [](shots::ShotContext& c) { display_mode(c, 2, Directions::Measured); });
K2_SHOT("qrb_mode_3", pc_window(), [](shots::ShotContext& c) { display_mode(c, 3, Directions::Measured); });
K2_SHOT("qrb_settings", pc_window(), settings);
