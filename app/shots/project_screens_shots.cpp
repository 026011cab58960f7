// The project screens: the advanced balancer's project list and its project
// menu, the waveform animation's project list, and an opened project in
// the stand-in project window with START offered.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_record.h"
#include "host/codepage.h"
#include "modules/balancing/adv_balancer_project.h"
#include "modules/adv_balancer_screen/screen_adv_balancer.h"
#include "modules/wav_animation_screen/screen_wav_animation.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() { return shots::pc_window_size(); }

// A work folder of this process with a few projects of both modules (made once).
void prepare_projects() {
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path work = fs::temp_directory_path(ec) / ("k2_shots_projects_" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    init_paths(host::from_utf8(work.string()));
    // The shots never look for a removable disk: the work folder's own stands in.
    k2210::set_mount_table_source([] { return k2210::MountTable(); });
    const std::wstring balancers = k2210::join_path(app_paths().data_dir, ScreenModulAdvBalancer::kFolderName);
    const struct {
        const wchar_t* name;
        int planes, points;
    } rotors[] = {{L"Cooling fan 2", 1, 2}, {L"Paper machine roll", 2, 4}, {L"Pump A", 1, 1}};
    for (const auto& r : rotors) {
        balancing::AdvBalancerSettings s;
        s.planeCount = r.planes;
        s.pointCount = r.points;
        s.Normalize();
        balancing::AdvBalancerProject p(s);
        p.SaveAs(k2210::join_path(balancers, r.name));
    }
    const std::wstring animations = k2210::join_path(app_paths().data_dir, ScreenModulWavAnimation::kFolderName);
    k2210::ensure_dir(animations);
    for (const wchar_t* name : {L"01", L"02", L"Gearbox housing"}) {
        k2210::CellRecord cell;
        k2210::MakeDefaultPlaceCell(cell);
        instrument().CopyBoardConfig(cell.payload.place);
        k2210::create_analyser_project(animations, name, cell);
    }
}

template <class S>
S& start_screen(shots::ShotContext& c, const CString& argument = CString()) {
    prepare_projects();
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto made = std::make_unique<S>();
    made->openArgument = argument;
    S& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    return s;
}

void finish(ScreenModulProject2& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void adv_balancer_list(shots::ShotContext& c, bool menu) {
    auto& s = start_screen<ScreenModulAdvBalancer>(c);
    if (s.listPanel) s.listPanel->SelectByText(L"Paper machine roll");
    // On the large display the menu takes the list's place.
    if (menu) s.OpenSidePanel1();
    finish(s, c);
}

void wav_animation_list(shots::ShotContext& c) {
    auto& s = start_screen<ScreenModulWavAnimation>(c);
    finish(s, c);
}

void stand_in_window(shots::ShotContext& c) {
    auto& s = start_screen<ScreenModulAdvBalancer>(c, L"Paper machine roll");
    finish(s, c);
}

}  // namespace

K2_SHOT("project_adv_balancer_list", pc_window(), [](shots::ShotContext& c) { adv_balancer_list(c, false); });
K2_SHOT("project_adv_balancer_menu", pc_window(), [](shots::ShotContext& c) { adv_balancer_list(c, true); });
K2_SHOT("project_wav_animation_list", pc_window(), wav_animation_list);
K2_SHOT("project_stand_in_window", pc_window(), stand_in_window);
