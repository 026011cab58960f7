#include "services/ui/window_dialogs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "core/files/long_process.h"
#include "core/ret.h"
#include "host/ui/controls.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"
#include "platform/localisation/text_sections.h"

namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kSelected = RGB(0, 90, 170);

CRect screen_rect() {
    CRect r(0, 0, 800, 600);
    if (CWnd* desktop = CWnd::FromHandle(GetDesktopWindow())) desktop->GetClientRect(&r);
    return r;
}

CRect centred(int width, int height) {
    const CRect s = screen_rect();
    width = std::min(width, s.Width());
    height = std::min(height, s.Height());
    const int left = s.left + (s.Width() - width) / 2;
    const int top = s.top + (s.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

// A modal pop-up: created centred, given the focus, run, destroyed; the focus
// goes back to where it was.
class ModalPopup : public CWnd {
public:
    int RunPopup(int width, int height) {
        CWnd* previous = CWnd::GetFocus();
        if (!CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE | WS_BORDER, centred(width, height), nullptr, 0)) return -1;
        AfterCreate();
        FocusTarget()->SetFocus();
        const int result = RunModalLoop();
        DestroyWindow();
        if (previous && ::IsWindow(previous->GetSafeHwnd())) previous->SetFocus();
        return result;
    }

protected:
    virtual void AfterCreate() {}
    virtual CWnd* FocusTarget() { return this; }
    static bool IsKeyDown(const MSG* msg) { return msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN; }
};

CString one_line(CString label) {
    label.Replace(L"\n", L" ");
    return label;
}

class MessageBoxWnd : public ModalPopup {
public:
    MessageBoxWnd(CString text, int buttons, CString second, const CString& custom_label)
        : text_(std::move(text)), second_(std::move(second)) {
        const k2210::ButtonsTexts& b = k2210::buttons_texts();
        const std::pair<int, CString> all[] = {
            {msg_buttons::kYes, b.Yes},         {msg_buttons::kNo, b.No},       {msg_buttons::kOk, b.Ok},
            {msg_buttons::kRename, b.Rename},   {msg_buttons::kOverwrite, b.Rewrite},
            {msg_buttons::kSkip, b.Skip},       {msg_buttons::kCustom, custom_label},
            {msg_buttons::kStop, b.Cancel}};
        for (const auto& [flag, label] : all) {
            if (buttons & flag) buttons_.push_back({flag, one_line(label)});
        }
    }

protected:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (!IsKeyDown(msg) || buttons_.empty()) return CWnd::PreTranslateMessage(msg);
        const int n = static_cast<int>(buttons_.size());
        switch (msg->wParam) {
            case VK_LEFT: selected_ = (selected_ + n - 1) % n; Invalidate(); return TRUE;
            case VK_RIGHT: selected_ = (selected_ + 1) % n; Invalidate(); return TRUE;
            case VK_RETURN: EndModalLoop(buttons_[static_cast<std::size_t>(selected_)].first); return TRUE;
            case VK_ESCAPE:
                for (const int flag : {msg_buttons::kStop, msg_buttons::kNo, msg_buttons::kOk}) {
                    for (const auto& button : buttons_) {
                        if (button.first == flag) {
                            EndModalLoop(flag);
                            return TRUE;
                        }
                    }
                }
                return TRUE;
            default: return TRUE;
        }
    }
    void OnLButtonDown(UINT, CPoint p) override {
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (ButtonRect(i).PtInRect(p)) EndModalLoop(buttons_[i].first);
        }
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kBackground);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kText);
        CRect r(8, 8, client.right - 8, client.bottom / 2);
        dc.DrawText(text_, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        CRect r2(8, client.bottom / 2, client.right - 8, client.bottom - 40);
        dc.DrawText(second_, &r2, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            CRect b = ButtonRect(i);
            const bool selected = static_cast<int>(i) == selected_;
            dc.FillSolidRect(&b, selected ? kSelected : kBackground);
            dc.SetTextColor(selected ? kBackground : kText);
            dc.DrawText(buttons_[i].second, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }

private:
    CRect ButtonRect(std::size_t i) const {
        CRect client;
        GetClientRect(&client);
        const int n = static_cast<int>(buttons_.size());
        const int width = (client.Width() - 8) / std::max(n, 1);
        const int left = 4 + static_cast<int>(i) * width;
        return CRect(left, client.bottom - 36, left + width - 4, client.bottom - 8);
    }

    CString text_;
    CString second_;
    std::vector<std::pair<int, CString>> buttons_;
    int selected_ = 0;
};

class TextEditWnd : public ModalPopup {
public:
    TextEditWnd(CString title, const CString& text, int max_length, CString refused)
        : title_(std::move(title)), initial_(text), max_length_(max_length), refused_(std::move(refused)) {}
    CString Text() const { return edit_.window_text(); }

protected:
    void AfterCreate() override {
        CRect client;
        GetClientRect(&client);
        edit_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                     CRect(8, client.Height() / 2, client.right - 8, client.Height() / 2 + 28), this, 1);
        if (max_length_ > 0) edit_.SetLimitText(static_cast<UINT>(max_length_));
        edit_.SetWindowText(initial_);
        edit_.SetSel(0, initial_.GetLength());
    }
    CWnd* FocusTarget() override { return &edit_; }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (IsKeyDown(msg) && msg->wParam == VK_RETURN) {
            EndModalLoop(1);
            return TRUE;
        }
        if (IsKeyDown(msg) && msg->wParam == VK_ESCAPE) {
            EndModalLoop(2);
            return TRUE;
        }
        if (msg->message == WM_CHAR && refused_.Find(static_cast<wchar_t>(msg->wParam)) >= 0) return TRUE;
        return CWnd::PreTranslateMessage(msg);
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kBackground);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kText);
        CRect r(8, 8, client.right - 8, client.Height() / 2 - 4);
        dc.DrawText(title_, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }

