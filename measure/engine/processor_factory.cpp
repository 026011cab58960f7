#include "measure/engine/processor_factory.h"

#include "core/defs/data_type.h"
#include "measure/processors/processor_registry.h"

std::unique_ptr<DataProcessor> CreateDataProcessor(const k2210::DataBuffer* buffer, bool useBaseType) {
    if (buffer == nullptr) return nullptr;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::int32_t code = useBaseType ? def.base_type : def.type;
    if (code == k2210::DataTypeMinMax) {
        // The base type of a min/max definition is never itself a wrapper,
        // so this recurses at most once.
        return useBaseType ? nullptr : CreateDataProcessor(buffer, true);
    }
    return make_listed_processor(def, code);
}
