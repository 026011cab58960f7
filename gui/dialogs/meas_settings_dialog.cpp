#include "gui/dialogs/meas_settings_dialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "platform/format/channel_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/option_text.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

namespace {

const k2210::TrigDlgTexts& T() { return k2210::trig_dlg_texts(); }

CString params_text(double x) { return format_value(x, format_settings::precision_params(), true, true, false, false); }
CString three_digits(double x) { return format_value(x, 3, true, true, false, false); }

CString code_text(CString (*format)(const int*), std::uint32_t code) {
    const int c = static_cast<int>(code);
    return format(&c);
}

CString yes_no(std::uint8_t flag) { return flag != 0 ? k2210::common_texts().yes : k2210::common_texts().no; }

// A typed float field: a number that fits a float, else nothing is stored.
bool read_float(const CString& text, double& value) {
    return dialog_numbers::read_typed_number(text, value) && std::fabs(value) <= FLT_MAX;
}

}  // namespace

void CMeasSettingsDialog::SetData(const k2210::TriggerSettings& settings, const k2210::MeasLimits& limits,
                                  const BoardEntry& board) {
    const Instrument& table = instrument();
    SetData(settings, limits, board, table.boardCount, table.acChannelsPerBoard);
}

void CMeasSettingsDialog::SetData(const k2210::TriggerSettings& settings, const k2210::MeasLimits& limits,
                                  const BoardEntry& board, int boardCount, int channelsPerBoard) {
    settings_ = settings;
    limits_ = &limits;
    board_ = &board;
    boardCount_ = boardCount;
    channelsPerBoard_ = std::clamp(channelsPerBoard, 1, BoardEntry::kInputs);
}

bool CMeasSettingsDialog::HasDirectEdit(unsigned rowId) {
    return rowId == kLevelRow || rowId == kSpeedChangeRow || rowId == kTimeChangeRow || rowId == kHysteresisRow;
}

CString CMeasSettingsDialog::SpeedCaption(const CString& name) const {
    return name + L" [" + format_settings::speed_symbol() + L"]";
}

// "<name> [<unit of the trigger channel's sensor>]", "[-]" without one.
CString CMeasSettingsDialog::ChannelUnitCaption(const CString& name) const {
    CString unit;
    if (board_ != nullptr) {
        const k2210::Sensor* s = board_->Channel(settings_.tresholdChannel);
        if (s != nullptr && !s->GetUnit().IsEmpty()) unit = format_unit_name(s->GetUnit());
    }
    CString caption;
    caption.Format(L"%s [%s]", name.GetString(), unit.IsEmpty() ? L"-" : unit.GetString());
    return caption;
}

CString CMeasSettingsDialog::ChannelText(std::uint8_t index) const { return format_channel_number(&index, 1); }

template <class T>
void CMeasSettingsDialog::AddBoundRow(const CString& caption, const CString& value, unsigned id, T* field,
                                      bool enabled) {
    AddRow(caption, value, id, field, field, static_cast<int>(sizeof(T)), L"", L"", 0, enabled, L"", L"", {});
}

