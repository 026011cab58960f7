#include "modules/screens/screen_key_layouts.h"

#include <gtest/gtest.h>

#include <map>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/graphs/record_preview_wnd.h"
#include "host/speaker_mute.h"
#include "measure/sources/sound/audio_out.h"
#include "modules/screens/screen_test_util.h"

namespace ht = host::ui::testing;
using screen_testing::ScreenTest;
using screen_testing::TestScreen;

namespace {

KeyboardPanelKeys& keys() { return keyboard_panel_keys(); }
bool enabled(int k) { return keys().IsKeySet(k); }
UINT vk_of(int k) { return KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(k)]; }

void add_rows(MySelectDlg& panel, int n) {
    for (int i = 0; i < n; ++i) {
        CString label;
        label.Format(L"row %02d", i);
        AddActionRow(panel, label, static_cast<unsigned>(i + 1), L"", L"", L"", L"");
    }
}

using KeyLayoutTest = ScreenTest;

TEST_F(KeyLayoutTest, TheRefreshGivesFreeKeysTheirDefaultsAndFindsThePages) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    s.fillKeyPanel = [](TestScreen& t) {
        static const CString page2 = L"Page 2";
        keys().SetKey(0, &page2, true, nullptr, &t.ftSelectKeyPage[2]);
        if (t.keyPage == 2) keys().SetKey(5, &page2, true, nullptr, &t.ftSelectKeyPage[5]);
    };
    s.RefreshKeys();
    EXPECT_TRUE(s.keyPageAvailable[0]);
    EXPECT_TRUE(s.keyPageAvailable[2]);
    EXPECT_FALSE(s.keyPageAvailable[5]);
    EXPECT_TRUE(s.hasKeyPages);
    EXPECT_EQ(keys().GetCommand(18), &s.ftCloseAndReturn);
    EXPECT_EQ(keys().GetCommand(17), &s.ftNextKeyPage);
    EXPECT_FALSE(enabled(16));  // page 0 shown
    EXPECT_EQ(keys().GetCommandByCode(VK_SPACE), &s.ftTogglePause);

    Press(vk_of(0));
    EXPECT_EQ(s.keyPage, 2);
    EXPECT_EQ(keys().GetCommand(16), &s.ftSelectKeyPage[0]);
    EXPECT_FALSE(s.keyPageAvailable[5]);  // availability is found on page 0 only
    Press(vk_of(17));
    EXPECT_EQ(s.keyPage, 0);
    Press(VK_SPACE);
    EXPECT_EQ(s.log.back(), "TogglePause");

    s.idle = false;
    s.RefreshKeys();
    EXPECT_FALSE(enabled(18));
}

TEST_F(KeyLayoutTest, AScreenWhoseWindowsAreAllDisabledKeepsItsKeys) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    static const CString mark = L"kept";
    keys().SetKey(3, &mark, true, nullptr, &s.ftOkKey);
    s.EnableWindow(FALSE);
    s.RefreshKeys();
    EXPECT_EQ(keys().GetKeyText(3), mark);
    s.EnableWindow(TRUE);
    s.RefreshKeys();
    EXPECT_TRUE(keys().GetKeyText(3).IsEmpty());
}

TEST_F(KeyLayoutTest, TheKeyPanelsCloseKeyOfAModalScreenAlsoReturnsTheScreenBelow) {
    StartScreen(2, 1280, 800, true);
    TestScreen top;
    top.fillKeyPanel = [](TestScreen&) {};
    std::int32_t code = -1;
    bool onTop = false, belowEnabled = true, topEnabled = false;
    ht::Later later(10, [&] {
        onTop = main_->children().front() == &top;  // over the screen below it
        belowEnabled = screen->IsWindowEnabled();   // no clicks reach the screen below
        topEnabled = top.IsWindowEnabled();
        ht::key(vk_of(18));
    });
    code = top.RunModal();
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(onTop);
    EXPECT_FALSE(belowEnabled);
    EXPECT_TRUE(topEnabled);
    EXPECT_TRUE(screen->IsWindowEnabled());
    EXPECT_EQ(top.GetSafeHwnd(), nullptr);
    EXPECT_EQ(current_screen(), screen.get());
    ht::run_until_idle();
    EXPECT_TRUE(main_->Got(WM_SCREEN_UPDATE));
}

