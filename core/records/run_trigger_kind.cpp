// The trigger kind the parameter conditions read from a run's trigger.
#include "core/defs/params_conditions.h"
#include "core/records/meas_place_record.h"

namespace k2210 {

std::uint32_t run_trigger_kind(const TriggerSettings& trigger) { return trigger.trig; }

}  // namespace k2210
