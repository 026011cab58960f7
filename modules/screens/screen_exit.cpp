// The program-wide routines of the screens: exit, language loading, help,
// and the settings applied again after sensors or global settings changed.
#include "modules/screens/screen_exit.h"

#include "gui/framework/html_view.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/ui_theme.h"
#include "measure/instrument/run_preparation.h"
#include "measure/sources/signal_source_list.h"
#include "modules/screens/screen.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/logger.h"
#include "platform/localisation/language_loader.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

void UserExit(bool logOff) {
    if (instrument_globals().RunsAsInstrument()) {
        const auto& m = k2210::messages_texts();
        CMsgDlg question(logOff ? m.LogOffQuestion : m.PowerOffQuestion, msg_flags::kYes | msg_flags::kNo, 0, CString());
        if (question.RunModal() != static_cast<int>(msg_flags::kYes)) return;
    }
    main_log().Log(0, L"User Exit (logoff = %d)", logOff ? 1 : 0);
    exit_requests().logOff = logOff;
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

bool load_language(bool search) {
    InstrumentGlobals& g = instrument_globals();
    k2210::LanguageChoice choice;
    choice.languageDir = app_paths().language_dir;
    choice.brandDir = app_paths().language_brand_dir;
    choice.brand = CString(brand_name_text(instrument().brand).c_str());
    choice.language = CString(g.language.c_str());
    choice.saveGlobals = [&g, &choice] {
        g.language = choice.language.GetString();
        app_settings().SaveGlobals();
    };
    const bool loaded = k2210::load_language(choice, search);
    // A search leaves the name it tried last (the one that loaded, or the last candidate).
    g.language = choice.language.GetString();
    return loaded;
}

void ListLanguageFiles(std::vector<k2210::FindData>& out) {
    k2210::list_dir(out, app_paths().language_dir, L"*.txt");
}

namespace {

// 0 undecided, 1 available, -1 not.
int& help_availability() {
    static int decided = 0;
    return decided;
}

}  // namespace

bool HelpAvailable() {
    int& decided = help_availability();
    if (decided == 0) decided = k2210::is_directory(help_dir(theme::displayType)) ? 1 : -1;
    return decided > 0;
}

void ForgetHelpAvailability() { help_availability() = 0; }

void ShowHelpPage(const CString& page) {
    HtmlDlg dialog;
    dialog.url = page;
    dialog.RunModal();
}

void Screen::ApplySettingsChange() {
    SendChannelsToUnits();
    init_ui_theme();
    ReloadInterface();
    OnGlobalSettingsChanged();
    OnGraphPropertiesChanged();
    OnSensorSettingsChanged();
    // The channel states remembered before the change have served their purpose.
    RunPreparation(instrument()).DropIcpSnapshots();
}

bool RefreshBoardsTrue() {
    RunPreparation(instrument()).TakeIcpSnapshots();
    return true;
}
