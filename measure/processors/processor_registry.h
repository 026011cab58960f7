// The processor of a data type from the one list of kinds
// (processor_types.def), for processors that build inner processors of
// another kind (the density wrapper, the motor-current analysis). The
// engine's factory answers from the same list.
#pragma once

#include <cstdint>
#include <memory>

#include "measure/processors/data_processor.h"

// Null for a type without a processor in this build.
std::unique_ptr<DataProcessor> make_listed_processor(const k2210::DataCellTypeParam& definition);
// The processor listed for `type` (a wrapper's base type), made for the
// whole definition.
std::unique_ptr<DataProcessor> make_listed_processor(const k2210::DataCellTypeParam& definition, std::int32_t type);
