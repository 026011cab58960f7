#include "gui/dialogs/runup_globals_dlg.h"

#include <cstdint>
#include <cstdlib>

#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"

namespace {

const k2210::RunupGlobalsTexts& T() { return k2210::runup_globals_texts(); }

CString int_text(std::int32_t v) {
    CString s;
    s.Format(L"%d", v);
    return s;
}

CString time_unit_text(std::int32_t unit) {
    const k2210::RunupGlobalsTimeUnitsTexts& u = k2210::runup_globals_time_units_texts();
    switch (unit) {
        case 0: return u.days;
        case 1: return u.hours;
        case 2: return u.minutes;
        default: return L"???";
    }
}

CString trend_axis_text(std::int32_t axis) {
    switch (axis) {
        case 0: return T().TrendTimeAxisRelative;
        case 1: return T().TrendTimeAxisRealTime;
        default: return L"???";
    }
}

}  // namespace

void RunupGlobalsDlg::BuildRows() {
    const k2210::RunupGlobalsTexts& t = T();
    AddValueRow(t.MaxMemorySizeMB, int_text(record_.maxMemorySize), kMaxMemoryRow, &record_.maxMemorySize);
    AddValueRow(t.TimeUnit, time_unit_text(record_.timeUnit), kTimeUnitRow, &record_.timeUnit);
    CString lengthCaption;
    lengthCaption.Format(L"%s[%s]", t.Length.GetString(), time_unit_text(record_.timeUnit).GetString());
    AddValueRow(lengthCaption, record_.length == 0 ? t.LengthUndef : int_text(record_.length), kLengthRow,
                &record_.length);
    AddValueRow(t.TrendTimeAxis, trend_axis_text(record_.trendAxe), kTrendAxisRow, &record_.trendAxe);
    AddValueRow(t.TrendLengthMinutes,
                record_.onlineTrendMinutes == 0 ? t.TrendLengthMinutesAuto : int_text(record_.onlineTrendMinutes),
                kTrendLengthRow, &record_.onlineTrendMinutes);
}

void RunupGlobalsDlg::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    switch (rowId) {
        case kTimeUnitRow:
            for (std::int32_t u = 0; u < 3; ++u) AddSubmenuValue(time_unit_text(u), u);
            return;
        case kLengthRow:
            AddSubmenuValue(T().LengthUndef, std::int32_t{0});
            submenu->AddItem(k2210::meas_dlg_texts().user, kTypeEntry);
            return;
        case kTrendAxisRow:
            for (std::int32_t a = 0; a < 2; ++a) AddSubmenuValue(trend_axis_text(a), a);
            return;
        case kTrendLengthRow:
            AddSubmenuValue(T().TrendLengthMinutesAuto, std::int32_t{0});
            submenu->AddItem(k2210::meas_dlg_texts().user, kTypeEntry);
            return;
        default: return;  // the memory size is typed
    }
}

void RunupGlobalsDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    const std::int32_t typed = dialog_numbers::read_leading_int(text);
    switch (rowId) {
        case kMaxMemoryRow: {
            // Compared unsigned: a negative size counts as above the limit.
            const auto n = static_cast<std::uint32_t>(typed);
            if (n == 0) {
                record_.maxMemorySize = 1;
            } else if (n > static_cast<std::uint32_t>(kMaxMemoryMb)) {
                show_must_be_less_or_equal_box(T().MaxMemorySizeMB, text, int_text(kMaxMemoryMb));
                record_.maxMemorySize = kMaxMemoryMb;
            } else {
                record_.maxMemorySize = static_cast<std::int32_t>(n);
            }
            return;
        }
        case kLengthRow: record_.length = typed; return;
        case kTrendLengthRow:
            record_.onlineTrendMinutes = typed == INT32_MIN ? INT32_MAX : std::abs(typed);
            return;
        default: return;
    }
}

bool run_runup_globals_dialog() {
    RunupGlobals& live = settings_records().runup;
    RunupGlobalsDlg dlg;
    dlg.SetData(live);
    if (!dlg.RunModal(false)) return false;
    live = dlg.GetData();
    app_settings().SaveRunupGlobals();
    return true;
}
