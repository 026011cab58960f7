// Test helpers of the smart entries: a themed main window with a page the
// entries sit on, an action run a little after a modal run has started, and
// a watcher that notes the message boxes shown and closes them.
#pragma once

#include <functional>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/msg_dlg.h"
#include "gui/widgets/smart_display.h"
#include "host/ui/testing.h"

namespace smart_entry_testing {

using host::ui::testing::Later;

// Every 100 ms: a message box with the focus is noted (caption and text) and closed with Enter.
class BoxWatch : public CWnd {
public:
    struct Box {
        CString caption, text;
    };
    BoxWatch() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 100);
    }
    std::vector<Box> boxes;

protected:
    void OnTimer(UINT_PTR) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            boxes.push_back({box->caption_label().text(), box->text_label().text()});
            host::ui::testing::key(VK_RETURN);
        }
    }
};

class PageOf : public CWnd {};

// The soft keys (or the key panel) on a themed main window, and a page on top of it.
class EntryTest : public instrument_keys_testing::KeysTest {
protected:
    void StartWith(bool panel) {
        if (panel)
            StartPanel();
        else
            StartSoftKeys();
        page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(20, 20, 620, 420), main_.get(), 7);
        page.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    void TearDown() override {
        if (page.GetSafeHwnd()) page.DestroyWindow();
        KeysTest::TearDown();
    }
    static smart::Display::Style PlainStyle() {
        smart::Display::Style s;
        s.font = &theme::fontText;
        s.frameWidth = 4;
        s.innerMargin = 4;
        return s;
    }
    // Clicks the entry and types the text into the number dialog, then Enter.
    static void Type(CWnd& entry, const wchar_t* text) {
        host::ui::testing::click(&entry, CPoint(5, 5));
        host::ui::testing::chars(text);
        host::ui::testing::key(VK_RETURN);
        host::ui::testing::run_until_idle();
    }
    PageOf page;
};

class ChangeCounter {
public:
    void Changed() { ++count; }
    int count = 0;
};

}  // namespace smart_entry_testing
