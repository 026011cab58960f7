#include "gui/dialogs/date_time_dialog.h"

#include <cwchar>
#include <cwctype>

#include "gui/framework/msg_dlg.h"
#include "gui/framework/ui_helpers.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/format/date_format.h"
#include "platform/format/enum_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/process/machine_backend.h"

namespace {

CString two_digits(WORD v) {
    CString t;
    t.Format(L"%02d", static_cast<int>(v));
    return t;
}

// A decimal integer as the entry gives it: blanks and a sign before the digits,
// reading stops at the first other character, no digits read as 0; kept in 16 bits.
WORD typed_word(const CString& text) {
    const long long v = std::wcstoll(text.GetString(), nullptr, 10);
    return static_cast<WORD>(static_cast<unsigned long long>(v) & 0xFFFFu);
}

}  // namespace

void CDateTimeDialog::SetData(const InstrumentGlobals& settings) {
    globals_ = settings;
    GetLocalTime(&time_);
    pm_ = 0;
    twelveHourForm_ = false;
    timeChanged_ = false;
}

void CDateTimeDialog::ToTwelveHours() {
    bool pm = false;
    to_12_hour(time_, pm);
    pm_ = pm ? 1 : 0;
    twelveHourForm_ = true;
}

void CDateTimeDialog::ToTwentyFourHours() {
    WORD& h = time_.wHour;
    if (h >= 13) h = 12;
    if (h == 0) h = 1;
    if (h == 12) {
        if (pm_ == 0) h = 0;
    } else if (pm_ != 0) {
        h = static_cast<WORD>(h + 12);
    }
    // A later switch back sets it again from the hour.
    pm_ = 0;
    twelveHourForm_ = false;
}

void CDateTimeDialog::BuildRows() {
    if (TwelveHourFormat() && !twelveHourForm_) ToTwelveHours();
    const k2210::DateTimeDlgTexts& t = k2210::date_time_dlg_texts();
    if (window_geometry().layoutType >= 2)
        AddValueRow(k2210::global_dlg_texts().DateFormat, format_date_pattern(&globals_.dateFormat), kDateFormatRow,
                    &globals_.dateFormat);
    CString year;
    year.Format(L"%d", static_cast<int>(time_.wYear));
    AddValueRow(t.Year, year, kFieldRow, &time_.wYear);
    AddValueRow(t.Month, two_digits(time_.wMonth), kFieldRow, &time_.wMonth);
    AddValueRow(t.Day, two_digits(time_.wDay), kFieldRow, &time_.wDay);
    AddValueRow(t.Hour, two_digits(time_.wHour), kFieldRow, &time_.wHour);
    AddValueRow(t.Minute, two_digits(time_.wMinute), kFieldRow, &time_.wMinute);
    AddValueRow(t.Second, two_digits(time_.wSecond), kFieldRow, &time_.wSecond);
    if (TwelveHourFormat()) AddValueRow(CString(), format_am_pm(&pm_), kAmPmRow, &pm_);
}

void CDateTimeDialog::BuildSubmenu(unsigned rowId) {
    if (rowId == kDateFormatRow) {
        for (std::int32_t f = 0; f < 3; ++f) AddSubmenuValue(format_date_pattern(&f), f);
    } else if (rowId == kAmPmRow) {
        const std::int32_t am = 0, pm = 1;
        AddSubmenuValue(format_am_pm(&am), am);
        AddSubmenuValue(format_am_pm(&pm), pm);
    }
}

void CDateTimeDialog::ApplySubmenuChoice() {
    const bool wasTwelve = TwelveHourFormat();
    if (GetSelectedId() == kAmPmRow) timeChanged_ = true;
    SyncSubmenuData();
    // Leaving the month-first format takes the hour back to 24-hour form; the
    // rows convert it to 12-hour form when the format becomes month-first.
    if (wasTwelve && !TwelveHourFormat() && twelveHourForm_) ToTwentyFourHours();
}

void CDateTimeDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    if (rowId != kFieldRow) return;
    auto* field = static_cast<WORD*>(GetSelectedTarget());
    if (field == nullptr) return;
    const SYSTEMTIME before = time_;
    *field = typed_word(text);
    timeChanged_ = true;
    // The clock takes years 1601 to 30827 only; anything else keeps the year.
    if (field == &time_.wYear && (time_.wYear < 1601 || time_.wYear > 30827)) time_.wYear = before.wYear;
    fix_system_time(time_, before, !twelveHourForm_);
}

bool CDateTimeDialog::Apply() {
    instrument_globals().dateFormat = globals_.dateFormat;
    if (twelveHourForm_) ToTwentyFourHours();
    if (!timeChanged_) return true;
    const std::shared_ptr<MachineBackend> machine = machine_backend();
    machine->SetLocalTime(time_);
    if (machine->SetLocalTime(time_)) return true;
    const DWORD error = GetLastError();
    main_log().Log(0, L"set time failed with error code %d", static_cast<int>(error));
    CString reason = win32_error_text(error);
    if (reason.IsEmpty()) reason.Format(L"set time failed with error code %d", static_cast<int>(error));
    message_box(k2210::messages_texts().Error, reason);
    return false;
}

bool run_date_time_settings(const std::function<void()>& redrawClock) {
    CDateTimeDialog dialog;
    dialog.SetData(instrument_globals());
    if (!dialog.RunModal()) return false;
    dialog.Apply();
    if (redrawClock) redrawClock();
    app_settings().SaveGlobals();
    return true;
}
