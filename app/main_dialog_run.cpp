#include "app/main_dialog_run.h"

#include <exception>

#include "app/qm7_dlg.h"
#include "host/codepage.h"
#include "modules/screens/main_menu_dialog.h"
#include "platform/base/logger.h"
#include "services/ui/user_dialogs.h"

namespace {

bool start_ui(const host::ui::Options& options) {
    try {
        host::ui::init(options);
        return true;
    } catch (const std::exception& e) {
        main_log().Log(0, L"Display error: %s", CString(host::from_utf8(e.what()).c_str()));
        return false;
    }
}

}  // namespace

void run_main_dialog(const host::ui::Options& options) {
    if (!start_ui(options)) return;
    // The menu key of a large display opens the main menu.
    settings_menu_runner() = run_main_menu;
    {
        CQM7Dlg dlg;
        dlg.DoModal();
    }
    settings_menu_runner() = nullptr;
    host::ui::shutdown();
}

void show_start_message(const host::ui::Options& options, const CString& caption, const CString& text) {
    if (!start_ui(options)) return;
    // The box's heading is its caption, the text below it.
    user_dialogs().MessageBox(caption, msg_buttons::kOk, text, CString());
    host::ui::shutdown();
}

void show_start_error(const host::ui::Options& options, const CString& text) {
    show_start_message(options, L"Error", text);
}