private:
    CString title_;
    CString initial_;
    int max_length_;
    CString refused_;
    CEdit edit_;
};

class LongProcessWnd : public ModalPopup {
public:
    LongProcessWnd(CString caption, k2210::LongProcess& job, LongProcessProgress& progress)
        : caption_(std::move(caption)), job_(job), progress_(progress) {}
    ~LongProcessWnd() override {
        progress_.cancel = true;
        if (worker_.joinable()) worker_.join();
    }
    k2210::Ret Result() const { return result_.load(); }

protected:
    void AfterCreate() override {
        worker_ = std::thread([this] {
            result_.store(job_.Run());
            finished_.store(true);
        });
        SetTimer(1, 200);
    }
    void OnTimer(UINT_PTR id) override {
        if (id != 1) return;
        if (finished_.load()) {
            KillTimer(1);
            worker_.join();
            EndModalLoop(0);
            return;
        }
        if (progress_.ShownPercent() != shown_) {
            shown_ = progress_.ShownPercent();
            Invalidate();
        }
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (!IsKeyDown(msg)) return CWnd::PreTranslateMessage(msg);
        if (msg->wParam == VK_ESCAPE) progress_.cancel = true;
        return TRUE;
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kBackground);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kText);
        CRect r(8, 8, client.right - 8, client.Height() / 2);
        dc.DrawText(caption_, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        CString percent;
        percent.Format(L"%d%%", shown_);
        CRect p(8, client.Height() / 2, client.right - 8, client.bottom - 8);
        dc.DrawText(percent, &p, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

private:
    CString caption_;
    k2210::LongProcess& job_;
    LongProcessProgress& progress_;
    std::thread worker_;
    std::atomic<bool> finished_{false};
    std::atomic<k2210::Ret> result_{k2210::NoError};
    int shown_ = 0;
};

}  // namespace

int WindowDialogs::MessageBox(const CString& text, int buttons, const CString& second_text,
                              const CString& custom_label) {
    MessageBoxWnd box(text, buttons, second_text, custom_label);
    const int result = box.RunPopup(420, 200);
    return result < 0 ? 0 : result;
}

int WindowDialogs::EditText(const CString& title, CString& text, int max_length, const CString& refused) {
    TextEditWnd editor(title, text, max_length, refused);
    const int result = editor.RunPopup(420, 120);
    if (result == 1) text = editor.Text();
    return result == 1 ? 1 : 2;
}

int WindowDialogs::WaitingBox(const CString& text, bool offer_stop) {
    return MessageBox(text, msg_buttons::kOk | (offer_stop ? msg_buttons::kStop : 0));
}

bool WindowDialogs::RunLongProcess(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress) {
    k2210::Ret result;
    {
        LongProcessWnd dialog(caption, job, progress);
        if (dialog.RunPopup(360, 100) < 0) return true;  // no window: the job did not run
        result = dialog.Result();
    }
    if (result == k2210::NoError) return false;
    MessageBox(k2210::ret_text(result), msg_buttons::kOk, job.failure_text, CString());
    return true;
}
