// The analyser screen: the project list of each of its four modes (the
// analyzer's level notes and a locked project, the route's status marks and
// data-disk notes, the notices mark), a route's point list with the preview
// and the gallery, the graphs of a set after a run on a recording, and the
// trend view of a route point. Each builds its projects in a work folder of
// its own, removed with the picture.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/records/cell_names.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/route_preview_wnd_test_util.h"
#include "modules/screens/screen_modul_analyser.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/analyser/project_analyser.h"
#include "project/workspace/workspace_test_util.h"

namespace {

namespace fs = std::filesystem;
namespace rt = route_preview_testing;

// The work folder of a shot and the settings it changed, back when the picture is taken.
class AnalyserShotHolder : public CWnd {
public:
    fs::path work;
    bool virtualUseWindow = true;
    int moduleId = 0;
    std::unique_ptr<ScreenModulAnalyser> screen;
    ~AnalyserShotHolder() override {
        if (screen) {
            screen->Close(true);
            if (screen->GetSafeHwnd()) screen->DestroyWindow();
            screen.reset();
        }
        instrument_globals().virtualUseWindow = virtualUseWindow;
        instrument().currentModuleId = moduleId;
        std::error_code ec;
        fs::remove_all(work, ec);
    }
};

AnalyserShotHolder& prepare(shots::ShotContext& c, const char* tag) {
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto& h = c.Keep(std::make_unique<AnalyserShotHolder>());
    h.virtualUseWindow = instrument_globals().virtualUseWindow;
    h.moduleId = instrument().currentModuleId;
    std::error_code ec;
    h.work = fs::temp_directory_path(ec) / ("k2_shots_analyser_" + std::string(tag) + "_" + std::to_string(::getpid()));
    fs::remove_all(h.work, ec);
    init_paths(host::from_utf8(h.work.string()));
    return h;
}

ScreenModulAnalyser& open_screen(shots::ShotContext& c, AnalyserShotHolder& h, int moduleId,
                                 const CString& argument = CString()) {
    instrument().currentModuleId = moduleId;
    h.screen = std::make_unique<ScreenModulAnalyser>();
    h.screen->openArgument = argument;
    h.screen->CreateWindowIn(&c.main);
    h.screen->AfterCreate();
    h.screen->RefreshKeys();
    h.screen->UpdateStatusLine();
    return *h.screen;
}

void make_project(const std::wstring& parent, const std::wstring& name, k2210::CellKind kind) {
    k2210::CellRecord root = k2210::CellRecord::Default();
    if (kind == k2210::MeasPlace) k2210::MakeDefaultPlaceCell(root);
    root.payload.kind = kind;
    root.SetName(host::to_utf8(name).c_str(), 65001);
    k2210::create_analyser_project(parent, name, root);
}

// A small tree whose measurements carry the given status flags (1 measured, 3 in alarm).
void make_marked_tree(const std::wstring& parent, const std::wstring& name, std::uint8_t first,
                      std::uint8_t second) {
    k2210::ProjectAnalyser p;
    const analyser_project_testing::SmallTree t = analyser_project_testing::build_small_tree(p, parent, name);
    analyser_project_testing::set_status(p, t.m1, first);
    analyser_project_testing::set_status(p, t.m2, second);
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, name);
}

void lock_project(const std::wstring& parent, const std::wstring& name) {
    std::ofstream(fs::path(k2210::join_path3(parent, name, L"lock"))).put('x');
}

void notices(const std::wstring& parent, const std::wstring& name) {
    const std::wstring project = k2210::join_path(parent, name);
    k2210::CellRecord root;
    if (!k2210::read_project_root(parent, name, root)) return;
    const std::wstring file = k2210::NoticesFileInNoticesDir(project, root.id);
    k2210::create_dir_tree(fs::path(file).parent_path().wstring());
    std::ofstream(fs::path(file)) << "[]";
}

void project_list(shots::ShotContext& c, int moduleId) {
    AnalyserShotHolder& h = prepare(c, "list");
    const AppPaths& p = app_paths();
    switch (moduleId) {
    case 1:
        make_project(p.analyser_projects_dir, L"Compressor hall", k2210::Root);
        make_project(p.analyser_projects_dir, L"Fan 3", k2210::Machine);
        make_project(p.analyser_projects_dir, L"Gearbox test", k2210::MeasPlace);
        make_project(p.analyser_projects_dir, L"Pump station", k2210::Root);
        lock_project(p.analyser_projects_dir, L"Pump station");
        notices(p.analyser_projects_dir, L"Fan 3");
        break;
    case 2:
        // The disk notes show while the program runs full-screen.
        instrument_globals().virtualUseWindow = false;
        make_marked_tree(p.route_projects_dir, L"Boiler house", 1, 1);
        make_marked_tree(p.route_projects_dir, L"Cooling water", 1, 0);
        make_marked_tree(p.route_projects_dir, L"Paper machine", 3, 1);
        make_marked_tree(p.route_projects_dir, L"Weekly route", 0, 0);
        notices(p.route_projects_dir, L"Boiler house");
        // One route is on the data disk unchanged: it has no note.
        k2210::create_dir_tree(k2210::join_path3(p.data_disk_fallback_dir, L"QM7route", L"Weekly route"));
        break;
    case 3:
        make_project(p.runup_projects_dir, L"Turbine start", k2210::MeasPlace);
        make_project(p.runup_projects_dir, L"Motor coast down", k2210::MeasPlace);
        break;
    default:
        make_project(p.octave_projects_dir, L"Hall noise", k2210::MeasPlace);
        make_project(p.octave_projects_dir, L"Office", k2210::MeasPlace);
        break;
    }
    open_screen(c, h, moduleId);
    c.main.UpdateWindow();
}

