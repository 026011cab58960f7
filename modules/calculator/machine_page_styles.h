// What the bearing, belt-drive and gearbox pages share besides the calculator
// pages' styles (converter_styles.h): a value entry's two styles, the speed
// units a speed entry offers, and the picture each page shows from the
// program's picture folder.
#pragma once

#include <string>

#include "core/units/unit.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"

namespace utils {
class Picture;
}

namespace calculator {

// A value entry's number box (framed, right-aligned) and unit selector (left, vertically centred).
smart::ValueEntry<double>::Styles entry_styles();

// "RPM", "Hz", "CPM", "CPS": the units a speed entry offers.
extern const k2210::Unit kSpeedUnits[4];

// The program's picture folder "Bmp", where the pages find their pictures.
std::wstring program_picture_folder();
// The page's picture from the folder; a missing or broken file leaves it empty.
void load_page_picture(utils::Picture& picture, const std::wstring& folder, const std::wstring& fileName);

}  // namespace calculator
