#include "gui/framework/text_entry_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/osk_window.h"
#include "platform/settings/window_geometry.h"

namespace {

using namespace host::ui::testing;

using host::ui::testing::Later;

using TextEntryTest = instrument_keys_testing::KeysTest;

TEST_F(TextEntryTest, TheFirstKeyReplacesTheTextAndEnterReturnsItTrimmed) {
    StartSoftKeys();
    CTextEditDlg dlg(L"Name", L"abc", 0, nullptr, CTextEditDlg::kText);
    chars(L"  xy ");
    key(VK_TAB);
    key(VK_RETURN);
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(dlg.GetText(), L"xy");
}

TEST_F(TextEntryTest, EscapeKeepsTheInitialText) {
    StartSoftKeys();
    CTextEditDlg dlg(L"Name", L"abc", 0, nullptr, CTextEditDlg::kText);
    chars(L"zzz");
    key(VK_ESCAPE);
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_EQ(dlg.GetText(), L"abc");
}

TEST_F(TextEntryTest, NumberModeTurnsCommasIntoPoints) {
    StartSoftKeys();
    CTextEditDlg dlg(L"Limit", L"", 0, nullptr, true);
    chars(L"1,5");
    key(VK_RETURN);
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(dlg.GetText(), L"1.5");
    EXPECT_DOUBLE_EQ(dlg.GetValue(), 1.5);
    dlg.SetText(L"x");
    EXPECT_EQ(dlg.GetValue(), 0.0);
}

TEST_F(TextEntryTest, ALongTitleWidensTheBoxAndAnEmptyPromptPutsTheEditUnderTheTitle) {
    StartSoftKeys();
    const RECT c = content_rect();
    const int cw = c.right - c.left;
    CRect shortBox, longBox, editRect, titleRect;
    for (bool longTitle : {false, true}) {
        CString title = L"Short";
        if (longTitle)
            for (int i = 0; i < 40; ++i) title += L" very long title";
        CTextEditDlg dlg(title, L"", 0, nullptr, 0);
        Later look(50, [&] {
            CRect r;
            dlg.GetWindowRect(&r);
            main_->ScreenToClient(&r);
            (longTitle ? longBox : shortBox) = r;
            dlg.edit.GetWindowRect(&editRect);
            dlg.titleLabel.GetWindowRect(&titleRect);
            key(VK_ESCAPE);
        });
        dlg.RunModal();
    }
    EXPECT_EQ(shortBox.Width(), cw * 3 / 4 + 16);
    EXPECT_GT(longBox.Width(), shortBox.Width());
    EXPECT_LE(longBox.Width(), cw - 40 + 16);
    EXPECT_EQ(editRect.top, titleRect.bottom + 3);
    EXPECT_NEAR(longBox.CenterPoint().x, c.left + cw / 2, 1);
}

TEST_F(TextEntryTest, TheBoxStartsAtTheScreensDialogTopElseAtTheContentTop) {
    StartSoftKeys();
    const int contentTop = content_rect().top;
    auto top_of_box = [&] {
        CTextEditDlg dlg(L"Name", L"", 0, nullptr, 0);
        CRect r;
        Later look(50, [&] {
            dlg.GetWindowRect(&r);
            main_->ScreenToClient(&r);
            key(VK_ESCAPE);
        });
        dlg.RunModal();
        return r.top;
    };
    EXPECT_EQ(screen_dialog_top(), contentTop);
    EXPECT_EQ(top_of_box(), contentTop);
    set_screen_dialog_top(contentTop + 37);
    EXPECT_EQ(top_of_box(), contentTop + 37);
    reset_screen_dialog_top();
    EXPECT_EQ(top_of_box(), contentTop);
}

TEST_F(TextEntryTest, TheTouchPadOpensByModeAndClosesWithTheDialog) {
    Start(2, 1280, 800, true);
    instrument_globals().enableTouchscreen = true;
    for (int mode : {0, 1, 2}) {
        CTextEditDlg dlg(L"Value", L"abc", 0, nullptr, mode);
        bool colon = false, minus = false, numeric = false;
        Later look(50, [&] {
            MyOsk2* osk = on_screen_keyboard();
            ASSERT_NE(osk, nullptr);
            numeric = osk->pages[0].empty();
            for (const auto& k : osk->CurrentPage())
                if (auto* s = dynamic_cast<MyOskSymbolsKey*>(k.get())) {
                    colon = colon || s->symbols == L":";
                    minus = minus || s->symbols == L"-e";
                }
            key(VK_ESCAPE);
        });
        EXPECT_EQ(dlg.RunModal(), 2);
        EXPECT_EQ(on_screen_keyboard(), nullptr) << mode;
        EXPECT_EQ(numeric, mode != 0) << mode;
        EXPECT_EQ(colon, mode == 2) << mode;
        EXPECT_EQ(minus, mode == 1) << mode;
    }
}

TEST_F(TextEntryTest, TheTouchKeyboardTypesIntoTheEditAndEnterEndsAtRelease) {
    Start(2, 1280, 800, true);
    instrument_globals().enableTouchscreen = true;
    CTextEditDlg dlg(L"Value", L"abc", 0, nullptr, 1);
    Later look(50, [&] {
        MyOsk2* osk = on_screen_keyboard();
        ASSERT_NE(osk, nullptr);
        for (const wchar_t* s : {L"4", L"."}) {
            for (const auto& k : osk->CurrentPage())
                if (auto* sk = dynamic_cast<MyOskSymbolsKey*>(k.get()); sk && sk->symbols == s)
                    click(osk, CRect(sk->rect).CenterPoint());
        }
        for (const auto& k : osk->CurrentPage())
            if (auto* ck = dynamic_cast<MyOskCodeKey*>(k.get()); ck && ck->code == VK_RETURN)
                click(osk, CRect(ck->rect).CenterPoint());
    });
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(dlg.GetText(), L"4.");
}

}  // namespace

#include "gui/framework/instrument_dialogs.h"
#include "services/ui/user_dialogs.h"
#include "host/ui/testing.h"

namespace {

TEST_F(TextEntryTest, TheUserDialogsEditorIsTheEntryDialogAndDropsRefusedCharacters) {
    StartSoftKeys();
    auto saved = set_user_dialogs(std::make_shared<InstrumentDialogs>());
    CString text = L"old";
    chars(L"a/b");
    key(VK_RETURN);
    EXPECT_EQ(user_dialogs().EditText(L"Name", text, 10, L"/"), 1);
    EXPECT_EQ(text, L"ab");
    key(VK_ESCAPE);
    EXPECT_EQ(user_dialogs().EditText(L"Name", text, 10, L"/"), 2);
    EXPECT_EQ(text, L"ab");
    set_user_dialogs(saved);
}

}  // namespace
