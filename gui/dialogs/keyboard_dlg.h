// KeyboardDlg: the keyboard backlight switch on the parameter-list screen.
//
// The flag is handed to the keypad link.
#pragma once

#include "gui/dialogs/settings_dialog_owner.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/instrument_globals.h"

class KeyboardDlg : public ModalParamDlg {
public:
    enum : unsigned { kBacklightRow = 31 };

    void SetData(const InstrumentGlobals& settings) { globals_ = settings; }
    const InstrumentGlobals& GetData() const { return globals_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }

private:
    InstrumentGlobals globals_;
};

// The owner's sequence of the keyboard item: after OK the settings taken over;
// a changed backlight flag saves the options and reaches the keypad link.
bool run_keyboard_settings(const SettingsDialogOwner& owner);
