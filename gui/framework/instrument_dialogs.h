// The instrument's form of the user dialogs: the message box and the data
// disk's waiting box are CMsgDlg and BlockingWnd, the long operation is
// GuiLongProcessDlg and the busy popup NotifyWndScope; the text editor stays
// the plain window form until its own exists. Also
// the message box behind utils::UtilsError::Show, posted to the
// user-interface thread when an error is shown on another thread.
#pragma once

#include <memory>
#include <vector>

#include "gui/framework/notify_wnd.h"
#include "services/ui/window_dialogs.h"

class InstrumentDialogs : public WindowDialogs {
public:
    using UserDialogs::MessageBox;
    // The text is the box's caption, the second text its text; kCustom is labelled by the caller.
    int MessageBox(const CString& text, int buttons, const CString& second_text, const CString& custom_label) override;
    // A BlockingWnd: closes itself once the data disk is there.
    int WaitingBox(const CString& text, bool offer_stop) override;
    // The text entry dialog; the refused characters are not offered and not kept.
    int EditText(const CString& title, CString& text, int max_length, const CString& refused) override;
    // A busy scope (NotifyWndScope) per call, ended by the matching HideBusy.
    // A GuiLongProcessDlg; it shows a failure itself.
    bool RunLongProcess(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress) override;
    void ShowBusy(const CString& text, int low, int high) override;
    void HideBusy() override;
    ~InstrumentDialogs() override;

private:
    std::vector<std::unique_ptr<NotifyWndScope>> busy_;
};

// Installs InstrumentDialogs as the user dialogs, and the text entry dialog as the picture
// name dialog and as the parameter lists' value entry. Call on the user-interface thread.
void install_instrument_dialogs();
// The parameter lists' typed values through the program's entry dialog (part of the above).
void install_param_text_entry();
// UtilsError::Show then opens a message box (OK) with the first line as its caption and the other
// lines as its text; from another thread the box is posted to the user-interface thread, which
// must be the calling one. Removing restores the default hook.
void install_error_message_box();
void remove_error_message_box();
