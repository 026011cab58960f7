// The dialogs that code below the widgets asks the user with: the message box
// with bit-flag buttons, the name editor, the waiting box and the dialog of a
// long file operation. Code that runs jobs or touches the data disk calls them
// through this one interface and never touches a window itself; the program
// installs the window forms, tests a scripted form (user_dialogs_test_util.h).
#pragma once

#include <atomic>
#include <memory>

#include "core/files/filesystem.h"
#include "host/cstring.h"

namespace k2210 {
class LongProcess;
}

// The button flags of the message box; its run returns the flag pressed.
namespace msg_buttons {
constexpr int kStop = 0x01;       // stop or cancel ("Cancel")
constexpr int kNo = 0x04;
constexpr int kYes = 0x08;
constexpr int kOk = 0x20;
constexpr int kSkip = 0x800;
constexpr int kOverwrite = 0x1000;  // "Rewrite"
constexpr int kRename = 0x2000;
constexpr int kCustom = 0x80000;  // labelled by the caller
}  // namespace msg_buttons

// The listener a long operation is built with while its dialog shows the
// percentage: the worker stores it, the dialog reads it, neither locks.
class LongProcessProgress : public k2210::ILongProcessListener {
public:
    void OnProgress() override { shown_percent_.store(Percent()); }
    int ShownPercent() const { return shown_percent_.load(); }

private:
    std::atomic<int> shown_percent_{0};
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The message box: text, buttons (msg_buttons flags), a second text under
    // the first, the label of kCustom. Returns the flag of the pressed button.
    virtual int MessageBox(const CString& text, int buttons, const CString& second_text,
                           const CString& custom_label) = 0;
    // The text editor: titled, starting from `text`, at most `max_length`
    // characters (0: no limit), the characters of `refused` not accepted.
    // 1 when confirmed (then `text` holds the entry), 2 when left.
    virtual int EditText(const CString& title, CString& text, int max_length, const CString& refused) = 0;
    // The waiting box: the text with an OK button (kOk) and, when
    // `offer_stop`, also kStop. Returns the flag pressed.
    virtual int WaitingBox(const CString& text, bool offer_stop) = 0;
    // Runs the job (built with `progress` as its listener) on a worker thread
    // behind a progress dialog with the caption; leaving the dialog sets the
    // listener's cancel flag. A failure is shown to the user. True when the
    // job failed.
    virtual bool RunLongProcess(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress) = 0;
    // The busy popup shown while a save or close runs on the user-interface
    // thread (the main window disabled, a progress range); hiding it drops
    // the queued key and mouse input. The window form installs them.
    virtual void ShowBusy(const CString&, int /*low*/, int /*high*/) {}
    virtual void HideBusy() {}

    int MessageBox(const CString& text, int buttons) { return MessageBox(text, buttons, CString(), CString()); }
};

// The installed form (the window form on the user-interface host layer until
// another is installed). Called on the user-interface thread only.
UserDialogs& user_dialogs();
// Installs a form; null restores the window form. Returns the previous one.
std::shared_ptr<UserDialogs> set_user_dialogs(std::shared_ptr<UserDialogs> dialogs);
