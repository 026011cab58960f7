// The measurement setup a definition's parameter list is built under, filled
// from the board table and the instrument-wide settings: the sensors of every
// input, the channel counts, the number format and the configured speed and
// frequency display units.
//
// The conditions record is the definitions' own type; this fill works on any
// record with its fields, so it is written once for all of them.
#pragma once

#include <memory>
#include <string>

#include "core/params/typed_params.h"
#include "measure/instrument/unit_cache.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

// A text that lives as long as the program, one per distinct symbol: the
// display units of a setup point at it.
const CString* lasting_unit_text(const std::wstring& symbol);

// Mode 3 for the octave module (or a dialog opened for it), else 4.
template <class Conditions>
std::shared_ptr<Conditions> fill_meas_setup(Instrument& table, const InstrumentGlobals& globals, bool octave) {
    auto c = std::make_shared<Conditions>();
    c->mode = octave ? 3 : 4;
    c->units_system = globals.unitsType;

    c->ac_sensors.clear();
    for (k2210::Sensor* s : table.AllSensors()) c->ac_sensors.push_back(s);
    c->dc_inputs.clear();
    for (k2210::DcSensor* s : table.AllDcSensors()) c->dc_inputs.push_back(s);
    c->board_speeds.clear();
    for (k2210::TachoSensor* t : table.AllTachos()) c->board_speeds.push_back(t);
    c->ac_per_board = static_cast<std::uint8_t>(table.acChannelsPerBoard);
    c->dc_per_board = static_cast<std::uint8_t>(table.dcChannelsPerBoard);
    c->recording_flag = 1;
    c->paired_channels = 0;

    c->number_format.digits = globals.precisionParams;
    c->number_format.exponentBelowMilli = globals.smallNumVisible;
    c->number_format.trimZeros = true;
    c->number_format.keepDigitsBelowTenth = true;

    c->speed_display_unit.factor = speed_unit_factor();
    c->speed_display_unit.name = lasting_unit_text(speed_unit_name());
    c->frequency_display_unit.factor = frequency_unit_factor();
    c->frequency_display_unit.name = lasting_unit_text(frequency_unit_name());
    c->zero_as_number = 0;
    c->offers_user_value = 1;

    c->vfd_highpass_default = static_cast<float>(globals.bearMedianMaskHalfSizeHz);
    c->memory_samples = 4194304;  // sample memory of one order-spectrum acquisition
    c->sample_bytes = 8;
    c->board_count = table.groupCount;

    c->configured_frequency_unit = frequency_unit();
    c->acc_threshold_unit = globals.AccelerationUnit();
    c->vel_threshold_unit = globals.VelocityUnit();
    return c;
}
