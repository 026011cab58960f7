// The configured speed and frequency units ([globals] "speed unit" and
// "frequency unit"): a cached factor, symbol and unit value per setting,
// refreshed whenever the configured id changed since the last call.
// Values shown = value in hertz x factor.
#pragma once

#include <cstdint>
#include <string>

#include "core/units/unit.h"

double speed_unit_factor();
std::wstring speed_unit_name();
k2210::Unit speed_unit();
double frequency_unit_factor();
std::wstring frequency_unit_name();
k2210::Unit frequency_unit();

// The same lookup for any id, without caching: a row that is not a frequency
// quantity gives hertz. False only when no row can be used (factor 1.0,
// empty symbol).
bool lookup_unit_factor(std::int32_t id, std::wstring& symbol, double& factor);

// The two further unit values that follow the speed unit on every refresh.
k2210::Unit* speed_unit_followers();
// Table look-ups made by the cache so far (tests).
std::uint64_t unit_cache_lookups();
