// The settings items and shortcut entries every screen inherits: which items
// a screen lists and may run, what each one runs (the settings dialogs
// through their owners' sequences, the shortcut editor, help, export, the
// remote-control script, power off and log off), and the nine shortcut keys.
// Items whose actions belong to the module screens or the analyser (profiles,
// notes, signal source, graph properties, about, stethoscope) reach
// run_module_item, which opens the panels and dialogs those pieces build; the
// calculator item opens the calculator menu, the stethoscope item the
// stethoscope screen over the current one.
#include "modules/screens/screen_settings_items.h"

#include "modules/screens/screen.h"

#include "core/files/filesystem.h"
#include "gui/dialogs/appearance_dlg.h"
#include "gui/dialogs/date_time_dialog.h"
#include "gui/dialogs/display_dlg.h"
#include "gui/dialogs/keyboard_dlg.h"
#include "gui/dialogs/language_dlg.h"
#include "gui/dialogs/meas_settings_dialog.h"
#include "gui/dialogs/my_dialog_brightness.h"
#include "gui/dialogs/runup_globals_dlg.h"
#include "gui/dialogs/settings_dialog_owner.h"
#include "gui/dialogs/speed_check_param_dlg.h"
#include "gui/framework/clock_bar.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/ui_theme.h"
#include "modules/calculator/calculator_menu_dialog.h"
#include "modules/exports/global_settings_dialog.h"
#include "modules/screens/about_dlg.h"
#include "modules/screens/params_new_dlg.h"
#include "modules/screens/screen_exit.h"
#include "modules/screens/screen_profiles.h"
#include "modules/screens/screen_signal_source.h"
#include "modules/screens/settings_items.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/logger.h"
#include "platform/format/module_text.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "services/datadisk/data_disk_exchange.h"

namespace si = settings_items;

namespace {

// The status message stays for the whole action, however it ends.
class StatusMessageScope {
public:
    explicit StatusMessageScope(const CString& text) { show_status_message(text); }
    ~StatusMessageScope() { hide_status_message(); }
    StatusMessageScope(const StatusMessageScope&) = delete;
    StatusMessageScope& operator=(const StatusMessageScope&) = delete;
};

void refresh_clock_bar() {
    CWnd* main = AfxGetMainWnd();
    if (!main) return;
    for (CWnd* child : main->children())
        if (auto* clock = dynamic_cast<ClockBar*>(child)) clock->Refresh();
}

void restart_program() {
    exit_requests().restart = true;
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
}

si::ScreenItemAnswers answers_of(Screen& screen) {
    si::ScreenItemAnswers a;
    a.signalSourceChange = screen.AllowsSignalSourceChange();
    a.triggerSettings = screen.AllowsTriggerSettings();
    a.graphProperties = screen.AllowsGraphProperties();
    a.profilesAndNotes = screen.AllowsProfilesAndNotes();
    a.update = screen.AllowsUpdate();
    a.test = screen.AllowsTest();
    a.help = HelpAvailable();
    return a;
}

SettingsDialogOwner owner_of(Screen& screen) {
    SettingsDialogOwner owner;
    owner.redrawScreen = [&screen] {
        screen.OnGlobalSettingsChanged();
        if (screen.GetSafeHwnd()) screen.RedrawWindow();
    };
    owner.reloadInterface = [&screen] { screen.ReloadInterface(); };
    owner.refreshClock = refresh_clock_bar;
    owner.restartProgram = restart_program;
    return owner;
}

// The stethoscope screen run modally over `screen` until it closes, then destroyed; the
// screen below takes its keys, status line and focus back. The screen below may have gone
// meanwhile (the program closing its screens): it is known again only by its window handle,
// which is never reused.
void run_stethoscope(Screen& screen) {
    const MenuScreenMaker& maker = stethoscope_screen_maker();
    if (!maker) return;
    std::unique_ptr<Screen> stethoscope = maker();
    if (!stethoscope) return;
    const HWND below = screen.GetSafeHwnd();
    stethoscope->RunModal();
    stethoscope.reset();
    if (below == nullptr || CWnd::FromHandle(below) != &screen) return;
    screen.RefreshKeys();
    screen.UpdateStatusLine();
    screen.SetFocus();
}

// The items whose panels and dialogs are the screen services, the parameter
// dialogs and the about box (the calculator comes with its module, the
// stethoscope's screen from the program).
void run_module_item(Screen& screen, std::int32_t type) {
    switch (type) {
    case si::kProfiles: OpenProfilesPanel(screen); break;
    case si::kUserNotes: EditUserNotes(); break;
    case si::kSignalSource: OpenSignalSourcePanel(screen); break;
    case si::kAbout: run_about_box(screen); break;
    case si::kGraphProperties: run_spec_display_settings(screen); break;
    case si::kStethoscope: run_stethoscope(screen); break;
    default: break;
    }
}

}  // namespace

MenuScreenMaker& stethoscope_screen_maker() {
    static MenuScreenMaker maker;
    return maker;
}

void Screen::ListSettingsItems(std::vector<SettingsItem>& list, bool mainMenu) {
    si::append_items(list, mainMenu, answers_of(*this));
}

