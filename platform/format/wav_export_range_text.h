// The text of the WAV export's range setting (the range type and value of
// the WAV export settings): a fixed range in volts, the maximum, or automatic.
#pragma once

#include <cstdint>

#include "host/cstring.h"

// Mode 0 with a value above 0: the value with 3 significant digits, trimmed
// and never translated; mode 1: "max"; anything else (mode 0 with a value of
// 0 or below included): "auto" (both from the catalogue).
CString wav_export_range_text(std::int32_t mode, double value);
