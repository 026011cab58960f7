// CGlobalSettingsDialog: the instrument-wide options of the [globals] settings
// on the parameter-list screen: route behaviour, values shown, units, the
// power/line frequency (the one typed value, shown and typed in the frequency
// unit, kept in hertz), phase range, cascade depth, date format and language
// (old styles only), graph options, cursor type, record playback, WAV
// encoding and angle counting. It lives here, not in gui/dialogs, because the
// WAV encoding row shows wav_encoding_text.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/dialogs/settings_dialog_owner.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/instrument_globals.h"

class CGlobalSettingsDialog : public ModalParamDlg {
public:
    enum : unsigned {
        kRouteValuesRow = 2,
        kSmallValuesRow = 3,
        kStopIfIcpErrorRow = 4,
        kRouteSaveRow = 5,
        kRouteForwardRow = 6,
        kCheckRouteSensorsRow = 8,
        kUnitsRow = 9,
        kCascadeRow = 10,
        kDateFormatRow = 11,
        kLanguageRow = 12,
        kSpeedUnitRow = 15,
        kFrequencyUnitRow = 16,
        kLineFrequencyRow = 17,
        kPhaseRangeRow = 18,
        kAlignGraphsRow = 19,
        kGridRow = 20,
        kCursorTypeRow = 25,
        kRecPlaySpeedRow = 26,
        kRecPlayStartRow = 27,
        kWavEncodingRow = 32,
        kAnglesCountingRow = 33,
    };

    CGlobalSettingsDialog() = default;

    // Copies the settings and lists the language files.
    void SetData(const InstrumentGlobals& settings);
    const InstrumentGlobals& GetData() const { return globals_; }
    const std::vector<CString>& Languages() const { return languages_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;

private:
    // The symbol and factor from hertz of the edited frequency unit.
    void LookUpFrequencyUnit();
    CString LineFrequencyText(double hertz) const;
    CString LineFrequencyCaption() const;

    InstrumentGlobals globals_;
    std::vector<CString> languages_;
    std::int32_t languageIndex_ = -1;
    CString frequencyUnitText_;
    double frequencyUnitFactor_ = 1.0;
};

// The owner's sequence of the global settings item. After OK: the settings
// taken over; the colours reloaded when the scheme changed; the texts when the
// language or the button colour did; the [globals] saved; the clock and the
// unit names and factors refreshed; on the new style the backlight flag handed
// on when it changed and WM_SETTINGS_APPLIED posted; the screen redrawn.
// After Cancel: the colours reloaded when the live scheme changed meanwhile.
bool run_global_settings(const SettingsDialogOwner& owner);
