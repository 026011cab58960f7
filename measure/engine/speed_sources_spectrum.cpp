// The spectrum kinds of speed source: the strongest line of a velocity
// spectrum on an AC channel, in a fixed window or just below another
// source's speed times a coefficient (the line frequency).
#include "dsp/speed/speed_source.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/speed_source_build.h"
#include "measure/processors/processor_spectrum.h"
#include "platform/base/logger.h"
#include "platform/settings/instrument_globals.h"

namespace {

DataProcessorSpec* spectrum_processor(MeasEngine& engine, int acChannel) {
    DataProcessorSpec* spec = engine.GetDataProcessorForSpectrumSpeedSource(acChannel);
    if (spec == nullptr) main_log().Log(-1, L"MeasEngine::CreateSpeedSource error: spectrum dp not created");
    return spec;
}

}  // namespace

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine& engine,
                                                                const k2210::SpeedSourceSpectrumParam& p) {
    DataProcessorSpec* spec = spectrum_processor(engine, p.channel);
    if (spec == nullptr) return nullptr;
    auto interval = std::make_shared<SignalAnalysis::SpeedIntervalValues>(p.minimumSpeed, p.maximumSpeed);
    // The source squares the RMS into the peak power it needs.
    return std::make_shared<SignalAnalysis::SpectrumSpeedSource>(interval, spec, p.minimumPeakRms,
                                                                 instrument_globals().SaveIcpValues());
}

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(
    MeasEngine& engine, const k2210::SpeedSourceSpectrumWithLineFreqParam& p) {
    DataProcessorSpec* spec = spectrum_processor(engine, p.channel);
    if (spec == nullptr) return nullptr;
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource: creating speed source for line freq...");
    std::shared_ptr<SignalAnalysis::SpeedSource> line = engine.CreateSpeedSource(p.lineFreqSource.get());
    if (!line) {
        main_log().Log(-1, L"MeasEngine::CreateSpeedSource error: speed source for line freq not created");
        return nullptr;
    }
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource: speed source for line freq created");
    auto interval = std::make_shared<SignalAnalysis::SpeedIntervalSpeedSource>(
        line, p.lineFreqCoef, instrument_globals().speedDetectionTolerancePct);
    return std::make_shared<SignalAnalysis::SpectrumSpeedSource>(interval, spec, p.minimumPeakRms,
                                                                 instrument_globals().SaveIcpValues());
}
