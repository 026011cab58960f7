// A route tree in the list panel of a small screen with the route preview
// beside it (the place's four measurements: newest values, deviations and a
// high-speed reading) and the gallery's first picture of the place (drawn
// by the fixture) in the lower right corner; a second picture selects the
// place whose one measurement was never measured ("L: " and the reference),
// the gallery showing the first place's pictures as its default.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "host/codepage.h"
#include "modules/analyser_screen/route_galery.h"
#include "modules/analyser_screen/route_preview_wnd.h"
#include "modules/analyser_screen/route_preview_wnd_test_util.h"
#include "modules/screens/screen.h"
#include "platform/base/path_text.h"
#include "platform/settings/board_table.h"

namespace {

namespace rt = route_preview_testing;

class RouteScreen : public Screen {
public:
    void Activate() override {}
    void Close(bool) override {}
    CString GetCaption() override { return L"Route"; }
    void FillKeyPanel() override {}
    void FillSoftButtons() override {}
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override {
        UpdateStatusText();
        statusBar.SetItemText(GetCaption(), 0, CMyStatusBar::kLeft);
        statusBar.SetItemText(L"12:00", 0, CMyStatusBar::kRight);
    }
};

// The route's folder, the route and the gallery, gone with the picture.
class RouteHolder : public CWnd {
public:
    std::filesystem::path folder;
    rt::Route route;
    std::unique_ptr<RouteGalery> galery;
    ~RouteHolder() override {
        galery.reset();
        route.project.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const std::vector<shots::ScreenSize>& large_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// The route in the list panel with the preview and the gallery beside it, `selected` chosen.
void route_preview_of(shots::ShotContext& c, bool quietPlace) {
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto& s = c.Keep(std::make_unique<RouteScreen>());
    s.CreateWindowIn(&c.main);
    auto& holder = c.Keep(std::make_unique<RouteHolder>());
    std::error_code ec;
    holder.folder = std::filesystem::temp_directory_path(ec) / ("k2_shots_route_" + std::to_string(::getpid()));
    std::filesystem::remove_all(holder.folder, ec);
    std::filesystem::create_directories(holder.folder, ec);
    const std::wstring parent = host::from_utf8(holder.folder.string());
    holder.route = rt::make_route(parent, 4);
    const CString pictures = join_cpath3(CString((parent + L"/Route").c_str()), L"notices", L"images");
    rt::draw_pictures(join_cpath(pictures, CString(std::to_wstring(holder.route.place).c_str())).GetString(), 3);

    s.OpenSelectPanel(5);
    MySelectDlg& list = *s.listPanel;
    list.options.title = L"Route";
    rt::fill_route_list(list, holder.route);
    list.SelectById(quietPlace ? holder.route.quietPlace : holder.route.place);
    s.RelayoutPanels();
    list.FitWindow(false);
    c.Keep(std::make_unique<RoutePreviewWnd>(list, *holder.route.project));
    // The place's pictures stand in for a node that has none.
    holder.galery = std::make_unique<RouteGalery>(pictures, list, true, static_cast<int>(holder.route.place));
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void route_preview(shots::ShotContext& c) { route_preview_of(c, false); }
void route_preview_last_values(shots::ShotContext& c) { route_preview_of(c, true); }

}  // namespace

K2_SHOT("route_preview_gallery", large_size(), route_preview);
K2_SHOT("route_preview_last_values", large_size(), route_preview_last_values);
