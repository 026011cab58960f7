// The small dialogs over the screen: the brightness box, the notes list and
// the notices editor in its list and text modes, on the 1280 x 800 window.
#include <memory>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/dialogs/my_dialog_brightness.h"
#include "gui/dialogs/my_dialog_notes.h"
#include "gui/dialogs/my_dialog_notices.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/power/power_management.h"

namespace {

const std::vector<shots::ScreenSize>& window_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// Takes the picture shortly after the dialog opened (after `prepare` ran on it), then closes it.
class CaptureSoon : public CWnd {
public:
    CaptureSoon(shots::ShotContext& c, std::function<void(MyDialog&)> prepare)
        : context_(c), prepare_(std::move(prepare)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR id) override {
        auto* dialog = dynamic_cast<MyDialog*>(CWnd::GetFocus());
        if (!dialog) {
            // The focus may sit on a child of the dialog (its list or its editor).
            for (CWnd* w = CWnd::GetFocus(); w && !dialog; w = w->GetParent()) dialog = dynamic_cast<MyDialog*>(w);
        }
        if (id == 1) {
            KillTimer(1);
            if (dialog && prepare_) prepare_(*dialog);
            SetTimer(2, 40);
            return;
        }
        KillTimer(2);
        if (dialog) dialog->UpdateWindow();
        context_.Capture();
        if (dialog) dialog->EndModal(0);
    }

private:
    shots::ShotContext& context_;
    std::function<void(MyDialog&)> prepare_;
};

void run_and_capture(shots::ShotContext& c, MyDialog& dialog, std::function<void(MyDialog&)> prepare = {}) {
    shots::paint_background_with_keys(c);
    CaptureSoon capture(c, std::move(prepare));
    dialog.RunModal();
    remove_instrument_keys();
}

// A display that reads 70 percent and changes nothing on this machine.
struct ShownBacklight : PowerBackend {
    bool ReadBrightness(DWORD& p) override {
        p = 70;
        return true;
    }
    bool WriteBrightness(DWORD) override { return true; }
};

void brightness(shots::ShotContext& c) {
    auto old = set_power_backend(std::make_shared<ShownBacklight>());
    MyDialogBrightness dialog;
    run_and_capture(c, dialog);
    set_power_backend(old);
}

// The notes of a measuring point, the second selected.
void notes(shots::ShotContext& c) {
    auto make = [](int day, int hour, const char* text) {
        k2210::Note n;
        n.time = {2026, 12, day, hour, 15, 0};
        n.text = text;
        return n;
    };
    const std::vector<k2210::Note> list = {make(1, 9, "New bearing"), make(8, 14, "High noise\r\nOil under machine"),
                                           make(15, 10, "Machine under service")};
    MyDialogNotes dialog(L"Notes", L"Plant A / Pump 3 / motor NDE", &list, FILETIME{});
    run_and_capture(c, dialog, [](MyDialog& d) { static_cast<MyDialogNotes&>(d).list().Select(1, true); });
}

// The notices editor with a text, in list mode (a notice selected) or in text mode (F3).
void notices(shots::ShotContext& c, bool textMode) {
    MyDialogNotices dialog(L"Bearing housing warm\r\nNew belt", L"Edit Note", L"/projects/Plant A/Pump 3/motor NDE",
                           false);
    run_and_capture(c, dialog, [textMode](MyDialog& d) {
        auto& n = static_cast<MyDialogNotices&>(d);
        if (!textMode) {
            n.list().Select(3, true);
            return;
        }
        // The key as the key panel sends it to the focused window.
        if (CWnd* focus = CWnd::GetFocus()) {
            focus->PostMessage(WM_KEYDOWN, VK_F3, 0);
            focus->PostMessage(WM_KEYUP, VK_F3, 0);
        }
    });
}

}  // namespace

K2_SHOT("dialog_brightness", window_size(), brightness);
K2_SHOT("dialog_notes", window_size(), notes);
K2_SHOT("dialog_notices_list", window_size(), [](shots::ShotContext& c) { notices(c, false); });
K2_SHOT("dialog_notices_text", window_size(), [](shots::ShotContext& c) { notices(c, true); });
