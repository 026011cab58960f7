#include "measure/sources/source_registry.h"

#include <iterator>

// Each kind's maker, defined in the kind's own file.
#define SOURCE_KIND(boardType, maker) std::unique_ptr<SignalSource> maker(const SourceRequest& request);
#include "measure/sources/source_kinds.def"
#undef SOURCE_KIND

namespace {

struct SourceKind {
    std::int32_t boardType;
    SourceKindMaker make;
};

constexpr SourceKind kSourceKinds[] = {
#define SOURCE_KIND(boardType, maker) {boardType, &maker},
#include "measure/sources/source_kinds.def"
#undef SOURCE_KIND
};

constexpr bool board_types_unique() {
    for (const SourceKind& a : kSourceKinds)
        for (const SourceKind* b = &a + 1; b != std::end(kSourceKinds); ++b)
            if (a.boardType == b->boardType) return false;
    return true;
}
static_assert(board_types_unique(), "source_kinds.def lists a board type twice");

}  // namespace

SourceKindMaker find_source_kind(std::int32_t boardType) {
    for (const SourceKind& k : kSourceKinds)
        if (k.boardType == boardType) return k.make;
    return nullptr;
}
