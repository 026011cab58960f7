#include "platform/format/channel_description.h"

#include <cmath>
#include <cstdint>

#include "core/text/encoding.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/option_text.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

CString value_3(double x) { return format_value(x, 3, true, false, false, false); }

// A whole count from the stored double, without leaving the int range.
long long whole_count(double x) {
    if (!(x > -9.0e18 && x < 9.0e18)) return 0;
    return static_cast<long long>(x);
}

}  // namespace

CString format_point_channel_label(const char* name, int axis) {
    CString label = k2210::from_codepage(name, k2210::kCodePageUtf8);
    if (label.IsEmpty() || axis < 1 || axis > 5) return label;
    label += L" ";
    switch (axis) {
    case 1: label += L"A"; break;
    case 2: label += L"B"; break;
    default:
        label += triax_prefix(label);
        label += axis == 3 ? L"X" : axis == 4 ? L"Y" : L"Z";
        break;
    }
    return label;
}

CString format_point_channel_label_or_undef(const char* name, int axis) {
    const CString label = format_point_channel_label(name, axis);
    return label.IsEmpty() ? CString(k2210::meas_dlg_texts().undef) : label;
}

CString triax_prefix(const CString& text) {
    return formatting::lower_case(text).Find(L"triax") >= 0 ? CString() : CString(L"triax ");
}

CString format_tacho_summary(const k2210::TachoSensor& tacho) {
    const k2210::TachoSensorDlgTexts& t = k2210::tacho_sensor_dlg_texts();
    CString edge;
    formatting::choose_text_into(edge, tacho.trigEdge, {{0, t.TrigEdgeRising}, {1, t.TrigEdgeFalling}});
    CString s;
    s.Format(L"th: %s, edge: %s, min speed: %s, ppr: %d", value_3(tacho.trigThreshold), edge,
             value_3(tacho.minSpeedHz), whole_count(tacho.pulsesPerRotation));
    return s;
}

void format_trigger_summary_into(CString& target, const k2210::TriggerSettings* trigger, const int* mode) {
    const int source = trigger != nullptr ? static_cast<int>(trigger->trig) : 0;
    target.Format(L"%s, %s", format_trigger_source(trigger != nullptr ? &source : nullptr), format_trigger_mode(mode));
}
CString format_trigger_summary(const k2210::TriggerSettings* trigger, const int* mode) {
    return returning(format_trigger_summary_into, trigger, mode);
}

void format_external_input_name_into(CString& target, int input) {
    const CString& word = k2210::menu_sensors_texts().TachoExternal;
    const unsigned int boards = static_cast<unsigned int>(format_settings::dc_board_count());
    const int offset = format_settings::modul_offset();
    if (boards <= 1) {
        target.Format(L"%s %d", word, static_cast<long long>(input) + offset + 1);
    } else {
        const auto letter = static_cast<wchar_t>(L'A' + offset + static_cast<std::uint16_t>(input));
        target.Format(L"%s %c", word, letter);
    }
}
CString format_external_input_name(int input) { return returning(format_external_input_name_into, input); }

CString format_with_note(const CString& a, const CString& b) { return a + L" (" + b + L")"; }
