#include "app/start_window.h"

#include <exception>

#include "host/codepage.h"
#include "host/ui/dc.h"
#include "modules/startup/qm7_app.h"
#include "platform/base/logger.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/user_dialogs.h"

void StartWindow::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(24, 32, 44));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(230, 230, 230));
    CString text;
    text.Format(L"lumendeck %s", program_version_text().c_str());
    dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void StartWindow::OnDestroy() {
    CWnd::OnDestroy();
    PostQuitMessage(0);
}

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

void run_start_window(const host::ui::Options& options) {
    if (!start_ui(options)) return;
    {
        StartWindow w;
        const SIZE s = host::ui::backend().screen_size();
        w.Create(nullptr, L"lumendeck", WS_POPUP | WS_VISIBLE, CRect(0, 0, s.cx, s.cy), nullptr, 0);
        host::ui::set_main_window(&w);
        CQM7App::InitUiTheme();
        CQM7App::InstallUserDialogs();
        while (AfxPumpMessage()) {
        }
        CQM7App::RemoveUserDialogs();
        host::ui::set_main_window(nullptr);
        if (w.GetSafeHwnd()) w.DestroyWindow();
    }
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
