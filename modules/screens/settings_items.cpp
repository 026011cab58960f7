#include "modules/screens/settings_items.h"

#include <algorithm>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/ui/wnd.h"
#include "gui/dialogs/shortcuts_dlg.h"
#include "modules/screens/screen.h"
#include "platform/files/data_disk.h"
#include "platform/format/module_text.h"
#include "platform/settings/file_names.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/power/power_management.h"
#include "services/datadisk/data_disk_scripts.h"

namespace settings_items {

using k2210::FindData;
using k2210::is_file;
using k2210::join_path;

namespace {

constexpr wchar_t kFallbackLanguage[] = L"ENG";

std::wstring page_in(const std::wstring& folder, const std::wstring& subfolder) {
    if (subfolder.empty()) return {};
    const std::wstring page = join_path(join_path(folder, subfolder), names::files::kHelpPage);
    return is_file(page) ? page : std::wstring();
}

}  // namespace

std::atomic<bool>& remote_script_present() {
    static std::atomic<bool> present{false};
    return present;
}

std::atomic<bool>& log_off_permitted() {
    static std::atomic<bool> permitted{false};
    return permitted;
}

bool brightness_supported() {
    DWORD percent = 0;
    return power_backend()->ReadBrightness(percent);
}

bool item_available(std::int32_t type, bool mainMenu, const ScreenItemAnswers& screen) {
    const InstrumentGlobals& g = instrument_globals();
    switch (type) {
    case kDisplay:
    case kKeyboard: return !g.virtualUseWindow;
    case kBrightness: return !mainMenu && brightness_supported();
    case kProfiles:
    case kUserNotes: return screen.profilesAndNotes;
    case kTriggerSettings: return screen.triggerSettings;
    case kGraphProperties: return screen.graphProperties;
    case kSpeedCheck: return g.enableSpeedCheck || settings_records().speedCheck.use;
    case kCamera:
    case kIrCamera:
    case kGallery:
    case kExtUsbSetup: return false;
    case kRemoteControl: return remote_script_present().load();
    case kUpdate: return screen.update;
    case kHelp: return screen.help;
    case kCalculator: return window_geometry().layoutType >= 2 && (g.enableTouchscreen || g.virtualUseWindow);
    case kLogOff: return log_off_permitted().load() && !g.virtualUseWindow;
    case kTest: return screen.test;
    default: return true;
    }
}

void append_items(std::vector<SettingsItem>& list, bool mainMenu, const ScreenItemAnswers& screen) {
    for (std::int32_t type : ShortcutsDlg::OfferOrder())
        list.push_back({type, item_available(type, mainMenu, screen),
                        type == kSignalSource ? screen.signalSourceChange : true});
}

CString shortcut_caption(const std::vector<std::int32_t>& entries, std::size_t i) {
    if (i >= entries.size() || entries[i] < 1) return CString();  // an empty key shows no caption
    return settings_item_name(entries[i]);
}

bool shortcut_available(const std::vector<std::int32_t>& entries, std::size_t i, bool signalSourceChange) {
    if (i >= entries.size() || entries[i] < 1) return false;
    return entries[i] != kSignalSource || signalSourceChange;
}

bool edit_shortcuts(const std::vector<SettingsItem>& items, int entry) {
    std::vector<ShortcutsDlg::Offer> offered;
    offered.reserve(items.size());
    for (const SettingsItem& item : items) offered.push_back({item.type, item.available});
    return run_shortcuts_settings(offered, entry);
}

std::wstring help_page(const std::wstring& helpFolder, const std::wstring& language) {
    if (helpFolder.empty()) return {};
    std::wstring page = page_in(helpFolder, language);
    if (page.empty()) page = page_in(helpFolder, kFallbackLanguage);
    if (!page.empty()) return page;
    std::vector<FindData> entries;
    k2210::list_dir(entries, helpFolder, L"*");
    k2210::sort_dir_list(entries);
    const auto last = std::find_if(entries.rbegin(), entries.rend(), [](const FindData& e) { return k2210::find_data_is_dir(e); });
    return last == entries.rend() ? std::wstring() : page_in(helpFolder, last->cFileName);
}

void run_remote_control() {
    const std::wstring root = k2210::data_disk_path();
    if (root.empty() || !is_file(join_path(root, names::files::kRemoteBatch))) return;
    // The remote side works with the pointer: it shows once the script runs.
    if (k2210::run_data_disk_scripts(names::files::kRemoteBatch) > 0) ShowCursor(TRUE);
}

}  // namespace settings_items
