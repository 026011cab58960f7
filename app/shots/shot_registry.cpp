#include "app/shots/shot_registry.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/ui/image.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace shots {

namespace {

std::vector<Shot>& shots_list() {
    static std::vector<Shot> list;
    return list;
}

// The main window of a size: placed by the geometry, the skin loaded, the theme built.
void set_up(const ScreenSize& size, CWnd& main, const std::wstring& skin) {
    reset_settings_records();
    instrument_globals().virtualUseWindow = size.virtualWindow;
    settings_records().screen.SetStyle(size.layoutType, false);
    main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    host::ui::set_main_window(&main);
    window_geometry().ApplyWindowPlacement();
    LoadScreenLayout(skin.c_str(), skin.c_str());
    init_ui_theme();
}

}  // namespace

void PaintWindow::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    paint_(dc, r);
}

const std::vector<ScreenSize>& all_sizes() {
    static const std::vector<ScreenSize> sizes = {
        {1280, 800, 2, true}, {800, 600, 0, false}, {1140, 800, 1, false}, {1125, 800, 2, false}};
    return sizes;
}

const std::vector<ScreenSize>& pc_window_size() {
    static const std::vector<ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

std::wstring process_work_folder(const char* tag) {
    namespace fs = std::filesystem;
    static std::map<std::string, std::wstring> folders;
    std::wstring& folder = folders[tag];
    if (folder.empty()) {
        std::error_code ec;
        const fs::path work = fs::temp_directory_path(ec) / ("k2_shots_" + std::string(tag) + "_" + std::to_string(::getpid()));
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        folder = host::from_utf8(work.string());
    }
    return folder;
}

CWnd& ShotContext::Paint(const RECT& rect, std::function<void(CDC&, const CRect&)> paint) {
    auto w = std::make_unique<PaintWindow>(std::move(paint));
    w->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, &main, 0);
    return Keep(std::move(w));
}

void ShotContext::Capture() {
    captured_ = host::ui::testing::screenshot_desktop();
    capturedRecords_ = host::ui::testing::desktop_drawing();
    capturedCut_ = host::ui::testing::desktop_cut_texts();
}

bool register_shot(Shot shot) {
    shots_list().push_back(std::move(shot));
    return true;
}

const std::vector<Shot>& registered_shots() { return shots_list(); }

std::vector<std::string> render_all(const std::string& dir, const std::wstring& skin, std::string& error,
                                    const std::function<void(const Taken&)>& taken) {
    std::vector<std::string> written;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // K2_SHOTS_ONLY=<part of a name>: only the shots whose names hold it (a look at a few).
    const char* only = std::getenv("K2_SHOTS_ONLY");
    for (const Shot& shot : registered_shots()) {
        if (only && *only && shot.name.find(only) == std::string::npos) continue;
        for (const ScreenSize& size : shot.sizes) {
            host::ui::testing::UiTestScope ui(size.width, size.height);
            {
                CWnd main;
                set_up(size, main, skin);
                ShotContext context(main);
                shot.build(context);
                host::ui::testing::run_until_idle();
                const host::ui::Image img =
                    context.captured() ? *context.captured() : host::ui::testing::screenshot_desktop();
                const std::string picture = shot.name + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
                const std::string path = dir + "/" + picture + ".png";
                if (taken) {
                    if (context.captured()) {
                        taken({shot.name, picture, img, context.captured_records(), context.captured_cut_texts()});
                    } else {
                        const auto records = host::ui::testing::desktop_drawing();
                        const auto cut = host::ui::testing::desktop_cut_texts();
                        taken({shot.name, picture, img, records, cut});
                    }
                }
                std::string why;
                if (!host::ui::save_png(img, path, &why)) {
                    error = path + ": " + why;
                    host::ui::set_main_window(nullptr);
                    return written;
                }
                written.push_back(path);
                host::ui::set_main_window(nullptr);
            }
        }
    }
    reset_settings_records();
    return written;
}

}  // namespace shots
