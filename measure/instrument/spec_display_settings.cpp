#include "measure/instrument/spec_display_settings.h"

#include "platform/settings/instrument_globals.h"

SpecDisplaySettings& spec_display_settings() { return instrument_globals().graphProperties; }

int value_type_or_default(int type) {
    if (type >= 1 && type <= 3) return type;
    const int global = spec_display_settings().detectType;
    if (global >= 1 && global <= 3) return global;
    return 3;
}
