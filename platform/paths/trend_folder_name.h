// The program-wide name (not the path) of the current trend folder of
// continuous saving: set by the project workspace when it starts a new
// folder, read by the record processor when it names a record, cleared when
// the measurement engine closes. Below both of them, so that each can include
// it. Guarded, so any thread may read it.
#pragma once

#include <string>

#include "host/time.h"

namespace k2210 {

std::wstring get_trend_folder_name();
void set_trend_folder_name(const std::wstring& name);

// The name of a trend folder cut at `fired` (calendar fields, no zone
// change): "yyyy_mm_dd_hh_mm_ss_mmm"; with `secondTime` (a source without
// live input) the current local time `now` first, then the fired time:
// "yyyy_mm_dd_hh_mm_ss_mmm_yyyy_mm_dd_hh_mm_ss_mmm".
std::wstring make_trend_folder_name(const FILETIME& fired, bool secondTime, const SYSTEMTIME& now);

}  // namespace k2210
