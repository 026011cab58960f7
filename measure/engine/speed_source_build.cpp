#include "measure/engine/speed_source_build.h"

#include "platform/base/logger.h"

namespace {

using Builder = std::shared_ptr<SignalAnalysis::SpeedSource> (*)(MeasEngine&, const k2210::SpeedSourceParam&);

template <class Param>
std::shared_ptr<SignalAnalysis::SpeedSource> build_as(MeasEngine& engine,
                                                      const k2210::SpeedSourceParam& param) {
    const auto* p = dynamic_cast<const Param*>(&param);
    if (p == nullptr) {
        log_speed_source_incompatible();
        return nullptr;
    }
    return build_speed_source(engine, *p);
}

struct BuilderEntry {
    std::int32_t kind;
    Builder build;
};

// The list's numbers are checked for duplicates where core expands it.
constexpr BuilderEntry kBuilders[] = {
#define SPEED_SOURCE_KIND(kind, number, Param, name) {k2210::kind, &build_as<k2210::Param>},
#include "core/sensors/speed_source_kinds.def"
#undef SPEED_SOURCE_KIND
};

}  // namespace

std::shared_ptr<SignalAnalysis::SpeedSource> build_listed_speed_source(MeasEngine& engine,
                                                                       const k2210::SpeedSourceParam& param) {
    for (const BuilderEntry& b : kBuilders)
        if (b.kind == param.GetKind()) return b.build(engine, param);
    log_speed_source_incompatible();
    return nullptr;
}

void log_speed_source_incompatible() {
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource: error uncompatible params");
}

void log_speed_source_no_module() {
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource error: hw module not found");
}
