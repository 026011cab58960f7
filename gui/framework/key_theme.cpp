#include "gui/framework/key_theme.h"

#include "gui/framework/ui_theme.h"

namespace key_theme {

CFont* key_font() { return &theme::fontMediumBold; }
CFont* small_key_font() { return &theme::fontKeyLabel; }
CFont* numeric_key_font() { return &theme::fontKeyLarge; }
CFont* hint_font() { return &theme::fontSmall; }
CFont* title_font() { return &theme::fontDialogBold; }
CFont* text_font() { return &theme::fontText; }
CFont* status_first_row_font() { return &theme::fontTextBold; }
CFont* status_row_font() { return &theme::fontText; }
CFont* status_message_font() { return &theme::fontMedium; }

CBrush* soft_key_background() { return &theme::buttonFaceBrush; }
CBrush* key_background() { return &theme::buttonFaceBrush; }
CBrush* panel_background() { return &theme::buttonFaceBrush; }
CBrush* keyboard_brush() { return &theme::keyFaceBrush; }
CPen* keyboard_pen() { return &theme::keyboardPen; }
CBrush* dialog_background() { return &theme::dialogBackgroundBrush; }
CPen* frame_pen() { return &theme::dialogFramePen; }
COLORREF frame_colour() { return theme::dialogFrame; }
COLORREF dialog_text_colour() { return theme::dialogText; }
CBrush* frame_brush() { return &theme::dialogFrameBrush; }
COLORREF key_text_colour() { return theme::keyboardTextColor; }
COLORREF hint_text_colour() { return theme::screenTextColor; }
CBrush* hint_background() { return &theme::buttonFaceBrush; }
COLORREF main_text_colour() { return theme::ink; }
CBrush* status_background() { return &theme::dialogBackgroundBrush; }
CPen* status_separator_pen() { return &theme::inkPen; }

}  // namespace key_theme
