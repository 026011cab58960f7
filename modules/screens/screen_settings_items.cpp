// The settings items and shortcut entries of every screen. A first version:
// the item list, captions and availability that the settings menu needs, and
// the shortcut entries running their items; the items themselves run nothing
// yet, and the shortcut editor and the folder rows do nothing.
#include "modules/screens/screen.h"

#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr std::int32_t kItemOrder[] = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                       16, 30, 17, 18, 19, 28, 20, 21, 22, 23, 27, 24, 25, 26, 29, 31};

}  // namespace

void Screen::ListSettingsItems(std::vector<SettingsItem>& list, bool mainMenu) {
    for (std::int32_t type : kItemOrder)
        list.push_back({type, IsSettingsItemAvailable(type, mainMenu), type == 11 ? AllowsSignalSourceChange() : true});
}

bool Screen::IsSettingsItemAvailable(std::int32_t type, bool /*mainMenu*/) {
    const InstrumentGlobals& g = instrument_globals();
    switch (type) {
        case 2:
        case 3: return !g.virtualUseWindow;
        case 7:
        case 8: return AllowsProfilesAndNotes();
        case 12: return AllowsTriggerSettings();
        case 14: return AllowsGraphProperties();
        case 15: return g.enableSpeedCheck;
        case 5:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 25:
        case 28:
        case 29: return false;
        case 31: return AllowsTest();
        default: return true;
    }
}

CString Screen::SettingsItemCaption(std::int32_t type) {
    const auto& m = k2210::menu_globals_texts();
    CString caption;
    switch (type) {
        case 1: caption = m.GlobalSettings; break;
        case 2: caption = m.Display; break;
        case 6: caption = m.Appearance; break;
        case 7: caption = m.Profiles; break;
        case 9: caption = m.DateTime; break;
        case 10: caption = m.Shortcuts; break;
        case 11: caption = k2210::signal_source_texts().SignalSource; break;
        case 12: caption = m.TriggerSettings; break;
        case 13: caption = k2210::moduls_texts().Runup; break;
        case 14: caption = k2210::buttons_texts().GraphProperties; break;
        case 15: caption = L"Speed Check"; break;
        case 22: caption = m.Help; break;
        case 23: caption = m.Screenshot; break;
        case 24: caption = m.About; break;
        default: caption = L"???"; break;
    }
    caption.Replace(L"\n", L" ");
    return caption;
}

CString Screen::GetShortcutCaption(int entry) {
    const auto& list = instrument_globals().shortcuts;
    if (entry < 0 || entry >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(entry)] < 1) return L".";
    return SettingsItemCaption(list[static_cast<std::size_t>(entry)]);
}

bool Screen::IsShortcutAvailable(int entry) {
    const auto& list = instrument_globals().shortcuts;
    if (entry < 0 || entry >= static_cast<int>(list.size())) return false;
    const std::int32_t type = list[static_cast<std::size_t>(entry)];
    return type >= 1 && (type != 11 || AllowsSignalSourceChange());
}

void Screen::RunShortcut(int entry) {
    const auto& list = instrument_globals().shortcuts;
    if (entry < 0 || entry >= static_cast<int>(list.size())) return;
    const std::int32_t type = list[static_cast<std::size_t>(entry)];
    if (type == 0) {
        EditShortcuts(entry);
        return;
    }
    const CString empty;
    RunSettingsItem(0, type, &empty);
}

void Screen::EditShortcuts(int /*entry*/) {}

void Screen::AddFolderRows(const std::wstring& /*folder*/, std::uint32_t /*rowId*/) {}

void Screen::RunSettingsItem(std::int32_t /*index*/, std::int32_t /*type*/, const CString* /*text*/) {}

void Screen::OnShortcut0() { RunShortcut(0); }
void Screen::OnShortcut1() { RunShortcut(1); }
void Screen::OnShortcut2() { RunShortcut(2); }
void Screen::OnShortcut3() { RunShortcut(3); }
void Screen::OnShortcut4() { RunShortcut(4); }
void Screen::OnShortcut5() { RunShortcut(5); }
void Screen::OnShortcut6() { RunShortcut(6); }
void Screen::OnShortcut7() { RunShortcut(7); }
void Screen::OnShortcut8() { RunShortcut(8); }
