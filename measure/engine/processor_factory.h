// Turns a measurement into an empty processor of the class its data type
// selects. Types whose processor class this build does not have yet give
// null; the engine reports them as "unknown data type".
#pragma once

#include <memory>

#include "measure/processors/data_processor.h"

// useBaseType selects the definition's base type (the min/max wrapper).
std::unique_ptr<DataProcessor> CreateDataProcessor(const k2210::DataBuffer* buffer, bool useBaseType);
