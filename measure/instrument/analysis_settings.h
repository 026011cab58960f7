// The instrument settings that the measuring code hands to the signal-analysis
// kernels, which read no settings themselves: "angles counting" (the sign of
// the phases of every transform), the peak-list width and the speed-detection
// tolerance. The settings store feeds them (this file adds itself to the
// store's consumers: after every load and every save of the global settings);
// the processors read them on the measuring threads, so every value is an
// atomic.
#pragma once

#include "dsp/ipp_wrappers.h"

// Module id of the shape-animation module, under which "angles counting"
// always counts as off.
constexpr int kShapeAnimationModuleId = 12;

struct AnalysisSettings {
    bool anglesCounting = false;                 // [globals] "angles counting"
    int peakSchema = 3;                          // "SPEC EVALUATION" "peak schema"
    double speedDetectionToleranceHz = 2.0;      // "SPEC EVALUATION" "speed detection tolerance [Hz]"
};

// A copy of the current values.
AnalysisSettings analysis_settings();
void set_analysis_settings(const AnalysisSettings& settings);

// The module the user works in (0 = none); "angles counting" is ignored while
// it is the shape-animation module.
void set_current_module_id(int id);

// "angles counting" as the transforms apply it: conjugate every spectrum.
bool angles_counting();
// The same as the sign the processors hand to the transforms.
PhaseSign spectrum_phase_sign();
