// The main dialog itself on the large layout, started as the program starts it
// (in a work folder of its own, gone after the shot), with the launcher and,
// once the keypad reported the link to a PC, the PC icon left of the battery.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/qm7_dlg.h"
#include "app/shots/shot_registry.h"
#include "core/files/paths.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/backend.h"
#include "host/ui/testing.h"
#include "modules/screens/screen_launcher.h"
#include "platform/config/config.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

namespace fs = std::filesystem;

const std::vector<shots::ScreenSize>& large_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

void main_dialog_connected_to_pc(shots::ShotContext& c) {
    // What the dialog's start loads is put back afterwards: the shots after this one start
    // from what they found.
    const InstrumentGlobals globals = instrument_globals();
    auto instrumentBefore = std::make_unique<Instrument>(std::move(instrument()));
    instrument() = Instrument();

    const fs::path work = fs::temp_directory_path() / ("k2_shots_main_dialog_" + std::to_string(::getpid()));
    init_paths(host::from_utf8(work.string()));
    const fs::path data = host::native_path(app_paths().data_dir);
    std::error_code ec;
    fs::create_directories(data, ec);
    {
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(L"globals", L"facelift", L"2");
        cfg.SetValue(L"globals", L"virtual use window", L"on");
        cfg.Save();
    }
    std::ofstream(data / "first");  // no first-start box
    AppSettings& settings = app_settings();
    settings.SetPaths(app_paths().settings_file_path, app_paths().profiles_dir);
    settings.LoadAll(true);
    // No removable disk: the work folder's "QM8_DISC" is the data disk.
    k2210::set_mount_table_source([] { return k2210::MountTable(); });

    ScreenLauncher::remembered_module() = 0;  // the launcher starts on its first icon
    auto& dlg = c.Keep(std::make_unique<CQM7Dlg>());
    dlg.installUserDialogs = false;
    dlg.sleep = [](DWORD) {};
    dlg.diskSpace = [](const std::wstring&, WorkDiskSpace&) { return false; };
    if (dlg.Start()) {
        host::ui::testing::run_until_idle();
        host::ui::post_input(WM_KEYDOWN, VK_F20, 0);
        host::ui::post_input(WM_KEYUP, VK_F20, 0);
        host::ui::testing::run_until_idle();
        c.Capture();
    }

    k2210::set_mount_table_source(nullptr);
    fs::remove_all(work, ec);
    instrument() = std::move(*instrumentBefore);
    instrument_globals() = globals;
}

}  // namespace

K2_SHOT("main_dialog_pc_link", large_size(), main_dialog_connected_to_pc);
