// MainMenuDialog: the full-screen menu of the settings items on a large
// display (type 2 and up): "SETTINGS" over columns 0 and 1, the signal
// source and the module settings in column 1, "RUN" over column 2. Also
// run_main_menu, the settings-menu runner the screens call, and
// run_window_modal, which runs an already created child window modally over
// its parent.
#pragma once

#include <vector>

#include "gui/framework/menu_dialog.h"
#include "modules/screens/screen.h"

class MainMenuDialog : public MenuDialog {
public:
    // Not owned; read while the menu is built.
    explicit MainMenuDialog(const std::vector<SettingsItem>& items) : items_(&items) {}
    void BuildMenu() override;
    // The chosen entry's item type; -1 when no cell is selected.
    int SelectedType() const;

private:
    const std::vector<SettingsItem>* items_;
};

// The menu over `items`; 1 when an entry was chosen, its type in `type` (-1 outside the list).
int run_main_menu(Screen& screen, const std::vector<SettingsItem>& items, int& type);

// Runs `window`'s modal loop over its parent: the parent enabled for the run, its other tab
// items disabled, the main window's close command greyed; all of them restored afterwards.
// The loop's end code.
int run_window_modal(CWnd& window);
