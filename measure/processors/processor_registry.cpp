#include "measure/processors/processor_registry.h"

#include <iterator>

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

// A data type listed twice would make the second line dead.
constexpr bool types_unique() {
    for (std::size_t i = 0; i < std::size(kListed); ++i)
        for (std::size_t j = i + 1; j < std::size(kListed); ++j)
            if (kListed[i].type == kListed[j].type) return false;
    return true;
}
static_assert(types_unique(), "a data type is listed twice in processor_types.def");

}  // namespace

std::unique_ptr<DataProcessor> make_listed_processor(const k2210::DataCellTypeParam& definition,
                                                     std::int32_t type) {
    for (const ListedType& t : kListed)
        if (t.type == type) return t.maker(definition);
    return nullptr;
}

std::unique_ptr<DataProcessor> make_listed_processor(const k2210::DataCellTypeParam& definition) {
    return make_listed_processor(definition, definition.type);
}
