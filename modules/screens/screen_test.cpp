#include "modules/screens/screen.h"

#include <gtest/gtest.h>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_wnd.h"
#include "modules/screens/screen_test_util.h"
#include "platform/format/channel_description.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace ht = host::ui::testing;
using screen_testing::ScreenTest;
using screen_testing::TestScreen;

namespace {

std::vector<CString> rows_of(const MyCellBox& box) { return box.GetAllTexts(); }

class ScreenBaseTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        savedInstrument_ = std::make_unique<Instrument>(std::move(instrument()));
        instrument() = Instrument();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        instrument() = std::move(*savedInstrument_);
    }
    std::unique_ptr<Instrument> savedInstrument_;
};

TEST_F(ScreenBaseTest, CreationPutsTheScreenOnTheStackWithItsBarsAndTops) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    ASSERT_EQ(screen_stack().size(), 1u);
    EXPECT_EQ(current_screen(), &s);
    EXPECT_EQ(main_status_bar(), &s.statusBar);
    EXPECT_EQ(message_status_bar(), &s.secondStatusBar);
    EXPECT_EQ(s.log.front(), "Activate");
    EXPECT_EQ(s.arrowRepeatCount, 1);
    const CRect area(content_rect());
    CRect r;
    s.GetWindowRect(&r);
    main_->ScreenToClient(&r);
    EXPECT_EQ(r, area);
    CRect bar;
    s.statusBar.GetWindowRect(&bar);
    s.ScreenToClient(&bar);
    EXPECT_EQ(panel_top(), area.top + bar.bottom);
    EXPECT_EQ(list_top(), panel_top());  // a small display lists from the panel top
    EXPECT_TRUE(s.statusBar.IsWindowVisible());
    EXPECT_EQ(s.statusBar.rows().size(), 2u);  // the layout kind's two fields
    EXPECT_GT(graph_heights().height[0], 0);  // the graph windows' heights are set
    s.DestroyWindow();
    EXPECT_TRUE(screen_stack().empty());
    EXPECT_EQ(current_screen(), nullptr);
    EXPECT_EQ(main_status_bar(), nullptr);
}

TEST_F(ScreenBaseTest, ASecondScreenIsCurrentUntilItGoesThenTheFirstBarsReturn) {
    TestScreen& first = StartScreen(2, 1280, 800, false);
    TestScreen& second = CreateScreen<TestScreen>();
    EXPECT_EQ(current_screen(), &second);
    EXPECT_EQ(main_status_bar(), &second.statusBar);
    second.DestroyWindow();
    EXPECT_EQ(current_screen(), &first);
    EXPECT_EQ(main_status_bar(), &first.statusBar);
    EXPECT_EQ(message_status_bar(), &first.secondStatusBar);
}

TEST_F(ScreenBaseTest, AHeldArrowActsOnThePressAndEveryFourthRepeat) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    Hold(VK_UP, 9);
    EXPECT_EQ(s.arrows, (std::vector<std::int32_t>{VK_UP, VK_UP, VK_UP}));
    EXPECT_EQ(s.arrowRepeatCount, 3);
    Press(VK_DOWN);
    EXPECT_EQ(s.arrowRepeatCount, 1);  // a fresh press starts again
    EXPECT_EQ(s.arrows.back(), VK_DOWN);
}