// The points of a route's machine with the preview of the selected point and its pictures.
void route_tree(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "tree");
    const std::wstring parent = app_paths().route_projects_dir;
    rt::Route route = rt::make_route(parent, 4);
    const std::uint32_t machine = route.machine, place = route.place;
    route.project.reset();
    const std::wstring pictures = k2210::join_path3(k2210::join_path(parent, L"Route"), L"notices", L"images");
    rt::draw_pictures(k2210::join_path(pictures, std::to_wstring(place)), 3);
    ScreenModulAnalyser& s = open_screen(c, h, 2, L"Route");
    if (s.m_workspace.EnterItem(machine) != nullptr && s.ShowTreeLevel() && s.listPanel) s.listPanel->SelectById(place);
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

// The trend of a route point: its stored readings as the history.
void trend_view(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "trend");
    const std::wstring parent = app_paths().route_projects_dir;
    rt::Route route = rt::make_route(parent, 3);
    const std::uint32_t machine = route.machine, place = route.place;
    route.project.reset();
    ScreenModulAnalyser& s = open_screen(c, h, 2, L"Route");
    if (s.m_workspace.EnterItem(machine) != nullptr && s.OpenSetById(place)) {
        s.CloseAllPanels();
        s.m_workspace.OpenPointHistory();
        s.ShowTrendGraphs();
    }
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

// The graphs of a set after a run on the demo board's sine: an overall velocity and a spectrum.
void run_graphs(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "run");
    fs::create_directories(fs::path(demo_dir()));
    std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
    BoardEntry& board = instrument().boards[0];
    const BoardEntry saved = board;
    board.SetDemo(L"demo.txt");
    {
        k2210::ProjectAnalyser p;
        k2210::CellRecord root = k2210::CellRecord::Default();
        k2210::MakeDefaultPlaceCell(root);
        root.SetName("Motor NDE", 65001);
        p.NewEmpty(root);
        p.parentFolder = app_paths().analyser_projects_dir;
        p.name = L"Motor";
        const k2210::DataCellTypeParam definitions[] = {k2210::make_overall_definition(0),
                                                        k2210::make_spectrum_definition(400, 200.0f, 0)};
        const char* names[] = {"Overall", "Spectrum"};
        for (int i = 0; i < 2; ++i) {
            k2210::CellRecord* added = nullptr;
            p.AddItem(p.Root()->id, 0, names[i], true, &added);
            if (added == nullptr) continue;
            k2210::CellRecord copy(*added);
            copy.payload.measurement.definition = definitions[i];
            p.UpdateItem(copy, true);
        }
        k2210::create_dir_tree(p.ProjectFolder());
        p.SaveTo(app_paths().analyser_projects_dir, L"Motor");
    }
    const bool askSave = instrument_globals().askSaveData;
    instrument_globals().askSaveData = false;
    ScreenModulAnalyser& s = open_screen(c, h, 1, L"Motor");
    s.StartMeasurement(false);
    k2210::AnalyzerSet::Cells* cells = s.m_workspace.GetSetCells();
    for (int i = 0; i < 400 && s.engine && cells != nullptr && !(cells->at(0)->HasValue() && cells->at(1)->HasValue());
         ++i) {
        host::ui::testing::advance(125);
        ::usleep(10000);
    }
    s.RequestStop();
    for (int i = 0; i < 400 && s.engine; ++i) {
        host::ui::testing::advance(125);
        ::usleep(5000);
    }
    instrument_globals().askSaveData = askSave;
    board = saved;
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

const std::vector<shots::ScreenSize>& large_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

const std::vector<shots::ScreenSize>& small_size() {
    static const std::vector<shots::ScreenSize> sizes = {{800, 600, 0, false}};
    return sizes;
}

}  // namespace

K2_SHOT("analyser_project_list", large_size(), [](shots::ShotContext& c) { project_list(c, 1); });
K2_SHOT("analyser_route_list", large_size(), [](shots::ShotContext& c) { project_list(c, 2); });
K2_SHOT("analyser_runup_list", large_size(), [](shots::ShotContext& c) { project_list(c, 3); });
K2_SHOT("analyser_octave_list", large_size(), [](shots::ShotContext& c) { project_list(c, 9); });
K2_SHOT("analyser_project_list_small", small_size(), [](shots::ShotContext& c) { project_list(c, 1); });
K2_SHOT("analyser_route_tree", large_size(), route_tree);
K2_SHOT("analyser_trend_view", large_size(), trend_view);
K2_SHOT("analyser_run_graphs", large_size(), run_graphs);