// The exit key (F9, a soft key: the key panel has none) ends only the modal screen itself.
TEST_F(KeyLayoutTest, TheExitKeyOfAModalScreenEndsOnlyThatScreen) {
    StartScreen(2, 1280, 800, false);
    main_->messages.clear();
    TestScreen top;
    ht::Later exitLater(10, [] { ht::key(VK_F9); });
    ht::Later stuck(5000, [&top] {
        if (top.GetSafeHwnd() == nullptr) return;
        ADD_FAILURE() << "the exit key did not end the modal screen";
        top.EndModalLoop(3);
    });
    EXPECT_EQ(top.RunModal(), 2);
    ht::run_until_idle();
    EXPECT_EQ(top.GetSafeHwnd(), nullptr);
    EXPECT_EQ(current_screen(), screen.get());
    EXPECT_FALSE(main_->Got(WM_SCREEN_UPDATE));
    EXPECT_FALSE(main_->Got(WM_OPEN_MODULE));
}

TEST_F(KeyLayoutTest, AListPanelsSoftKeysFollowItsOptionsAndRows) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.OpenSelectPanel(3);
    ASSERT_TRUE(s.listPanel);
    add_rows(*s.listPanel, 1);
    s.listPanel->options.find = true;
    s.listPanel->options.paging = true;
    s.listPanel->options.right = true;
    s.RelayoutPanels();
    s.RefreshKeys();
    SoftButtonBar& bar = screen_bar();
    EXPECT_FALSE(bar.record(14).enabled);  // one row: no up and down
    EXPECT_FALSE(bar.record(13).enabled);
    EXPECT_TRUE(bar.record(10).enabled);
    EXPECT_TRUE(bar.record(12).enabled);
    EXPECT_FALSE(bar.record(3).enabled);  // find needs two rows
    EXPECT_EQ(bar.record(3).Label(), CString(L"Find"));
    EXPECT_EQ(bar.record(0).Label(), CString(L"Page\nUp"));
    add_rows(*s.listPanel, 30);
    s.RelayoutPanels();
    s.RefreshKeys();
    EXPECT_TRUE(bar.record(14).enabled);
    EXPECT_TRUE(bar.record(3).enabled);
    EXPECT_TRUE(bar.record(1).enabled);
    // Tab pages down a paged list; F10 pages up.
    Press(VK_TAB);
    const int afterPage = s.listPanel->GetSelectedIndex();
    EXPECT_GT(afterPage, 1);
    Press(VK_F10);
    EXPECT_LT(s.listPanel->GetSelectedIndex(), afterPage);
}

TEST_F(KeyLayoutTest, AListPanelsKeyPanelLayoutAndThePageKeysOfAPcKeyboard) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    s.OpenSelectPanel(3);
    add_rows(*s.listPanel, 1);
    s.listPanel->options.paging = true;
    s.listPanel->options.firstAction = L"Act";
    s.RelayoutPanels();
    s.RefreshKeys();
    EXPECT_FALSE(enabled(11));
    EXPECT_FALSE(enabled(14));
    EXPECT_TRUE(enabled(15));
    EXPECT_TRUE(enabled(18));
    EXPECT_EQ(keys().GetKeyText(1), CString(L"Act"));
    EXPECT_EQ(keys().GetCommand(1), &s.ftListF2Key);
    EXPECT_EQ(keys().GetKeyText(4), CString(L"Page\nUp"));
    add_rows(*s.listPanel, 40);
    s.RelayoutPanels();
    s.RefreshKeys();
    EXPECT_TRUE(enabled(11));
    Press(VK_NEXT);
    const int paged = s.listPanel->GetSelectedIndex();
    EXPECT_GT(paged, 1);
    Press(VK_PRIOR);
    EXPECT_LT(s.listPanel->GetSelectedIndex(), paged);
    Press(vk_of(1));
    EXPECT_EQ(s.log.back(), "OnListF2Key");
    Press(vk_of(15));
    EXPECT_EQ(s.log.back().rfind("OnFileSelected 1 3", 0), 0u);
}

