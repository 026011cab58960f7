// LanguageDlg: the interface language on the parameter-list screen, one of the
// files of the program's language folder (names holding "_" are not offered).
#pragma once

#include <vector>

#include "gui/dialogs/settings_dialog_owner.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/instrument_globals.h"

class LanguageDlg : public ModalParamDlg {
public:
    enum : unsigned { kLanguageRow = 12 };

    // Copies the settings and lists the language files.
    void SetData(const InstrumentGlobals& settings);
    const InstrumentGlobals& GetData() const { return globals_; }
    const std::vector<CString>& Languages() const { return languages_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplySubmenuChoice() override;

private:
    InstrumentGlobals globals_;
    std::vector<CString> languages_;
    std::int32_t languageIndex_ = -1;
};

// The owner's sequence of the language item: after OK the settings taken over;
// a changed language reloads the texts, saves the [globals] and redraws.
bool run_language_settings(const SettingsDialogOwner& owner);
