// The display settings the formatters read at every call.
//
// Those of section "globals" live in the instrument globals of the settings
// store; start-up installs a source reading them there
// (install_formatter_settings, platform/settings/instrument_globals.h), so
// that every call sees the settings as they are at that moment (a dialog that
// hands back its edited copy, a load). Without a source (the formatters on
// their own, as in their tests) the values kept here apply, with their
// defaults. The few values of
// other sections and of the board table are handed here after each load.
#pragma once

#include "core/units/unit.h"
#include "host/cstring.h"

namespace format_settings {

// The settings a source serves (section "globals").
enum class Setting {
    DateFormat,
    PrecisionGraph,
    PrecisionStatus,
    PrecisionParams,
    SmallNumVisible,
    ModulOffset,
    UnitsType,
    PhaseRange,
    FrequencyUnit,
    SpeedUnit,
    VirtualUseWindow,
};
constexpr int kSourceSettings = 11;

struct Source {
    int (*get)(Setting);
    void (*set)(Setting, int);
};
// The source must outlive every formatter call; null goes back to the values kept here.
void set_source(const Source* source);

// "date format": 1 year/month/day, 2 month/day/year with the 12-hour clock,
// anything else day.month.year (0 is the value before settings are loaded).
int date_format();
void set_date_format(int value);

// The digit counts a precision setting can take: at least one, and no more
// than a double always holds exactly.
constexpr int kMinPrecisionDigits = 1;
constexpr int kMaxPrecisionDigits = 15;
constexpr int clamp_precision(int digits) {
    return digits < kMinPrecisionDigits ? kMinPrecisionDigits
                                        : (digits > kMaxPrecisionDigits ? kMaxPrecisionDigits : digits);
}

// "precision graph", "precision status", "precision params": significant
// digits, read within the range above whatever was stored.
int precision_graph();
void set_precision_graph(int digits);
int precision_status();
void set_precision_status(int digits);
int precision_params();
void set_precision_params(int digits);

// "small num visible": status values below 0.001 in exponent form.
bool small_num_visible();
void set_small_num_visible(bool on);

// "modul offset": whole boards of other instruments numbered before this
// one's, so every channel, input and board letter shown is shifted by it.
int modul_offset();
void set_modul_offset(int boards);

// "units type": 0 metric, 1 imperial, 2 both.
int units_type();
void set_units_type(int value);

// "phase range": 1 shows phases from 0 to 360 degrees, any other value from -180 to 180.
int phase_range();
void set_phase_range(int value);

// "frequency unit" and "speed unit": unit ids of the unit table (13 hertz).
int frequency_unit_id();
void set_frequency_unit_id(int id);
int speed_unit_id();
void set_speed_unit_id(int id);
// The unit-table row a frequency or speed unit id stands for: the id's own
// row when it is a frequency unit, else the hertz row. The one lookup of the
// configured units; layers above with their own copies of the ids use it too.
const k2210::UnitInfo& frequency_unit_row(int id);
// Factor from hertz to the configured unit and that unit's symbol; a unit
// that is not a frequency unit counts as hertz (factor 1.0).
double frequency_factor();
CString frequency_symbol();
double speed_factor();
CString speed_symbol();

// "virtual use window": the program runs in a window on a PC.
bool virtual_use_window();
void set_virtual_use_window(bool on);
// [MULTIPLEXER] "dc and tacho multiplexed".
bool dc_and_tacho_multiplexed();
void set_dc_and_tacho_multiplexed(bool on);
// [INSTRUMENT] "dc input in mA": DC inputs measure a current.
bool dc_input_in_ma();
void set_dc_input_in_ma(bool on);
// [SPEC SETTINGS] detector: 1 peak, 2 peak-to-peak, 3 RMS (3 until loaded).
int default_detector();
void set_default_detector(int detector);

// The board table's board count and the group count set with it.
int board_count();
int group_count();
void set_board_counts(int boards, int groups);
// Boards that share the DC and tacho labels: the board count when DC and
// tacho inputs are multiplexed, else the group count.
int dc_board_count();

// The two durations (seconds) that choose the seconds-with form of the
// density and min/max duration caption: below the first, or not whole
// minutes and below the second, the caption shows hh:mm:ss, else hh:mm.
int duration_caption_limit_1();
int duration_caption_limit_2();
void set_duration_caption_limits(int first, int second);

// Back to the defaults (date format 0, precisions 3, small numbers off,
// no board offset, metric hertz units, phases -180..180, windowed, RMS,
// no boards, duration captions with seconds below an hour and below a day).
void reset_defaults();

}  // namespace format_settings
