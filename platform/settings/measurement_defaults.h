// The instrument's default display settings that a new measurement's graph
// properties start from (the [SPEC SETTINGS] display defaults).
#pragma once

#include "core/records/graph_properties.h"

struct SpecDisplaySettings;

struct MeasurementDefaults {
    // Copies the X and Y axis scalings, the peaks-list switch and the graph
    // lines; the Y axis becomes 0 (linear) for one-value-per-measurement
    // definitions (`scalar`). With `withDetection` also the detection type,
    // limited to 3 (RMS).
    static void Apply(k2210::GraphProperties& settings, bool withDetection, bool scalar);
    static void Apply(const SpecDisplaySettings& defaults, k2210::GraphProperties& settings, bool withDetection,
                      bool scalar);
};
