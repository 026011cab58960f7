#include "gui/dialogs/settings_dialog_owner.h"

#include "platform/localisation/language_loader.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"

void reload_interface_texts(const SettingsDialogOwner& owner) {
    InstrumentGlobals& g = instrument_globals();
    k2210::LanguageChoice choice;
    choice.languageDir = app_paths().language_dir;
    choice.brandDir = app_paths().language_brand_dir;
    choice.language = CString(g.language.c_str());
    choice.saveGlobals = [] { app_settings().SaveGlobals(); };
    // A missing file keeps the texts in use; the setting stays as chosen.
    k2210::load_language(choice, false);
    if (owner.reloadInterface) owner.reloadInterface();
}
