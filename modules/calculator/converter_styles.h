// The looks of the converter pages' windows, one place for both pages: texts
// on the page's light face in the calculator's text colour, number fields
// framed in that colour, buttons that darken while pressed.
#pragma once

#include "gui/widgets/smart_display.h"

namespace converter_styles {

// Centred or placed text on the light face, with a margin of 10 % (bold for the title).
smart::Display::Style Text(UINT format, bool bold = false);
// A number field: right-aligned, vertically centred, margin 5 %, framed 5 %.
smart::Display::Style Field();
// A selector that opens a list: left-aligned, vertically centred, margin 5 %, framed 5 %.
smart::Display::Style Selector();
// A push button: bold, centred, no margin, framed 5 %, the pressed colour while held.
smart::Display::Style Button();

}  // namespace converter_styles
