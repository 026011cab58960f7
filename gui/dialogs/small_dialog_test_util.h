// Test helpers of the small dialogs: an action run from a timer while a modal
// run goes on (keys queued before the run are delivered first), and a display
// whose brightness the test sets and reads back.
#pragma once

#include <functional>
#include <utility>

#include "host/ui/wnd.h"
#include "platform/system/power/power_management.h"

namespace small_dialog_testing {

class Later : public CWnd {
public:
    explicit Later(std::function<void()> f, UINT afterMs = 50) : f_(std::move(f)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, afterMs);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        f_();
    }

private:
    std::function<void()> f_;
};

struct RecordingBacklight : PowerBackend {
    DWORD percent = 50;
    bool ReadBrightness(DWORD& p) override {
        p = percent;
        return true;
    }
    bool WriteBrightness(DWORD p) override {
        percent = p;
        return true;
    }
};

}  // namespace small_dialog_testing
