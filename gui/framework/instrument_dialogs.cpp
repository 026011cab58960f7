#include "gui/framework/instrument_dialogs.h"

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "gui/framework/gui_long_process_dlg.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/param_list_screen.h"
#include "platform/base/utils_error.h"
#include "platform/files/data_disk.h"
#include "services/ui/pictures.h"

int InstrumentDialogs::MessageBox(const CString& text, int buttons, const CString& second_text,
                                  const CString& custom_label) {
    CMsgDlg box(text, static_cast<unsigned>(buttons), 0, second_text);
    box.leftLabel = &custom_label;
    return box.RunModal();
}

int InstrumentDialogs::WaitingBox(const CString& text, bool offer_stop) {
    BlockingWnd box(text, offer_stop);
    return box.RunModal();
}

namespace {

// A hardware keyboard can still type what the instrument keys do not offer.
CString without_refused(const CString& text, const CString& refused) {
    CString kept;
    for (int i = 0; i < text.GetLength(); ++i)
        if (refused.Find(text[i]) < 0) kept += text[i];
    return kept;
}

}  // namespace

int InstrumentDialogs::EditText(const CString& title, CString& text, int max_length, const CString& refused) {
    CTextEditDlg dlg(title, text, max_length, refused.IsEmpty() ? nullptr : &refused, CTextEditDlg::kText);
    const int result = dlg.RunModal();
    if (result != 1) return result;
    text = without_refused(dlg.GetText(), refused);
    return 1;
}

void install_instrument_dialogs() {
    set_user_dialogs(std::make_shared<InstrumentDialogs>());
    utils::ImageNameDialog names;
    names.ask = [](const CString& title, CString& name, int maxChars, const CString& refused, const CString& caption) {
        CTextEditDlg dlg(title, name, maxChars, refused.IsEmpty() ? nullptr : &refused, CTextEditDlg::kText, caption);
        if (dlg.RunModal() != 1) return false;
        name = without_refused(dlg.GetText(), refused);
        return true;
    };
    names.message = [](const CString& text) { message_box(text, CString()); };
    utils::set_image_name_dialog(std::move(names));
    // Pictures go to the data disk the rest of the program uses: the labelled
    // volume, else the work folder's stand-in for it.
    utils::set_data_disk_lookup([] { return k2210::data_disk_path(); });
    install_param_text_entry();
}

void install_param_text_entry() {
    // The parameter lists type their values through the same dialog: the row's length
    // limit and its option (1: a number).
    set_param_text_entry([](const ParamTextEntry& request, CString& entered) {
        CTextEditDlg dlg(request.caption, request.text, request.mode, nullptr, request.option);
        if (dlg.RunModal() != 1) return false;
        entered = dlg.GetText();
        return true;
    });
}
InstrumentDialogs::~InstrumentDialogs() {
    while (!busy_.empty()) HideBusy();
}

bool InstrumentDialogs::RunLongProcess(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress) {
    return run_long_process_dialog(caption, job, progress);
}

void InstrumentDialogs::ShowBusy(const CString& text, int low, int high) {
    busy_.push_back(std::make_unique<NotifyWndScope>(text, false, false, low, high));
}

void InstrumentDialogs::HideBusy() {
    if (busy_.empty()) return;
    // Taken off the stack before it ends: closing the popup lets messages run, which may show or
    // hide another busy popup and so move the stack while the element is being destroyed.
    std::unique_ptr<NotifyWndScope> top = std::move(busy_.back());
    busy_.pop_back();
    top.reset();
}


namespace {

constexpr UINT kShowPendingErrors = WM_APP + 0x1B0;

// A hidden window of the user-interface thread that shows the errors other threads posted.
class ErrorBoxPoster : public CWnd {
public:
    void Add(const CString& caption, const CString& text) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_.emplace_back(caption, text);
        }
        ::PostMessage(hwnd_, kShowPendingErrors, 0, 0);
    }
    void Start() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        hwnd_ = m_hWnd;
    }
    std::thread::id uiThread;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != kShowPendingErrors) return CWnd::WindowProc(msg, wp, lp);
        for (;;) {
            std::pair<CString, CString> e;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (pending_.empty()) break;
                e = std::move(pending_.front());
                pending_.pop_front();
            }
            message_box(e.first, e.second);
        }
        return 0;
    }

private:
    std::mutex mutex_;
    std::deque<std::pair<CString, CString>> pending_;
    HWND hwnd_ = nullptr;
};

// Shared with the installed hook, which a worker may still hold a copy of after removal.
std::shared_ptr<ErrorBoxPoster>& poster() {
    static std::shared_ptr<ErrorBoxPoster> p;
    return p;
}

}  // namespace

void install_error_message_box() {
    remove_error_message_box();
    poster() = std::make_shared<ErrorBoxPoster>();
    std::shared_ptr<ErrorBoxPoster> p = poster();
    p->uiThread = std::this_thread::get_id();
    p->Start();
    utils::set_message_box_hook([p](const CString& caption, const CString& text) {
        if (std::this_thread::get_id() == p->uiThread)
            message_box(caption, text);
        else
            p->Add(caption, text);
    });
}

void remove_error_message_box() {
    utils::set_message_box_hook(nullptr);
    if (poster() && poster()->GetSafeHwnd()) poster()->DestroyWindow();
    poster().reset();
}
