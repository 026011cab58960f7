// ShortcutsDlg: the settings items the launcher's shortcut keys run, on the
// parameter-list screen: one row per key (or only the one key pressed while
// empty), each offering the items the screen has available.
//
// There are nine shortcut keys.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/framework/param_list_screen.h"

class ShortcutsDlg : public ModalParamDlg {
public:
    // Every row of a key carries this identifier.
    enum : unsigned { kEntryRow = 1 };
    // A settings-item type and whether the screen offers it.
    struct Offer {
        std::int32_t type = 0;
        bool available = false;
    };
    // The 32 settings-item types in the order the list offers them.
    static const std::vector<std::int32_t>& OfferOrder();

    // The entries edited (one type per key), what is offered, and the key shown
    // alone (-1: every key).
    void SetData(const std::vector<std::int32_t>& entries, std::vector<Offer> offered, int onlyEntry);
    const std::vector<std::int32_t>& GetData() const { return entries_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }

private:
    std::vector<std::int32_t> entries_;
    std::vector<Offer> offered_;
    int onlyEntry_ = -1;
};

// The owner's sequence of the shortcuts item (onlyEntry -1) and of an empty
// shortcut key (its index): after OK the global shortcut list is the edited
// copy and the shortcuts are saved. True after OK.
bool run_shortcuts_settings(const std::vector<ShortcutsDlg::Offer>& offered, int onlyEntry);