TEST_F(KeyLayoutTest, TheSortKeySortsTheListAndPutsItsOrderBack) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    s.OpenSelectPanel(3);
    for (const wchar_t* name : {L"delta", L"Alpha", L"charlie"}) AddActionRow(*s.listPanel, name, 1, L"", L"", L"", L"");
    s.RelayoutPanels();
    s.listPanel->Select(2, true);
    s.RefreshKeys();
    EXPECT_EQ(keys().GetKeyText(3), CString(L"Sort\nOn"));
    Press(vk_of(3));
    EXPECT_EQ(s.listPanel->GetAllTexts(), (std::vector<CString>{L"Alpha", L"charlie", L"delta"}));
    EXPECT_EQ(s.listPanel->GetSelectedText(), CString(L"charlie"));
    EXPECT_EQ(keys().GetKeyText(3), CString(L"Sort\nOff"));
    Press(vk_of(3));
    EXPECT_EQ(s.listPanel->GetAllTexts(), (std::vector<CString>{L"delta", L"Alpha", L"charlie"}));
}

TEST_F(KeyLayoutTest, ASideDialogOnTheKeyPanelTakesTheNavigationKeys) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    ASSERT_TRUE(s.OpenSidePanelCore(0, 300, Screen::kSidePanel3, 8));
    s.sideDialog->AddItem(L"first", 11);
    s.sideDialog->AddItem(L"second", 12);
    s.sideDialog->SelectFirstSelectable();
    s.RefreshKeys();
    for (int k : {15, 11, 14, 10, 18}) EXPECT_TRUE(enabled(k)) << k;
    for (int k : {0, 1, 2, 3, 4, 5, 12, 13}) EXPECT_FALSE(enabled(k)) << k;
    Press(vk_of(14));
    EXPECT_EQ(s.sideDialog->GetSelectedIndex(), 1);
    Press(vk_of(10));
    EXPECT_FALSE(s.sideDialog);
}

TEST_F(KeyLayoutTest, ASidePanelOnALargeDisplayShowsItsKeysCaptionAsTheStatusMessage) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    s.fillKeyPanel = [](TestScreen& t) {
        static const CString sensors = L"Sensor\nSettings";
        keys().SetKey(7, &sensors, true, nullptr, &t.ftOpenSidePanel[1]);
    };
    s.RefreshKeys();
    Press(vk_of(7));
    ASSERT_TRUE(s.sideDialog);
    EXPECT_EQ(s.panelCaption, CString(L"Sensor Settings"));
    s.UpdateStatusText();
    EXPECT_EQ(s.secondStatusBar.message(), CString(L"Sensor Settings"));
    EXPECT_TRUE(s.secondStatusBar.IsWindowVisible());
    Press(vk_of(7));  // the same key closes it again
    EXPECT_FALSE(s.sideDialog);
    EXPECT_TRUE(s.panelCaption.IsEmpty());
}

TEST_F(KeyLayoutTest, AnimationKeysByMode) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    Ftion ok([] { return true; }), fit([] { return true; }), start([] { return true; });
    AnimationKeyCommands c;
    c.ok = &ok;
    c.back = &s.ftBackKey;
    c.fit = &fit;
    c.startStop = &start;
    c.pairs[0] = &fit;
    c.pairs[1] = &start;
    fill_animation_keys(s, 0, false, true, c);
    EXPECT_EQ(keys().GetKeyText(0), CString(L"Fit"));
    EXPECT_EQ(keys().GetKeyText(3), CString(L"Stop\nAnimation"));
    EXPECT_FALSE(enabled(1));  // no zoom command
    EXPECT_TRUE(enabled(15));
    fill_animation_keys(s, 0, true, false, c);
    EXPECT_FALSE(enabled(15));  // no OK while measuring
    EXPECT_EQ(keys().GetKeyText(3), CString(L"Start\nAnimation"));
    fill_animation_keys(s, 2, false, false, c);
    EXPECT_EQ(keys().pair_label(0), CString(L"Speed"));
    EXPECT_EQ(keys().GetCommand(0), &fit);
    EXPECT_EQ(keys().GetCommand(1), &start);
}

