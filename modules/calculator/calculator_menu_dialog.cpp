#include "modules/calculator/calculator_menu_dialog.h"

#include <memory>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/ui_theme.h"
#include "modules/calculator/calculator_dialog.h"
#include "modules/calculator/calculator_layer.h"
#include "modules/calculator/calculator_pages.h"
#include "platform/localisation/text_sections.h"

namespace {

struct MenuPage {
    unsigned id;
    CString k2210::CalculatorTexts::*text;
};

// The two columns: the calculators, then the vibration and machine pages.
constexpr MenuPage kFirstColumn[] = {{1, &k2210::CalculatorTexts::StandardCalculator},
                                     {2, &k2210::CalculatorTexts::ScientificCalculator},
                                     {3, &k2210::CalculatorTexts::UnitsConverter}};
constexpr MenuPage kSecondColumn[] = {{5, &k2210::CalculatorTexts::VibrationUnitsConverter},
                                      {6, &k2210::CalculatorTexts::BearingsCalculator},
                                      {7, &k2210::CalculatorTexts::BeltFrequencyCalculator},
                                      {8, &k2210::CalculatorTexts::GearboxCalculator}};

// The page window goes before the page object, also when the page's run throws.
struct PageDeleter {
    void operator()(CalculatorLayer* page) const {
        if (page->GetSafeHwnd()) page->DestroyWindow();
        delete page;
    }
};

}  // namespace

void CalculatorMenuDialog::BuildMenu() {
    k2210::CalculatorTexts& t = k2210::calculator_texts();
    menuBox.defaultColumnWidth = theme::workWidth / 2;
    menuBox.SetNextPosition(0, 0);
    menuBox.AddCell(new MyHeaderCell(t.CALCULATOR));
    for (const MenuPage& p : kFirstColumn) menuBox.AddCell(new MyTextCell(t.*p.text, p.id, true));
    menuBox.SetNextPosition(1, 0);
    menuBox.AddCell(new MyHeaderCell(t.VIBRATIONCALCULATOR));
    for (const MenuPage& p : kSecondColumn) menuBox.AddCell(new MyTextCell(t.*p.text, p.id, true));
    menuBox.AddSeparator(1, -1, -1);
}

void CalculatorMenuDialog::RunItem() {
    const int index = menuBox.GetSelectedIndex();
    if (index < 0) return;
    std::unique_ptr<CalculatorLayer, PageDeleter> page(create_calculator_page(menuBox.GetCellId(index)));
    if (!page) return;
    {
        CalculatorDialog dialog(page.get());
        dialog.RunModal();
    }
    page.reset();
    UpdateKeys();  // the menu's own keys again
}

BOOL CalculatorMenuDialog::PreTranslateMessage(MSG* msg) {
    // Without the key panel the dialog base would end the menu on Enter: here it opens the page.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && !key_panel_shown()) {
        RunItem();
        return TRUE;
    }
    return MenuDialog::PreTranslateMessage(msg);
}

void run_calculator_menu() {
    CalculatorMenuDialog menu;
    menu.RunModal();
}
