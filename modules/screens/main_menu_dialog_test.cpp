#include "modules/screens/main_menu_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "modules/screens/screen_test_util.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace ht = host::ui::testing;

namespace {

constexpr std::int32_t kOrder[] = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                   16, 30, 17, 18, 19, 28, 20, 21, 22, 23, 27, 24, 25, 26, 29, 31};

std::vector<SettingsItem> items_except(std::initializer_list<std::int32_t> unavailable) {
    std::vector<SettingsItem> items;
    for (std::int32_t t : kOrder)
        items.push_back({t, std::find(unavailable.begin(), unavailable.end(), t) == unavailable.end(), true});
    return items;
}

struct Place {
    int column, row;
    bool operator==(const Place& o) const { return column == o.column && row == o.row; }
};

class MainMenuTest : public screen_testing::ScreenTest {
protected:
    void TearDown() override {
        settings_menu_runner() = run_main_menu;  // the program's runner, as a later test expects it
        ScreenTest::TearDown();
    }
    // Runs the menu over `items`; `look` sees it up, then `keys` are pressed.
    int Run(const std::vector<SettingsItem>& items, const std::function<void(MainMenuDialog&)>& look,
            std::vector<UINT> keys, int* type = nullptr) {
        MainMenuDialog menu(items);
        ht::Later later(1, [&] {
            look(menu);
            for (UINT k : keys) ht::key(k);
        });
        const int code = menu.RunModal();
        if (type) *type = menu.SelectedType();
        return code;
    }
    // Cell id -> place; the headers under their texts.
    static std::map<std::wstring, Place> Places(MainMenuDialog& m) {
        std::map<std::wstring, Place> out;
        for (int i = 0; i < m.menuBox.GetCount(); ++i) {
            const MyCell* c = m.menuBox.GetCell(i);
            out[std::to_wstring(c->id) + L":" + c->GetText().GetString()] = {c->firstColumn, c->firstRow};
        }
        return out;
    }
    static Place At(MainMenuDialog& m, unsigned id) {
        const int i = m.menuBox.IndexOfId(id);
        const MyCell* c = m.menuBox.GetCell(i);
        return c ? Place{c->firstColumn, c->firstRow} : Place{-1, -1};
    }
};

TEST_F(MainMenuTest, SettingsRunAndTheModuleColumnInTheirPlaces) {
    StartHost(2, 1280, 800, false);
    Run(items_except({5}),
        [](MainMenuDialog& m) {
            const MyCell* header = m.menuBox.GetCell(0);
            EXPECT_EQ(header->GetText(), CString(L"SETTINGS"));
            EXPECT_EQ(header->lastColumn, 1);
            // Column 0: 1, 2, 3, 4, 6, 7, 8, 9, 10 (Brightness left out, no gap).
            int row = 1;
            for (unsigned id : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u}) EXPECT_EQ(At(m, id), (Place{0, row++})) << id;
            row = 1;
            for (unsigned id = 11; id <= 16; ++id) EXPECT_EQ(At(m, id), (Place{1, row++})) << id;
            row = 1;
            for (unsigned id : {30u, 17u, 18u, 19u, 28u, 20u, 21u, 22u, 23u, 27u, 24u, 25u, 26u, 29u, 31u})
                EXPECT_EQ(At(m, id), (Place{2, row++})) << id;
            const int run = m.menuBox.IndexOfText(L"RUN");
            ASSERT_GE(run, 0);
            EXPECT_EQ(m.menuBox.GetCell(run)->firstColumn, 2);
            EXPECT_EQ(m.menuBox.GetCell(run)->firstRow, 0);
            EXPECT_EQ(m.menuBox.GetSelectedId(), 1u);  // the first item, below the header
        },
        {VK_ESCAPE});
}

