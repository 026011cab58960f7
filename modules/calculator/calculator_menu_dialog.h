// CalculatorMenuDialog: the menu of the calculator pages in two columns (the
// calculators under "CALCULATOR", the vibration and machine pages under
// "VIBRATION CALCULATOR"). Choosing a page creates it, runs it in a
// CalculatorDialog and deletes it again; the menu stays open until Escape (or
// Home with the key panel). run_calculator_menu is what a screen's settings
// item runs.
#pragma once

#include "gui/framework/menu_dialog.h"

class CalculatorMenuDialog : public MenuDialog {
public:
    void BuildMenu() override;
    // The chosen cell's page, run to its end; nothing for a cell without a page.
    void RunItem();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // Enter, a click or the key panel's Enter on a cell.
    void OnAccept() override { RunItem(); }
};

// The menu, run modally and closed again.
void run_calculator_menu();
