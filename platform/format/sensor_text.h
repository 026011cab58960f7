// The short sensor texts of the sensor dialogs and status lines: summaries
// of an AC and a DC sensor, sensitivity row captions, mounting angles and
// rotation marks.
#pragma once

#include "core/sensors/sensor.h"
#include "core/units/unit.h"
#include "host/cstring.h"

// AC sensor: "wireless, 1234, Z" for an internal sensor (the serial number
// of `second` when the sensor's own is 0, else "undefined serial number");
// otherwise "100 mV / g, ICP on" with ", 45°" when it has a mounting angle.
void format_sensor_summary_into(CString& target, const k2210::Sensor& sensor, const k2210::Sensor* second = nullptr);
CString format_sensor_summary(const k2210::Sensor& sensor, const k2210::Sensor* second = nullptr);
// DC sensor: "1000 mV / mm, 0 mV" (sensitivity and offset) with the angle as above.
CString format_dc_sensor_summary(const k2210::DcSensor& sensor);

// AC sensitivity caption "Sensitivity [mV / g]"; "[mV / -]" without a unit.
void format_sensitivity_label_into(CString& target, const k2210::Unit* unit);
CString format_sensitivity_label(const k2210::Unit* unit);
void format_sensitivity_label_into(CString& target, const wchar_t* unitName);
CString format_sensitivity_label(const wchar_t* unitName);
// DC sensitivity caption: per mA when "dc input in mA" is on, else per mV;
// "-" without a unit name. The unit forms print the unit's name.
void format_dc_sensitivity_label_into(CString& target, const wchar_t* unitName);
CString format_dc_sensitivity_label(const wchar_t* unitName);
void format_dc_sensitivity_label_into(CString& target, const k2210::Unit* unit);
CString format_dc_sensitivity_label(const k2210::Unit* unit);

// A mounting angle from -360 to 360 with "precision params" digits, else "undef".
void format_angle_into(CString& target, float angle);
CString format_angle(float angle);
void format_angle_into(CString& target, const float* angle);
CString format_angle(const float* angle);
// "Position [°]".
void format_position_label_into(CString& target);
CString format_position_label();
// Angle counting marks: "ᴬᴿ" against rotation (set), "ᵂᴿ" with rotation.
void format_rotation_mark_into(CString& target, bool againstRotation);
CString format_rotation_mark(bool againstRotation);
// "against rotation (°ᴬᴿ)" / "with rotation (°ᵂᴿ)"; "???" for null.
void format_rotation_direction_into(CString& target, const bool* againstRotation);
CString format_rotation_direction(const bool* againstRotation);
// Axis letter of an internal sensor index: "Z", "Y", "X".
void format_axis_letter_into(CString& target, int index);
CString format_axis_letter(int index);
