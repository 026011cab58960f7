#include "gui/dialogs/display_dlg.h"

#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/dialogs/my_dialog_brightness.h"
#include "gui/framework/app_messages.h"
#include "platform/format/enum_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/power/power_management.h"

void DisplayDlg::SetData(const InstrumentGlobals& settings) {
    globals_ = settings;
    brightness_ = 100;
    DWORD percent = 0;
    // The row is there only where a display answers.
    hasBrightness_ = power_backend()->ReadBrightness(percent);
    if (hasBrightness_) {
        DWORD read = 100;
        system_power_management().GetBrightness(read);
        brightness_ = static_cast<int>(read);
    }
    SystemPowerManagement& power = system_power_management();
    if (power.IsSupported()) {
        DWORD minutes = 0;
        power.GetDisplayOffMinutes(minutes);
        displayTurnOff_ = static_cast<std::int32_t>(minutes);
        globals_.turnOffDisplayMinutes = displayTurnOff_;
    }
}

const InstrumentGlobals& DisplayDlg::GetData() {
    SystemPowerManagement& power = system_power_management();
    if (power.IsSupported() && globals_.turnOffDisplayMinutes != displayTurnOff_)
        power.SetValueIndex(static_cast<DWORD>(globals_.turnOffDisplayMinutes));
    return globals_;
}

CString DisplayDlg::TurnOffCaption() const {
    return k2210::global_dlg_texts().DisplayTurnoff + L" [" + k2210::runup_globals_time_units_texts().minutes + L"]";
}

void DisplayDlg::BuildRows() {
    const k2210::CommonTexts& c = k2210::common_texts();
    if (hasBrightness_) {
        CString caption, value;
        caption.Format(L"%s [%%]", k2210::menu_globals_texts().Brightness.GetString());
        value.Format(L"%d", brightness_);
        AddValueRow(caption, value, kBrightnessRow, &brightness_);
    }
    if (!globals_.virtualUseWindow && window_geometry().layoutType >= 2)
        AddValueRow(k2210::global_dlg_texts().EnableTouchscreen, globals_.enableTouchscreen ? c.yes : c.no,
                    kTouchscreenRow, &globals_.enableTouchscreen);
    if (system_power_management().IsSupported())
        AddValueRow(TurnOffCaption(), format_display_turnoff(globals_.turnOffDisplayMinutes), kTurnOffRow,
                    &globals_.turnOffDisplayMinutes);
}

bool DisplayDlg::HasSubmenu(unsigned rowId) {
    if (rowId != kBrightnessRow) return true;
    // The box applies the brightness itself; the row shows where it ended.
    MyDialogBrightness box;
    box.RunModal();
    brightness_ = box.GetBrightness();
    return false;
}

void DisplayDlg::BuildSubmenu(unsigned rowId) {
    const k2210::CommonTexts& c = k2210::common_texts();
    if (rowId == kTouchscreenRow) {
        AddSubmenuValue(c.yes, true);
        AddSubmenuValue(c.no, false);
    } else if (rowId == kTurnOffRow) {
        AddSubmenuValue(k2210::global_dlg_texts().DisplayTurnoffNever, std::int32_t{0});
        if (submenu) submenu->AddItem(k2210::meas_dlg_texts().user, kTypeEntry);
    }
}

void DisplayDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    if (rowId != kTurnOffRow) return;
    unsigned minutes = 0;
    if (dialog_numbers::parse_unsigned_in_range(minutes, TurnOffCaption(), text, 0, kMaxTurnOffMinutes))
        globals_.turnOffDisplayMinutes = static_cast<std::int32_t>(minutes);
}

bool run_display_settings(const SettingsDialogOwner& owner) {
    DisplayDlg dialog;
    dialog.SetData(instrument_globals());
    if (!dialog.RunModal()) return false;
    instrument_globals() = dialog.GetData();
    // The touch switch and the turn-off time are [globals] keys of the display group.
    app_settings().SaveGlobals();
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SETTINGS_APPLIED, 0, 0);
    if (owner.redrawScreen) owner.redrawScreen();
    return true;
}