TEST_F(ScreenBaseTest, OnTheKeyPanelAHeldArrowActsOnThePressAndEveryFourthRepeatAndADisabledKeyNotAtAll) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    bool downEnabled = false;
    s.fillKeyPanel = [&downEnabled](TestScreen& t) {
        keyboard_panel_keys().SetKey(11, nullptr, true, nullptr, &t.ftUpKey);
        keyboard_panel_keys().SetKey(14, nullptr, downEnabled, nullptr, &t.ftDownKey);
        keyboard_panel_keys().SetKey(15, nullptr, true, nullptr, &t.ftOkKey);
    };
    s.RefreshKeys();
    const UINT up = KeyboardPanelKeys::kVirtualKeys[11], down = KeyboardPanelKeys::kVirtualKeys[14];
    Hold(up, 9);
    EXPECT_EQ(s.arrows, (std::vector<std::int32_t>{VK_UP, VK_UP, VK_UP}));
    Hold(down, 5);
    EXPECT_EQ(s.arrows.size(), 3u);  // its key is disabled
    s.log.clear();
    Hold(KeyboardPanelKeys::kVirtualKeys[15], 8);  // not repeatable: the press alone
    EXPECT_EQ(s.log, (std::vector<std::string>{"OnOkKey"}));
}

TEST_F(ScreenBaseTest, ADisabledSoftButtonsKeyDoesNothingAndOtherRepeatsAreSwallowed) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.fillSoftButtons = [](TestScreen&) {
        for (int i = 0; i < SoftButtonBar::kKeys; ++i) screen_bar().SetButtonState(i, i != 14 && i != 12);
    };
    s.RefreshKeys();
    ht::run_until_idle();
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_TRUE(s.arrows.empty());
    EXPECT_TRUE(std::find(s.log.begin(), s.log.end(), "OnOkKey") == s.log.end());
    Press(VK_DOWN);
    EXPECT_EQ(s.arrows, (std::vector<std::int32_t>{VK_DOWN}));
    s.log.clear();
    Hold(VK_SPACE, 3);  // keys without a button are enabled; their repeats do nothing
    EXPECT_EQ(s.log, (std::vector<std::string>{"TogglePause"}));
}

TEST_F(ScreenBaseTest, KeysWithoutPanelsReachTheScreensOperations) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.log.clear();
    for (UINT vk : {VK_TAB, VK_RETURN, VK_ESCAPE, VK_F2, VK_F3, VK_F10, static_cast<UINT>('B')}) Press(vk);
    EXPECT_EQ(s.log, (std::vector<std::string>{"OnTabKey", "OnOkKey", "OnBackKey", "OnF2Key", "OnF3Key", "OnF10Key",
                                               "OnBKey"}));
    EXPECT_GT(s.statusUpdates, 6);  // after every key
}

TEST_F(ScreenBaseTest, TheSidePanelKeyTogglesItsPanelAndAnotherReplacesIt) {
    instrument().InitCnt(1, 1);
    TestScreen& s = StartScreen(0, 800, 600, false);
    Press(VK_F8);
    ASSERT_TRUE(s.sideDialog);
    EXPECT_EQ(s.sideDialog->GetDlgCtrlID(), Screen::kSettingsPanel);
    EXPECT_EQ(s.sideDialog->GetParent(), main_.get());
    EXPECT_EQ(CWnd::GetFocus(), s.sideDialog.get());
    EXPECT_FALSE(s.IsWindowEnabled());  // the screen behind the panel
    // The side dialog's soft keys: arrows up and down, OK and Cancel.
    EXPECT_TRUE(IsSoftKeyEnabled(screen_bar(), VK_UP));
    EXPECT_FALSE(IsSoftKeyEnabled(screen_bar(), VK_LEFT));
    EXPECT_TRUE(IsSoftKeyEnabled(screen_bar(), VK_RETURN));
    EXPECT_EQ(screen_bar().record(2).Label(), CString(L"Cancel"));
    Press(VK_F8);
    EXPECT_FALSE(s.sideDialog);
    EXPECT_TRUE(s.IsWindowEnabled());
    Press(VK_F5);
    ASSERT_TRUE(s.sideDialog);
    EXPECT_EQ(s.sideDialog->GetDlgCtrlID(), Screen::kSidePanel1);
    Press(VK_F6);
    ASSERT_TRUE(s.sideDialog);
    EXPECT_EQ(s.sideDialog->GetDlgCtrlID(), Screen::kChannelPanel);
    Press(VK_ESCAPE);
    EXPECT_FALSE(s.sideDialog);
}

