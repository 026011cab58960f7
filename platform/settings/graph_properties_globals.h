// How graphs are shown instrument-wide: the spectrum display defaults of the
// [SPEC SETTINGS] section, the graph properties that add the balancing units,
// and the interface through which graphs and buffers read the instrument's
// units and phase convention.
#pragma once

#include <cstdint>

#include "core/records/graph_properties.h"
#include "core/units/unit.h"
#include "platform/settings/setting_param.h"

// How spectra are shown by default: detection type, axis scalings, the peaks
// list and the cursor line families.
struct SpecDisplaySettings {
    std::int32_t detectType = 3;  // 1 to 3
    std::int32_t xAxis = 0;
    std::int32_t yAxis = 0;
    std::uint8_t usePeaksList = 0;
    std::int32_t graphLines = 0;
    std::int32_t harmonicLines = 8;
    std::int32_t sidebandLines = 8;
    std::int32_t periodicLines = 8;

    // One parameter per field, in field order, each bound to this record's
    // field with its settings key ("detect", "metric x", ...).
    SettingParamList Params();

    // Copies the display defaults into a spectrum graph's settings (any type
    // with detectType, xAxis, yAxis, usePeaksList and graphLines). The cursor
    // line counts are not copied.
    template <class Target>
    void ApplyTo(Target& target, bool applyDetectType, bool clearYAxis) const {
        if (applyDetectType) target.detectType = detectType < 4 ? detectType : 3;
        target.xAxis = xAxis;
        target.yAxis = clearYAxis ? 0 : yAxis;
        target.usePeaksList = usePeaksList;
        target.graphLines = graphLines;
    }
};

// The instrument-wide graph properties: the spectrum display defaults, the
// units of field balancing and the angle counting direction.
struct InstrumentGlobalGraphProperties : SpecDisplaySettings {
    k2210::Unit amplitudeUnit{0, k2210::kPrefixNone};
    k2210::Unit speedUnit{0, k2210::kPrefixNone};
    k2210::Unit massUnit{0, k2210::kPrefixNone};
    k2210::Unit rotorMassUnit{0, k2210::kPrefixNone};
    k2210::Unit radiusUnit{0, k2210::kPrefixNone};
    k2210::Unit unbalanceUnit{0, k2210::kPrefixNone};
    bool anglesCounting = false;

    // True when every unit field holds a unit.
    bool UnitsSet() const;
    // Every empty unit field takes the metric (or imperial) default.
    void FillDefaultUnits(bool imperial);
    // Copies the six unit fields of another record.
    void CopyUnits(const InstrumentGlobalGraphProperties& other);
};

namespace k2210 {

// The instrument-wide display settings as graphs and buffers read them.
class GraphPropertiesGlobals {
public:
    virtual ~GraphPropertiesGlobals() = default;
    virtual bool IsPhase0To360() const = 0;
    // Detection code: 1 peak, 2 peak-to-peak, 3 RMS.
    virtual std::int32_t DetectType() const = 0;
    virtual Unit ForceUnit() const = 0;
    virtual Unit AccelerationUnit() const = 0;
    virtual Unit VelocityUnit() const = 0;
    virtual Unit DisplacementUnit() const = 0;
};

// The units an FRF presentation picks its pair from.
FrfUnitSource frf_unit_source(const GraphPropertiesGlobals& globals);

struct FrfUnitSettings;
// The settings a frequency-response buffer's display units follow.
FrfUnitSettings frf_unit_settings(const GraphPropertiesGlobals& globals);

}  // namespace k2210