TEST_F(MainMenuTest, MissingFirstItemsKeepTheColumnsStartsAndRefusedItemsAreDisabled) {
    StartHost(2, 1280, 800, false);
    std::vector<SettingsItem> items = items_except({11, 30, 2, 3, 5, 29});
    for (SettingsItem& i : items)
        if (i.type == 12) i.allowed = false;
    Run(items,
        [](MainMenuDialog& m) {
            EXPECT_EQ(At(m, 12), (Place{1, 1}));
            EXPECT_EQ(At(m, 17), (Place{2, 1}));
            EXPECT_EQ(At(m, 4), (Place{0, 2}));
            EXPECT_LT(m.menuBox.IndexOfId(11), 0);
            EXPECT_LT(m.menuBox.IndexOfId(29), 0);
            EXPECT_FALSE(m.menuBox.IsCellSelectable(m.menuBox.IndexOfId(12)));
            EXPECT_GE(m.menuBox.IndexOfText(L"RUN"), 0);
        },
        {VK_ESCAPE});
}

TEST_F(MainMenuTest, EnterGivesTheChosenTypeAndEscapeNone) {
    StartHost(2, 1280, 800, false);
    int type = 0;
    EXPECT_EQ(Run(items_except({5}), [](MainMenuDialog&) {}, {VK_DOWN, VK_RETURN}, &type), 1);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(Run(items_except({5}), [](MainMenuDialog&) {}, {VK_RIGHT, VK_RETURN}, &type), 1);
    EXPECT_EQ(type, 11);
    EXPECT_EQ(Run(items_except({5}), [](MainMenuDialog&) {}, {VK_ESCAPE}, &type), 2);
}

TEST_F(MainMenuTest, TheMenuKeyOfALargeDisplayRunsTheChosenItem) {
    // The main menu is the runner from the start.
    instrument_globals().virtualUseWindow = true;
    screen_testing::TestScreen& s = StartScreen(2, 1280, 800, false);
    std::vector<std::wstring> texts;
    // Looks until the menu holds the focus: on a loaded machine the first look can come before it.
    class MenuWatcher : public CWnd {
    public:
        explicit MenuWatcher(std::vector<std::wstring>& texts) : texts_(texts) {
            Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
            SetTimer(1, 1);
        }

    protected:
        void OnTimer(UINT_PTR) override {
            MainMenuDialog* menu = nullptr;
            for (CWnd* w = CWnd::GetFocus(); w && !menu; w = w->GetParent()) menu = dynamic_cast<MainMenuDialog*>(w);
            if (!menu) return;
            const MyCellBox* box = &menu->menuBox;
            KillTimer(1);
            for (const CString& t : box->GetAllTexts()) texts_.push_back(t.GetString());
            ht::key(VK_DOWN);
            ht::key(VK_RETURN);
        }

    private:
        std::vector<std::wstring>& texts_;
    } watcher(texts);
    Press(VK_F8);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), L"SETTINGS");
    for (const wchar_t* gone : {L"Brightness", L"Display", L"Keyboard", L"Log Off"})
        EXPECT_EQ(std::find(texts.begin(), texts.end(), gone), texts.end()) << gone;
    ASSERT_EQ(s.settingsRun.size(), 1u);
    EXPECT_EQ(s.settingsRun[0], 4);  // Global Settings, then Language (Display and Keyboard are gone)
}

TEST_F(MainMenuTest, RunWindowModalRestoresWhatItFound) {
    StartHost(2, 1280, 800, false);
    CWnd sibling, window;
    sibling.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 10, 10), main_.get(), 5);
    window.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 10, 10), main_.get(), 6);
    main_->EnableWindow(FALSE);
    bool siblingEnabled = true, parentEnabled = false;
    ht::Later later(1, [&] {
        siblingEnabled = sibling.IsWindowEnabled();
        parentEnabled = main_->IsWindowEnabled();
        window.EndModalLoop(7);
    });
    EXPECT_EQ(run_window_modal(window), 7);
    EXPECT_FALSE(siblingEnabled);
    EXPECT_TRUE(parentEnabled);
    EXPECT_TRUE(sibling.IsWindowEnabled());
    EXPECT_FALSE(main_->IsWindowEnabled());
    main_->EnableWindow(TRUE);
}

}  // namespace
