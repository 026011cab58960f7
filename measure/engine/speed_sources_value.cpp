// The value kinds of speed source: none, a fixed value, a value served from
// outside; the common kind makes no source.
#include "dsp/speed/speed_source.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/speed_source_build.h"
#include "platform/base/logger.h"

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine&,
                                                                const k2210::SpeedSourceCommonParam&) {
    log_speed_source_incompatible();
    return nullptr;
}

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine&,
                                                                const k2210::SpeedSourceNoSpeedParam&) {
    return std::make_shared<SignalAnalysis::ValueSpeedSource>(0.0);
}

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine&,
                                                                const k2210::SpeedSourceValueParam& p) {
    return std::make_shared<SignalAnalysis::ValueSpeedSource>(p.value);
}

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine& engine,
                                                                const k2210::SpeedSourceServerParam& p) {
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource server: id = %d", p.id);
    auto s = std::make_shared<SignalAnalysis::ValueSpeedSource>();
    engine.SetServerSpeed(p.id, s);
    return s;
}
