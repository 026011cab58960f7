#include "gui/dialogs/speed_check_param_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gui/dialogs/dialog_number_helpers.h"
#include "platform/format/channel_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"

void SpeedCheckParamDlg::SetData(const SpeedCheckSettings& record) { SetData(record, app_settings().AcChannelCount()); }

void SpeedCheckParamDlg::SetData(const SpeedCheckSettings& record, int channelCount) {
    record_ = record;
    channelCount_ = std::clamp(channelCount, 0, 256);
}

void SpeedCheckParamDlg::BuildRows() {
    const k2210::CommonTexts& c = k2210::common_texts();
    AddValueRow(L"Use", record_.use ? c.yes : c.no, kUseRow, &record_.use);
    AddValueRow(L"Channel", format_channel_number(&record_.channel, 1), kChannelRow, &record_.channel);
    CString caption;
    caption.Format(L"Expected Speed [%s]", format_settings::speed_symbol().GetString());
    // With the parameters' precision, so that a typed speed shows as typed.
    AddValueRow(caption, format_speed_in_unit(record_.expectedSpeedHz, format_settings::precision_params(), true),
                kExpectedSpeedRow, &record_.expectedSpeedHz);
    CString tolerance;
    tolerance.Format(L"%d", record_.tolerancePct);
    AddValueRow(L"Tolerance [%]", tolerance, kToleranceRow, &record_.tolerancePct);
}

void SpeedCheckParamDlg::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    if (rowId == kUseRow) {
        AddSubmenuValue(k2210::common_texts().yes, true);
        AddSubmenuValue(k2210::common_texts().no, false);
    } else if (rowId == kChannelRow) {
        for (int i = 0; i < channelCount_; ++i) {
            const auto index = static_cast<std::uint8_t>(i);
            AddSubmenuValue(format_channel_number(&index, 1), index);
        }
    }
}

void SpeedCheckParamDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    if (rowId == kExpectedSpeedRow) {
        const double hz = std::fabs(dialog_numbers::read_number_or_zero(text) / format_settings::speed_factor());
        if (std::isfinite(hz)) record_.expectedSpeedHz = hz;
    } else if (rowId == kToleranceRow) {
        const std::int32_t typed = dialog_numbers::read_leading_int(text);
        record_.tolerancePct = typed == INT32_MIN ? INT32_MAX : std::abs(typed);
    }
}

bool run_speed_check_dialog() {
    SpeedCheckSettings& live = settings_records().speedCheck;
    SpeedCheckParamDlg dlg;
    dlg.SetData(live);
    if (!dlg.RunModal(false)) return false;
    live = dlg.GetData();
    app_settings().SaveSpeedCheck();
    return true;
}
