// VibrationsLayer: the vibration units converter page. One amplitude typed
// into any of fourteen fields (acceleration, velocity and displacement, in a
// metric and an imperial column) fills all the others; crossing between the
// three quantities needs the vibration frequency, given as a speed in RPM or
// in Hz. Without a speed only the fields of the same quantity are filled.
#pragma once

#include <vector>

#include "core/units/unit.h"
#include "gui/framework/ftion.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"
#include "modules/calculator/calculator_layer.h"

class VibrationsLayer : public CalculatorLayer {
public:
    static constexpr unsigned kMenuId = 5;
    static constexpr int kAmplitudeCount = 14;
    static constexpr int kDigits = 8;  // significant digits of every field

    VibrationsLayer();

    // As if the user had just typed speed `index` (0 RPM, 1 Hz): the other speed follows and the
    // amplitudes are recomputed from the last one typed. Indexes above 1 are ignored.
    void SpeedChanged(unsigned index);
    // Every amplitude but `source` from the amplitude `source` at the Hz field's frequency;
    // nothing for a source outside 0 to 13 (nothing typed yet).
    void RecomputeFrom(int source);

    // Title, speed label, "or", the three quantity labels and the two column headings.
    smart::Display title, speedLabel, orLabel, accelerationLabel, velocityLabel, displacementLabel, metricLabel,
        imperialLabel;
    smart::ValueEntry<double> speed[2];  // 0 in RPM, 1 in Hz
    smart::ValueEntry<double> amplitude[kAmplitudeCount];
    int lastSpeedSource = -1;
    int lastAmplitudeSource = -1;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    void OnSpeed(int s);

    // The units each selector offers, by quantity.
    std::vector<k2210::Unit> speedUnits_, accelerationUnits_, velocityUnits_, displacementUnits_;
    Ftion ftSpeed[2];
    Ftion ftAmplitude[kAmplitudeCount];
};
