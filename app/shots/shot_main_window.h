// The main window as the shots show it before a screen is built into it: the
// screen colour with the work area, and the instrument keys of the layout.
#pragma once

#include "app/shots/shot_registry.h"

namespace shots {

// True on the large layouts (type 2 and up): the key panel instead of the soft keys.
bool large_layout();
// The screen colour over the whole main window and the work area's background, below every
// window made before or after it.
CWnd& paint_screen_background(ShotContext& c);
// The background and the instrument keys of the layout as it stands.
void paint_background_with_keys(ShotContext& c);
// The background and the instrument keys (the key panel with its navigation column on a large
// layout, which then gets the right-hand key column of a real window).
void start_main_window(ShotContext& c);

}  // namespace shots
