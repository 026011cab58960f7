#include "gui/dialogs/my_dialog_notices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/files/paths.h"
#include "gui/dialogs/small_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/paths/app_paths.h"

namespace {

namespace fs = std::filesystem;
namespace ht = host::ui::testing;
using small_dialog_testing::Later;

// The message box that has the focus (a question over the dialog), or null.
CMsgDlg* focused_box() { return dynamic_cast<CMsgDlg*>(CWnd::GetFocus()); }

class NoticesDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        fs::create_directories(N("App/bin"));
        set_program_path_for_tests(host::from_utf8(N("App/bin/lumendeck").string()));
        init_paths(host::from_utf8(N("work").string()));
        // No mounted volume: the data disk is the work folder's stand-in.
        k2210::set_mount_table_source([] { return k2210::MountTable{}; });
    }
    void TearDown() override {
        k2210::set_mount_table_source(nullptr);
        set_program_path_for_tests(L"");
        KeysTest::TearDown();
    }
    void UserNotices(const std::string& text) {
        const fs::path disk = host::native_path(app_paths().data_disk_fallback_dir);
        fs::create_directories(disk / "notes");
        std::ofstream(disk / "notes" / "notes.ENG.txt", std::ios::binary) << text;
    }
};

TEST_F(NoticesDlgTest, UserNoticesFromTheDataDiskAndTwoInsertsGiveTwoLines) {
    UserNotices("Bearing noisy\r\nBelt loose\r\nGuard missing\r\n");
    Start(2, 1280, 800, true);
    MyDialogNotices dlg(L"", L"Edit Note", L"/projects/plant/pump 3", true);
    EXPECT_TRUE(dlg.has_user_notices());
    EXPECT_EQ(dlg.user_notices().size(), 3u);
    CString label;
    int rows = 0;
    bool toggleKey = false;
    Later probe([&] {
        label = dlg.list_kind_label().text();
        rows = dlg.list().GetCount();
        toggleKey = keyboard_panel_keys().IsKeyEnabled(VK_F4);
        ht::key(VK_F4);  // to the factory notices
    });
    CString toggled, firstToggled;
    Later later([&] {
        toggled = dlg.list_kind_label().text();
        firstToggled = dlg.list().GetCellText(0);
        ht::key(VK_ESCAPE);  // an empty starting text closes without a question
    }, 150);
    ht::key(VK_RETURN);  // inserts the selected notice
    ht::key(VK_DOWN);
    ht::key(VK_F2);
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(label, L"User Notes list");
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(toggleKey);
    EXPECT_EQ(toggled, L"Factory Notes list");
    EXPECT_EQ(firstToggled, L"Machine is not running");
    EXPECT_EQ(dlg.GetText(), L"Bearing noisy\r\nBelt loose");
}

TEST_F(NoticesDlgTest, AUtf8MarkIsNoPartOfTheFirstUserNotice) {
    UserNotices("\xEF\xBB\xBF" "Bearing \xC3\xA4\nBelt loose\n");
    MyDialogNotices dlg(L"", L"Edit Note", L"", true);
    ASSERT_EQ(dlg.user_notices().size(), 2u);
    EXPECT_EQ(dlg.user_notices()[0], L"Bearing \u00e4");
    EXPECT_EQ(dlg.user_notices()[1], L"Belt loose");
}

TEST_F(NoticesDlgTest, WithoutUserNoticesTheFactoryListHasNoToggle) {
    for (const bool panel : {true, false}) {
        SCOPED_TRACE(panel);
        Start(panel ? 2 : 0, 1280, 800, panel);
        MyDialogNotices dlg(L"", L"Edit Note", L"", true);
        EXPECT_FALSE(dlg.has_user_notices());
        CString label, first;
        bool toggleKey = true;
        int kind = -1;
        Later probe([&] {
            label = dlg.list_kind_label().text();
            first = dlg.list().GetCellText(0);
            kind = dlg.list_kind();
            toggleKey = panel ? keyboard_panel_keys().IsKeyEnabled(VK_F4) : IsSoftKeyEnabled(active_bar(), VK_F7);
            ht::key(panel ? VK_ESCAPE : VK_RETURN);
        });
        ht::key(panel ? VK_F4 : VK_F7);  // no toggle: swallowed
        EXPECT_EQ(dlg.RunModal(), 1);
        EXPECT_EQ(label, L"Factory Notes list");
        EXPECT_EQ(first, L"Machine is not running");
        EXPECT_EQ(kind, MyDialogNotices::kFactoryList);
        EXPECT_FALSE(toggleKey);
        EXPECT_EQ(dlg.GetText(), L"");
        remove_instrument_keys();
    }
}

