#include "platform/settings/graph_properties_globals.h"

#include <memory>

#include "core/buffers/frequency_response_buffers.h"
#include "core/params/component_params.h"
#include "core/params/detection_params.h"
#include "core/params/graph_line_param.h"
#include "platform/settings/meas_param_setting.h"

SettingParamList SpecDisplaySettings::Params() {
    const SpecDisplaySettings d;
    const bool undefinedAllowed = false;
    return {
        std::make_shared<MeasParamSetting>(std::make_shared<k2210::ParamDstValueType>(&detectType, undefinedAllowed)),
        std::make_shared<MeasParamSetting>(std::make_shared<k2210::ParamDstAxeX>(&xAxis)),
        std::make_shared<MeasParamSetting>(std::make_shared<k2210::ParamDstAxeY>(&yAxis)),
        std::make_shared<IntFieldParam<std::uint8_t>>(L"use peak list", usePeaksList, d.usePeaksList),
        std::make_shared<MeasParamSetting>(std::make_shared<k2210::ParamDstGraphLines>(&graphLines)),
        std::make_shared<IntFieldParam<std::int32_t>>(L"harmonic lines", harmonicLines, d.harmonicLines),
        std::make_shared<IntFieldParam<std::int32_t>>(L"sideband lines", sidebandLines, d.sidebandLines),
        std::make_shared<IntFieldParam<std::int32_t>>(L"periodic lines", periodicLines, d.periodicLines),
    };
}

namespace {

using k2210::Unit;
constexpr int kMilli = 5;
constexpr int kKilo = 3;
constexpr int kNone = k2210::kPrefixNone;

}  // namespace

bool InstrumentGlobalGraphProperties::UnitsSet() const {
    for (const Unit* u : {&amplitudeUnit, &speedUnit, &massUnit, &rotorMassUnit, &radiusUnit, &unbalanceUnit})
        if (u->IsEmpty()) return false;
    return true;
}

void InstrumentGlobalGraphProperties::FillDefaultUnits(bool imperial) {
    // mm/s or ips, RPM, g or oz, kg or lb, mm or in, g·mm or oz·m.
    const Unit defaults[6] = {
        imperial ? Unit(6, kNone) : Unit(5, kMilli),   Unit(14, kNone),
        imperial ? Unit(26, kNone) : Unit(18, kNone),  imperial ? Unit(47, kNone) : Unit(18, kKilo),
        imperial ? Unit(3, kNone) : Unit(2, kMilli),   imperial ? Unit(112, kNone) : Unit(111, kNone),
    };
    Unit* fields[6] = {&amplitudeUnit, &speedUnit, &massUnit, &rotorMassUnit, &radiusUnit, &unbalanceUnit};
    for (int i = 0; i < 6; ++i)
        if (fields[i]->IsEmpty()) *fields[i] = defaults[i];
}

void InstrumentGlobalGraphProperties::CopyUnits(const InstrumentGlobalGraphProperties& o) {
    amplitudeUnit = o.amplitudeUnit;
    speedUnit = o.speedUnit;
    massUnit = o.massUnit;
    rotorMassUnit = o.rotorMassUnit;
    radiusUnit = o.radiusUnit;
    unbalanceUnit = o.unbalanceUnit;
}

namespace k2210 {

FrfUnitSource frf_unit_source(const GraphPropertiesGlobals& g) {
    return {g.ForceUnit(), g.AccelerationUnit(), g.VelocityUnit(), g.DisplacementUnit()};
}

FrfUnitSettings frf_unit_settings(const GraphPropertiesGlobals& g) {
    FrfUnitSettings s;
    s.phase0To360 = g.IsPhase0To360();
    s.detectType = g.DetectType();
    s.units = frf_unit_source(g);
    return s;
}

}  // namespace k2210
