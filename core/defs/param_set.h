// The parameter set of a measurement definition (DataCellTypeParam::
// BuildParamSet, declared with the definition): one parameter per setting of
// its data type, each bound to its field of the definition and to the
// conditions, linked to the parameters it follows; and the check of a
// recording setup as a set.
#pragma once

#include <memory>
#include <vector>

#include "core/defs/definition.h"
#include "core/defs/params_conditions.h"
#include "core/params/param.h"

namespace k2210 {

// The set of `definition` under a shared copy of `conditions` (see
// DataCellTypeParam::BuildParamSet).
ParamList build_param_set(DataCellTypeParam& definition, const DataCellTypeParam::ParamsConditions& conditions,
                          bool mainType = true);

// The parameters of a recording (rate, group, one switch per input, length,
// start, trigger channel and level, pretrigger) over its two records.
ParamList build_record_param_set(raw::RecordFormat& format, raw::RecordSettings& settings,
                                 const std::shared_ptr<const DataCellTypeParam::ParamsConditions>& conditions);

// The recording setup of a record definition: its parameters are checked as
// a set; with `requireInput` it must also record at least one input, else
// "All Channels Off" is added and the result is false. The first two forms
// check in place; `check_recording_setup_copy` checks a copy of the block
// and leaves the caller's untouched.
bool check_recording_setup_params(raw::RecordFormat& format, raw::RecordSettings& settings,
                                  const DataCellTypeParam::ParamsConditions& conditions, bool requireInput,
                                  std::vector<CString>* messages);
bool check_recording_setup_params(RecordParams& block, const DataCellTypeParam::ParamsConditions& conditions,
                                  bool requireInput, std::vector<CString>* messages);
bool check_recording_setup_copy(RecordParams block, const DataCellTypeParam::ParamsConditions& conditions,
                                bool requireInput, std::vector<CString>* messages);

}  // namespace k2210
