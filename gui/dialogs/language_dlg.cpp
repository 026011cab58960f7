#include "gui/dialogs/language_dlg.h"

#include "gui/dialogs/setting_file_lists.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"

void LanguageDlg::SetData(const InstrumentGlobals& settings) {
    globals_ = settings;
    languageIndex_ = dialog_numbers::list_languages(languages_, CString(globals_.language.c_str()));
}

void LanguageDlg::BuildRows() {
    AddValueRow(k2210::global_dlg_texts().Language, CString(globals_.language.c_str()), kLanguageRow,
                &languageIndex_);
}

void LanguageDlg::BuildSubmenu(unsigned rowId) {
    if (rowId != kLanguageRow) return;
    for (std::size_t i = 0; i < languages_.size(); ++i) AddSubmenuValue(languages_[i], static_cast<std::int32_t>(i));
}

void LanguageDlg::ApplySubmenuChoice() {
    SyncSubmenuData();
    if (GetSelectedId() == kLanguageRow && languageIndex_ >= 0 &&
        languageIndex_ < static_cast<std::int32_t>(languages_.size()))
        globals_.language = languages_[static_cast<std::size_t>(languageIndex_)].str();
}

bool run_language_settings(const SettingsDialogOwner& owner) {
    LanguageDlg dialog;
    dialog.SetData(instrument_globals());
    if (!dialog.RunModal()) return false;
    const std::wstring before = instrument_globals().language;
    instrument_globals() = dialog.GetData();
    if (instrument_globals().language != before) {
        reload_interface_texts(owner);
        // The language name is a [globals] key of the display group.
        app_settings().SaveGlobals();
        if (owner.redrawScreen) owner.redrawScreen();
    }
    return true;
}
