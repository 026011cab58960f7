#include "gui/dialogs/keyboard_dlg.h"

#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/system/devices/usb_manager.h"

void KeyboardDlg::BuildRows() {
    const k2210::CommonTexts& c = k2210::common_texts();
    AddValueRow(k2210::global_dlg_texts().KeyboardBacklight, globals_.keyboardBacklight ? c.on : c.off,
                kBacklightRow, &globals_.keyboardBacklight);
}

void KeyboardDlg::BuildSubmenu(unsigned rowId) {
    if (rowId != kBacklightRow) return;
    const k2210::CommonTexts& c = k2210::common_texts();
    AddSubmenuValue(c.on, true);
    AddSubmenuValue(c.off, false);
}

bool run_keyboard_settings(const SettingsDialogOwner& owner) {
    KeyboardDlg dialog;
    dialog.SetData(instrument_globals());
    if (!dialog.RunModal()) return false;
    const bool before = instrument_globals().keyboardBacklight;
    instrument_globals() = dialog.GetData();
    if (instrument_globals().keyboardBacklight != before) {
        app_settings().SaveOptions();
        usb_manager().SetBacklight(instrument_globals().keyboardBacklight);
    }
    if (owner.redrawScreen) owner.redrawScreen();
    return true;
}