TEST_F(ScreenBaseTest, TheSettingsPanelIsDrawnBesideItsSoftButtonOverTheScreen) {
    instrument().InitCnt(1, 1);
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.statusBar.SetItemText(L"Test screen", 0, CMyStatusBar::kLeft);
    Press(VK_F8);
    ASSERT_TRUE(s.sideDialog);
    const auto drawn = ht::texts(s.sideDialog.get());
    EXPECT_NE(ht::find_text(drawn, L"Global Settings"), nullptr);
    EXPECT_NE(ht::find_text(drawn, L"Date/Time"), nullptr);
    EXPECT_NE(ht::find_text(ht::texts(&s.statusBar), L"Test screen"), nullptr);
    // Within the screen, ending at the fourth bottom key's right edge, standing on the screen's bottom.
    CRect panel, area(content_rect());
    s.sideDialog->GetWindowRect(&panel);
    main_->ScreenToClient(&panel);
    EXPECT_EQ(panel.right, theme::softKeysBottom[3].right);
    EXPECT_EQ(panel.bottom, area.bottom);
    EXPECT_GE(panel.top, list_top());
}

TEST_F(ScreenBaseTest, EnterOnTheSettingsPanelRunsTheChosenItem) {
    instrument().InitCnt(1, 1);
    TestScreen& s = StartScreen(0, 800, 600, false);
    Press(VK_F8);
    ASSERT_TRUE(s.sideDialog);
    const auto rows = rows_of(*s.sideDialog);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), CString(L"Trigger Settings"));
    EXPECT_EQ(rows.back().Left(16), CString(L"Signal Source = "));
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(s.sideDialog);
    EXPECT_EQ(s.settingsRun, (std::vector<std::int32_t>{1}));  // Global Settings, the second row
}

// An item may run something modal during which the program closes the screen:
// the panel's notification then touches nothing of it.
TEST_F(ScreenBaseTest, ASettingsItemDuringWhichTheScreenGoesLeavesItAlone) {
    instrument().InitCnt(1, 1);
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.onSettingsItem = [this] { screen.reset(); };
    Press(VK_F8);
    ASSERT_TRUE(s.sideDialog);
    Press(VK_RETURN);
    EXPECT_FALSE(screen);
}

TEST_F(ScreenBaseTest, EnterOnTheChannelPanelEditsTheChosenInput) {
    instrument().InitCnt(1, 1);
    TestScreen& s = StartScreen(0, 800, 600, false);
    Press(VK_F6);
    ASSERT_TRUE(s.sideDialog);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(s.sideDialog);
    EXPECT_EQ(s.log.back(), "EditChannelSettings 257");  // the second AC channel: 1 * 256 + 1
    EXPECT_EQ(CWnd::GetFocus(), &s);
}

TEST_F(ScreenBaseTest, TheSettingsPanelOffersWhatTheScreenAllows) {
    instrument().InitCnt(1, 1);
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals saved = g;
    g.enableSpeedCheck = true;
    g.virtualUseWindow = false;
    TestScreen& s = StartScreen(0, 800, 600, false);
    const auto rows = [&s, this] {
        MyListBox list;
        list.Create(0, 400, 0, 400, 0, 400, 0, 400, main_.get(), &s, 9);
        s.FillSettingsPanel(list);
        std::vector<std::pair<unsigned, bool>> found;  // row id, selectable
        for (int i = 0; i < list.GetCount(); ++i) found.emplace_back(list.GetCellId(i), list.GetCell(i)->selectable);
        list.DestroyWindow();
        return found;
    };
    using Rows = std::vector<std::pair<unsigned, bool>>;
    const bool help = s.IsSettingsItemAvailable(22, false);
    Rows all = {{12, true}, {1, true}, {6, true}, {13, true}, {14, true}, {9, true}, {15, true}, {8, true},
                {7, true},  {24, true}};
    if (help) all.emplace_back(22, true);
    for (const auto& tail : Rows{{23, true}, {2, true}, {11, true}}) all.push_back(tail);
    EXPECT_EQ(rows(), all);

    s.triggerSettings = s.graphProperties = s.profilesAndNotes = s.signalSourceChange = false;
    g.enableSpeedCheck = false;
    g.virtualUseWindow = true;
    Rows fewer = {{1, true}, {6, true}, {13, true}, {9, true}, {24, true}};
    if (help) fewer.emplace_back(22, true);
    fewer.emplace_back(23, true);
    fewer.emplace_back(11, false);  // the signal source stays listed, not to be chosen
    const bool speedCheck = settings_records().speedCheck.use;
    settings_records().speedCheck.use = false;
    EXPECT_EQ(rows(), fewer);
    settings_records().speedCheck.use = speedCheck;
    g = saved;
}

