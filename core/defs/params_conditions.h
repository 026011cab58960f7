// What the instrument offers a measurement definition: the sensors on its
// inputs, the channel counts, the unit system and the display formats its
// parameters are shown and checked with. Not part of the definition; the
// measurement-setup fill (measure/instrument/meas_setup.h) builds one from
// the board table and the instrument-wide settings, and a dialog may change
// single fields before it uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/defs/definition.h"
#include "core/params/channel_params.h"
#include "core/params/typed_params.h"
#include "core/params/unit_params.h"
#include "core/sensors/sensor.h"

namespace k2210 {

struct TriggerSettings;

// The kind of a run's trigger (its third word), which decides how blocks
// overlap. Defined with the trigger record, which lives above this folder.
std::uint32_t run_trigger_kind(const TriggerSettings& trigger);

struct DataCellTypeParam::ParamsConditions {
    ParamsConditions() { number_format.exponentBelowMilli = false; }

    std::uint8_t type_fixed = 0;     // the main type's set has no data-type parameter
    std::int32_t mode = 0;           // 3 or 4 when made by the setup fill
    CString type_description;
    bool short_type_texts = false;
    std::int32_t units_system = 0;   // 0 metric, 1 imperial, 2 both
    // The sensor on each AC input by channel number, each DC input, and each
    // board's speed input (not owned; null where none).
    std::vector<const Sensor*> ac_sensors;
    std::vector<const DcSensor*> dc_inputs;
    std::vector<const TachoSensor*> board_speeds;
    std::uint8_t ac_per_board = 4;
    std::uint8_t dc_per_board = 4;
    std::uint8_t recording_flag = 1;
    std::uint8_t paired_channels = 1;
    NumberFormat number_format;
    FrequencyUnit frequency_display_unit;
    FrequencyUnit speed_display_unit;
    std::uint8_t zero_as_number = 0;
    std::uint8_t reserved = 0;
    std::uint8_t offers_user_value = 1;
    float vfd_highpass_default = 500.0f;
    const TriggerSettings* run_trigger = nullptr;  // the run's trigger, or none
    std::uint32_t memory_samples = 0;
    std::int32_t sample_bytes = 0;
    std::int32_t board_count = 1;
    Unit configured_frequency_unit = units::Hz;
    Unit acc_threshold_unit = units::G;
    Unit vel_threshold_unit = units::MmPerS;

    // The units the definition's inputs deliver: the sensor unit of each AC
    // channel and of each DC channel that has a sensor here, then Hz once per
    // speed channel.
    std::vector<Unit> InputUnits(const DataCellTypeParam& definition) const;

    // --- argument records of the parameter classes
    // The AC inputs (and the DC twin) for a channel of the given role.
    ChannelRange MakeChannelRange(std::int32_t channelKind) const;
    ChannelRange MakeDcChannelRange(std::int32_t channelKind) const;
    // The unit choices by the inputs they measure. A channel beyond the
    // sensor list, or without a sensor, adds no input unit; an AC sensor
    // that is not external takes no voltage unit.
    UnitDescriptor AcUnit(std::uint8_t channel, bool integrating, bool byOrder) const;
    UnitDescriptor AcPairUnit(std::uint8_t first, std::uint8_t second, bool integrating, bool byOrder) const;
    UnitDescriptor DcPairUnit(std::uint8_t first, std::uint8_t second) const;
    UnitDescriptor AcDemodUnit(std::uint8_t channel) const;
    UnitDescriptor AcAccelerationUnit(std::uint8_t channel, bool voltageAccepted) const;
    UnitDescriptor DcUnit(std::uint8_t channel) const;
    UnitDescriptor NoInputUnit() const;
    // The full spectrum is offered with the extended modes.
    bool AllowFullSpectrum() const { return mode != 0; }
    // Blocks may overlap: always without a run trigger; never for a
    // time-synchronous average of a spectrum that is not a true zoom;
    // otherwise for the trigger kinds 0, 1 and 2.
    bool OverlapAllowed(const DataCellTypeParam& definition) const;

    // --- value providers, bound to the definition: they read its fields
    // whenever called, so the definition must outlive them.
    std::function<double()> MeasurementTimeSource(const DataCellTypeParam& definition) const;
    // The total acquisition time under the run's trigger; empty without one.
    std::function<double()> TotalTimeSource(const DataCellTypeParam& definition) const;
    std::function<float()> RoundedOrderSource(const DataCellTypeParam& definition) const;
    std::function<int()> LinesPerOrderSource(const DataCellTypeParam& definition) const;
    std::function<std::int32_t()> SamplingRateSource(const DataCellTypeParam& definition) const;
    // The zoom centre rounded to the line spacing; 0 unless zoomed.
    std::function<double()> ZoomCentreSource(const DataCellTypeParam& definition) const;
    // The lowest speed an order spectrum can follow with the sample memory,
    // never below the lowest speed of the definition's board (0.5 Hz
    // without boards, the first board's for an index outside the list).
    std::function<double()> LowestSpeedSource(const DataCellTypeParam& definition) const;
};

}  // namespace k2210
