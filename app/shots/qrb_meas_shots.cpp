// The QRB screen at 1 280 x 800 with a new result of the current direction
// (2 mm/s RMS at +30° and 25 Hz, as a math board's run leaves it) before it is
// saved: the graph with the keys in display mode 3, its Save and 180° keys,
// and in display mode 2 with the 180° turn on ("Save\n180°", "Phase shift 180°").
#include <json/json.h>

#include <memory>
#include <mutex>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/json/json_helpers.h"
#include "gui/graphs/graph_wnd.h"
#include "host/ui/testing.h"
#include "modules/qrb_screen/screen_modul_qrb.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"
#include "modules/shape/shape_model.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

namespace {

constexpr const wchar_t* kProject = L"Pump measured";

void prepare_project() {
    static bool done = false;
    if (done) return;
    done = true;
    init_paths(shots::process_work_folder("qrbmeas"));
    k2210::set_mount_table_source([] { return k2210::MountTable(); });
    const std::wstring folder =
        k2210::join_path(k2210::join_path(app_paths().data_dir, ScreenModulQRB::kFolder), kProject);
    qrb::QrbProject p;
    p.Create(folder);
    k2210::MeasRecord m = k2210::MeasRecord::Default();
    m.MakeNewMeasurement();
    m.definition.ChangeType(ScreenModulQRB::kTypeAmplitudePhase, 0, true);
    m.definition.params.aps.unit = k2210::units::MmPerS;
    p.SetMeasurementRecord(m);
    k2210::write_json_file(p.MeshPath(), WriteModelJson(shape_fixture::MachineModel()));
}

void new_result(shots::ShotContext& c, int mode, bool turned) {
    prepare_project();
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    instrument().currentModuleId = 12;
    auto made = std::make_unique<ScreenModulQRB>();
    made->openArgument = kProject;
    ScreenModulQRB& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    if (!s.ProjectOpen() || !s.binder || !s.modelWindow) return;
    s.modelWindow->Rotate(0.5, -0.25);
    s.modelWindow->FitView();
    s.SetDisplayMode(mode);
    s.PrepareBinder();
    // What the processor leaves in the buffer at the end of the run.
    qrb::Binder& b = *s.binder;
    {
        std::lock_guard g(b.Buffer().GetLock());
        b.GetArrayForWrite(0)[0] = 2.0;
        b.GetArrayForWrite(1)[0] = 30.0;
        b.GetHeaderForWrite().SetCellId(static_cast<std::int32_t>(s.project.measCell.id));
        b.GetHeaderForWrite().SetValueCount(static_cast<std::int32_t>(b.GetValueCount()));
        b.GetHeaderForWrite().SetSpeed(25.0);
        b.GetHeaderForWrite().SetAverages(1);
        b.Buffer().MarkNewRecord();
    }
    s.phaseShift180 = turned;
    s.graphWnd->RefreshAll(false);
    s.RefreshKeys();
    s.UpdateStatusLine();
    host::ui::testing::run_until_idle();
    c.main.UpdateWindow();
}

}  // namespace

K2_SHOT("qrb_new_result_mode_3", shots::pc_window_size(), [](shots::ShotContext& c) { new_result(c, 3, false); });
K2_SHOT("qrb_new_result_mode_2_turned", shots::pc_window_size(),
        [](shots::ShotContext& c) { new_result(c, 2, true); });
