// The record a recording's "header" stores after its version word: the
// signal part for the next recording, the full recording setup, and two
// trigger parts (the settings for the next recording and a copy made when
// the recording was created). It is the raw recorder header of core; this
// file gives it the recorder project's name and its equality; the checks of
// its parts are the definition's (`core/defs/record_part_checks.h`).
#pragma once

#include <vector>

#include "core/datafile/raw_record.h"
#include "core/defs/record_part_checks.h"

namespace k2210 {

using RecordFormat = raw::RecorderHeader;

// Stored fields equal (the setup compared by its stored form, start time
// included).
bool same_recording_setup(const raw::RecordingSetup& a, const raw::RecordingSetup& b);
bool same_record_format(const RecordFormat& a, const RecordFormat& b);

}  // namespace k2210
