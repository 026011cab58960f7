#include "services/jobs/processors_dlg.h"

#include <algorithm>

#include "platform/localisation/text_sections.h"
#include "services/ui/user_dialogs.h"

namespace {

constexpr UINT_PTR kTimerId = 0;
constexpr UINT kTickMs = 200;
constexpr COLORREF kDialogText = RGB(0, 0, 0);
constexpr COLORREF kDialogBackground = RGB(255, 255, 255);
// The characters a name may not hold (they would make it a path or a pattern).
constexpr const wchar_t* kRefusedNameChars = L".\\/|?*<>:\"";
constexpr int kMaxNameLength = 49;

bool is_valid_name(const CString& text) {
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return false;
    for (const wchar_t* c = kRefusedNameChars; *c; ++c) {
        if (text.Find(*c) >= 0) return false;
    }
    return true;
}

CRect screen_rect() {
    CRect r(0, 0, 800, 600);
    if (CWnd* desktop = CWnd::FromHandle(GetDesktopWindow())) desktop->GetClientRect(&r);
    return r;
}

}  // namespace

int ProcessorsDlg::RunModal() {
    CWnd* previous = CWnd::GetFocus();
    if (!CreateEx(0, nullptr, caption_, WS_POPUP | WS_VISIBLE | WS_BORDER, screen_rect(), nullptr, 0)) return -1;
    int result = -1;
    if (OnInitDialog()) SetFocus();
    result = RunModalLoop();
    KillTimer(kTimerId);
    DestroyWindow();
    if (previous && ::IsWindow(previous->GetSafeHwnd())) previous->SetFocus();
    return result;
}

BOOL ProcessorsDlg::OnInitDialog() {
    // The instrument's key panel and soft-key bar are the widget layer's;
    // here Escape and Home come straight from the keyboard.
    const CRect screen = screen_rect();
    const int w = screen.Width();
    font_.CreateFont(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    CRect caption_rect(0, 0, std::max(w - 40, 1), 0);
    int font_height = 24;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&font_);
        font_height = dc.GetTextExtent(CString(L"Ag")).cy;
        dc.DrawText(caption_, &caption_rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        dc.SelectObject(old);
    }
    const int bar_height = font_height * 3 / 4;
    const int bar_width = (w - 40) / 4;
    const int width = std::min(std::max(bar_width, static_cast<int>(caption_rect.Width())) + 16, w);
    const int height = static_cast<int>(caption_rect.Height()) + 29 + bar_height;
    MoveWindow(screen.left + (w - width) / 2, screen.top + (screen.Height() - height) / 2, width, height);

    label_.Create(caption_, WS_CHILD | WS_VISIBLE, CRect(8, 8, width - 8, 8 + caption_rect.Height()), this);
    label_.SetFont(&font_);
    label_.SetColors(kDialogText, kDialogBackground);

    const int bottom = height - 8;
    bar_.Create(this, width / 2 - bar_width / 2, bottom - bar_height, width / 2 + bar_width / 2, bottom, &fill_brush_);

    last_percent_ = 101;
    SetTimer(kTimerId, kTickMs);
    if (processor_) {
        processor_->SetWindow(GetSafeHwnd(), WM_PROCESSOR_ASK);
        processor_->Start();
    }
    return TRUE;
}

void ProcessorsDlg::OnTimer(UINT_PTR id) {
    if (id != kTimerId) return;
    if (!processor_ || !processor_->IsRunning()) {
        EndModalLoop(0);
        return;
    }
    const int percent = processor_->GetPercent();
    if (percent == last_percent_) return;
    last_percent_ = percent;
    CString text;
    text.Format(L"%d%%", percent);
    bar_.SetProgress(percent, text);
}

BOOL ProcessorsDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return CWnd::PreTranslateMessage(msg);
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key >= VK_F13 && key <= VK_F24) return CWnd::PreTranslateMessage(msg);
    if (key == VK_ESCAPE || key == VK_HOME) {
        CString question;
        question.Format(L"%s?", k2210::buttons_texts().Cancel);
        if (user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo) == msg_buttons::kYes &&
            processor_) {
            processor_->Cancel();
        }
    }
    return TRUE;
}

LRESULT ProcessorsDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PROCESSOR_ASK) {
        OnAsk();
        return 0;
    }
    return CWnd::WindowProc(msg, wp, lp);
}

void ProcessorsDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kDialogBackground);
}

void ProcessorsDlg::OnAsk() {
    if (!processor_) return;
    CString text;
    CString second;
    int buttons = 0;
    // A question answered meanwhile (by Cancel) is not shown any more.
    if (!processor_->PendingQuestion(text, buttons, second)) return;
    int result = user_dialogs().MessageBox(text, buttons, second, CString());
    if (result == msg_buttons::kRename) {
        ShowWindow(SW_HIDE);
        const bool named = AskNewName();
        ShowWindow(SW_SHOW);
        if (!named) result = msg_buttons::kSkip;
    }
    processor_->SetAnswer(result);
}

bool ProcessorsDlg::AskNewName() {
    const wchar_t* start = processor_->TargetName();
    CString text = start ? CString(start) : CString();
    for (;;) {
        if (user_dialogs().EditText(k2210::messages_texts().EnterNewName, text, kMaxNameLength, kRefusedNameChars) != 1)
            return false;
        if (text.IsEmpty()) return false;
        if (!is_valid_name(text)) {
            user_dialogs().MessageBox(k2210::messages_texts().WrongName, msg_buttons::kOk);
            continue;
        }
        if (processor_->IsNameFree(text)) {
            processor_->SetReplyText(text);
            return true;
        }
        CString exists;
        exists.Format(k2210::common_texts().Exists, text);
        user_dialogs().MessageBox(exists, msg_buttons::kOk);
    }
}
