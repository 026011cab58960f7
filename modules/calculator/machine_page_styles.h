// The look the bearing, belt-drive and gearbox pages share: their five
// display styles, the speed units a speed entry offers, and the picture each
// page shows from the program's picture folder.
#pragma once

#include <string>

#include "core/units/unit.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"

namespace utils {
class Picture;
}

namespace calculator {

// Margins and frames in percent of a display's smaller side; the font is the page's common size.
smart::Display::Style title_style();            // bold, centred both ways, 10 %
smart::Display::Style label_style();            // bottom left, 10 %
smart::Display::Style centred_label_style();    // bottom centred, 10 %
smart::Display::Style number_box_style();       // right, vertically centred, 5 %, a 5 % frame, entry background
smart::Display::Style unit_selector_style();    // left, vertically centred, 10 %
// A value entry's number box and unit selector.
smart::ValueEntry<double>::Styles entry_styles();

// "RPM", "Hz", "CPM", "CPS": the units a speed entry offers.
extern const k2210::Unit kSpeedUnits[4];

// The program's picture folder "Bmp", where the pages find their pictures.
std::wstring program_picture_folder();
// The page's picture from the folder; a missing or broken file leaves it empty.
void load_page_picture(utils::Picture& picture, const std::wstring& folder, const std::wstring& fileName);

}  // namespace calculator
