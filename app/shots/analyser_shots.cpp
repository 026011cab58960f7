// The analyser screen: the project list of each of its four modes (the
// analyzer's level notes and a locked project, the route's status marks and
// data-disk notes, the notices mark), a route's point list with the preview
// and the gallery, the graphs of a set after a run on a recording, the
// trend view of a route point, the template list, a measurement's limits and
// the entry of a typed-in value. Each builds its projects in a work folder of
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
#include "gui/framework/my_dialog.h"
#include "gui/framework/param_list_screen.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/meas_engine.h"
#include "modules/analyser_screen/route_preview_wnd_test_util.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/alarm_levels.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/analyser/limits_setup.h"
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

// Takes the picture once the modal dialog an operation opened is up, then leaves it (Escape
// also closes a list a parameter dialog opened first).
class CaptureDialog : public CWnd {
public:
    explicit CaptureDialog(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 60);
    }

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* focus = CWnd::GetFocus();
        for (CWnd* w = focus; w; w = w->GetParent()) {
            if (dynamic_cast<MyDialog*>(w) || dynamic_cast<ModalParamDlg*>(w) ||
                dynamic_cast<ModalParamSubmenu*>(w)) {
                if (!taken_) {
                    c_update(w);
                    context_.Capture();
                    taken_ = true;
                }
                KillTimer(1);
                host_escape(w);
                return;
            }
        }
    }

private:
    static void c_update(CWnd* w) {
        if (CWnd* top = w->GetParent()) top->UpdateWindow();
        w->UpdateWindow();
    }
    static void host_escape(CWnd* w) {
        if (auto* d = dynamic_cast<MyDialog*>(w)) {
            d->EndModal(2);
            return;
        }
        if (auto* p = dynamic_cast<ModalParamDlg*>(w)) {
            p->EndModalLoop(2);
            return;
        }
        if (auto* sub = dynamic_cast<ModalParamSubmenu*>(w))
            if (auto* owner = dynamic_cast<ModalParamDlg*>(sub->GetOwner())) owner->EndModalLoop(2);
    }
    shots::ShotContext& context_;
    bool taken_ = false;
};

// An "L1" project with one set of an overall velocity and a typed-in value, its set level shown.
ScreenModulAnalyser& set_level(shots::ShotContext& c, AnalyserShotHolder& h) {
    const std::wstring parent = app_paths().analyser_projects_dir;
    make_project(parent, L"Pump station", k2210::Machine);
    {
        k2210::ProjectAnalyser p;
        if (p.Open(parent, L"Pump station", false) == k2210::NoError) {
            k2210::CellRecord* set = nullptr;
            p.AddItem(p.Root()->id, 0, "Motor DE", true, &set);
            if (set) {
                k2210::CellRecord* m = nullptr;
                p.AddItem(set->id, 0, "Velocity RMS", true, &m);
                if (m) {
                    k2210::CellRecord changed(*m);
                    changed.payload.measurement.definition = k2210::make_definition(1);
                    *changed.payload.measurement.definition.GetUnit() = k2210::units::MmPerS;
                    p.UpdateItem(changed, true);
                    // User limits, so the dialog shows its levels and values.
                    Json::Value limits(Json::objectValue);
                    limits["type"] = "user";
                    for (double v : {2.8, 7.1}) limits["lim_vals"].append(v);
                    for (unsigned id : {1u, 2u, 3u}) limits["alarm_ids"].append(id);
                    limits["lim_unit"] = k2210::Ex::ValueTraits<k2210::Unit>::Write(k2210::units::MmPerS);
                    p.SetLimits(m->id, limits, k2210::default_alarm_definitions());
                }
                p.AddItem(set->id, m ? m->id : 0, "Bearing temperature", true, &m);
                if (m) {
                    k2210::CellRecord changed(*m);
                    changed.payload.measurement.definition = k2210::make_definition(1);
                    changed.payload.measurement.definition.subtype = 1000;
                    *changed.payload.measurement.definition.GetUnit() = k2210::units::DegC;
                    p.UpdateItem(changed, true);
                }
            }
            p.Save();
            p.SaveExtras();
            p.Close();
        }
    }
    ScreenModulAnalyser& s = open_screen(c, h, 1, L"Pump station");
    const auto children = s.m_workspace.GetCurrentChildren();
    if (!children.empty() && s.m_workspace.EnterItem(children.front()->id) != nullptr) s.ShowTreeLevel();
    s.RefreshKeys();
    s.UpdateStatusLine();
    return s;
}

