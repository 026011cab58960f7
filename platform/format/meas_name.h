// The one-line name under which a measurement definition is shown in
// measurement lists, project trees, route lists and data headers: a short
// name of its kind and compact tokens for its channels, band, resolution and
// size ("RMS ch:1 B:10-1000Hz FS:2560Hz NS:4096").
#pragma once

#include "core/defs/definition.h"
#include "host/cstring.h"

// Names the definition by its data type (`useType` set, as callers pass it)
// or by its base type (clear: the inner name of density and min/max). With
// `cut` set a name longer than 49 characters keeps its first 49. A missing
// field prints "???" in its place, an unknown data type prints "???".
void format_measurement_name_into(CString& target, const k2210::DataCellTypeParam& definition, bool useType, bool cut);
CString format_measurement_name(const k2210::DataCellTypeParam& definition, bool useType, bool cut);
