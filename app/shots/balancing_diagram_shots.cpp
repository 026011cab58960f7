// The balancing pictures: the polar painter's four drawings (masses, two
// masses with the trial position, rotors with 12 and 60 positions and with 61
// as plain rings, the correction angle with its arc), the run plots of one
// measuring point with one trial run and of two points with two trial runs,
// and the result tables of one plane and of two planes (components and free).
#include <memory>
#include <string>
#include <vector>

#include "app/shots/shot_registry.h"
#include "gui/graphs/balance_demo_project.h"
#include "gui/graphs/balance_polar_painter.h"
#include "gui/graphs/balance_result_table.h"
#include "gui/graphs/balance_run_plot.h"
#include "host/codepage.h"

namespace {

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes{shots::all_sizes()[0]};
    return sizes;
}

std::wstring picture_folder() { return host::from_utf8(K2_SHIPPED_SKIN_DIR) + L"/balancer"; }

// The part of the main window's client area that lies on the desktop.
CRect client_of(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

RECT cell(const CRect& all, int columns, int rows, int i) {
    const int col = i % columns, row = i / columns;
    return RECT{all.left + all.Width() * col / columns, all.top + all.Height() * row / rows,
                all.left + all.Width() * (col + 1) / columns, all.top + all.Height() * (row + 1) / rows};
}

void pictures(shots::ShotContext& c) {
    c.Paint(client_of(c), [](CDC& dc, const CRect& all) {
        BalancePolarPainter painter(&dc);
        painter.SetPictureFolder(picture_folder());
        painter.DrawMasses(cell(all, 3, 2, 0), {0.0, 45.0, 200.0}, 0, false);
        painter.DrawTwoMasses(cell(all, 3, 2, 1), 30.0, -100.0, 1, false, 120.0);
        painter.DrawComponents(cell(all, 3, 2, 2), 12, 3, 4, 0, false, 0.0);
        painter.DrawComponents(cell(all, 3, 2, 3), 60, 10, 11, 1, true, 90.0);
        painter.DrawComponents(cell(all, 3, 2, 4), 61, 20, 21, 2, false, -45.0);
        painter.DrawVectorArc(cell(all, 3, 2, 5), 250.0, 0, false, 30.0, true);
    });
}

void run_plot(shots::ShotContext& c, int planes) {
    balance_demo::Options o;
    o.planes = planes;
    o.correctionRuns = planes == 1 ? 3 : 2;
    std::shared_ptr<k2210::ProjectBalancer> project = balance_demo::make_project(o);
    c.Paint(client_of(c), [project](CDC& dc, const CRect& all) {
        BalanceRunPlot plot(&dc, *project);
        plot.DrawAll(all);
    });
}

void result_table(shots::ShotContext& c, int planes) {
    balance_demo::Options o;
    o.planes = planes;
    o.components = planes == 2 ? 12 : 0;
    o.componentsPlane2 = 1;  // the second plane free
    o.rotation = 0;
    std::shared_ptr<k2210::ProjectBalancer> project = balance_demo::make_project(o);
    c.Paint(client_of(c), [project](CDC& dc, const CRect& all) {
        BalanceResultTable table(&dc);
        table.SetPictureFolder(picture_folder());
        table.Draw(all, *project);
    });
}

}  // namespace

K2_SHOT("balancing_pictures", pc_size(), pictures);
K2_SHOT("balancing_run_plot_one_trial", pc_size(), [](shots::ShotContext& c) { run_plot(c, 1); });
K2_SHOT("balancing_run_plot_two_trials", pc_size(), [](shots::ShotContext& c) { run_plot(c, 2); });
K2_SHOT("balancing_result_one_plane", pc_size(), [](shots::ShotContext& c) { result_table(c, 1); });
K2_SHOT("balancing_result_two_planes", pc_size(), [](shots::ShotContext& c) { result_table(c, 2); });
