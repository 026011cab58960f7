// lumendeck's main window until the main dialog exists: a plain window of
// the user-interface layer that names the program and its version. Closing
// it ends the program's main loop.
#pragma once

#include "host/ui/backend.h"
#include "host/ui/wnd.h"

class StartWindow : public CWnd {
public:
    void OnPaint() override;
    void OnDestroy() override;
};

// Starts the user-interface layer with `options`, shows the window and runs
// the message loop until it is closed. A display that cannot be opened is
// logged and the run ends at once.
void run_start_window(const host::ui::Options& options);
// A message box of the start, before the window (nothing when no display
// opens): the caption as its heading, the text below it.
void show_start_message(const host::ui::Options& options, const CString& caption, const CString& text);
// The message box of a second instance, captioned "Error".
void show_start_error(const host::ui::Options& options, const CString& text);
