// A fresh conditions record for building and checking a definition's
// parameters, for callers that fill it themselves (the measurement setup
// fill does the same with the board table).
#pragma once

#include <memory>

#include "core/defs/params_conditions.h"

// The record with its defaults, in one allocation with its control block.
std::shared_ptr<k2210::DataCellTypeParam::ParamsConditions> make_params_conditions();
