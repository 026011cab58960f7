// The names the cell record gives its alarm settings: its reference entries
// (relay assignments) and the list of them with the four limits they test.
// One record under both names; it is defined in alarm_settings.h.
#pragma once

#include "core/records/alarm_settings.h"

namespace k2210 {

using ReferenceEntry = AlarmEntry;
using ReferenceList = AlarmSettings;

}  // namespace k2210
