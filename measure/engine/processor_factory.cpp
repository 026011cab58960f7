#include "measure/engine/processor_factory.h"

#include "core/defs/data_type.h"

// Each maker lives beside its processor class; the list declares them.
#define PROCESSOR_TYPE(type, maker) std::unique_ptr<DataProcessor> maker(const k2210::DataCellTypeParam& definition);
#include "measure/processors/processor_types.def"

namespace {

using Maker = std::unique_ptr<DataProcessor> (*)(const k2210::DataCellTypeParam&);

struct ProcessorType {
    std::int32_t type;
    Maker maker;
};

constexpr ProcessorType kProcessorTypes[] = {
#define PROCESSOR_TYPE(type, maker) {type, &maker},
#include "measure/processors/processor_types.def"
};

// A data type listed twice would make the second line dead.
constexpr bool types_unique() {
    for (std::size_t i = 0; i < std::size(kProcessorTypes); ++i)
        for (std::size_t j = i + 1; j < std::size(kProcessorTypes); ++j)
            if (kProcessorTypes[i].type == kProcessorTypes[j].type) return false;
    return true;
}
static_assert(types_unique(), "a data type is listed twice in processor_types.def");

}  // namespace

std::unique_ptr<DataProcessor> CreateDataProcessor(const k2210::DataBuffer* buffer, bool useBaseType) {
    if (buffer == nullptr) return nullptr;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::int32_t code = useBaseType ? def.base_type : def.type;
    if (code == k2210::DataTypeMinMax) {
        // The base type of a min/max definition is never itself a wrapper,
        // so this recurses at most once.
        return useBaseType ? nullptr : CreateDataProcessor(buffer, true);
    }
    for (const ProcessorType& t : kProcessorTypes)
        if (t.type == code) return t.maker(def);
    return nullptr;
}
