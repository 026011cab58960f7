#include "measure/processors/processor_registry.h"

#include "core/defs/data_type.h"

#define PROCESSOR_TYPE(type, maker) std::unique_ptr<DataProcessor> maker(const k2210::DataCellTypeParam& definition);
#include "measure/processors/processor_types.def"

namespace {

using Maker = std::unique_ptr<DataProcessor> (*)(const k2210::DataCellTypeParam&);

struct ListedType {
    std::int32_t type;
    Maker maker;
};

constexpr ListedType kListed[] = {
#define PROCESSOR_TYPE(type, maker) {type, &maker},
#include "measure/processors/processor_types.def"
};

}  // namespace

std::unique_ptr<DataProcessor> make_listed_processor(const k2210::DataCellTypeParam& definition) {
    for (const ListedType& t : kListed)
        if (t.type == definition.type) return t.maker(definition);
    return nullptr;
}
