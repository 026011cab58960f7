#include "modules/exports/wav_export_dlg.h"

#include <cmath>

#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/wav_export_range_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"

namespace {

CString three_digits(double x) { return format_value(x, 3, true, true, false, false); }
CString on_off(bool on) { return on ? k2210::common_texts().on : k2210::common_texts().off; }

}  // namespace

void WavExportDlg::SetData(const WavExportSettings& settings) {
    settings_ = settings;
    range_.type = settings.rangeType;
    range_.value = std::isfinite(settings.rangeValue) ? settings.rangeValue : 0.0;
}

WavExportSettings WavExportDlg::GetData() const {
    WavExportSettings out = settings_;
    out.rangeType = range_.type;
    out.rangeValue = range_.value;
    return out;
}

CString WavExportDlg::RangeCaption() const { return k2210::recorder_texts().Range + L" [V]"; }

void WavExportDlg::BuildRows() {
    const k2210::MenuSensorsTexts& m = k2210::menu_sensors_texts();
    const k2210::RecorderTexts& r = k2210::recorder_texts();
    for (std::size_t i = 0; i < settings_.acValues.size(); ++i) {
        CString caption;
        caption.Format(L"%s%d", m.Ac.GetString(), static_cast<int>(i) + 1);
        AddValueRow(caption, three_digits(settings_.acValues[i]), kFirstGainRow + static_cast<unsigned>(i),
                    &settings_.acValues[i]);
    }
    AddValueRow(m.TachoExternal, on_off(settings_.tacho), kTachoRow, &settings_.tacho);
    AddValueRow(r.Mixer, on_off(settings_.mixer), kMixerRow, &settings_.mixer);
    AddValueRow(RangeCaption(), wav_export_range_text(range_.type, range_.value), kRangeRow, &range_);
}

void WavExportDlg::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const CString& user = k2210::meas_dlg_texts().user;
    switch (rowId) {
        case kRangeRow:
            for (std::int32_t type = 0; type < 3; ++type) {
                Range choice;
                choice.type = type;
                choice.value = 1.5;
                AddSubmenuValue(wav_export_range_text(choice.type, choice.value), choice);
            }
            submenu->AddItem(user, kTypeEntry);
            return;
        case kMixerRow:
        case kTachoRow:
            AddSubmenuValue(on_off(true), true);
            AddSubmenuValue(on_off(false), false);
            return;
        default:
            for (double gain : {1.0, 0.0}) AddSubmenuValue(three_digits(gain), gain);
            submenu->AddItem(user, kTypeEntry);
            return;
    }
}

void WavExportDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    // Unreadable and non-finite texts read as 0: refused for the range, a left-out channel for a gain.
    const double v = dialog_numbers::read_number_or_zero(text);
    if (rowId == kRangeRow) {
        if (v < kMinRangeV) {
            show_must_be_greater_or_equal_box(
                RangeCaption(), text,
                format_value(kMinRangeV, format_settings::precision_params(), true, true, false, false));
        } else if (v > kMaxRangeV) {
            show_must_be_less_or_equal_box(
                RangeCaption(), text,
                format_value(kMaxRangeV, format_settings::precision_params(), true, true, false, false));
        } else {
            range_.type = 0;
            range_.value = v;
        }
        return;
    }
    if (rowId >= kFirstGainRow && rowId - kFirstGainRow < settings_.acValues.size())
        settings_.acValues[rowId - kFirstGainRow] = std::fabs(v);
}

bool run_wav_export_dialog() {
    WavExportSettings& live = settings_records().wavExport;
    WavExportDlg dlg;
    dlg.SetData(live);
    if (!dlg.RunModal(false)) return false;
    live = dlg.GetData();
    app_settings().SaveWavExport();
    return true;
}
