// The few theme values the window bases read (graph background, black, window
// brush, text font, the scheme's reference colour), taken from the theme
// (ui_theme.h); before the theme is built they hold the dark scheme's values.
#pragma once

#include "host/ui/dc.h"

namespace theme_basics {

COLORREF graph_background();
COLORREF black();
CBrush* black_brush();
CBrush* window_brush();
CFont* text_font();
// Also the colour of an alarm definition that names none.
COLORREF reference_colour();

}  // namespace theme_basics
