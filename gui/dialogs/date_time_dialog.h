// CDateTimeDialog: the instrument's clock and, on the new interface style, the
// date format, on the parameter-list screen. The dialog edits a copy of the
// time read when it was filled; typed fields are corrected at once (month,
// day in the month, hour in the clock form, minute, second), the month-first
// format shows the hour in 12-hour form with an a.m./p.m. row. Nothing
// reaches the system before the owner calls Apply after an OK run.
#pragma once

#include <cstdint>
#include <functional>

#include "gui/framework/param_list_screen.h"
#include "host/time.h"
#include "platform/settings/instrument_globals.h"

class CDateTimeDialog : public ModalParamDlg {
public:
    // Row identifiers: every date and time field shares kFieldRow.
    enum : unsigned { kDateFormatRow = 11, kFieldRow = 12, kAmPmRow = 13 };

    CDateTimeDialog() = default;

    // Copies the settings and reads the local time.
    void SetData(const InstrumentGlobals& settings);
    // After an OK run: the date format becomes the global one and the time the
    // system's (asked twice, so that a daylight-saving change made by the first
    // request is applied by the second). A refusal is logged and shown in an
    // "Error" box with the system's reason; false then.
    bool Apply();

    const SYSTEMTIME& Time() const { return time_; }
    bool IsPm() const { return pm_ != 0; }
    std::int32_t DateFormat() const { return globals_.dateFormat; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    bool HasDirectEdit(unsigned /*rowId*/) override { return true; }

private:
    bool TwelveHourFormat() const { return globals_.dateFormat == 2; }
    // The hour between the 24-hour form and the 12-hour form with pm_.
    void ToTwelveHours();
    void ToTwentyFourHours();

    InstrumentGlobals globals_;
    SYSTEMTIME time_{};
    std::int32_t pm_ = 0;
    // The hour of time_ is in 12-hour form.
    bool twelveHourForm_ = false;
    // A date or time field (or AM/PM) was changed: only then is the clock set, as the time the
    // dialog opened with is behind the clock by the time the dialog was open.
    bool timeChanged_ = false;
};

// The owner's sequence of the date and time item: fill, run, and after OK apply,
// redraw the clock (`redrawClock`, may be empty) and save the [globals]
// settings. True after OK.
bool run_date_time_settings(const std::function<void()>& redrawClock);