void CMeasSettingsDialog::BuildRows() {
    const k2210::TrigDlgTexts& t = T();
    const k2210::MeasDlgTexts& m = k2210::meas_dlg_texts();
    // The amplitude trigger watches one board's channel: several boards cannot share it.
    if (!SingleBoard() && settings_.trig == kAmplitude) settings_.trig = kFreerun;
    const double speedFactor = format_settings::speed_factor();
    const std::uint32_t runup = settings_.runupMode;

    AddBoundRow(t.AnalyzerTriggerMode, code_text(format_analyzer_trigger_mode, settings_.trigMode), kTriggerModeRow,
                &settings_.trigMode, true);
    AddBoundRow(t.RunupTriggerMode, code_text(format_runup_mode, runup), kRunupModeRow, &settings_.runupMode, true);
    CString speedCaption;
    speedCaption.Format(t.RunupSpeed.GetString(), format_settings::speed_symbol().GetString());
    AddBoundRow(speedCaption, params_text(settings_.runupSpeed * speedFactor), kSpeedChangeRow, &settings_.runupSpeed,
                runup == 2 || runup == 4);
    AddBoundRow(t.RunupTime, params_text(settings_.runupTime), kTimeChangeRow, &settings_.runupTime,
                runup == 3 || runup == 4);
    AddBoundRow(SpeedCaption(t.RunupMinimumSpeed),
                settings_.runupMinSpeedHz == 0.0f ? m.undef : three_digits(settings_.runupMinSpeedHz * speedFactor),
                kMinSpeedRow, &settings_.runupMinSpeedHz, true);
    AddBoundRow(SpeedCaption(t.RunupMaximumSpeed),
                settings_.runupMaxSpeedHz == FLT_MAX ? m.undef : three_digits(settings_.runupMaxSpeedHz * speedFactor),
                kMaxSpeedRow, &settings_.runupMaxSpeedHz, true);
    AddBoundRow(t.Trigger, code_text(format_trigger_source, settings_.trig), kTriggerSourceRow, &settings_.trig, true);
    if (SingleBoard()) {
        const bool amplitude = settings_.trig == kAmplitude;
        const bool tacho = settings_.useAmplTacho != 0;
        AddBoundRow(t.UseAmplTacho, yes_no(settings_.useAmplTacho), kAmplTachoRow, &settings_.useAmplTacho, true);
        AddBoundRow(t.TresholdChannel, ChannelText(settings_.tresholdChannel), kChannelRow, &settings_.tresholdChannel,
                    amplitude || tacho);
        AddBoundRow(ChannelUnitCaption(t.TresholdLevel), params_text(settings_.tresholdLevel), kLevelRow,
                    &settings_.tresholdLevel, amplitude || tacho);
        AddBoundRow(ChannelUnitCaption(t.AmplTachoHysteresis), params_text(settings_.amplTachoHysteresis),
                    kHysteresisRow, &settings_.amplTachoHysteresis, tacho);
        AddBoundRow(t.NegativeAveraging, yes_no(settings_.negAveraging), kNegativeAveragingRow,
                    &settings_.negAveraging, amplitude);
    }
    CString pretrigger;
    pretrigger.Format(L"%d", settings_.pretrig);
    AddBoundRow(t.Pretrig, pretrigger, kPretriggerRow, &settings_.pretrig, settings_.trig != kFreerun);
}

void CMeasSettingsDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const k2210::TrigDlgTexts& t = T();
    const k2210::MeasDlgTexts& m = k2210::meas_dlg_texts();
    auto add = [this](const CString& text, std::uint32_t code) { AddSubmenuValue(text, code); };
    auto yes_no_choices = [this] {
        AddSubmenuValue(k2210::common_texts().yes, std::uint8_t{1});
        AddSubmenuValue(k2210::common_texts().no, std::uint8_t{0});
    };
    switch (rowId) {
        case kTriggerSourceRow:
            add(t.TriggerFreerun, 0);
            add(t.TriggerExternal, 1);
            add(t.TriggerManual, 2);
            add(t.TriggerManualSequential, 5);
            if (SingleBoard()) add(t.TriggerAmplitude, kAmplitude);
            add(t.TriggerTacho, 4);
            return;
        case kTriggerModeRow:
            add(t.TrigmodeRetrig, 1);
            add(t.TrigmodeSingle, 0);
            return;
        case kPretriggerRow:
            for (std::int32_t p : {100, 50, 25, 10, 0, -10, -25, -50, -100}) {
                CString text;
                text.Format(L"%d", p);
                AddSubmenuValue(text, p);
            }
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kChannelRow:
            for (int i = 0; i < channelsPerBoard_; ++i) {
                const auto index = static_cast<std::uint8_t>(i);
                AddSubmenuValue(ChannelText(index), index);
            }
            return;
        case kRunupModeRow:
            add(t.RunupModeAsap, 0);
            add(t.RunupModeManual, 1);
            add(t.RunupModeSpeed, 2);
            add(t.RunupModeTime, 3);
            add(t.RunupModeTimeOrSpeed, 4);
            add(t.RunupModeAsapAll, 5);
            return;
        case kMinSpeedRow:
            AddSubmenuValue(m.undef, 0.0f);
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kMaxSpeedRow:
            AddSubmenuValue(m.undef, FLT_MAX);
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kAmplTachoRow:
        case kNegativeAveragingRow: yes_no_choices(); return;
        default: return;  // 82, 85, 86, 90: the number entry opens
    }
}

void CMeasSettingsDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    const k2210::TrigDlgTexts& t = T();
    CString caption;
    GetEditCaption(caption);
    double v = 0.0;
    switch (rowId) {
        case kPretriggerRow: {
            // The pretrigger limits of the limits table.
            const std::int32_t minimum = limits_ != nullptr ? limits_->spareInt1 : -100;
            const std::int32_t maximum = limits_ != nullptr ? limits_->spareInt2 : 100;
            dialog_numbers::parse_int_in_range(settings_.pretrig, t.Pretrig, text, minimum, maximum);
            return;
        }
        case kLevelRow:
            if (!read_float(text, v)) {
                show_invalid_value_box(caption, text);
                return;
            }
            settings_.tresholdLevel = static_cast<float>(v);
            return;
        case kSpeedChangeRow: {
            // The smallest run-up speed step of the limits table, in Hz.
            const double floor = limits_ != nullptr ? limits_->spareFloat1 : 0.01;
            const double hz = read_float(text, v) ? std::fabs(v) / format_settings::speed_factor() : -1.0;
            if (hz < 0.0 || !std::isfinite(hz) || hz > FLT_MAX) {
                show_invalid_value_box(caption, text);
                return;
            }
            settings_.runupSpeed = static_cast<float>(std::max(hz, floor));
            return;
        }
        case kTimeChangeRow: {
            // The smallest run-up time step of the limits table, in seconds.
            const double floor = limits_ != nullptr ? limits_->spareFloat2 : 0.1;
            if (!read_float(text, v)) {
                show_invalid_value_box(caption, text);
                return;
            }
            settings_.runupTime = static_cast<float>(std::max(std::fabs(v), floor));
            return;
        }
        case kMinSpeedRow:
        case kMaxSpeedRow: {
            // An empty text means 0: the minimum becomes undefined again.
            CString typed = text;
            typed.Trim();
            float& field = rowId == kMinSpeedRow ? settings_.runupMinSpeedHz : settings_.runupMaxSpeedHz;
            dialog_numbers::parse_speed_in_range(field, caption, typed.IsEmpty() ? CString(L"0") : typed, 0.0, FLT_MAX);
            return;
        }
        case kHysteresisRow:
            if (!read_float(text, v)) {
                show_invalid_value_box(caption, text);
                return;
            }
            if (v <= 0.0) {
                show_must_be_greater_box(t.AmplTachoHysteresis, text, L"0");
                return;
            }
            settings_.amplTachoHysteresis = static_cast<float>(v);
            return;
        default: return;
    }
}

bool run_meas_settings_dialog() {
    Instrument& table = instrument();
    CMeasSettingsDialog dlg;
    dlg.SetData(table.MeasPlaceOf(0).trigger, k2210::meas_limits(), table.GetBoardEntry(0));
    if (!dlg.RunModal(false)) return false;
    const int boards = std::min<int>(table.boardCount, static_cast<int>(table.boards.size()));
    for (int b = 0; b < boards; ++b) {
        k2210::TriggerSettings& target = table.MeasPlaceOf(b).trigger;
        const std::uint32_t size = target.sizeWord;
        target = dlg.GetData();
        target.sizeWord = size;
    }
    app_settings().SaveMeasSettings();
    return true;
}
