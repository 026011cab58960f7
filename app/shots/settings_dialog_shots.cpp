// The settings-menu dialogs, each taken while it runs: the global settings (on
// the PC window and the two old layouts), the appearance with its open scheme
// list, the date and time in the 12-hour form, the display with its
// brightness and touch rows, and the nine shortcut keys.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/dialogs/appearance_dlg.h"
#include "gui/dialogs/date_time_dialog.h"
#include "gui/dialogs/display_dlg.h"
#include "gui/dialogs/shortcuts_dlg.h"
#include "gui/framework/instrument_keys.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/time.h"
#include "modules/exports/global_settings_dialog.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/power/power_management.h"

namespace {

std::vector<shots::ScreenSize> sizes_of(std::initializer_list<std::pair<int, int>> wanted) {
    std::vector<shots::ScreenSize> out;
    for (const auto& [w, h] : wanted)
        for (const shots::ScreenSize& s : shots::all_sizes())
            if (s.width == w && s.height == h) out.push_back(s);
    return out;
}

// The dialog `D` taken shortly after it opened (after `prepare` ran on it), then cancelled.
template <class D>
class ShotOf : public D {
public:
    ShotOf(shots::ShotContext& c, std::function<void(D&)> prepare) : context_(c), prepare_(std::move(prepare)) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) this->SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            this->KillTimer(7);
            if (prepare_) prepare_(*this);
            this->SetTimer(8, 40);
            return 0;
        }
        if (msg == WM_TIMER && wp == 8) {
            this->KillTimer(8);
            this->UpdateWindow();
            if (this->submenu && this->submenu->GetSafeHwnd()) this->submenu->UpdateWindow();
            context_.Capture();
            this->EndModalLoop(2);
            return 0;
        }
        return D::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    std::function<void(D&)> prepare_;
};

template <class D>
void run(shots::ShotContext& c, ShotOf<D>& dialog) {
    shots::start_main_window(c);
    dialog.RunModal(false);
    remove_instrument_keys();
}

// Opens the row's list.
template <class D>
void open_row(D& d, unsigned id) {
    d.Select(d.IndexOfId(id), true);
    d.OnKeyRight();
}

void global_settings(shots::ShotContext& c) {
    InstrumentGlobals g = instrument_globals();
    g.frequencyUnit = 14;
    g.utilityFreq = 50;
    ShotOf<CGlobalSettingsDialog> dialog(c, {});
    dialog.SetData(g);
    run(c, dialog);
}

// Two user schemes in a folder of their own, gone after the shot.
void appearance(shots::ShotContext& c) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("k2_shots_appearance_" + std::to_string(::getpid()));
    init_paths(host::from_utf8(work.string()));
    const fs::path colours = host::native_path(app_paths().colors_dir);
    fs::create_directories(colours);
    for (const char* f : {"Blue.col", "Workshop.col"}) std::ofstream(colours / f) << "[Graph]\r\n";
    InstrumentGlobals g = instrument_globals();
    g.colorScheme = 2;
    g.colorSchemeName = L"Workshop";
    ShotOf<CAppearanceDlg> dialog(c, [](CAppearanceDlg& d) { open_row(d, CAppearanceDlg::kColorSchemeRow); });
    dialog.SetData(g);
    run(c, dialog);
    std::error_code ec;
    fs::remove_all(work, ec);
}

void date_time(shots::ShotContext& c) {
    SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 19;
    t.wHour = 15;
    t.wMinute = 42;
    t.wSecond = 7;
    FILETIME local{}, utc{};
    SystemTimeToFileTime(&t, &local);
    LocalFileTimeToFileTime(&local, &utc);
    host::set_wall_clock([utc] { return utc; });
    InstrumentGlobals g = instrument_globals();
    g.dateFormat = 2;
    ShotOf<CDateTimeDialog> dialog(c, {});
    dialog.SetData(g);
    run(c, dialog);
    host::set_wall_clock({});
}

// A display that reads 70 percent.
struct ShownBacklight : PowerBackend {
    bool ReadBrightness(DWORD& p) override {
        p = 70;
        return true;
    }
    bool WriteBrightness(DWORD) override { return true; }
};

void display(shots::ShotContext& c) {
    auto old = set_power_backend(std::make_shared<ShownBacklight>());
    InstrumentGlobals g = instrument_globals();
    // As on the instrument, where the touch row shows too.
    g.virtualUseWindow = false;
    ShotOf<DisplayDlg> dialog(c, {});
    dialog.SetData(g);
    run(c, dialog);
    set_power_backend(old);
}

void shortcuts(shots::ShotContext& c) {
    std::vector<ShortcutsDlg::Offer> offered;
    for (std::int32_t t : ShortcutsDlg::OfferOrder()) offered.push_back({t, t != 18 && t != 25});
    ShotOf<ShortcutsDlg> dialog(c, [](ShortcutsDlg& d) {
        d.Select(3, true);
        d.OnKeyRight();
    });
    dialog.SetData({1, 9, 6, 0, 23, 22, 13, 27, 26}, offered, -1);
    run(c, dialog);
}

}  // namespace

K2_SHOT("dialog_global_settings", sizes_of({{1280, 800}, {800, 600}, {1140, 800}}), global_settings);
K2_SHOT("dialog_appearance_schemes", sizes_of({{1280, 800}}), appearance);
K2_SHOT("dialog_date_time_12h", sizes_of({{1280, 800}}), date_time);
K2_SHOT("dialog_display", sizes_of({{1280, 800}}), display);
K2_SHOT("dialog_shortcuts", sizes_of({{1280, 800}}), shortcuts);
