// The few user-interface theme values the window bases read: the graph
// background colour, the black colour and brush, the window background brush,
// the standard text font and the scheme's "reference" colour. The theme sets
// them at start-up; until then they hold the dark scheme's values.
#pragma once

#include "host/ui/dc.h"

namespace theme_basics {

COLORREF graph_background();
void set_graph_background(COLORREF c);
COLORREF black();
CBrush* black_brush();
CBrush* window_brush();
void set_window_brush(CBrush* brush);  // shared, not owned; null restores the default
CFont* text_font();
void set_text_font(CFont* font);  // shared, not owned; null restores the default
// Also the colour of an alarm definition that names none.
COLORREF reference_colour();
void set_reference_colour(COLORREF c);

}  // namespace theme_basics
