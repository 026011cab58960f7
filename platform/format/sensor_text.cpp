#include "platform/format/sensor_text.h"

#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

constexpr const wchar_t* kAgainstRotationMark = L"\u1D2C\u1D3F";  // modifier letters A, R
constexpr const wchar_t* kWithRotationMark = L"\u1D42\u1D3F";     // modifier letters W, R

bool angle_in_range(double angle) { return angle >= -360.0 && angle <= 360.0; }

CString compact(double x, int digits) { return format_value(x, digits, true, true, true, false); }

void sensitivity_caption(CString& target, const wchar_t* perUnit, const CString& unitName) {
    target.Format(L"%s [%s / %s]", k2210::sensor_dlg_texts().Sensitivity, perUnit, unitName);
}

}  // namespace

void format_sensor_summary_into(CString& target, const k2210::Sensor& sensor, const k2210::Sensor* second) {
    const k2210::SensorDlgTexts& t = k2210::sensor_dlg_texts();
    if (sensor.IsWireless()) {
        std::int32_t serial = sensor.sourceSn;
        if (serial == 0 && second != nullptr) serial = second->sourceSn;
        target = t.wireless;
        target += L", ";
        if (serial != 0) target.AppendFormat(L"%d", serial);
        else target += t.undefinedsn;
        target += L", ";
        target += k2210::sensor_axis_letter(sensor.GetWirelessChannel());
        return;
    }
    const k2210::CommonTexts& c = k2210::common_texts();
    target.Format(L"%s mV / %s, %s %s", compact(sensor.GetSensitivityMv(), 5), format_unit_name(sensor.GetUnit()),
                  t.Icp, sensor.GetIcpFlag() != 0 ? c.on : c.off);
    const float angle = sensor.GetAngle();
    if (angle_in_range(angle)) target.AppendFormat(L", %s\u00B0", format_angle(angle));
}
CString format_sensor_summary(const k2210::Sensor& sensor, const k2210::Sensor* second) {
    return returning(format_sensor_summary_into, sensor, second);
}

CString format_dc_sensor_summary(const k2210::DcSensor& sensor) {
    CString s;
    s.Format(L"%s mV / %s, %s mV", compact(sensor.sensitivity, 5), format_unit_name(sensor.unit),
             compact(sensor.offset, 5));
    if (angle_in_range(sensor.angle)) s.AppendFormat(L", %s\u00B0", compact(sensor.angle, format_settings::precision_params()));
    return s;
}

void format_sensitivity_label_into(CString& target, const k2210::Unit* unit) {
    sensitivity_caption(target, L"mV", unit != nullptr ? format_unit_name(unit) : CString(L"-"));
}
CString format_sensitivity_label(const k2210::Unit* unit) {
    CString s;
    format_sensitivity_label_into(s, unit);
    return s;
}
void format_sensitivity_label_into(CString& target, const wchar_t* unitName) {
    sensitivity_caption(target, L"mV", unitName != nullptr ? CString(unitName) : CString(L"-"));
}
CString format_sensitivity_label(const wchar_t* unitName) {
    CString s;
    format_sensitivity_label_into(s, unitName);
    return s;
}

void format_dc_sensitivity_label_into(CString& target, const wchar_t* unitName) {
    sensitivity_caption(target, format_settings::dc_input_in_ma() ? L"mA" : L"mV",
                        unitName != nullptr ? CString(unitName) : CString(L"-"));
}
CString format_dc_sensitivity_label(const wchar_t* unitName) {
    CString s;
    format_dc_sensitivity_label_into(s, unitName);
    return s;
}
void format_dc_sensitivity_label_into(CString& target, const k2210::Unit* unit) {
    sensitivity_caption(target, format_settings::dc_input_in_ma() ? L"mA" : L"mV", format_unit_name(unit));
}
CString format_dc_sensitivity_label(const k2210::Unit* unit) {
    CString s;
    format_dc_sensitivity_label_into(s, unit);
    return s;
}

void format_angle_into(CString& target, float angle) {
    if (angle_in_range(angle)) format_value_into(target, angle, format_settings::precision_params(), true, true, true, false);
    else target = k2210::sensor_dlg_texts().PositionUndef;
}
CString format_angle(float angle) {
    CString s;
    format_angle_into(s, angle);
    return s;
}
void format_angle_into(CString& target, const float* angle) {
    if (angle == nullptr) target = kNullObjectText;
    else format_angle_into(target, *angle);
}
CString format_angle(const float* angle) {
    CString s;
    format_angle_into(s, angle);
    return s;
}

void format_position_label_into(CString& target) { target = k2210::sensor_dlg_texts().Position; }
CString format_position_label() { return returning(format_position_label_into); }

void format_rotation_mark_into(CString& target, bool againstRotation) {
    target = againstRotation ? kAgainstRotationMark : kWithRotationMark;
}
CString format_rotation_mark(bool againstRotation) { return returning(format_rotation_mark_into, againstRotation); }

void format_rotation_direction_into(CString& target, const bool* againstRotation) {
    if (againstRotation == nullptr) {
        target = kNullObjectText;
        return;
    }
    const k2210::GlobalDlgTexts& t = k2210::global_dlg_texts();
    target.Format(L"%s (\u00B0%s)", *againstRotation ? t.againstrotation : t.withrotation,
                  *againstRotation ? kAgainstRotationMark : kWithRotationMark);
}
CString format_rotation_direction(const bool* againstRotation) {
    return returning(format_rotation_direction_into, againstRotation);
}

void format_axis_letter_into(CString& target, int index) { target = k2210::sensor_axis_letter(index); }
CString format_axis_letter(int index) { return returning(format_axis_letter_into, index); }
