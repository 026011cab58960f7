// What a screen does after the settings changed. A first version: nothing
// yet beyond telling the screen that the global settings changed.
#include "modules/screens/screen.h"

void Screen::ApplySettingsChange() { OnGlobalSettingsChanged(); }
