// The busy popup of the workspace's closes and saves as a scope: shown
// through the user dialogs when made, hidden when left, on every path.
#pragma once

#include "host/cstring.h"
#include "services/ui/user_dialogs.h"

namespace k2210 {

class BusyPopup {
public:
    BusyPopup(const CString& text, int low, int high) { user_dialogs().ShowBusy(text, low, high); }
    ~BusyPopup() { user_dialogs().HideBusy(); }
    BusyPopup(const BusyPopup&) = delete;
    BusyPopup& operator=(const BusyPopup&) = delete;
};

}  // namespace k2210