TEST_F(NoticesDlgTest, AChangedTextAsksBeforeClosingWithThePanelAndNoDiscards) {
    Start(2, 1280, 800, true);
    MyDialogNotices dlg(L"Old text", L"Edit Note", L"", false);
    CString question;
    Later probe([&] {
        if (CMsgDlg* box = focused_box()) question = box->caption();
        ht::key(VK_F4);  // the box's No
    }, 300);
    ht::key(VK_F2);      // inserts "Machine is not running"
    ht::key(VK_ESCAPE);  // asks
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_EQ(question, L"Save changes?");
}

TEST_F(NoticesDlgTest, WithoutThePanelEscapeDiscardsAtOnce) {
    Start(0, 1280, 800, false);
    MyDialogNotices dlg(L"Old text", L"Edit Note", L"", false);
    ht::key(VK_F5);  // inserts
    ht::key(VK_ESCAPE);
    EXPECT_EQ(dlg.RunModal(), 2);
}

TEST_F(NoticesDlgTest, TextModeTypesAndTheListModeComesBack) {
    // Key panel: F3 to the text, typing, Enter a new line, Escape back to the list, F2 inserts.
    Start(2, 1280, 800, true);
    {
        MyDialogNotices dlg(L"", L"Edit Note", L"", false);
        bool textMode = false;
        Later probe([&] {
            ht::key(VK_ESCAPE);
            ht::key(VK_F2);
            ht::key(VK_ESCAPE);
        }, 300);
        ht::key(VK_F3);
        Later typing([&] {
            textMode = !dlg.list_mode();
            ht::chars(L"ab");
            ht::key(VK_RETURN);
        }, 100);
        EXPECT_EQ(dlg.RunModal(), 1);
        EXPECT_TRUE(textMode);
        EXPECT_EQ(dlg.GetText(), L"ab\r\n\r\nMachine is not running");
    }
    remove_instrument_keys();
    // Soft keys: F6 to the text on keypad page 2, Tab there asks to delete, Yes empties it.
    Start(0, 1280, 800, false);
    {
        MyDialogNotices dlg(L"Some text", L"Edit Note", L"", false);
        int page = -1;
        CString question;
        Later answer([&] {
            if (CMsgDlg* box = focused_box()) question = box->caption();
            ht::key(VK_RETURN);  // Yes
        }, 300);
        Later save([&] { ht::key(VK_RETURN); }, 600);
        ht::key(VK_F6);
        Later tab([&] {
            page = dialog_bar().current_page();
            ht::key(VK_TAB);
        }, 100);
        EXPECT_EQ(dlg.RunModal(), 1);
        EXPECT_EQ(page, 2);
        EXPECT_EQ(question, L"Delete notices?");
        EXPECT_EQ(dlg.GetText(), L"");
    }
}

TEST_F(NoticesDlgTest, ClicksChooseTheModeAndADoubleClickInserts) {
    Start(2, 1280, 800, true);
    MyDialogNotices dlg(L"", L"Edit Note", L"", false);
    bool textAfterClick = false, listAfterClick = false;
    Later clickEditor([&] {
        ht::click(&dlg.editor(), CPoint(20, 10));
    }, 50);
    Later clickList([&] {
        textAfterClick = !dlg.list_mode();
        const CRect row = dlg.list().CellRect(1);
        ht::double_click(&dlg.list(), row.CenterPoint());
    }, 150);
    Later close([&] {
        listAfterClick = dlg.list_mode();
        ht::key(VK_ESCAPE);
    }, 300);
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_TRUE(textAfterClick);
    EXPECT_TRUE(listAfterClick);
    EXPECT_EQ(dlg.GetText(), L"New bearing");
}

}  // namespace
