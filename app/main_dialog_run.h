// lumendeck's main loop: the user-interface layer started with the options,
// the main dialog run until it closes, the layer ended. And the message boxes
// of the start before the dialog exists.
#pragma once

#include "host/cstring.h"
#include "host/ui/backend.h"

// A display that cannot be opened is logged and the run ends at once.
void run_main_dialog(const host::ui::Options& options);
// A message box of the start, before the window (nothing when no display
// opens): the caption as its heading, the text below it.
void show_start_message(const host::ui::Options& options, const CString& caption, const CString& text);
// The message box of a second instance, captioned "Error".
void show_start_error(const host::ui::Options& options, const CString& text);
