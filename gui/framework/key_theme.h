// The theme's objects by the roles the instrument keys, the dialogs and the
// status bars draw with. They point into the theme (ui_theme.h) and are valid
// once it is built; nothing here is created or freed.
#pragma once

#include "host/ui/dc.h"

namespace key_theme {

CFont* key_font();          // key labels
CFont* small_key_font();    // a label too large for its key (10 point)
CFont* numeric_key_font();  // the digits of the numeric keypad
CFont* hint_font();         // arrow hints, second texts of the keys
CFont* title_font();        // dialog captions
CFont* text_font();         // dialog texts
CFont* status_first_row_font();
CFont* status_row_font();
CFont* status_message_font();

CBrush* soft_key_background();  // behind the soft-key pictures
CBrush* key_background();       // a key with no picture
CBrush* panel_background();     // around the framed key panels
CBrush* keyboard_brush();       // inside the framed key panels
CPen* keyboard_pen();           // the frame of the key panels
CBrush* dialog_background();
CPen* frame_pen();  // 3 pixels in the frame colour
CBrush* frame_brush();
COLORREF frame_colour();
COLORREF dialog_text_colour();  // a dialog's own texts
COLORREF key_text_colour();
COLORREF hint_text_colour();
CBrush* hint_background();
COLORREF main_text_colour();
CBrush* status_background();
CPen* status_separator_pen();

}  // namespace key_theme
