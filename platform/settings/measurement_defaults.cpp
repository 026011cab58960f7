#include "platform/settings/measurement_defaults.h"

#include "platform/settings/graph_properties_globals.h"
#include "platform/settings/instrument_globals.h"

namespace {

// The graph properties under the field names the display defaults copy into.
struct GraphPropertiesView {
    std::int32_t& detectType;
    std::int32_t& xAxis;
    std::int32_t& yAxis;
    std::uint8_t& usePeaksList;
    std::int32_t& graphLines;
};

}  // namespace

void MeasurementDefaults::Apply(const SpecDisplaySettings& defaults, k2210::GraphProperties& settings,
                                bool withDetection, bool scalar) {
    GraphPropertiesView view{settings.detection, settings.axisX, settings.axisY, settings.peaksList,
                             settings.graphLines};
    defaults.ApplyTo(view, withDetection, scalar);
}

void MeasurementDefaults::Apply(k2210::GraphProperties& settings, bool withDetection, bool scalar) {
    Apply(instrument_globals().graphProperties, settings, withDetection, scalar);
}
