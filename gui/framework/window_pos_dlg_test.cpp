#include "gui/framework/window_pos_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/framework/instrument_keys_test_util.h"
#include "host/codepage.h"
#include "platform/settings/app_settings.h"
#include "host/ui/testing.h"

namespace {

namespace ht = host::ui::testing;

// The probe a little after the dialog's modal run started.
class Later : public host::ui::testing::Later {
public:
    explicit Later(std::function<void()> f) : host::ui::testing::Later(50, std::move(f)) {}
};

class WindowPosDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        app_settings().ResetForTests();
        std::filesystem::create_directories(N("Profiles"));
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    }
    void TearDown() override {
        KeysTest::TearDown();
        app_settings().ResetForTests();
    }
    std::wstring SettingsText() {
        std::ifstream in(N("QM7.cfg"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return host::from_utf16le_bytes(bytes.size() >= 2 ? std::string_view(bytes).substr(2) : std::string_view());
    }
    CString shown_;
    CRect mainRect_;
};

TEST_F(WindowPosDlgTest, ArrowsMoveTheCornerShiftTheOtherAndEveryStepIsStoredAndApplied) {
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel);
        Start(panel ? 2 : 0, 1280, 800, panel);  // room to move right
        const CRect factory = window_geometry().LayoutRect();
        WindowPosDlg dlg;
        Later probe([&] {
            shown_ = dlg.Text();
            AfxGetMainWnd()->GetWindowRect(&mainRect_);
            ht::key(VK_ESCAPE);
        });
        const CRect before = [] {
            CRect r;
            AfxGetMainWnd()->GetWindowRect(&r);
            return r;
        }();
        for (int i = 0; i < 3; ++i) ht::key(VK_RIGHT);
        ht::key('Q');  // swallowed
        ht::key(panel ? VK_F2 : VK_F10);
        ht::key(VK_DOWN);
        EXPECT_EQ(dlg.RunModal(), 2);
        CString expected;
        expected.Format(L"x = %d (%d)\ny = %d (%d)\nw = %d (%d)\nh = %d (%d)\nshift = 1", before.left + 3, factory.left,
                        before.top, factory.top, before.Width() - 3, factory.Width(), before.Height() + 1,
                        factory.Height());
        EXPECT_EQ(shown_, expected);
        EXPECT_EQ(mainRect_, CRect(before.left + 3, before.top, before.right, before.bottom + 1));
        const std::wstring cfg = SettingsText();
        EXPECT_NE(cfg.find(std::to_wstring(before.left + 3)), std::wstring::npos) << host::to_utf8(cfg);
        EXPECT_NE(cfg.find(std::to_wstring(before.Height() + 1)), std::wstring::npos);
        remove_instrument_keys();
        main_.reset();
        host::ui::set_main_window(nullptr);
        ui_.reset();
    }
}

TEST_F(WindowPosDlgTest, TheFactoryKeyMakesBothNumbersOfEachLineEqualAndEnterEndsWithOne) {
    StartSoftKeys();
    WindowPosDlg dlg;
    CRect placed;
    Later probe([&] {
        shown_ = dlg.Text();
        dlg.GetWindowRect(&placed);
        ht::key(VK_RETURN);
    });
    ht::key(VK_LEFT);
    ht::key(VK_UP);
    ht::key(VK_F3);
    EXPECT_EQ(dlg.RunModal(), 1);
    const CRect f = window_geometry().LayoutRect();
    CString expected;
    expected.Format(L"x = %d (%d)\ny = %d (%d)\nw = %d (%d)\nh = %d (%d)\nshift = 0", f.left, f.left, f.top, f.top,
                    f.Width(), f.Width(), f.Height(), f.Height());
    EXPECT_EQ(shown_, expected);
    EXPECT_EQ(placed.top, theme::workArea.top + theme::workHeight / 4);
    EXPECT_EQ(placed.Height(), theme::workHeight / 2);
}

}  // namespace
