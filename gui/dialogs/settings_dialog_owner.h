// What the screen that opens a settings dialog does for it after the run: the
// steps the owners' sequences of the settings-menu dialogs call on their
// screen (each may be empty), and the reload of the interface texts they share.
#pragma once

#include <functional>

struct SettingsDialogOwner {
    // The screen drawn again.
    std::function<void()> redrawScreen;
    // After the texts were reloaded: the key labels and the screen drawn again.
    std::function<void()> reloadInterface;
    // The clock bar drawn again.
    std::function<void()> refreshClock;
    // The program marked for a restart and the main window closed.
    std::function<void()> restartProgram;
};

// Loads the texts of the globals' language (k2210::load_language on the
// program's language folder), then runs the owner's reloadInterface.
void reload_interface_texts(const SettingsDialogOwner& owner);
