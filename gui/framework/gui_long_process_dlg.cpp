#include "gui/framework/gui_long_process_dlg.h"

#include <algorithm>
#include <chrono>

#include "core/files/long_process.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/window_geometry.h"

GuiLongProcessDlg::GuiLongProcessDlg(bool) {}

GuiLongProcessDlg::~GuiLongProcessDlg() {
    // A box torn down early (its window lost) still never leaves the job running behind it.
    if (progress_) progress_->cancel = true;
    if (worker_.joinable()) worker_.join();
}

void GuiLongProcessDlg::SetProcess(const CString& message, k2210::LongProcess* process, LongProcessProgress* progress) {
    message_ = message;
    process_ = process;
    progress_ = progress;
}

bool GuiLongProcessDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        keys.SetKey(10, nullptr, true, nullptr, &keyCommand_);
        keys.SetKey(18, nullptr, true, nullptr, &keyCommand_);
    } else {
        SoftButtonBar& b = dialog_bar();
        b.SetPageCount(1);
        b.SetButton(2, &soft_key_images().stop, &k2210::buttons_texts().Cancel, true, 0);
    }

    const CRect area(content_rect());
    CFont* textFont = key_theme::text_font();
    const int a = area.Width() - 40;
    CString text = message_;
    const CSize ts = text.IsEmpty() ? CSize(0, 0) : measure_wrapped_with_font(textFont, text, a, false);
    const int u = font_height(&theme::fontKeyLabel);
    const int w = std::min(static_cast<int>(std::max(a / 4, static_cast<int>(ts.cx))) + 16, area.Width());
    const int h = static_cast<int>(ts.cy) + u * 3 / 4 + 29;
    SetWindowPos(nullptr, area.left + area.Width() / 2 - w / 2, area.top + area.Height() / 2 - h / 2, w, h,
                 SWP_NOZORDER);
    label_.CreateLabel(message_, this, textFont, textColour, backgroundBrush, 8, 8, w - 16, ts.cy, SS_LEFT, true);
    bar_.Create(this, w / 2 - a / 8, h - u * 3 / 4 - 8, w / 2 + a / 8, h - 8, &theme::progressBrush);

    lastPercent_ = 101;
    ended_ = finished_ = false;
    SetTimer(kPollTimer, kPollMs);
    if (process_ && progress_ && !worker_.joinable()) worker_ = std::thread([this] { WorkerRun(); });
    else PostMessage(WM_LONG_PROCESS_END);  // nothing to run: the box only closes again
    return true;
}

void GuiLongProcessDlg::WorkerRun() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (beforeStart) beforeStart();
    if (!progress_->cancel) {
        process_->listener = progress_;
        const k2210::Ret ret = process_->Run();
        std::shared_ptr<utils::UtilsError> e = utils::make_error_from_ret(ret);
        if (e && !process_->failure_text.empty()) e->AddLine(CString(process_->failure_text.c_str()));
        const k2210::FilesystemError& fe = process_->error;
        if (fe.IsSet())
            main_log().Log(0, L"Error func %hs line %d msg %s errcode %d %s", fe.function.c_str(), fe.line,
                           CString(fe.detail.c_str()), static_cast<int>(fe.error), win32_error_text(fe.error));
        error = std::move(e);  // read by this thread's owner only after the end message
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PostMessage(WM_LONG_PROCESS_END);
}

void GuiLongProcessDlg::OnTimer(UINT_PTR id) {
    if (id == kPollTimer) {
        ShowPercent();
        return;
    }
    MyDialog::OnTimer(id);
}

void GuiLongProcessDlg::ShowPercent() {
    if (!progress_) return;
    const int p = progress_->ShownPercent();
    if (p == 0) {  // nothing counted yet (or no total): the bar stays empty
        lastPercent_ = 0;
        return;
    }
    if (p == lastPercent_) return;
    lastPercent_ = p;
    CString text;
    text.Format(L"%d%%", p);
    bar_.SetProgress(p, text);
    bar_.RedrawWindow();
}

BOOL GuiLongProcessDlg::PreTranslateMessage(MSG* msg) {
    if (pass_keypad_key_to_main(msg)) return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return CWnd::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return CWnd::PreTranslateMessage(msg);
    if ((vk == VK_ESCAPE || vk == VK_HOME) && !confirmOpen_ && !ended_) AskCancel();
    return TRUE;
}

void GuiLongProcessDlg::AskCancel() {
    CString caption;
    caption.Format(L"%s?", k2210::buttons_texts().Cancel.GetString());
    CRect r;
    GetWindowRect(&r);
    if (CWnd* owner = GetParent()) owner->ScreenToClient(&r);
    confirm_.Set(caption, msg_flags::kYes | msg_flags::kNo, r.bottom, CString());
    confirmOpen_ = true;
    const int answer = confirm_.RunModal();
    confirmOpen_ = false;
    if (answer == static_cast<int>(msg_flags::kYes) && !ended_ && progress_) progress_->cancel = true;
    if (ended_) Finish();  // the job ended while the question was open
}

LRESULT GuiLongProcessDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LONG_PROCESS_END) {
        ended_ = true;
        if (confirmOpen_)
            confirm_.EndModal(4);  // Finish follows once the question's run is over
        else
            Finish();
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

void GuiLongProcessDlg::Finish() {
    if (finished_) return;
    finished_ = true;
    KillTimer(kPollTimer);
    if (worker_.joinable()) worker_.join();
    ShowPercent();
    if (error) {
        ShowWindow(SW_HIDE);
        CString text;
        for (const CString& line : error->Lines()) {
            if (!text.IsEmpty()) text += L"\n";
            text += line;
        }
        message_box(CString(), text);
    }
    EndModal(0);
}

bool run_long_process_dialog(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress) {
    GuiLongProcessDlg dialog(false);
    dialog.SetProcess(caption, &job, &progress);
    dialog.RunModal();
    return !dialog.finished() || dialog.error != nullptr;
}
