// The record a recording's "header" stores after its version word: the
// signal part for the next recording, the full recording setup, and two
// trigger parts (the settings for the next recording and a copy made when
// the recording was created). It is the raw recorder header of core; this
// file gives it the recorder project's name, its equality and the checks of
// its parts.
#pragma once

#include <vector>

#include "core/datafile/raw_record.h"
#include "core/params/meas_limits.h"

namespace k2210 {

using RecordFormat = raw::RecorderHeader;

// Stored fields equal (the setup compared by its stored form, start time
// included).
bool same_recording_setup(const raw::RecordingSetup& a, const raw::RecordingSetup& b);
bool same_record_format(const RecordFormat& a, const RecordFormat& b);

// The checks of the record definition's parts. With `correct` a bad value
// becomes its default; otherwise an issue {kind, code} is appended (when
// `issues` is given) and the check fails.
bool check_record_rate(raw::RecordFormat& part, bool correct, std::vector<ParamIssue>* issues);
// Record length, start, pretrigger (at least 0, at most `maxPretrigger`),
// and with an amplitude start the trigger level (not 0) and channel (below
// 4; a failing channel ends the check at once).
bool check_trigger_part(raw::RecordSettings& part, bool correct, float maxPretrigger,
                        std::vector<ParamIssue>* issues);

}  // namespace k2210
