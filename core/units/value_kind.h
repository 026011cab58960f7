// The kinds of value arrays a result buffer offers (its component ids): the
// caption of each kind's axis and the units a kind has of its own.
#pragma once

#include <cstdint>

#include "core/units/unit.h"

namespace k2210 {

// How a kind takes its unit: none (counts, ratios, coherence, crest), a
// fixed unit of its own, or the measured unit of the definition.
enum class ValueKindUnit { None, Fixed, Measured };

ValueKindUnit value_kind_unit(std::int32_t kind);
// Kind 9 (phase) degrees, kind 10 (speed) Hz; the empty unit for any other kind.
Unit value_kind_fixed_unit(std::int32_t kind);
// The axis caption of a kind ("Amplitude", "Phase"...); empty for kind 0 and
// unknown kinds.
const wchar_t* value_kind_caption(std::int32_t kind);

}  // namespace k2210
