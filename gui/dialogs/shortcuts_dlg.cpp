#include "gui/dialogs/shortcuts_dlg.h"

#include "platform/format/module_text.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"

const std::vector<std::int32_t>& ShortcutsDlg::OfferOrder() {
    static const std::vector<std::int32_t> order = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                    16, 30, 17, 18, 19, 28, 20, 21, 22, 23, 27, 24, 25, 26, 29, 31};
    return order;
}

void ShortcutsDlg::SetData(const std::vector<std::int32_t>& entries, std::vector<Offer> offered, int onlyEntry) {
    entries_ = entries;
    offered_ = std::move(offered);
    onlyEntry_ = onlyEntry;
}

void ShortcutsDlg::BuildRows() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (onlyEntry_ >= 0 && static_cast<std::size_t>(onlyEntry_) != i) continue;
        CString caption;
        caption.Format(L"%d", static_cast<int>(i) + 1);
        AddValueRow(caption, settings_item_name_single_line(entries_[i]), kEntryRow, &entries_[i]);
    }
}

void ShortcutsDlg::BuildSubmenu(unsigned /*rowId*/) {
    for (const Offer& o : offered_)
        if (o.available) AddSubmenuValue(settings_item_name_single_line(o.type), o.type);
}

bool run_shortcuts_settings(const std::vector<ShortcutsDlg::Offer>& offered, int onlyEntry) {
    ShortcutsDlg dialog;
    dialog.SetData(instrument_globals().shortcuts, offered, onlyEntry);
    if (!dialog.RunModal()) return false;
    instrument_globals().shortcuts = dialog.GetData();
    app_settings().SaveMenuShortcuts();
    return true;
}