// The template list beside the set level it adds a measurement to ("New Basic").
void template_list(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "templates");
    ScreenModulAnalyser& s = set_level(c, h);
    s.ShowTemplateList(1);
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

// The limits of the set level's first measurement.
void limits(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "limits");
    ScreenModulAnalyser& s = set_level(c, h);
    // The list's notices of its selection handled first, as before any key a user presses.
    host::ui::testing::run_until_idle();
    c.main.UpdateWindow();
    CaptureDialog capture(c);
    s.EditLimits();
}

// The value of the set's typed-in measurement asked for.
void manual_entry(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "manual");
    ScreenModulAnalyser& s = set_level(c, h);
    const auto children = s.m_workspace.GetCurrentChildren();
    if (children.size() < 2 || !s.OpenSetById(children.front()->parentId)) return;
    k2210::AnalyzerSet::Cells* cells = s.m_workspace.GetSetCells();
    if (cells == nullptr || cells->size() < 2) return;
    c.main.UpdateWindow();
    CaptureDialog capture(c);
    s.EnterManualValue(L"Bearing temperature", *cells->back());
}

// The graphs of a set after a run on the demo board's sine: an overall velocity and a spectrum.
// The project "Motor": an overall value and a spectrum of the place "Motor NDE".
void save_motor_project() {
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
}

void run_graphs(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "run");
    fs::create_directories(fs::path(demo_dir()));
    // 10 mV RMS at 25 Hz: with the 100 mV/g sensor 0.1 g, about 6 mm/s as a running machine
    // gives (1 V read 623 mm/s, no machine's figure).
    std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 0.01\n";
    BoardEntry& board = instrument().boards[0];
    const BoardEntry saved = board;
    board.SetDemo(L"demo.txt");
    save_motor_project();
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

// The same measurements before they are measured, their settings panel open beside the empty
// graphs: each "No Data" stands in the part the panel leaves showing.
void settings_beside_empty_graphs(shots::ShotContext& c) {
    AnalyserShotHolder& h = prepare(c, "settings");
    save_motor_project();
    ScreenModulAnalyser& s = open_screen(c, h, 1, L"Motor");
    s.RefreshKeys();
    s.UpdateStatusLine();
    s.OpenSidePanel4();
    c.main.UpdateWindow();
}

const std::vector<shots::ScreenSize>& large_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

const std::vector<shots::ScreenSize>& large_and_small_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}, {800, 600, 0, false}};
    return sizes;
}

const std::vector<shots::ScreenSize>& small_size() {
    static const std::vector<shots::ScreenSize> sizes = {{800, 600, 0, false}};
    return sizes;
}

}  // namespace

K2_SHOT("analyser_settings_beside_empty_graphs", small_size(), settings_beside_empty_graphs);
K2_SHOT("analyser_project_list", large_size(), [](shots::ShotContext& c) { project_list(c, 1); });
K2_SHOT("analyser_route_list", large_size(), [](shots::ShotContext& c) { project_list(c, 2); });
K2_SHOT("analyser_runup_list", large_size(), [](shots::ShotContext& c) { project_list(c, 3); });
K2_SHOT("analyser_octave_list", large_size(), [](shots::ShotContext& c) { project_list(c, 9); });
K2_SHOT("analyser_project_list_small", small_size(), [](shots::ShotContext& c) { project_list(c, 1); });
K2_SHOT("analyser_route_tree", large_and_small_size(), route_tree);
K2_SHOT("analyser_trend_view", large_size(), trend_view);
K2_SHOT("analyser_template_list", large_size(), template_list);
K2_SHOT("analyser_limits", large_size(), limits);
K2_SHOT("analyser_manual_entry", large_size(), manual_entry);
K2_SHOT("analyser_run_graphs", large_size(), run_graphs);
