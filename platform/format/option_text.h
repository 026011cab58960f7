// The enumerated settings of the settings and graph dialogs as their
// localised words (averaging, window, trigger source and mode, cursor, graph
// views, unit system ...), the fixed captions of the trigger, tacho and
// sensor rows, and the captions that carry a unit in brackets. Codes come by
// pointer (null "???") unless a form takes the value; a code outside the
// list gives "???". Nothing is cached: a language change shows at once.
#pragma once

#include <cstdint>

#include "core/units/unit.h"
#include "host/cstring.h"
#include "platform/format/enum_text.h"

void format_averaging_type_into(CString& target, const int* code);
CString format_averaging_type(const int* code);
// With time synchro allowed 3 is "time synchro"; without it the stored value
// is first mapped (0 and 3 to 0, 1 to 1, 2 to 2, others to 3), so 3 shows "linear".
void format_averaging_type_sync_into(CString& target, const int* code, bool timeSynchro);
CString format_averaging_type_sync(const int* code, bool timeSynchro);
void format_value_averaging_into(CString& target, const int* code);
CString format_value_averaging(const int* code);
// 0 is Hanning.
void format_window_type_into(CString& target, const int* code);
CString format_window_type(const int* code);
// "1/1", "1/3", "1/12", "1/24".
void format_octave_resolution_into(CString& target, const int* code);
CString format_octave_resolution(const int* code);
// "none", "A" ... "D".
void format_frequency_weighting_into(CString& target, const int* code);
CString format_frequency_weighting(const int* code);
// "16-16000": the band limits of an octave range 0..8 in the frequency unit.
void format_octave_range_into(CString& target, const int* code);
CString format_octave_range(const int* code);
CString format_sampling_mode(const int* code);
void format_trigger_source_into(CString& target, const int* code);
CString format_trigger_source(const int* code);
void format_trigger_mode_into(CString& target, const int* code);
CString format_trigger_mode(const int* code);
void format_analyzer_trigger_mode_into(CString& target, const int* code);
CString format_analyzer_trigger_mode(const int* code);
void format_runup_mode_into(CString& target, const int* code);
CString format_runup_mode(const int* code);
void format_record_trigger_into(CString& target, const int* code);
CString format_record_trigger(const int* code);
void format_rec_play_speed_into(CString& target, const int* code);
CString format_rec_play_speed(const int* code);
void format_rec_analysis_start_into(CString& target, const int* code);
CString format_rec_analysis_start(const int* code);
void format_route_start_button_into(CString& target, const int* code);
CString format_route_start_button(const int* code);
void format_units_system_into(CString& target, const int* code);
CString format_units_system(const int* code);
// The graph cursor kind: "single", "harmonic", "sideband", "delta".
// (The [globals] cursor search of the global dialog is format_global_cursor_type.)
void format_cursor_type_into(CString& target, const int* code);
CString format_cursor_type(const int* code);
void format_time_cursor_type_into(CString& target, const int* code);
CString format_time_cursor_type(const int* code);
// Primary cursor component; representation 1 is real and imaginary. Every
// stored value has a text.
void format_cursor_component_into(CString& target, int representation, const std::uint8_t* component);
CString format_cursor_component(int representation, const std::uint8_t* component);
void format_cursor_axis_into(CString& target, int representation, const std::uint8_t* component);
CString format_cursor_axis(int representation, const std::uint8_t* component);
// Three-way axis scale: "max", "auto", "user". (The switch form is format_scale_fixed.)
void format_scale_mode_into(CString& target, const int* code);
CString format_scale_mode(const int* code);
CString format_axis_unit_kind(const int* code);
void format_spectrum_view_into(CString& target, const int* code);
CString format_spectrum_view(const int* code);
void format_complex_spectrum_view_into(CString& target, const int* code);
CString format_complex_spectrum_view(const int* code);
void format_time_view_into(CString& target, const int* code);
CString format_time_view(const int* code);
void format_orbit_kind_into(CString& target, const int* code);
CString format_orbit_kind(const int* code);
// View 0 is "center line" for a center-line definition (16), else "orbit".
void format_orbit_view_into(CString& target, int dataType, const int* code);
CString format_orbit_view(int dataType, const int* code);
void format_phase_shift_view_into(CString& target, const int* code);
CString format_phase_shift_view(const int* code);
void format_aps_view_into(CString& target, const int* code);
CString format_aps_view(const int* code);
void format_fresp_view_into(CString& target, const int* code);
CString format_fresp_view(const int* code);
void format_display_kind_into(CString& target, const int* code);
CString format_display_kind(const int* code);
CString format_sensor_link(const int* code);
CString format_sensor_link(int code);
// 1 "outer", any other value "inner".
CString format_bearing_race(const std::uint8_t* code);
CString format_balance_mass_mode(const std::uint8_t* code);
void format_subtype_name_into(CString& target, int subtype);
CString format_subtype_name(int subtype);

// Fixed row captions.
CString caption_pulses_per_rotation();
CString caption_pretrigger();
CString caption_runup_trigger_mode();
CString caption_runup_time_change();
CString caption_amplitude_trigger_channel();
CString caption_tacho_trigger_level();
CString caption_analyzer_trigger_mode();
CString caption_trigger_source();
CString caption_unit();

// Captions with a unit.
// "Offset [mA]" when "dc input in mA" is on, else "Offset [mV]".
CString caption_dc_offset();
// "Speed Change[RPM]" with the speed-unit name.
CString caption_runup_speed_change();
// "Ampl Trig Level [g]"; "[-]" for a null text or unit.
CString caption_amplitude_trigger_level(const wchar_t* unitText);
CString caption_amplitude_trigger_level(const k2210::Unit* unit);