TEST_F(KeyLayoutTest, TheStatusTextShowsTheOpenPanelsTitle) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    EXPECT_EQ(s.UpdateStatusText(), -1);
    s.OpenSelectPanel(3);
    add_rows(*s.listPanel, 2);
    s.listPanel->options.title = L"Pick\none";
    EXPECT_EQ(s.UpdateStatusText(), 1);  // field 1 is the title's: the screen keeps off it
    EXPECT_EQ(s.statusBar.rows()[1].left, CString(L"Pick one"));
    s.CloseAllPanels();
    EXPECT_EQ(s.UpdateStatusText(), -1);
}

// The launcher's bar of one field.
class OneFieldScreen : public TestScreen {
public:
    std::int32_t GetLayoutKind() override { return 1; }
};

TEST_F(KeyLayoutTest, TheStatusTextsAnswerIsTheFieldTheTitleTook) {
    StartHost(0, 800, 600, false);
    OneFieldScreen& one = CreateScreen<OneFieldScreen>();
    one.OpenSelectPanel(3);
    add_rows(*one.listPanel, 2);
    one.listPanel->options.title = L"Profiles";
    EXPECT_EQ(one.UpdateStatusText(), 0);
    EXPECT_EQ(one.statusBar.rows()[0].left, CString(L"Profiles"));
}

TEST_F(KeyLayoutTest, OnALargeDisplayTheMainStatusTitleAndTheSideCaptionLeaveTheFieldsToTheScreen) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    s.OpenSelectPanel(3);
    add_rows(*s.listPanel, 2);
    s.listPanel->options.title = L"Pick\none";
    s.listPanel->options.titleInMainStatus = true;
    EXPECT_EQ(s.UpdateStatusText(), -1);
    EXPECT_EQ(s.secondStatusBar.message(), CString(L"Pick one"));
    EXPECT_TRUE(s.statusBar.rows()[1].left.IsEmpty());
    s.listPanel->options.titleInMainStatus = false;  // else the title is the field's
    EXPECT_EQ(s.UpdateStatusText(), 1);
    EXPECT_EQ(s.statusBar.rows()[1].left, CString(L"Pick one"));
    s.CloseAllPanels();
    ASSERT_TRUE(s.OpenSidePanelCore(0, 300, Screen::kSidePanel3, 8));
    s.panelCaption = L"Sensors";
    EXPECT_EQ(s.UpdateStatusText(), -1);
    EXPECT_EQ(s.secondStatusBar.message(), CString(L"Sensors"));
    EXPECT_TRUE(s.secondStatusBar.IsWindowVisible());
    s.panelCaption.Empty();  // a panel opened from a soft button: the screen's own status stays in sight
    s.UpdateStatusText();
    EXPECT_FALSE(s.secondStatusBar.IsWindowVisible());
}

// A row whose tag holds a file time, as the file lists keep it.
void add_file_row(MySelectDlg& panel, const wchar_t* name, WORD day, WORD hour) {
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = 7;
    st.wSecond = 9;
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    const MyListBoxTag tag{static_cast<std::int32_t>(ft.dwLowDateTime), static_cast<std::int32_t>(ft.dwHighDateTime)};
    panel.AddActionRow(name, tag, 1, L"", L"", L"", L"");
}

