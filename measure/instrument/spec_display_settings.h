// How spectra are shown by default. The record itself (`SpecDisplaySettings`,
// with its parameter list and `ApplyTo`) lives with the instrument-wide graph
// properties, whose spectrum part is the [SPEC SETTINGS] section that the
// settings store loads and saves.
#pragma once

#include "platform/settings/graph_properties_globals.h"

// The instrument-wide record as loaded.
SpecDisplaySettings& spec_display_settings();
// The given type when it is 1, 2 or 3; else the instrument-wide detection
// type when that is; else 3.
int value_type_or_default(int type);
