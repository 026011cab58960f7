#include "gui/dialogs/sensor_tacho_dlg.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/params/meas_limits.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_edit.h"

namespace {

const k2210::TachoSensorDlgTexts& T() { return k2210::tacho_sensor_dlg_texts(); }

CString params_text(double x) { return format_value(x, format_settings::precision_params(), true, true, false, false); }
CString five_digits(double x) { return format_value(x, 5, true, true, false, false); }

}  // namespace

void CSensorTachoDlg::SetData(const k2210::TachoSensor& tacho) {
    tacho_ = tacho;
    const double limit = k2210::meas_limits().tachoValueMax;
    maxLevel_ = std::isfinite(limit) && limit > 0.0 ? limit : 10.0;
}

CString CSensorTachoDlg::SpeedCaption() const {
    CString caption;
    caption.Format(L"%s [%s]", T().MinSpeed.GetString(), format_settings::speed_symbol().GetString());
    return caption;
}

void CSensorTachoDlg::BuildRows() {
    const k2210::TachoSensorDlgTexts& t = T();
    AddValueRow(t.TrigLevel, FormatValue(params_text(tacho_.trigThreshold), kTrigLevelRow), kTrigLevelRow,
                &tacho_.trigThreshold);
    AddValueRow(t.TrigEdge, FormatValue(tacho_.trigEdge == 1 ? t.TrigEdgeFalling : t.TrigEdgeRising, kTrigEdgeRow),
                kTrigEdgeRow, &tacho_.trigEdge);
    AddValueRow(t.TachoPulsesPerRotation, FormatValue(five_digits(tacho_.pulsesPerRotation), kPulsesRow), kPulsesRow,
                &tacho_.pulsesPerRotation);
    AddValueRow(SpeedCaption(),
                FormatValue(params_text(tacho_.minSpeedHz * format_settings::speed_factor()), kMinSpeedRow),
                kMinSpeedRow, &tacho_.minSpeedHz);
}

void CSensorTachoDlg::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const k2210::TachoSensorDlgTexts& t = T();
    const CString& user = k2210::meas_dlg_texts().user;
    switch (rowId) {
        case kMinSpeedRow:
            AddSubmenuValue(params_text(0.5 * format_settings::speed_factor()), 0.5);
            submenu->AddItem(user, kTypeEntry);
            return;
        case kPulsesRow:
            AddSubmenuValue(five_digits(1.0), 1.0);
            submenu->AddItem(user, kTypeEntry);
            return;
        case kTrigEdgeRow:
            AddSubmenuValue(t.TrigEdgeRising, std::int32_t{0});
            AddSubmenuValue(t.TrigEdgeFalling, std::int32_t{1});
            return;
        default: return;  // the trigger level: the number entry opens
    }
}

void CSensorTachoDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    const k2210::TachoSensorDlgTexts& t = T();
    double v = 0.0;
    const bool number = dialog_numbers::read_typed_number(text, v);
    // Every refusal keeps the row as it was, also its state.
    auto refuse = [this] { noChange = true; };
    switch (rowId) {
        case kTrigLevelRow:
            if (!number) {
                show_invalid_value_box(t.TrigLevel, text);
                return refuse();
            }
            if (static_cast<float>(v) <= 0.0f) {
                show_must_be_greater_box(t.TrigLevel, text, L"0");
                return refuse();
            }
            if (v > maxLevel_) {
                show_must_be_less_or_equal_box(t.TrigLevel, text, params_text(maxLevel_));
                tacho_.trigThreshold = static_cast<float>(maxLevel_);
                return;
            }
            tacho_.trigThreshold = static_cast<float>(v);
            return;
        case kPulsesRow: {
            // A whole count: the integer part, its sign dropped.
            const double n = number ? std::fabs(std::trunc(v)) : 0.0;
            if (!number) {
                show_invalid_value_box(t.TachoPulsesPerRotation, text);
                return refuse();
            }
            if (n == 0.0) {
                show_must_be_greater_box(t.TachoPulsesPerRotation, text, L"0");
                return refuse();
            }
            if (n > INT32_MAX) {
                show_must_be_less_or_equal_box(t.TachoPulsesPerRotation, text, dialog_numbers::format_uint(INT32_MAX));
                return refuse();
            }
            tacho_.pulsesPerRotation = n;
            return;
        }
        case kMinSpeedRow: {
            const double factor = format_settings::speed_factor();
            const double hz = number && factor > 0.0 ? v / factor : 0.0;
            if (!number || !std::isfinite(hz)) {
                show_invalid_value_box(SpeedCaption(), text);
                return refuse();
            }
            if (hz < static_cast<double>(static_cast<float>(kMinSpeedFloorHz))) {
                show_must_be_greater_or_equal_box(t.MinSpeed, text, params_text(kMinSpeedFloorHz * factor));
                return refuse();
            }
            tacho_.minSpeedHz = hz;
            return;
        }
        default: return;
    }
}

bool run_tacho_sensor_dialog() {
    Instrument& table = instrument();
    k2210::TachoSensor* first = table.FirstTacho();
    if (first == nullptr) return false;
    std::vector<int> keys(static_cast<std::size_t>(CSensorTachoDlg::kStateRows), 0);
    BoardTableEdit(table).CompareTachos(keys);
    RowStateList states;
    states.Resize(CSensorTachoDlg::kStateRows);
    for (int i = 0; i < CSensorTachoDlg::kStateRows; ++i) states.Set(i, keys[static_cast<std::size_t>(i)]);

    CSensorTachoDlg dlg;
    dlg.stateList = &states;
    dlg.SetData(*first);
    if (!dlg.RunModal(false)) return false;
    if (!states.AnyChanged()) return true;
    for (int i = 0; i < CSensorTachoDlg::kStateRows; ++i) keys[static_cast<std::size_t>(i)] = states.Get(i);
    BoardTableEdit(table).ApplyTachoToAll(dlg.GetData(), keys);
    // Demo and generator boards keep their tacho inputs from the settings: only
    // a measuring board's inputs are worth storing.
    if (table.HasRecordBoard())
        message_box(CString(), k2210::messages_texts().VirtualSensorEditing);
    else if (table.HasHardwareBoard().first)
        app_settings().SaveTachoSensors();
    return true;
}
