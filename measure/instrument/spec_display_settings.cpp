#include "measure/instrument/spec_display_settings.h"

#include "platform/settings/module_settings.h"

SpecDisplaySettings SpecDisplaySettings::From(const SpectrumGraphSettings& s) {
    SpecDisplaySettings d;
    d.detectType = s.detect;
    d.xAxis = s.metricX;
    d.yAxis = s.metricY;
    d.usePeaksList = static_cast<std::uint8_t>(s.usePeakList != 0);
    d.graphLines = s.graphLines;
    d.harmonicLines = s.harmonicLines;
    d.sidebandLines = s.sidebandLines;
    d.periodicLines = s.periodicLines;
    return d;
}

SpecDisplaySettings spec_display_settings() { return SpecDisplaySettings::From(settings_records().spectrumGraph); }

int value_type_or_default(int type) {
    if (type >= 1 && type <= 3) return type;
    const int global = settings_records().spectrumGraph.detect;
    if (global >= 1 && global <= 3) return global;
    return 3;
}
