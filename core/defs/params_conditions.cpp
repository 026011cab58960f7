// The argument records and value providers the conditions hand to the
// parameters of a definition's set.
#include "core/defs/params_conditions.h"

namespace k2210 {

namespace {

// Entries less one, as a byte (no entries give 255, as a byte does).
std::uint8_t highest_index(std::size_t entries) { return static_cast<std::uint8_t>(entries - 1); }

Unit system_unit(std::int32_t unitSystem, const Unit& metric, const Unit& imperial) {
    return unitSystem == 1 ? imperial : metric;
}

}  // namespace

ChannelRange DataCellTypeParam::ParamsConditions::MakeChannelRange(std::int32_t channelKind) const {
    return ChannelRange{channelKind, highest_index(ac_sensors.size()), ac_per_board, paired_channels != 0};
}

ChannelRange DataCellTypeParam::ParamsConditions::MakeDcChannelRange(std::int32_t channelKind) const {
    return ChannelRange{channelKind, highest_index(dc_inputs.size()), dc_per_board, paired_channels != 0};
}

namespace {

void add_ac_input(const DataCellTypeParam::ParamsConditions& c, std::uint8_t channel, UnitDescriptor& d) {
    if (channel >= c.ac_sensors.size() || c.ac_sensors[channel] == nullptr) return;
    const Sensor& s = *c.ac_sensors[channel];
    d.inputUnits.push_back(s.GetUnit());
    if (!s.IsNotWireless()) d.voltageAccepted = 0;  // the unit's own sensor delivers no voltage
}

void add_dc_input(const DataCellTypeParam::ParamsConditions& c, std::uint8_t channel, UnitDescriptor& d) {
    if (channel >= c.dc_inputs.size() || c.dc_inputs[channel] == nullptr) return;
    d.inputUnits.push_back(c.dc_inputs[channel]->unit);
}

UnitDescriptor descriptor(const DataCellTypeParam::ParamsConditions& c, std::int32_t category, bool integrating,
                          bool byOrder, bool voltageAccepted, const Unit& preferred) {
    UnitDescriptor d;
    d.unitCategory = category;
    d.integrating = integrating ? 1 : 0;
    d.byOrder = byOrder ? 1 : 0;
    d.voltageAccepted = voltageAccepted ? 1 : 0;
    d.currentInputs = 0;
    d.unitSystem = static_cast<std::uint8_t>(c.units_system);
    d.preferredDefault = preferred;
    return d;
}

}  // namespace

UnitDescriptor DataCellTypeParam::ParamsConditions::AcUnit(std::uint8_t channel, bool integrating,
                                                           bool byOrder) const {
    const Unit preferred = integrating ? system_unit(units_system, units::MmPerS, units::Ips) : units::Empty;
    UnitDescriptor d = descriptor(*this, 1, integrating, byOrder, true, preferred);
    add_ac_input(*this, channel, d);
    return d;
}

UnitDescriptor DataCellTypeParam::ParamsConditions::AcPairUnit(std::uint8_t first, std::uint8_t second,
                                                               bool integrating, bool byOrder) const {
    UnitDescriptor d =
        descriptor(*this, 1, integrating, byOrder, true, system_unit(units_system, units::Um, units::Mil));
    add_ac_input(*this, first, d);
    add_ac_input(*this, second, d);
    return d;
}

UnitDescriptor DataCellTypeParam::ParamsConditions::DcPairUnit(std::uint8_t first, std::uint8_t second) const {
    UnitDescriptor d = descriptor(*this, 1, false, false, true, system_unit(units_system, units::Um, units::Mil));
    add_dc_input(*this, first, d);
    add_dc_input(*this, second, d);
    return d;
}

UnitDescriptor DataCellTypeParam::ParamsConditions::AcDemodUnit(std::uint8_t channel) const {
    UnitDescriptor d = descriptor(*this, 5, false, false, true, units::G);
    add_ac_input(*this, channel, d);
    return d;
}

UnitDescriptor DataCellTypeParam::ParamsConditions::AcAccelerationUnit(std::uint8_t channel,
                                                                       bool voltageAccepted) const {
    UnitDescriptor d = descriptor(*this, 12, false, false, voltageAccepted, units::G);
    add_ac_input(*this, channel, d);
    return d;
}

UnitDescriptor DataCellTypeParam::ParamsConditions::DcUnit(std::uint8_t channel) const {
    UnitDescriptor d = descriptor(*this, 2, false, false, true, units::MV);
    add_dc_input(*this, channel, d);
    return d;
}

UnitDescriptor DataCellTypeParam::ParamsConditions::NoInputUnit() const {
    return descriptor(*this, 0, false, false, true, units::Empty);
}

std::function<double()> DataCellTypeParam::ParamsConditions::MeasurementTimeSource(
    const DataCellTypeParam& definition) const {
    const DataCellTypeParam* d = &definition;
    return [d] { return d->GetMeasurementTime(); };
}

std::function<double()> DataCellTypeParam::ParamsConditions::TotalTimeSource(
    const DataCellTypeParam& definition) const {
    if (run_trigger == nullptr) return {};
    const DataCellTypeParam* d = &definition;
    const int kind = static_cast<int>(run_trigger_kind(*run_trigger));  // a copy: the run may change its own
    return [d, kind] { return d->GetTotalMeasurementTime(kind); };
}

std::function<float()> DataCellTypeParam::ParamsConditions::RoundedOrderSource(
    const DataCellTypeParam& definition) const {
    const DataCellTypeParam* d = &definition;
    return [d] { return d->GetOrderRounded(); };
}

std::function<int()> DataCellTypeParam::ParamsConditions::LinesPerOrderSource(
    const DataCellTypeParam& definition) const {
    const DataCellTypeParam* d = &definition;
    return [d] { return static_cast<int>(d->GetResolutionPerOrder()); };
}

bool DataCellTypeParam::ParamsConditions::OverlapAllowed(const DataCellTypeParam& d) const {
    if (run_trigger == nullptr) return true;
    const std::int32_t t = d.EffectiveType();
    if ((t == 4 || t == 54) && d.params.spec.avgtype == 3 && (!d.params.spec.truezoom || d.params.spec.full))
        return false;
    return run_trigger_kind(*run_trigger) <= 2;
}

std::function<std::int32_t()> DataCellTypeParam::ParamsConditions::SamplingRateSource(
    const DataCellTypeParam& definition) const {
    const DataCellTypeParam* d = &definition;
    return [d] { return d->GetFs(); };
}

std::function<double()> DataCellTypeParam::ParamsConditions::ZoomCentreSource(
    const DataCellTypeParam& definition) const {
    const DataCellTypeParam* d = &definition;
    return [d] { return d->GetZoomCenter(); };
}

std::function<double()> DataCellTypeParam::ParamsConditions::LowestSpeedSource(
    const DataCellTypeParam& definition) const {
    const DataCellTypeParam* d = &definition;
    const std::vector<const TachoSensor*> boards = board_speeds;  // the conditions may change later
    const double memory = static_cast<double>(memory_samples);
    const double bytes = static_cast<double>(sample_bytes);
    return [d, boards, memory, bytes] {
        double floor = 0.5;
        if (!boards.empty()) {
            const int index = d->EffectiveType() == 25 ? static_cast<int>(d->params.record.format.group)
                                                       : d->GetBoardIndex();
            const TachoSensor* board =
                index >= 0 && static_cast<std::size_t>(index) < boards.size() ? boards[index] : boards.front();
            if (board != nullptr) floor = board->minSpeedHz;
        }
        // Without a sample memory there is no bound but the board's own.
        if (!(memory > 0.0)) return floor;
        return d->GetMinimumSpeedValue(floor, memory, bytes);
    };
}

}  // namespace k2210
