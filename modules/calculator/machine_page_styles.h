// What the bearing, belt-drive and gearbox pages share besides the calculator
// pages' styles (converter_styles.h): a value entry's two styles and the speed
// units a speed entry offers (their pictures: machine_pictures.h).
#pragma once

#include "core/units/unit.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"

namespace calculator {

// A value entry's number box (framed, right-aligned) and unit selector (left, vertically centred).
smart::ValueEntry<double>::Styles entry_styles();

// "RPM", "Hz", "CPM", "CPS": the units a speed entry offers.
extern const k2210::Unit kSpeedUnits[4];

}  // namespace calculator
