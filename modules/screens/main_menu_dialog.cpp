#include "modules/screens/main_menu_dialog.h"

#include <algorithm>

#include "modules/screens/settings_items.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"

namespace {

namespace si = settings_items;

// The items that start a column of their own; the list's entry of type 0 stands for the
// "SETTINGS" heading.
constexpr int kSettingsHeader = si::kNotUsed, kSignalSource = si::kSignalSource, kStethoscope = si::kStethoscope;

}  // namespace

void MainMenuDialog::BuildMenu() {
    menuBox.explicitGrid = true;  // cells go down a column unless placed
    for (const SettingsItem& item : *items_) {
        if (item.type == kSettingsHeader) {
            menuBox.SetNextPosition(0, 0);
            menuBox.AppendCell(new MyHeaderCell(k2210::menu_globals_texts().SETTINGS), 2, 1);
            menuBox.SetNextPosition(0, 1);
            continue;
        }
        // Column 1 and the "RUN" column start where they do even when their first item is
        // not available.
        if (item.type == kSignalSource) menuBox.SetNextPosition(1, 1);
        if (item.type == kStethoscope) {
            menuBox.SetNextPosition(2, 0);
            menuBox.AppendCell(new MyHeaderCell(k2210::menu_globals_texts().RUN));
        }
        if (!item.available) continue;
        auto* cell = new MyTextCell(settings_item_name_single_line(item.type), static_cast<unsigned>(item.type), true);
        menuBox.AppendCell(cell);
        if (!item.allowed) menuBox.DisableCell(menuBox.GetCount() - 1);
    }
    int rows = 1;
    for (int i = 0; i < menuBox.GetCount(); ++i) rows = std::max(rows, menuBox.GetCell(i)->lastRow + 1);
    menuBox.AddSeparator(1, 1, rows - 1);
    menuBox.AddSeparator(2, 0, rows - 1);
}

int MainMenuDialog::SelectedType() const {
    const int index = menuBox.GetSelectedIndex();
    return index < 0 ? -1 : static_cast<int>(menuBox.GetCellId(index));
}

int run_main_menu(Screen& /*screen*/, const std::vector<SettingsItem>& items, int& type) {
    MainMenuDialog menu(items);
    const int code = menu.RunModal();
    type = code == 1 ? menu.SelectedType() : -1;
    return code;
}

int run_window_modal(CWnd& window) {
    CWnd* parent = window.GetParent();
    const bool parentWasDisabled = parent && !parent->IsWindowEnabled();
    if (parentWasDisabled) parent->EnableWindow(TRUE);

    std::vector<HWND> disabled;
    if (parent) {
        for (CWnd* w = parent->GetNextDlgTabItem(&window, FALSE); w && w != &window;
             w = parent->GetNextDlgTabItem(w, FALSE)) {
            if (std::find(disabled.begin(), disabled.end(), w->m_hWnd) != disabled.end()) break;
            if (!w->IsWindowEnabled()) continue;  // left as it was found
            w->EnableWindow(FALSE);
            disabled.push_back(w->m_hWnd);
        }
    }
    CWnd* main = AfxGetMainWnd();
    CMenu* menu = main ? main->GetSystemMenu(FALSE) : nullptr;
    const UINT menuState = menu ? menu->EnableMenuItem(SC_CLOSE, MF_GRAYED) : 0;

    window.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const int code = window.RunModalLoop(0);

    if (menu && AfxGetMainWnd() == main) menu->EnableMenuItem(SC_CLOSE, menuState);
    for (HWND h : disabled)
        if (::IsWindow(h)) ::EnableWindow(h, TRUE);
    if (parentWasDisabled && parent && ::IsWindow(parent->m_hWnd)) parent->EnableWindow(FALSE);
    return code;
}