bool Screen::IsSettingsItemAvailable(std::int32_t type, bool mainMenu) {
    return si::item_available(type, mainMenu, answers_of(*this));
}

CString Screen::SettingsItemCaption(std::int32_t type) { return settings_item_name_single_line(type); }

CString Screen::GetShortcutCaption(int entry) {
    if (entry < 0) return CString();
    return si::shortcut_caption(instrument_globals().shortcuts, static_cast<std::size_t>(entry));
}

bool Screen::IsShortcutAvailable(int entry) {
    if (entry < 0) return false;
    return si::shortcut_available(instrument_globals().shortcuts, static_cast<std::size_t>(entry),
                                  AllowsSignalSourceChange());
}

void Screen::RunShortcut(int entry) {
    const std::vector<std::int32_t>& list = instrument_globals().shortcuts;
    if (entry < 0 || static_cast<std::size_t>(entry) >= list.size()) return;
    const std::int32_t type = list[static_cast<std::size_t>(entry)];
    if (type == si::kNotUsed) {
        StatusMessageScope status(SettingsItemCaption(si::kShortcuts));
        EditShortcuts(entry);
        return;
    }
    const CString empty;
    RunSettingsItem(0, type, &empty);
}

void Screen::EditShortcuts(int entry) {
    std::vector<SettingsItem> items;
    ListSettingsItems(items, false);
    si::edit_shortcuts(items, entry);
}

void Screen::AddFolderRows(const std::wstring& folder, std::uint32_t rowId) {
    if (!secondListPanel) return;
    std::vector<k2210::FindData> entries;
    k2210::list_dir(entries, folder, L"*");
    k2210::sort_dir_list(entries);
    for (const k2210::FindData& entry : entries) secondListPanel->AddItem(CString(entry.cFileName.c_str()), rowId);
}

void Screen::RunSettingsItem(std::int32_t /*index*/, std::int32_t type, const CString* /*text*/) {
    if (type == si::kSignalSource && !AllowsSignalSourceChange()) return;
    if (!IsSettingsItemAvailable(type, false)) return;
    CloseSidePanel(true);
    StatusMessageScope status(SettingsItemCaption(type));
    switch (type) {
    case si::kGlobalSettings: run_global_settings(owner_of(*this)); break;
    case si::kDisplay: run_display_settings(owner_of(*this)); break;
    case si::kKeyboard: {
        // The backlight is no global setting the screen shows: only drawn again.
        SettingsDialogOwner owner = owner_of(*this);
        owner.redrawScreen = [this] {
            if (GetSafeHwnd()) RedrawWindow();
        };
        run_keyboard_settings(owner);
        break;
    }
    case si::kLanguage: run_language_settings(owner_of(*this)); break;
    case si::kBrightness: {
        MyDialogBrightness brightness;
        brightness.RunModal();
        break;
    }
    case si::kAppearance: run_appearance_settings(owner_of(*this)); break;
    case si::kDateTime: run_date_time_settings(refresh_clock_bar); break;
    case si::kShortcuts: EditShortcuts(-1); break;
    case si::kTriggerSettings: run_meas_settings_dialog(); break;
    case si::kRunup:
        if (run_runup_globals_dialog()) OnGlobalSettingsChanged();
        break;
    case si::kSpeedCheck: run_speed_check_dialog(); break;
    case si::kSensors:
        OpenSidePanel2();
        panelCaption = SettingsItemCaption(type);
        break;
    case si::kRemoteControl: si::run_remote_control(); break;
    case si::kHelp: {
        const std::wstring page = si::help_page(help_dir(theme::displayType), instrument_globals().language);
        if (!page.empty()) ShowHelpPage(CString(page.c_str()));
        break;
    }
    case si::kPowerOff:
        main_log().Log(0, L"power off item selected");
        UserExit(false);
        break;
    case si::kExportAll: k2210::export_all_projects(); break;
    case si::kLogOff:
        main_log().Log(0, L"log off item selected");
        UserExit(true);
        break;
    case si::kScreenshot:
        // The message must not show in the picture.
        hide_status_message();
        if (GetSafeHwnd()) {
            RedrawWindow();
            UpdateWindow();
        }
        Screenshot();
        break;
    case si::kTest:
        if (AllowsTest()) RunTest();
        break;
    case si::kProfiles:
    case si::kUserNotes:
    case si::kSignalSource:
    case si::kGraphProperties:
    case si::kAbout:
    case si::kStethoscope: run_module_item(*this, type); break;
    case si::kCalculator: run_calculator_menu(); break;
    default: break;  // not used, never offered, or no item
    }
}

void Screen::OnShortcut0() { RunShortcut(0); }
void Screen::OnShortcut1() { RunShortcut(1); }
void Screen::OnShortcut2() { RunShortcut(2); }
void Screen::OnShortcut3() { RunShortcut(3); }
void Screen::OnShortcut4() { RunShortcut(4); }
void Screen::OnShortcut5() { RunShortcut(5); }
void Screen::OnShortcut6() { RunShortcut(6); }
void Screen::OnShortcut7() { RunShortcut(7); }
void Screen::OnShortcut8() { RunShortcut(8); }
