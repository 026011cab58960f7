// The words that the settings dialogs show for stored setting values: one
// small function per setting, each giving the current text of the entry that
// names the value (so a loaded language shows at the next call). A value
// without a word, and a missing value (null), give "???".
#pragma once

#include "host/cstring.h"
#include "host/win_types.h"

namespace k2210 {

// Global settings ("GlobalDlg").
CString format_rec_play_speed(const int* value);      // 0 fast, 1 real time
CString format_rec_analysis_start(const int* value);  // 0 continue, 1 begin, 2 again, 3 ask
CString wav_encoding_text(int code);                  // 0 PCM 24 bit, 1 PCM 16 bit (the sample coder's order)
CString wav_encoding_text_of(const int* code);
CString format_cursor_type(const int* value);  // 0 linear, 1 maximums
// 0 black, 1 white, 2 the user's own scheme, named by the caller.
CString format_color_scheme(const int* value, const CString& ownSchemeName);
// Black and white only (all three components 0 or all 255); any other colour "???".
CString format_text_colour(COLORREF colour);
CString format_route_start_button(const int* value);  // 0 START, 1 START NEXT
CString format_units_system(const int* value);        // 0 metric, 1 imperial, 2 both
// 0 "never", any other number of minutes the number.
CString format_display_turnoff(int minutes);
// The interface style with the instrument generation: 0 and 1 the old style
// ("(QM7 I)", "(QM7 II)"), 2 the new one ("(QM8)").
CString format_generation_label(const int* value);

// Balancing ("BalancerBasicDlg").
CString format_look_direction(const int* value);      // 0 right, 1 left
CString format_rotation_sense(const int* value);      // 0 CW, 1 CCW, 2 undef
CString format_balancer_meas_mode(const int* value);  // 0 online meter, 1 single
// 0 and 2 intermediate, 1 and 6 overhung, 3 two outside rotors, 4 and 5 undef.
CString format_rotor_image(const int* value);
// 0 as plane 1, 1 and 2 not used, 3 and more the number.
CString format_plane1_components(const BYTE* value);

// Bearings ("BearingSettingsDlg").
CString format_bearing_race(const BYTE* value);  // 1 outer, any other inner
CString format_bearing_type(const BYTE* value);  // 0 database, 1 user, 2 undef

// Pelto ("PeltoDlg"): use tacho.
CString format_yes_no(const bool* value);

// Counts and choices ("Common").
CString format_count_or_off(const BYTE* value);      // 0 and 1 off, else the number
CString format_count_or_off(const unsigned* value);  // the same for a wider count
CString format_count_or_default(const int* value);   // below 0 "???", 0 default, else the number

}  // namespace k2210
