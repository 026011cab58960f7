// The parameter set of a measurement definition: one parameter per setting,
// each bound to its field of the definition and to the conditions, and the
// checks that run a whole set.
//
// This builder makes the parameters whose classes exist so far (channels,
// lines, orders and resolutions, averages, units, spectrum flags, manual
// entry, limit multipliers, identity numbers); the full per-type builder
// replaces it with the remaining classes.
#pragma once

#include <vector>

#include "core/defs/definition.h"
#include "core/defs/params_conditions.h"
#include "core/params/param.h"

namespace k2210 {

// The set of `definition` under `conditions`, in dialog order. Both must
// outlive the list; building changes nothing. `mainType` false builds the
// set of a wrapper's base type.
ParamList build_param_set(DataCellTypeParam& definition, const DataCellTypeParam::ParamsConditions& conditions,
                          bool mainType = true);

// The recording setup of a record definition: its parameters are checked as
// a set; with `requireInput` it must also record at least one input, else
// "All Channels Off" is added and the result is false.
bool check_recording_setup_params(raw::RecordFormat& format, raw::RecordSettings& settings,
                                  const DataCellTypeParam::ParamsConditions& conditions, bool requireInput,
                                  std::vector<CString>* messages);
bool check_recording_setup_params(RecordParams& block, const DataCellTypeParam::ParamsConditions& conditions,
                                  bool requireInput, std::vector<CString>* messages);

}  // namespace k2210
