// What the main window does for the instrument keys when it starts and ends:
// the soft-key images, the fifteen soft keys with the screen bar on one
// enabled empty page, the arrow hints and, on hosts without the keypad, the
// key panel.
#pragma once

#include "host/ui/wnd.h"

// Needs the skin and the theme.
void install_instrument_keys(CWnd* main, bool keyPanel);
// Destroys the key windows and returns the bars, the panel model and the flags to their start.
void remove_instrument_keys();
