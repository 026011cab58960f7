// How spectra are shown by default: detection type, axis scalings, the peaks
// list and the cursor line families. The instrument-wide record is the
// [SPEC SETTINGS] section that the settings store loads and saves.
#pragma once

#include <cstdint>

struct SpectrumGraphSettings;

struct SpecDisplaySettings {
    std::int32_t detectType = 3;  // 1 to 3
    std::int32_t xAxis = 0;
    std::int32_t yAxis = 0;
    std::uint8_t usePeaksList = 0;
    std::int32_t graphLines = 0;
    std::int32_t harmonicLines = 8;
    std::int32_t sidebandLines = 8;
    std::int32_t periodicLines = 8;

    static SpecDisplaySettings From(const SpectrumGraphSettings& stored);

    // Copies the display defaults into a spectrum graph's settings (any type
    // with detectType, xAxis, yAxis, usePeaksList and graphLines). The cursor
    // line counts are not copied.
    template <class Target>
    void ApplyTo(Target& target, bool applyDetectType, bool clearYAxis) const {
        if (applyDetectType) target.detectType = detectType < 4 ? detectType : 3;
        target.xAxis = xAxis;
        target.yAxis = clearYAxis ? 0 : yAxis;
        target.usePeaksList = usePeaksList;
        target.graphLines = graphLines;
    }
};

// The instrument-wide record as loaded.
SpecDisplaySettings spec_display_settings();
// The given type when it is 1, 2 or 3; else the instrument-wide detection
// type when that is; else 3.
int value_type_or_default(int type);