TEST_F(ScreenBaseTest, TheChannelPanelListsTheInputsWithTheirCollectiveRows) {
    instrument().InitCnt(1, 1);
    TestScreen& s = StartScreen(0, 800, 600, false);
    MyListBox list;
    list.Create(0, 400, 0, 400, 0, 400, 0, 400, main_.get(), &s, 9);
    s.FillChannelPanel(list);
    const auto rows = rows_of(list);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(list.GetCellId(0), 1u);
    EXPECT_EQ(list.GetCellId(1), 256u + 1);
    EXPECT_NE(list.IndexOfText(L"All AC"), -1);
    EXPECT_EQ(list.IndexOfText(L"Tacho / External") != -1, instrument().TachoInputCount() == 1);
    EXPECT_EQ(list.IndexOfText(L"All Tacho / Extrernal"), -1);
    EXPECT_EQ(rows.back(), CString(L"Settling Prolongation"));
    EXPECT_EQ(list.GetCellId(list.GetCount() - 1), 9u);
    list.DestroyWindow();

    // One AC channel: no collective AC rows.
    instrument().InitChannelsCnt(1, 1);
    MyListBox single;
    single.Create(0, 400, 0, 400, 0, 400, 0, 400, main_.get(), &s, 9);
    s.FillChannelPanel(single);
    EXPECT_EQ(single.IndexOfText(L"All AC"), -1);
    EXPECT_EQ(single.IndexOfText(L"All Bearings"), -1);
    EXPECT_EQ(single.IndexOfText(L"All ISO"), -1);
    EXPECT_EQ(single.IndexOfText(L"All DC"), -1);
    single.DestroyWindow();

    // Two boards: each tacho input by its name, then the collective row, the prolongation last.
    instrument().InitCnt(1, 2);
    MyListBox two;
    two.Create(0, 400, 0, 400, 0, 400, 0, 400, main_.get(), &s, 9);
    s.FillChannelPanel(two);
    ASSERT_EQ(instrument().TachoInputCount(), 2);
    EXPECT_EQ(two.IndexOfText(L"Tacho / External"), -1);
    const int all = two.IndexOfText(L"All Tacho / Extrernal");
    ASSERT_GE(all, 2);
    EXPECT_EQ(two.GetCellId(all - 2), 7u);
    EXPECT_EQ(two.GetCellId(all - 1), 256u + 7);
    EXPECT_EQ(two.GetCellText(all - 1), format_external_input_name(1));
    EXPECT_EQ(two.GetCellText(two.GetCount() - 1), CString(L"Settling Prolongation"));
    two.DestroyWindow();
}

TEST_F(ScreenBaseTest, TheExitKeyClosesAndAsksForTheLauncherUnlessMeasuringOrRefused) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.measuring = true;
    Press(VK_F9);
    EXPECT_FALSE(main_->Got(WM_OPEN_MODULE));
    s.measuring = false;
    s.canClose = false;
    EXPECT_FALSE(s.TryClose());
    s.canClose = true;
    s.keyPage = 3;
    EXPECT_TRUE(s.TryClose());
    EXPECT_EQ(s.keyPage, 0);
    ht::run_until_idle();
    ASSERT_TRUE(main_->Got(WM_OPEN_MODULE));
    EXPECT_EQ(main_->messages.back().wp, 0u);
    EXPECT_EQ(main_->messages.back().lp, 0);
    EXPECT_EQ(s.log.back(), "Close");
}

