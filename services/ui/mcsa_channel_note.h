// The note the graph dialog shows beside a channel of a current-signature
// measurement: whether the channel can measure a current at all.
#pragma once

#include "core/defs/definition.h"
#include "host/cstring.h"

// "INVALID" when the instrument has no settings for the channel, "Improper
// sensor" when its sensor's unit is not a current; empty otherwise and for
// every measurement that is not a current-signature analysis.
CString mcsa_channel_note(int channel, const k2210::DataCellTypeParam& definition);
