// Test helpers of the small dialogs: an action run from a timer while a modal
// run goes on (keys queued before the run are delivered first), and a display
// whose brightness the test sets and reads back.
#pragma once

#include <functional>
#include <utility>

#include "host/ui/wnd.h"
#include "platform/system/power/power_management.h"
#include "host/ui/testing.h"

namespace small_dialog_testing {

// These tests name the action first and the delay after it.
class Later : public host::ui::testing::Later {
public:
    explicit Later(std::function<void()> f, UINT afterMs = 50) : host::ui::testing::Later(afterMs, std::move(f)) {}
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