TEST_F(ScreenBaseTest, NextKeyPageCyclesThroughTheAvailablePages) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.NextKeyPage();
    EXPECT_EQ(s.keyPage, 0);  // nothing else to go to
    s.keyPageAvailable = {true, false, true, false, false, true, false};
    s.NextKeyPage();
    EXPECT_EQ(s.keyPage, 2);
    s.NextKeyPage();
    EXPECT_EQ(s.keyPage, 5);
    s.NextKeyPage();
    EXPECT_EQ(s.keyPage, 0);
}

TEST_F(ScreenBaseTest, WithBothListPanelsTheSecondHasTheFocusAndClosingItShowsTheFirst) {
    TestScreen& s = StartScreen(2, 1280, 800, false);
    s.OpenSelectPanel(3);
    ASSERT_TRUE(s.listPanel);
    AddActionRow(*s.listPanel, L"one", 1, L"", L"", L"", L"");
    AddActionRow(*s.listPanel, L"two", 2, L"", L"", L"", L"");
    s.RelayoutPanels();
    EXPECT_EQ(CWnd::GetFocus(), s.listPanel.get());
    EXPECT_FALSE(s.IsWindowEnabled());
    s.OpenSecondSelectPanel(6);
    ASSERT_TRUE(s.secondListPanel);
    AddActionRow(*s.secondListPanel, L"alpha", 7, L"", L"", L"", L"");
    s.RelayoutPanels();
    EXPECT_EQ(CWnd::GetFocus(), s.secondListPanel.get());
    EXPECT_FALSE(s.listPanel->IsWindowVisible());  // hidden on a large display, not only disabled
    Press(VK_RETURN);
    EXPECT_EQ(s.log.back(), "OnSecondListSelected 1 6 7");
    s.CloseSecondPanel(true);
    EXPECT_TRUE(s.listPanel->IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), s.listPanel.get());
    Press(VK_RETURN);
    EXPECT_EQ(s.log.back(), "OnFileSelected 1 3 1");
    s.CloseAllPanels();
    EXPECT_FALSE(s.listPanel);
    EXPECT_TRUE(s.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetFocus(), &s);
}

TEST_F(ScreenBaseTest, ThePanelsGoWithTheScreensWindow) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.OpenSelectPanel(3);
    AddActionRow(*s.listPanel, L"one", 1, L"", L"", L"", L"");
    s.listPanel->options.title = L"Files";
    s.RelayoutPanels();
    EXPECT_EQ(s.statusBar.rows()[1].left, CString(L"Files"));
    s.CloseListPanel(true);
    EXPECT_TRUE(s.statusBar.rows()[1].left.IsEmpty());  // the title leaves with its panel
    s.OpenSelectPanel(3);
    s.OpenSecondSelectPanel(5);
    ASSERT_TRUE(s.OpenSidePanel4());
    const std::size_t children = main_->children().size();
    s.DestroyWindow();
    EXPECT_FALSE(s.listPanel);
    EXPECT_FALSE(s.secondListPanel);
    EXPECT_FALSE(s.sideDialog);
    EXPECT_EQ(main_->children().size(), children - 4);
}

TEST_F(ScreenBaseTest, ANotificationFromAClosedPanelOnlyRefreshes) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    const int before = s.statusUpdates;
    s.SendMessage(Screen::kSideDialogNotify, 1, Screen::kSettingsPanel);
    s.SendMessage(Screen::kListNotify, 1, 3);
    EXPECT_TRUE(s.settingsRun.empty());
    EXPECT_EQ(s.statusUpdates, before + 2);
}

}  // namespace
