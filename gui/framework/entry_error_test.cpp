#include "gui/framework/entry_error.h"

#include <gtest/gtest.h>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/msg_dlg.h"

namespace {

using host::ui::testing::key;

class EntryErrorTest : public instrument_keys_testing::KeysTest {};

TEST_F(EntryErrorTest, TheLabelLeadsTheMessageWhenThereIsOne) {
    const k2210::Exceptions::Text e(L"must be greater than 0", 1);
    EXPECT_EQ(entry_error_text(L"Speed", e).str(), L"Speed: must be greater than 0");
    EXPECT_EQ(entry_error_text(L"", e).str(), L"must be greater than 0");
    EXPECT_EQ(entry_error_text(L"Lines", CString(L"too many")).str(), L"Lines: too many");
}

// Looks at the box that has the focus, then closes it with Enter.
class BoxProbe : public CWnd {
public:
    BoxProbe() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(7, 50);
    }
    CString caption, text;
    unsigned flags = 0;

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(7);
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            caption = box->caption();
            text = box->text();
            flags = box->flags();
        }
        key(VK_RETURN);
    }
};

TEST_F(EntryErrorTest, ShowsAModalOkBoxCaptionedError) {
    StartSoftKeys();
    BoxProbe probe;
    show_entry_error(L"Speed", k2210::Exceptions::Text(L"out of range", 2));
    EXPECT_EQ(probe.caption.str(), L"Error");
    EXPECT_EQ(probe.text.str(), L"Speed: out of range");
    EXPECT_EQ(probe.flags, msg_flags::kOk);
}

}  // namespace
