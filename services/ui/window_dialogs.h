// The least window form of the user dialogs on the user-interface host layer:
// plain pop-up windows that run modally and answer from keys (Enter presses
// the selected button, Left and Right move the selection, Escape leaves) and
// clicks. The widget layer replaces them with the instrument-style dialogs.
#pragma once

#include "services/ui/user_dialogs.h"

class WindowDialogs : public UserDialogs {
public:
    using UserDialogs::MessageBox;
    int MessageBox(const CString& text, int buttons, const CString& second_text, const CString& custom_label) override;
    int EditText(const CString& title, CString& text, int max_length, const CString& refused) override;
    int WaitingBox(const CString& text, bool offer_stop) override;
    bool RunLongProcess(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress) override;
};