TEST_F(KeyLayoutTest, TheFileTimeOfTheSelectedRowIsTheStatusTextBesideTheTitle) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    s.OpenSelectPanel(3);
    add_file_row(*s.listPanel, L"first", 5, 14);
    add_file_row(*s.listPanel, L"second", 6, 9);
    s.listPanel->options.title = L"Records";
    s.listPanel->options.fileTime = true;
    s.RelayoutPanels();
    ASSERT_EQ(s.statusBar.rows().size(), 2u);
    EXPECT_EQ(s.statusBar.rows()[1].left, CString(L"Records"));  // the title stays
    EXPECT_EQ(s.statusBar.rows()[1].right, CString(L"05.03.2024 14:07:09"));
    Press(VK_DOWN);
    s.UpdateStatusText();
    EXPECT_EQ(s.statusBar.rows()[1].right, CString(L"06.03.2024 09:07:09"));
    EXPECT_NE(ht::find_text(ht::texts(&s.statusBar), L"06.03.2024 09:07:09"), nullptr);
    s.CloseListPanel(true);
    EXPECT_TRUE(s.statusBar.rows()[1].left.IsEmpty());
    EXPECT_TRUE(s.statusBar.rows()[1].right.IsEmpty());  // the time leaves with its panel
}

TEST_F(KeyLayoutTest, OnALargeDisplayTheFileTimeIsTheStatusMessage) {
    TestScreen& s = StartScreen(2, 1280, 800, false);
    s.OpenSelectPanel(3);
    add_file_row(*s.listPanel, L"first", 5, 14);
    s.listPanel->options.fileTime = true;
    s.RelayoutPanels();
    EXPECT_EQ(s.secondStatusBar.message(), CString(L"05.03.2024 14:07:09"));
}

// An empty list has no selected file: no time at all, never the zero time "01.01.1601", and
// on a large display the title stays the message.
class EmptyListFileTimeTest : public KeyLayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(EmptyListFileTimeTest, ShowsNoTime) {
    const int type = GetParam();
    TestScreen& s = StartScreen(type, type == 2 ? 1280 : 800, type == 2 ? 800 : 600, false);
    s.OpenSelectPanel(3);
    s.listPanel->options.title = L"Records";
    s.listPanel->options.titleInMainStatus = true;
    s.listPanel->options.fileTime = true;
    s.RelayoutPanels();
    s.UpdateStatusText();
    ht::run_until_idle();
    for (const auto& row : s.statusBar.rows()) EXPECT_EQ(row.right.Find(L"1601"), -1);
    EXPECT_EQ(ht::find_text(ht::texts(main_.get()), L"01.01.1601 00:00:00"), nullptr);
    if (type == 2) {
        EXPECT_EQ(s.secondStatusBar.message(), CString(L"Records"));
    }
}
INSTANTIATE_TEST_SUITE_P(Layouts, EmptyListFileTimeTest, ::testing::Values(0, 2));

// A graph window offering every key, some of them disabled.
class FakeGraph : public CWnd, public GraphKeySource {
public:
    std::map<Key, bool> enabledKeys;
    std::array<Ftion, kKeyCount> commands;
    Ftion* GraphCommand(Key key) override { return &commands[static_cast<std::size_t>(key)]; }
    bool GraphKeyEnabled(Key key) override {
        const auto it = enabledKeys.find(key);
        return it == enabledKeys.end() || it->second;
    }
};

TEST_F(KeyLayoutTest, GraphPagesFollowTheGraphWindowAndAreEmptyWithoutOne) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    fill_graph_keys(s, nullptr, nullptr, 0, 0);
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}) EXPECT_FALSE(enabled(k)) << k;

    FakeGraph graph;
    graph.enabledKeys[GraphKeySource::kControl] = false;
    fill_graph_keys(s, &graph, nullptr, 0, 0);
    EXPECT_EQ(keys().GetKeyText(0), CString(L"START"));
    EXPECT_EQ(keys().GetCommand(0), &s.ftOkKey);
    EXPECT_TRUE(enabled(1));
    EXPECT_FALSE(enabled(2));
    EXPECT_EQ(keys().GetKeyText(5), CString(L"Graph\nProperties"));
    EXPECT_TRUE(enabled(12));
    s.measuring = true;
    fill_graph_keys(s, &graph, nullptr, 0, 0);
    EXPECT_EQ(keys().GetKeyText(0), CString(L"STOP"));
    s.measuring = false;
    s.state3 = true;
    fill_graph_keys(s, &graph, nullptr, 0, 0);
    EXPECT_FALSE(enabled(0));

    fill_graph_keys(s, &graph, nullptr, 2, 0);
    EXPECT_EQ(keys().pair_label(0), CString(L"Zoom X"));
    EXPECT_EQ(keys().pair_label(3), CString(L"Move X"));
    EXPECT_EQ(keys().GetCommand(1), &graph.commands[GraphKeySource::kZoomXUp]);
    fill_analyser_graph_keys(s, &graph, nullptr, 3, 0);
    EXPECT_EQ(keys().pair_label(2), CString(L"Trend"));
    EXPECT_EQ(keys().GetCommand(11), &graph.commands[GraphKeySource::kPreviousGraph]);
    EXPECT_EQ(keys().GetCommandByCode('B'), &graph.commands[GraphKeySource::kB]);
}

