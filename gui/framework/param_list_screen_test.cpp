#include "gui/framework/param_list_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "host/ui/testing.h"
#include "platform/localisation/text_sections.h"

namespace ht = host::ui::testing;

namespace {

// A settings dialog over a one-byte option of three choices and a number; `steps` run one
// after another while it is open, each once everything before it was handled.
class OptionDialog : public ModalParamDlg {
public:
    enum : unsigned { kOption = 10, kNumber = 11 };
    unsigned char option = 0;
    CString number = L"2.0";
    bool withNumber = true;
    std::vector<std::function<void(OptionDialog&)>> steps;
    std::vector<CString> edited;

    static CString OptionText(unsigned char v) {
        const wchar_t* names[] = {L"Low", L"Medium", L"High"};
        return v < 3 ? names[v] : L"?";
    }
    void BuildRows() override {
        AddValueRow(L"Option", FormatValue(OptionText(option), kOption), kOption, &option);
        if (withNumber) AddRow(L"Number", number, kNumber, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    }
    void BuildSubmenu(unsigned rowId) override {
        if (rowId == kOption) {
            for (unsigned char v = 0; v < 3; ++v) AddSubmenuValue(OptionText(v), v);
        } else {
            submenu->AddItem(L"1.0", 2);
            submenu->AddItem(L"Enter value", kTypeEntry);
        }
    }
    void ApplySubmenuChoice() override {
        if (GetSelectedId() == kOption) SyncSubmenuData();
        if (GetSelectedId() == kNumber) number = submenu->GetSelectedText();
    }
    void ApplyEditedValue(const CString& text, unsigned rowId) override {
        edited.push_back(text);
        if (rowId == kNumber) number = text;
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(9, 10);
        if (msg == WM_TIMER && wp == 9) {
            if (next_ < steps.size()) steps[next_++](*this);
            return 0;
        }
        return ModalParamDlg::WindowProc(msg, wp, lp);
    }

private:
    size_t next_ = 0;
};

class ParamListTest : public instrument_keys_testing::KeysTest {
protected:
    void TearDown() override {
        set_param_text_entry(nullptr);
        KeysTest::TearDown();
    }
    static void Key(UINT vk) { ht::key(vk); }
};

TEST_F(ParamListTest, EnterOpensTheSubmenuOnTheCurrentChoiceAndDownEnterSetsTheByte) {
    StartPanel();
    OptionDialog dlg;
    dlg.option = 1;
    bool opened = false, besideTheList = false;
    int selectedEntry = -1;
    CString shown;
    dlg.steps = {
        [](OptionDialog&) { Key(VK_RETURN); },
        [&](OptionDialog& d) {
            opened = d.submenu != nullptr && d.submenu->IsWindowVisible();
            if (!opened) return;
            selectedEntry = d.submenu->GetSelectedIndex();
            besideTheList = d.submenu->PlacementLeft() >= d.PlacementRight();
            Key(VK_DOWN);
            Key(VK_RETURN);
        },
        [&](OptionDialog& d) {
            ht::run_until_idle();
            shown = d.GetRowValueText(0);
            Key(VK_LEFT);
        },
    };
    EXPECT_TRUE(dlg.RunModal(false));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(besideTheList);
    EXPECT_EQ(selectedEntry, 1);
    EXPECT_EQ(dlg.option, 2);
    EXPECT_EQ(shown, CString(L"High"));
}

TEST_F(ParamListTest, EnterTwiceOpensAndClosesAndEscapeEndsWithFalse) {
    StartSoftKeys();
    OptionDialog dlg;
    bool openAfterFirst = false, openAfterSecond = true;
    dlg.steps = {
        [](OptionDialog&) { Key(VK_RETURN); },
        [&](OptionDialog& d) {
            openAfterFirst = d.submenu != nullptr;
            // The submenu has the focus now: Enter there takes the choice; the list's Enter
            // on the same row toggles it.
            d.OnKeyEnter();
            openAfterSecond = d.submenu != nullptr;
            Key(VK_ESCAPE);
        },
    };
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_TRUE(openAfterFirst);
    EXPECT_FALSE(openAfterSecond);
}

// A double tap on a row (whose first tap opened the row's choices) leaves them open.
TEST_F(ParamListTest, ADoubleTapOnARowLeavesItsChoicesOpen) {
    StartPanel();
    OptionDialog dlg;
    bool afterDouble = false;
    dlg.steps = {
        [](OptionDialog& d) { ht::double_click(&d, d.CellRect(0).CenterPoint()); },
        [&](OptionDialog& d) {
            afterDouble = d.submenu != nullptr && d.submenu->IsWindowVisible();
            Key(VK_ESCAPE);
        },
        [](OptionDialog&) { Key(VK_ESCAPE); },
    };
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_TRUE(afterDouble);
}

TEST_F(ParamListTest, TheTypingEntryOpensTheTextEntryWithTheRowsCaptionAndADecimalPoint) {
    StartSoftKeys();
    ParamTextEntry seen;
    set_param_text_entry([&](const ParamTextEntry& r, CString& out) {
        seen = r;
        out = L"1,5";
        return true;
    });
    OptionDialog dlg;
    dlg.steps = {
        [](OptionDialog&) { Key(VK_DOWN); },
        [](OptionDialog&) { Key(VK_RETURN); },
        // No entry stands for the typed value: the typing entry is selected.
        [](OptionDialog&) { Key(VK_RETURN); },
        [](OptionDialog&) { Key(VK_LEFT); },
    };
    EXPECT_TRUE(dlg.RunModal(false));
    EXPECT_EQ(seen.caption, CString(L"Number"));
    EXPECT_EQ(seen.text, CString(L"2.0"));
    EXPECT_EQ(seen.option, 1);
    EXPECT_EQ(seen.mode, 0);
    EXPECT_EQ(seen.id, OptionDialog::kNumber);
    ASSERT_EQ(dlg.edited.size(), 1u);
    EXPECT_EQ(dlg.edited[0], CString(L"1.5"));
    EXPECT_EQ(dlg.number, CString(L"1.5"));
}

TEST_F(ParamListTest, ARowWithoutChoicesOpensTheEntryAndKeepsTheFocusAfterTyping) {
    StartSoftKeys();
    set_param_text_entry([](const ParamTextEntry&, CString& out) {
        out = L"3";
        return true;
    });
    class DirectDialog : public OptionDialog {
    public:
        void BuildSubmenu(unsigned rowId) override {
            if (rowId == kOption) OptionDialog::BuildSubmenu(rowId);
        }
        bool HasDirectEdit(unsigned) override { return true; }
    };
    DirectDialog dlg;
    bool focused = false;
    dlg.steps = {
        [](OptionDialog&) { Key(VK_DOWN); },
        [](OptionDialog&) { Key(VK_RETURN); },
        [&](OptionDialog& d) {
            focused = CWnd::GetFocus() == &d;
            // Without the focus the keys would reach nobody and the run would never end.
            d.OnKeyLeft();
        },
    };
    EXPECT_TRUE(dlg.RunModal(false));
    EXPECT_TRUE(focused);
    EXPECT_EQ(dlg.number, CString(L"3"));
}

TEST_F(ParamListTest, ACancelledEntryLeavesTheSubmenuOpenWithTheFocus) {
    StartSoftKeys();
    set_param_text_entry([](const ParamTextEntry&, CString&) { return false; });
    OptionDialog dlg;
    bool open = false, focused = false;
    dlg.steps = {
        [](OptionDialog&) { Key(VK_DOWN); },
        [](OptionDialog&) { Key(VK_RETURN); },
        // No entry stands for the typed value: the typing entry is selected.
        [](OptionDialog&) { Key(VK_RETURN); },
        [&](OptionDialog& d) {
            open = d.submenu != nullptr;
            focused = open && CWnd::GetFocus() == d.submenu;
            Key(VK_ESCAPE);
        },
        [](OptionDialog&) { Key(VK_ESCAPE); },
    };
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_TRUE(open);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(dlg.edited.empty());
}

TEST_F(ParamListTest, OneRowOpensAtOnceAndEscapeThereEndsTheDialog) {
    StartSoftKeys();
    OptionDialog dlg;
    dlg.withNumber = false;
    bool openAtOnce = false;
    dlg.steps = {[&](OptionDialog& d) {
        openAtOnce = d.submenu != nullptr;
        Key(VK_ESCAPE);
    }};
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_TRUE(openAtOnce);
}

TEST_F(ParamListTest, OneRowChoiceReturnsToTheListWithSave) {
    StartSoftKeys();
    OptionDialog dlg;
    dlg.withNumber = false;
    int rows = 0;
    dlg.steps = {
        [](OptionDialog&) { Key(VK_DOWN); },
        [](OptionDialog&) { Key(VK_RETURN); },
        [&](OptionDialog& d) {
            rows = d.GetCount();
            Key(VK_LEFT);
        },
    };
    EXPECT_TRUE(dlg.RunModal(false));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(dlg.option, 1);
}

TEST_F(ParamListTest, ReadOnlySelectsNothingAndEndsWithTwoOnEnter) {
    StartSoftKeys();
    OptionDialog dlg;
    dlg.readOnly = true;
    int selected = 0, count = 0;
    dlg.steps = {[&](OptionDialog& d) {
        selected = d.GetSelectedIndex();
        count = d.GetCount();
        Key(VK_RETURN);
    }};
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(count, 2);  // no "Save" row
}

TEST_F(ParamListTest, AMixedRowShowsFourSpacesUntilChosenAndIsThenMarkedChanged) {
    StartSoftKeys();
    RowStateList states;
    states.Resize(20);
    states.Set(OptionDialog::kOption, RowStateList::kMixed);
    OptionDialog dlg;
    dlg.stateList = &states;
    CString before;
    dlg.steps = {
        [&](OptionDialog& d) {
            before = d.GetRowValueText(0);
            Key(VK_RETURN);
        },
        [](OptionDialog&) { Key(VK_RETURN); },
        [](OptionDialog&) { Key(VK_LEFT); },
    };
    EXPECT_TRUE(dlg.RunModal(false));
    EXPECT_EQ(before, CString(L"    "));
    EXPECT_TRUE(states.IsChanged(OptionDialog::kOption));
    EXPECT_FALSE(states.IsChanged(OptionDialog::kNumber));
}

TEST_F(ParamListTest, SubmenuUnitsCompareAsUnits) {
    StartSoftKeys();
    class UnitDialog : public OptionDialog {
    public:
        k2210::Unit unit{5, 0};
        void BuildSubmenu(unsigned) override {
            AddSubmenuUnit(L"first", k2210::Unit(3, 0));
            AddSubmenuUnit(L"second", k2210::Unit(5, 0));
            // Bytes of a unit's size that were not made as a unit are never read as one.
            AddSubmenuValue(L"bytes", k2210::Unit(5, 0));
            submenu->AddItem(L"user", kTypeEntry);
        }
        void SelectCurrentInSubmenu(unsigned) override { SelectSubmenuUnit(unit); }
    };
    UnitDialog dlg;
    int picked = -1, pickedUser = -1;
    dlg.steps = {
        [](OptionDialog&) { Key(VK_RETURN); },
        [&](OptionDialog& d) {
            picked = d.submenu->GetSelectedIndex();
            k2210::Unit user;
            user.SetUser(L"rpm");
            d.SelectSubmenuUnit(user);
            pickedUser = d.submenu->GetSelectedIndex();
            Key(VK_ESCAPE);
        },
        [](OptionDialog&) { Key(VK_ESCAPE); },
    };
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(pickedUser, 3);
}

TEST_F(ParamListTest, ReadOnlyWithSoftKeysEndsWithTwoOnEscape) {
    StartSoftKeys();
    OptionDialog dlg;
    dlg.readOnly = true;
    dlg.steps = {[](OptionDialog&) { Key(VK_ESCAPE); }};
    EXPECT_FALSE(dlg.RunModal(false));
}

TEST_F(ParamListTest, ASwitchedOffSoftKeyDoesNothing) {
    StartSoftKeys();
    OptionDialog dlg;
    bool stillOpen = false;
    dlg.steps = {
        [](OptionDialog&) {
            dialog_bar().SetButtonState(11, false);  // the Left key
            Key(VK_LEFT);
        },
        [&](OptionDialog&) {
            stillOpen = true;
            Key(VK_ESCAPE);
        },
    };
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_TRUE(stillOpen);
}

TEST_F(ParamListTest, KeypadKeysReachTheMainWindowWhileTheDialogRuns) {
    StartSoftKeys();
    OptionDialog dlg;
    dlg.steps = {[](OptionDialog&) { Key(VK_F15); }, [](OptionDialog&) { Key(VK_ESCAPE); }};
    main_->keys.clear();
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_TRUE(std::any_of(main_->keys.begin(), main_->keys.end(),
                            [](const auto& k) { return k.msg == WM_KEYDOWN && k.vk == VK_F15; }));
}

TEST_F(ParamListTest, HomeWithThePanelEndsAndUpdatesTheScreen) {
    StartPanel();
    OptionDialog dlg;
    dlg.steps = {[](OptionDialog&) { Key(VK_HOME); }};
    main_->appMessages.clear();
    EXPECT_FALSE(dlg.RunModal(false));
    ht::run_until_idle();
    EXPECT_EQ(std::count(main_->appMessages.begin(), main_->appMessages.end(), WM_SCREEN_UPDATE), 1);
}

}  // namespace

namespace {

// The key panel shows the dialog's keys only: the screen's own function keys behind it
// ("Sort On", "Meas") act not on the dialog and come back when it ends.
TEST_F(ParamListTest, ThePanelShowsOnlyTheDialogsKeysAndGivesTheScreensBack) {
    StartPanel();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const CString sort = L"Sort On", meas = L"Meas";
    keys.SetKey(3, &sort, true, nullptr, nullptr);
    keys.SetKey(6, &meas, true, nullptr, nullptr);
    bool sortDuring = true, measDuring = true, saveDuring = false;
    OptionDialog dlg;
    dlg.steps = {[&](OptionDialog&) {
                     sortDuring = keys.IsKeySet(3);
                     measDuring = keys.IsKeySet(6);
                     saveDuring = keys.IsKeySet(0);
                 },
                 [](OptionDialog&) { Key(VK_ESCAPE); }};
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_FALSE(sortDuring);
    EXPECT_FALSE(measDuring);
    EXPECT_TRUE(saveDuring);
    EXPECT_TRUE(keys.IsKeySet(3));
    EXPECT_TRUE(keys.IsKeySet(6));
}

}  // namespace
