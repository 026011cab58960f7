// DisplayDlg: the display settings on the parameter-list screen: the
// brightness (where the power management can read one; the row opens the
// brightness box, which applies the value itself), the touch-screen switch
// (the new style outside a desktop window) and the display turn-off time
// (only where the power scheme supports it).
#pragma once

#include <cstdint>

#include "gui/dialogs/settings_dialog_owner.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/instrument_globals.h"

class DisplayDlg : public ModalParamDlg {
public:
    enum : unsigned { kTouchscreenRow = 30, kTurnOffRow = 34, kBrightnessRow = 35 };
    static constexpr unsigned kMaxTurnOffMinutes = 600;

    DisplayDlg() = default;

    // Copies the settings; reads the brightness (100 when it cannot be read) and,
    // where supported, the display turn-off time of the power scheme.
    void SetData(const InstrumentGlobals& settings);
    // The edited settings; a changed turn-off time is written to the power scheme.
    const InstrumentGlobals& GetData();
    int Brightness() const { return brightness_; }
    bool HasBrightness() const { return hasBrightness_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    bool HasDirectEdit(unsigned rowId) override { return rowId == kTurnOffRow; }
    bool HasSubmenu(unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }

private:
    CString TurnOffCaption() const;

    InstrumentGlobals globals_;
    int brightness_ = 100;
    bool hasBrightness_ = false;
    std::int32_t displayTurnOff_ = 0;
};

// The owner's sequence of the display item: after OK the settings taken over,
// the [globals] saved, WM_SETTINGS_APPLIED posted to the main window, the screen
// redrawn. True after OK.
bool run_display_settings(const SettingsDialogOwner& owner);