TEST_F(KeyLayoutTest, ThePreviewPageTakesThePreviewsKeysUntilARefillLeavesItOut) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    LayerWndRecPreview preview;
    const CRect area(content_rect());
    preview.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(area.left, area.top, area.right, area.top + 80), &s, 5);
    bool page = true;
    s.fillKeyPanel = [&](TestScreen& t) {
        if (page) fill_preview_keys(t, &preview);
    };
    s.RefreshKeys();
    EXPECT_TRUE(s.previewKeysShown);
    EXPECT_EQ(s.keysPreview, &preview);
    EXPECT_TRUE(preview.IsActive());
    // No record: cursor and channel pairs stay dark, and in lumendeck the level pair too.
    EXPECT_EQ(keys().pair_label(2), CString());
    EXPECT_FALSE(keys().IsKeyEnabled(VK_F6));
    EXPECT_EQ(keys().GetKeyText(6), speakers_muted() ? CString(L"Unmute") : CString(L"Mute"));
    page = false;
    s.RefreshKeys();
    EXPECT_FALSE(s.previewKeysShown);
    EXPECT_EQ(s.keysPreview, nullptr);
    EXPECT_FALSE(preview.IsActive());
    preview.DestroyWindow();
}

// The speakers' switch as a test sees it.
class FakeMute : public host::SpeakerMuteBackend {
public:
    explicit FakeMute(bool* state) : state_(state) {}
    bool Read(bool& muted) override {
        muted = *state_;
        return true;
    }
    bool Write(bool muted) override {
        *state_ = muted;
        return true;
    }

private:
    bool* state_;
};

TEST_F(KeyLayoutTest, VolumeStaysInItsRangeAndMuteToggles) {
    TestScreen& s = StartScreen(0, 800, 600, false);
    const int saved = audio_volume().Level();
    audio_volume().SetLevel(99);
    s.VolumeUp();
    EXPECT_EQ(audio_volume().Level(), 100);
    s.VolumeUp();
    EXPECT_EQ(audio_volume().Level(), 100);
    audio_volume().SetLevel(-50);
    s.VolumeDown();
    EXPECT_EQ(audio_volume().Level(), -50);
    audio_volume().SetLevel(0);
    EXPECT_EQ(volume_text(), CString(L"Volume 50"));
    audio_volume().SetLevel(saved);

    bool muted = false;
    auto previous = host::set_speaker_mute_backend(std::make_unique<FakeMute>(&muted));
    s.ToggleSpeakerMute();
    EXPECT_TRUE(muted);
    s.ToggleSpeakerMute();
    EXPECT_FALSE(muted);
    host::set_speaker_mute_backend(std::move(previous));
}

TEST_F(KeyLayoutTest, OnALargeDisplayTheSettingsKeyOpensTheMainMenu) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    int asked = 0;
    std::size_t offered = 0;
    settings_menu_runner() = [&](Screen&, const std::vector<SettingsItem>& items, int& type) {
        ++asked;
        offered = items.size();
        type = 23;
        return 1;
    };
    EXPECT_TRUE(s.OpenSidePanel4());
    settings_menu_runner() = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, 32u);
    EXPECT_FALSE(s.sideDialog);
    EXPECT_EQ(s.settingsRun, (std::vector<std::int32_t>{23}));
}

}  // namespace
