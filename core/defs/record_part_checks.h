// The checks of a recording's two small records (`raw::RecordFormat`'s rate,
// `raw::RecordSettings`, the trigger part), as the "record" measurement
// definition and the recorder project both check them. With `correct` a bad
// value becomes its default; otherwise an issue {kind, code} is appended
// (when `issues` is given) and the check fails.
#pragma once

#include <vector>

#include "core/defs/record_parts.h"
#include "core/params/meas_limits.h"

namespace k2210 {

// The recording rate: one of the rates a board records at.
bool check_record_rate(raw::RecordFormat& part, bool correct, std::vector<ParamIssue>* issues);

// The longest pretrigger the parameters offer, in minutes.
inline constexpr float kMaxRecordPretrigger = 10.0f;

// Record length, start, pretrigger (at least 0, at most `maxPretrigger`),
// and with an amplitude start the trigger level (not 0) and channel (below
// 4; a failing channel ends the check at once).
bool check_trigger_part(raw::RecordSettings& part, bool correct, float maxPretrigger,
                        std::vector<ParamIssue>* issues);

}  // namespace k2210
