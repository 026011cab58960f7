// The analyser screen's two menus: the module menu over the project list (a
// user order, one project locked) and the measurement menu over the graphs of
// a single-set project.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"

namespace {

namespace fs = std::filesystem;

std::vector<shots::ScreenSize> pc_window() {
    for (const auto& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

// The module menu also where the list stays under it (below display type 2 a
// side panel leaves the list panels shown, disabled; from type 2 on it hides them).
std::vector<shots::ScreenSize> pc_window_and_framed() {
    std::vector<shots::ScreenSize> sizes = pc_window();
    for (const auto& s : shots::all_sizes())
        if (s.layoutType < 2 && s.width == 1140) sizes.push_back(s);
    return sizes;
}

// A work folder of this process, gone with it.
struct Work {
    fs::path folder;
    explicit Work(const char* topic) {
        std::error_code ec;
        folder = fs::temp_directory_path(ec) / (std::string("k2_shots_") + topic + "_" + std::to_string(::getpid()));
        fs::remove_all(folder, ec);
        init_paths(host::from_utf8(folder.string()));
    }
    ~Work() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// A single-set project: one measuring place with an overall value and a spectrum.
void save_set_project(const std::wstring& parent, const std::wstring& name) {
    k2210::ProjectAnalyser p;
    k2210::CellRecord root = k2210::CellRecord::Default();
    k2210::MakeDefaultPlaceCell(root);
    root.SetName("Pump 1", 65001);
    p.NewEmpty(root);
    p.parentFolder = parent;
    p.name = name;
    k2210::CellRecord* added = nullptr;
    for (const char* meas : {"RMS velocity", "Spectrum"}) {
        p.AddItem(p.Root()->id, 0, meas, true, &added);
        if (added == nullptr) continue;
        k2210::CellRecord copy(*added);
        copy.payload.measurement.definition = std::string(meas) == "Spectrum"
                                                  ? k2210::make_spectrum_definition(3200, 1000.0f)
                                                  : k2210::make_overall_definition(3);
        copy.payload.measurement.valid = 1;
        p.UpdateItem(copy, true);
    }
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, name);
}

ScreenModulAnalyser& open_screen(shots::ShotContext& c, int moduleId) {
    shots::start_main_window(c);
    instrument().currentModuleId = moduleId;
    auto& s = c.Keep(std::make_unique<ScreenModulAnalyser>());
    s.CreateWindowIn(&c.main);
    s.Activate();
    s.AfterCreate();
    return s;
}

void module_menu(shots::ShotContext& c) {
    static Work work("analyser_menu");
    const fs::path data(host::native_path(app_paths().analyser_projects_dir));
    for (const char* name : {"Compressor", "Fan 2", "Pump 1"}) fs::create_directories(data / name);
    std::ofstream(data / "Fan 2" / "lock") << "";
    const fs::path sort = fs::path(host::native_path(app_paths().data_dir)) / "Sort";
    fs::create_directories(sort);
    std::ofstream(sort / "analyzer.txt") << "Pump 1\nCompressor\nFan 2\n";
    ScreenModulAnalyser& s = open_screen(c, 1);
    s.OpenSidePanel1();
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void measurement_menu(shots::ShotContext& c) {
    static Work work("analyser_meas_menu");
    save_set_project(app_paths().analyser_projects_dir, L"Pump 1");
    ScreenModulAnalyser& s = open_screen(c, 1);
    if (s.OpenProject(L"Pump 1")) {
        s.CloseListPanel(false);
        s.ShowOpenedProject();
    }
    s.OpenSidePanel3();
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

}  // namespace

K2_SHOT("analyser_module_menu", pc_window_and_framed(), module_menu);
K2_SHOT("analyser_measurement_menu", pc_window(), measurement_menu);
