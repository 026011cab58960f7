// The about box on the 1280 x 800 and 800 x 600 windows: the facts table, and the service
// view with the battery levels. The facts come from a work folder of its own
// with a calibration file, a battery at 87 percent and a named processor.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/keyboard_panel.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "modules/screens/about_dlg.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/calib_checker.h"
#include "platform/system/power/power_management.h"

namespace {

const std::vector<shots::ScreenSize>& window_size() {
    static const std::vector<shots::ScreenSize> sizes = {shots::all_sizes()[0], shots::all_sizes()[1]};
    return sizes;
}

struct ShownBattery : PowerBackend {
    int BatteryLifePercent() override { return 87; }
};

// Takes the picture shortly after the box opened (after `prepare` ran on it), then closes it.
class CaptureSoon : public CWnd {
public:
    CaptureSoon(shots::ShotContext& c, AboutDlg& box, std::function<void(AboutDlg&)> prepare)
        : context_(c), box_(box), prepare_(std::move(prepare)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR id) override {
        KillTimer(id);
        if (id == 1) {
            if (prepare_) prepare_(box_);
            SetTimer(2, 40);
            return;
        }
        box_.UpdateWindow();
        context_.Capture();
        box_.EndModal(2);
    }

private:
    shots::ShotContext& context_;
    AboutDlg& box_;
    std::function<void(AboutDlg&)> prepare_;
};

void about_box(shots::ShotContext& c, bool serviceView) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("k2_shots_about_" + std::to_string(::getpid()));
    init_paths(host::from_utf8(work.string()));
    const fs::path calib = work / "calib";
    fs::create_directories(calib);
    std::ofstream(calib / "calibration.txt") << "2026-03-12\n2027-03-12\n";
    CalibChecker::SetDataFolder(host::from_utf8(calib.string()));
    CalibChecker::ResetForTests();
    auto oldBackend = set_power_backend(std::make_shared<ShownBattery>());
    Instrument& ins = instrument();
    const CString oldProcessor = ins.processorText;
    ins.processorText = L"Intel(R) Atom(TM) x5-Z8350 CPU @ 1.44GHz";

    shots::paint_background_with_keys(c);
    {
        AboutDlg box;
        CaptureSoon capture(c, box, [serviceView](AboutDlg& b) {
            if (!serviceView) return;
            // The view key as the layout's keys send it to the box.
            const UINT vk = key_panel_shown() ? VK_F7 : VK_F10;
            b.PostMessage(WM_KEYDOWN, vk, 0);
            b.PostMessage(WM_KEYUP, vk, 0);
        });
        box.RunModal();
    }
    remove_instrument_keys();

    ins.processorText = oldProcessor;
    set_power_backend(oldBackend);
    CalibChecker::SetDataFolder(L"");
    CalibChecker::ResetForTests();
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace

K2_SHOT("about_box", window_size(), [](shots::ShotContext& c) { about_box(c, false); });
K2_SHOT("about_box_service", window_size(), [](shots::ShotContext& c) { about_box(c, true); });
