#include "measure/instrument/analysis_settings.h"

#include <atomic>

#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {
std::atomic<bool> g_angles{false};
std::atomic<int> g_peak_schema{3};
std::atomic<double> g_tolerance{2.0};
std::atomic<int> g_module{0};

void take_from_settings() {
    const InstrumentGlobals& g = instrument_globals();
    AnalysisSettings s;
    s.anglesCounting = g.anglesCounting;
    s.peakSchema = g.peakSchema;
    s.speedDetectionToleranceHz = g.speedDetectionToleranceHz;
    set_analysis_settings(s);
    set_current_module_id(instrument().currentModuleId);
}

// Whatever program reads these values also takes them from the settings store.
[[maybe_unused]] const bool g_fed_by_settings = (AppSettings::AddConsumer("signal analysis", take_from_settings), true);
}  // namespace

AnalysisSettings analysis_settings() {
    AnalysisSettings s;
    s.anglesCounting = g_angles.load();
    s.peakSchema = g_peak_schema.load();
    s.speedDetectionToleranceHz = g_tolerance.load();
    return s;
}

void set_analysis_settings(const AnalysisSettings& settings) {
    g_angles = settings.anglesCounting;
    g_peak_schema = settings.peakSchema;
    g_tolerance = settings.speedDetectionToleranceHz;
}

void set_current_module_id(int id) { g_module = id; }

bool angles_counting() { return g_angles.load() && g_module.load() != kShapeAnimationModuleId; }

PhaseSign spectrum_phase_sign() { return angles_counting() ? PhaseSign::Reversed : PhaseSign::Library; }
