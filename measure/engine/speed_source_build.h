// The engine's builders of speed sources. Every kind listed in
// core/sensors/speed_source_kinds.def has one: an overload of
// build_speed_source for its parameter class, in the file of its family
// (speed_sources_value.cpp, speed_sources_signal.cpp,
// speed_sources_spectrum.cpp) or in its own. A listed kind without a builder
// does not link; the engine reaches them only through build_listed_speed_source.
#pragma once

#include <memory>

#include "core/sensors/speed_source.h"

class MeasEngine;
namespace SignalAnalysis {
class SpeedSource;
}

#define SPEED_SOURCE_KIND(kind, number, Param, name)                                    \
    std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine& engine, \
                                                                    const k2210::Param& param);
#include "core/sensors/speed_source_kinds.def"
#undef SPEED_SOURCE_KIND

// The source of a parameter by its kind's builder; null (logged) for a kind
// that is not listed or a parameter that is not of its kind's class.
std::shared_ptr<SignalAnalysis::SpeedSource> build_listed_speed_source(MeasEngine& engine,
                                                                       const k2210::SpeedSourceParam& param);

// The builders' shared log lines.
void log_speed_source_incompatible();
void log_speed_source_no_module();
