#include "modules/screens/screen_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme.h"
#include "modules/screens/screen_test_util.h"
#include "modules/screens/settings_items.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/log_test_util.h"
#include "platform/format/module_text.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/process/machine_backend.h"
#include "services/ui/user_dialogs_test_util.h"

namespace ht = host::ui::testing;

namespace {

class LauncherTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        savedInstrument_ = std::make_unique<Instrument>(std::move(instrument()));
        instrument() = Instrument();
        init_paths(P(L"work"));
        ScreenLauncher::remembered_module() = 0;
        exit_requests().shutdownBlocked = false;
    }
    void TearDown() override {
        launcher.reset();
        exit_requests().shutdownBlocked = false;
        ScreenLauncher::remembered_module() = 0;
        ScreenTest::TearDown();
        instrument() = std::move(*savedInstrument_);
    }
    void WriteIcons(const std::string& json) {
        std::ofstream(std::filesystem::path(app_paths().data_dir) / "icons.json", std::ios::binary) << json;
    }
    // The host of `type`, then a launcher on it.
    ScreenLauncher& Start(int type = 2, int w = 1280, int h = 800, bool panel = false) {
        StartHost(type, w, h, panel);
        return Open();
    }
    // The skin made to hold four columns and two rows of icons in the screen area.
    void FourByTwoSkin() {
        ScreenLayout& skin = screen_layout();
        const CRect area(content_rect());
        skin.iconSpaceX = 10;
        skin.iconWidth = area.Width() / 4 - skin.iconSpaceX;
        skin.iconTop = 40;
        skin.iconSpaceY = 10;
        skin.iconHeight = (area.Height() - skin.iconSpaceY - skin.iconTop) / 2 - 1;
    }
    ScreenLauncher& Open() {
        launcher.reset();
        launcher = std::make_unique<ScreenLauncher>();
        launcher->CreateWindowIn(main_.get());
        ht::run_until_idle();
        return *launcher;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& icon : launcher->icons()) ids.push_back(icon->GetDlgCtrlID());
        return ids;
    }
    bool Posted(WPARAM wp, LPARAM lp) const {
        for (const auto& m : main_->messages)
            if (m.msg == WM_OPEN_MODULE && m.wp == wp && m.lp == lp) return true;
        return false;
    }
    std::unique_ptr<ScreenLauncher> launcher;
    std::unique_ptr<Instrument> savedInstrument_;
};

TEST_F(LauncherTest, ShowsTheOfferedModulesInOrderAndIconsJsonHidesThem) {
    Start();
    const std::vector<int> all = {1, 3, 5, 4, 19, 8, 7, 9, 11, 12};
    EXPECT_EQ(Ids(), all);
    std::vector<CString> captions;
    for (int id : all) captions.push_back(module_caption(id));
    EXPECT_EQ(captions, (std::vector<CString>{L"Analyzer", L"Runup", L"Recorder", L"Balancer", L"Advanced Balancer",
                                              L"PELTO", L"Mavel", L"Octave Analysis", L"Bump Test", L"QRB"}));

    WriteIcons(R"({"hidden":{"pelto":true,"mavel":false}})");
    Open();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 5, 4, 19, 7, 9, 11, 12}));
    // A "hidden" that is no object, or a file that does not parse, hides nothing.
    for (const char* text : {R"({"hidden":[1,2]})", R"({"hidden":{"pelto":"yes"}})", "{not json"}) {
        WriteIcons(text);
        Open();
        EXPECT_EQ(Ids(), all) << text;
    }
}

TEST_F(LauncherTest, TheAdvancedBalancerGoesWithTheLargeDisplayAlone) {
    WriteIcons(R"({"hidden":{"advbalancer":false}})");
    const std::vector<int> small = {1, 3, 5, 4, 8, 7, 9, 11, 12};
    for (std::uint8_t generation : {1, 2}) {
        instrument().unitGeneration = generation;
        launcher.reset();
        Start(0, 800, 600, false);
        EXPECT_EQ(Ids(), small) << int(generation);
        launcher.reset();
        Start(1, 1140, 800, false);
        EXPECT_EQ(Ids(), small) << int(generation);
        launcher.reset();
        Start(2, 1280, 800, true);
        EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 5, 4, 19, 8, 7, 9, 11, 12})) << int(generation);
        // The instrument's list (the description record's too) is the launcher's.
        EXPECT_EQ(Ids(), instrument().GetOfferedModules());
        launcher.reset();
    }
    instrument().unitGeneration = 1;
}

TEST_F(LauncherTest, TenIconsOnAFourByTwoGridMoveAndTurnPages) {
    StartHost(2, 1280, 800, false);
    FourByTwoSkin();
    ScreenLauncher& l = Open();
    ASSERT_EQ(l.icons().size(), 10u);
    EXPECT_EQ(l.columns(), 4);
    EXPECT_EQ(l.rows(), 2);
    EXPECT_EQ(l.pages(), 2);
    EXPECT_EQ(l.dots().size(), 2u);
    EXPECT_TRUE(l.more_than_columns());
    EXPECT_EQ(l.FocusedIndex(), 0);
    EXPECT_TRUE(l.icons()[7]->IsWindowVisible());
    EXPECT_FALSE(l.icons()[8]->IsWindowVisible());
    // Row 1 sits one icon height and gap below row 0; the grid is centred.
    CRect r0, r4;
    l.icons()[0]->GetWindowRect(&r0);
    l.icons()[4]->GetWindowRect(&r4);
    EXPECT_EQ(r4.top - r0.top, screen_layout().iconHeight + screen_layout().iconSpaceY);
    EXPECT_EQ(r4.left, r0.left);

    l.MoveFocus(VK_LEFT);  // from 0 wraps to the last icon, on page 2
    EXPECT_EQ(l.FocusedIndex(), 9);
    EXPECT_EQ(l.first_shown(), 8);
    EXPECT_TRUE(l.icons()[9]->IsWindowVisible());
    EXPECT_FALSE(l.icons()[0]->IsWindowVisible());
    Press(VK_RIGHT);  // from 9 wraps to 0 and shows page 1
    EXPECT_EQ(l.FocusedIndex(), 0);
    EXPECT_EQ(l.first_shown(), 0);

    l.MoveFocus(VK_RIGHT);
    l.MoveFocus(VK_RIGHT);
    l.MoveFocus(VK_RIGHT);
    l.MoveFocus(VK_RIGHT);
    ASSERT_EQ(l.FocusedIndex(), 4);
    Press(VK_DOWN);  // second row, first column: down goes to the first row of the next column
    EXPECT_EQ(l.FocusedIndex(), 1);
    Press(VK_UP);
    EXPECT_EQ(l.FocusedIndex(), 4);

    Press(VK_TAB);
    EXPECT_EQ(l.first_shown(), 8);
    EXPECT_EQ(l.FocusedIndex(), 8);
    Press(VK_TAB);  // no further page
    EXPECT_EQ(l.first_shown(), 8);
    Press(VK_F10);
    EXPECT_EQ(l.first_shown(), 0);
    EXPECT_EQ(l.FocusedIndex(), 0);

    main_->messages.clear();
    l.MoveFocus(VK_RIGHT);
    Press(VK_RETURN);
    EXPECT_TRUE(Posted(0, 3));
    main_->messages.clear();
    CRect icon;
    l.icons()[2]->GetClientRect(&icon);
    ht::double_click(l.icons()[2].get(), icon.CenterPoint());
    ht::run_until_idle();
    EXPECT_TRUE(Posted(0, 5));
}

TEST_F(LauncherTest, VerticalStepsSkipThePositionsBeyondTheLastIcon) {
    StartHost(2, 1280, 800, false);
    FourByTwoSkin();
    ScreenLauncher& l = Open();
    // Page 2 holds icons 8 and 9 in its first row: down from 9 passes its empty places to page 1.
    l.MoveFocus(VK_LEFT);
    ASSERT_EQ(l.FocusedIndex(), 9);
    l.MoveFocus(VK_DOWN);
    EXPECT_EQ(l.FocusedIndex(), 0);
    EXPECT_EQ(l.first_shown(), 0);
    l.MoveFocus(VK_UP);  // from 0 back to the last icon of the last page
    EXPECT_EQ(l.FocusedIndex(), 9);
    l.MoveFocus(VK_DOWN);
    l.MoveFocus(VK_LEFT);
    ASSERT_EQ(l.FocusedIndex(), 9);
    l.MoveFocus(VK_UP);  // 9 is in row 0: up goes to the last row of column 0, empty, then row 0
    EXPECT_EQ(l.FocusedIndex(), 8);
}

TEST_F(LauncherTest, AReopenedLauncherFocusesTheLastModuleOnItsPage) {
    StartHost(2, 1280, 800, false);
    FourByTwoSkin();
    ScreenLauncher& l = Open();
    l.MoveFocus(VK_LEFT);
    const int id = l.icons()[9]->GetDlgCtrlID();
    launcher.reset();
    EXPECT_EQ(ScreenLauncher::remembered_module(), id);
    ScreenLauncher& again = Open();
    EXPECT_EQ(again.FocusedIndex(), 9);
    EXPECT_EQ(again.first_shown(), 8);
}

TEST_F(LauncherTest, PageDotsAreDrawnAndClickedAndADragTurnsThePage) {
    StartHost(2, 1280, 800, false);
    FourByTwoSkin();
    ScreenLauncher& l = Open();
    ASSERT_EQ(l.dots().size(), 2u);
    const CRect d0 = l.dots()[0], d1 = l.dots()[1];
    EXPECT_EQ(d0.top, d1.top);
    EXPECT_EQ(d0.left, l.dot_span().left);
    EXPECT_EQ(d1.right, l.dot_span().right);
    EXPECT_TRUE(l.dot_hits()[1].PtInRect(d1.CenterPoint()));
    l.Invalidate();
    int filled = 0, outlined = 0;
    for (const auto& rec : ht::drawing(&l)) {
        if (rec.kind != host::ui::DrawRecord::Rectangle) continue;
        if (rec.rect == d0 && rec.filled) ++filled;
        if (rec.rect == d1 && !rec.filled) ++outlined;
    }
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(outlined, 1);

    ht::click(&l, d1.CenterPoint());
    ht::run_until_idle();
    EXPECT_EQ(l.first_shown(), 8);
    EXPECT_EQ(l.FocusedIndex(), 8);

    // A drag to the right by more than the dot span's width shows the previous page.
    const CPoint start(l.dot_span().CenterPoint().x, 300);
    ht::mouse_down(&l, start);
    ht::mouse_move(&l, CPoint(start.x + l.dot_span().Width() + 5, 300), MK_LBUTTON);
    ht::mouse_up(&l, CPoint(start.x + l.dot_span().Width() + 5, 300));
    ht::run_until_idle();
    EXPECT_EQ(l.first_shown(), 0);
}

// The icons' rectangles in the launcher's client area.
std::vector<CRect> IconRects(ScreenLauncher& l) {
    std::vector<CRect> out;
    for (const auto& icon : l.icons()) {
        CRect r;
        icon->GetWindowRect(&r);
        l.ScreenToClient(&r);
        out.push_back(r);
    }
    return out;
}

// Every icon of a page inside the work area and clear of the others by a gap, in both directions;
// every page on the first page's grid (the same rectangle at the same place in the page).
void ExpectOneGridOfTilesApart(ScreenLauncher& l, const std::string& what) {
    const std::vector<CRect> rects = IconRects(l);
    CRect work;
    l.GetWorkRect(work);
    const int per = l.icons_per_page();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const CRect& a = rects[i];
        EXPECT_TRUE(a.left >= work.left && a.top >= work.top && a.right <= work.right && a.bottom <= work.bottom)
            << what << ": icon " << i << " leaves the work area";
        EXPECT_EQ(a, rects[i % static_cast<std::size_t>(per)]) << what << ": icon " << i << " off the first page's grid";
        for (std::size_t j = i + 1; j < rects.size() && j / per == i / per; ++j) {
            const CRect& b = rects[j];
            const bool apart = a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
            EXPECT_TRUE(apart) << what << ": icons " << i << " and " << j << " touch";
        }
    }
    // The page dots lie below the last row of tiles.
    for (const CRect& dot : l.dots())
        for (std::size_t i = 0; i < rects.size() && i < static_cast<std::size_t>(per); ++i)
            EXPECT_GT(dot.top, rects[i].bottom) << what << ": a page dot on the tiles";
}

TEST_F(LauncherTest, TilesStayApartInsideTheWorkAreaOnOneGridOnEveryPage) {
    struct Case {
        int type, w, h;
    };
    for (const Case& c : {Case{2, 1280, 800}, Case{1, 1140, 800}, Case{0, 800, 600}}) {
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        StartHost(c.type, c.w, c.h, c.type == 2);
        ExpectOneGridOfTilesApart(Open(), size);
        // The skin's tiles lower down, so that two rows fit: a second page, on the same grid.
        ScreenLayout& skin = screen_layout();
        const int step = skin.iconHeight + launcher_row_gap(skin);
        skin.iconTop = CRect(content_rect()).Height() - 2 * step - step / 2;
        ScreenLauncher& paged = Open();
        EXPECT_EQ(paged.rows(), 2) << size;
        EXPECT_GE(paged.pages(), 2) << size;
        ExpectOneGridOfTilesApart(paged, size + " paged");
        launcher.reset();
    }
}

TEST_F(LauncherTest, TheLargeDisplaysLauncherShowsNoEmptyStatusBand) {
    ScreenLauncher& l = Start(2, 1280, 800, true);
    EXPECT_FALSE(l.statusBar.IsWindowVisible());
    // A text brings the bar back.
    l.statusBar.SetItemText(L"Sensors", 0, CMyStatusBar::kLeft);
    EXPECT_TRUE(l.statusBar.IsWindowVisible());
    launcher.reset();
    ScreenLauncher& small = Start(0, 800, 600, false);
    EXPECT_TRUE(small.statusBar.IsWindowVisible());
}

TEST_F(LauncherTest, WithoutIconsArrowsAreNotHandledAndEnterFocusesTheLauncher) {
    WriteIcons(R"({"hidden":{"analyzer":true,"runup":true,"recorder":true,"balancer":true,"advbalancer":true,
                  "pelto":true,"mavel":true,"octave":true,"bumptest":true,"qrb":true}})");
    ScreenLauncher& l = Start();
    EXPECT_TRUE(l.icons().empty());
    main_->messages.clear();
    Press(VK_RIGHT);  // nothing to move to
    EXPECT_TRUE(l.dots().empty());
    EXPECT_FALSE(main_->Got(WM_OPEN_MODULE));
    main_->SetFocus();
    Press(VK_RETURN);
    EXPECT_EQ(CWnd::GetFocus(), &l);
    EXPECT_FALSE(main_->Got(WM_OPEN_MODULE));
    EXPECT_TRUE(l.HasFocus());
}

TEST_F(LauncherTest, ExitKeyAloneOrWithTheTerminatingCombination) {
    log_testing::MainLogCapture log;
    Start(0, 800, 600, false);
    main_->messages.clear();
    Press(VK_F9);
    EXPECT_TRUE(Posted(0, 0));
    EXPECT_FALSE(exit_requests().shutdownBlocked);
    // With the soft keys the combination is F10 held with Escape.
    ht::key_down(VK_F10);
    ht::key_down(VK_ESCAPE);
    ht::run_until_idle();
    EXPECT_TRUE(ScreenLauncher::CombinationHeld());
    main_->messages.clear();
    Press(VK_F9);
    ht::key_up(VK_ESCAPE);
    ht::key_up(VK_F10);
    ht::run_until_idle();
    EXPECT_TRUE(exit_requests().shutdownBlocked);
    EXPECT_TRUE(Posted(0, 0));
    const auto texts = log.Texts();
    const auto at = [&](const char* t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    EXPECT_LT(at("exit button pressed"), at("terminating shortcut pressed"));
    EXPECT_LT(at("terminating shortcut pressed"), static_cast<long>(texts.size()));
}

TEST_F(LauncherTest, WithTheKeyPanelEscapeAndTabHeldF2AndF9TerminateAndF6TogglesTheCursor) {
    log_testing::MainLogCapture log;
    Start(2, 1280, 800, true);
    ht::key_down(VK_ESCAPE);
    ht::key_down(VK_TAB);
    ht::run_until_idle();
    EXPECT_TRUE(ScreenLauncher::CombinationHeld());
    // F2 (panel key 0, shortcut entry 0) and F9 (panel key 7): logged, no system shutdown, closed.
    long pressed = 0;
    for (UINT vk : {VK_F2, VK_F9}) {
        exit_requests().shutdownBlocked = false;
        main_->messages.clear();
        Press(vk);
        EXPECT_TRUE(exit_requests().shutdownBlocked) << vk;
        EXPECT_TRUE(Posted(0, 0)) << vk;
        const auto texts = log.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "terminating shortcut pressed"), ++pressed) << vk;
    }
    // F6 (panel key 4): the cursor, and no shortcut entry runs.
    CURSORINFO before{}, after{};
    GetCursorInfo(&before);
    main_->messages.clear();
    Press(VK_F6);
    GetCursorInfo(&after);
    EXPECT_NE(before.flags & CURSOR_SHOWING, after.flags & CURSOR_SHOWING);
    Press(VK_F6);
    GetCursorInfo(&after);
    EXPECT_EQ(before.flags & CURSOR_SHOWING, after.flags & CURSOR_SHOWING);
    EXPECT_FALSE(main_->Got(WM_OPEN_MODULE));
    ht::key_up(VK_TAB);
    ht::key_up(VK_ESCAPE);
    ht::run_until_idle();
    EXPECT_FALSE(ScreenLauncher::CombinationHeld());
}

TEST_F(LauncherTest, SoftButtonsAndPanelKeysOfTheLauncher) {
    StartHost(2, 1280, 800, false);
    FourByTwoSkin();
    ScreenLauncher& l = Open();
    SoftButtonBar& bar = screen_bar();
    EXPECT_FALSE(IsSoftKeyEnabled(bar, VK_F10));  // Previous Modes on the first page
    EXPECT_TRUE(IsSoftKeyEnabled(bar, VK_TAB));   // Next Modes
    EXPECT_FALSE(IsSoftKeyEnabled(bar, VK_F3));   // no remote script
    EXPECT_TRUE(IsSoftKeyEnabled(bar, VK_UP));
    Press(VK_TAB);
    EXPECT_TRUE(IsSoftKeyEnabled(bar, VK_F10));
    EXPECT_FALSE(IsSoftKeyEnabled(bar, VK_TAB));
    // The start-up imports' flag, with no hook installed.
    settings_items::remote_script_present() = true;
    l.RefreshKeys();
    EXPECT_TRUE(IsSoftKeyEnabled(bar, VK_F3));
    settings_items::remote_script_present() = false;
    l.RefreshKeys();
    EXPECT_FALSE(IsSoftKeyEnabled(bar, VK_F3));

    launcher.reset();
    Start(2, 1280, 800, true);
    instrument_globals().shortcuts = {0, 0, 0, 0, 0, 0, 0, 16, 0};
    launcher->RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(keys.GetKeyText(9), CString(L"MENU"));
    // All nine shortcut keys are enabled, also those whose entry is empty (".").
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(keys.GetKeyText(i), launcher->GetShortcutCaption(i)) << i;
        EXPECT_TRUE(keys.IsKeyEnabled(KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(i)])) << i;
    }
    EXPECT_FALSE(keys.IsKeyEnabled(VK_ESCAPE));
    EXPECT_TRUE(keys.IsKeyEnabled(VK_RETURN));
}

TEST_F(LauncherTest, ASmallDisplaySaysSelectMode) {
    ScreenLauncher& l = Start(0, 800, 600, false);
    bool found = false;
    for (const auto& rec : ht::texts(&l.statusBar)) found = found || rec.text == L"Select Mode";
    EXPECT_TRUE(found);
}

class LauncherDiskTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        machine = std::make_shared<RecordingMachineBackend>();
        savedMachine_ = set_machine_backend(machine);
    }
    void TearDown() override {
        set_machine_backend(savedMachine_);
        LauncherTest::TearDown();
    }
    std::filesystem::path Disk() const { return std::filesystem::path(app_paths().data_disk_fallback_dir); }
    std::shared_ptr<RecordingMachineBackend> machine;
    std::shared_ptr<MachineBackend> savedMachine_;
};

TEST_F(LauncherDiskTest, TheCopyKeyWithF5CopiesTheSettingsOnceAndReportsAFailedCopy) {
    log_testing::MainLogCapture log;
    app_settings().ResetForTests();
    app_settings().SetPaths(app_paths().settings_file_path, P(L"Profiles"));
    ScreenLauncher& l = Start(0, 800, 600, false);
    std::filesystem::create_directories(Disk());
    const auto copy = Disk() / "QM7.cfg.cpy";
    // F10 held with F5: the question, answered with Enter (Yes).
    ht::key_down(VK_F10);
    ht::key(VK_F5);
    ht::key(VK_RETURN);
    ht::key_up(VK_F10);
    ht::run_until_idle();
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(app_paths().settings_file_path));
    std::filesystem::remove(copy);

    // The networked units' password stays at home: the copy holds every other setting, and the
    // settings file is its owner's alone.
    app_settings().SetString(L"globals", L"nodra password", L"s3cret");
    app_settings().SaveAll();
    ht::key_down(VK_F10);
    ht::key(VK_F5);
    ht::key(VK_RETURN);
    ht::key_up(VK_F10);
    ht::run_until_idle();
    ASSERT_TRUE(std::filesystem::exists(copy));
    const auto text_of = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string narrow;  // the UTF-16 text's low bytes
        for (std::size_t i = 2; i < bytes.size(); i += 2) narrow += bytes[i];
        return narrow;
    };
    EXPECT_NE(text_of(app_paths().settings_file_path).find("nodra password=s3cret"), std::string::npos);
    EXPECT_EQ(text_of(copy).find("s3cret"), std::string::npos);
    EXPECT_NE(text_of(copy).find("[globals]"), std::string::npos);
    const auto mode = std::filesystem::status(app_paths().settings_file_path).permissions();
    EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    const auto lines = log.Texts();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& t) {
        return t.find("CopyToFlashDrive: 1 secret setting(s) left out") == 0;
    }));

    // The copy exists now: it is kept, and the failure is reported in a box (closed with Enter).
    std::ofstream(copy, std::ios::binary) << "older";
    main_->messages.clear();
    ht::key_down(VK_F10);
    ht::key(VK_F5);
    ht::key(VK_RETURN);
    ht::key(VK_RETURN);
    ht::key_up(VK_F10);
    ht::run_until_idle();
    EXPECT_EQ(std::filesystem::file_size(copy), 5u);
    EXPECT_FALSE(main_->Got(WM_OPEN_MODULE));  // the second Enter closed the box, it opened no module
    const auto texts = log.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("CopyToFlashDrive: cannot copy") == 0; }));

    // F5 alone does nothing.
    std::filesystem::remove(copy);
    Press(VK_F5);
    EXPECT_FALSE(std::filesystem::exists(copy));
    (void)l;
    app_settings().ResetForTests();
}

void WriteDiskScripts(const std::filesystem::path& disk) {
    std::filesystem::create_directories(disk);
    for (const char* name : {"remote.bat", "OnButton1.cmd", "OnButton2.bat", "other.bat"})
        std::ofstream(disk / name) << "echo\n";
}

TEST_F(LauncherDiskTest, F3RunsTheRemoteScriptOnlyAfterAYesForItsFullPath) {
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    dialogs->default_answer = msg_buttons::kNo;
    WriteDiskScripts(Disk());
    // Without the start-up imports' flag the "Remote" key is off: F3 asks nothing.
    Start(0, 800, 600, false);  // the soft keys: F3 is the "Remote" key
    Press(VK_F3);
    EXPECT_TRUE(dialogs->Messages().empty());

    settings_items::remote_script_present() = true;
    Open();
    dialogs->answers = {msg_buttons::kNo};
    Press(VK_F3);
    EXPECT_TRUE(machine->Requests().empty()) << "run after a No";
    ASSERT_FALSE(dialogs->Messages().empty());
    EXPECT_EQ(dialogs->Messages()[0].text.Find(L"Execute"), 0);
    const std::size_t asked = dialogs->Messages().size();  // the question to delete it follows a No

    dialogs->answers = {msg_buttons::kYes};
    Press(VK_F3);
    settings_items::remote_script_present() = false;
    const auto requests = machine->Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_GE(requests[0].argv.size(), 2u);
    EXPECT_EQ(requests[0].argv[0], "/bin/sh");
    EXPECT_EQ(std::filesystem::path(requests[0].argv[1]).filename(), "remote.bat");
    ASSERT_GT(dialogs->Messages().size(), asked);
    EXPECT_NE(std::wstring(dialogs->Messages()[asked].text.GetString()).find(Disk().wstring()), std::wstring::npos);
}

TEST_F(LauncherDiskTest, ButtonScriptsRunOnlyAfterAYesForTheirFullPath) {
    log_testing::MainLogCapture log;
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    dialogs->default_answer = msg_buttons::kNo;
    Start(2, 1280, 800, true);
    WriteDiskScripts(Disk());

    // Escape and Tab held with the menu key: the button scripts, ".bat" before ".cmd", each asked.
    ht::key_down(VK_ESCAPE);
    ht::key_down(VK_TAB);
    Press(VK_F11);  // the key panel's menu key
    ht::key_up(VK_TAB);
    ht::key_up(VK_ESCAPE);
    ht::run_until_idle();
    std::vector<std::wstring> asked;
    for (const auto& m : dialogs->Messages())
        if (m.text.Find(L"Execute") == 0) asked.push_back(m.text.GetString());
    ASSERT_GE(asked.size(), 2u);
    EXPECT_NE(asked[0].find(L"OnButton2.bat"), std::wstring::npos);
    EXPECT_NE(asked[1].find(L"OnButton1.cmd"), std::wstring::npos);
    EXPECT_TRUE(machine->Requests().empty());  // both answered No
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Execute cmd on button"), texts.end());
}

TEST_F(LauncherTest, TheTerminatingCombinationTogglesTheCursorOnF6) {
    Start(0, 800, 600, false);
    CURSORINFO before{};
    GetCursorInfo(&before);
    ht::key_down(VK_F10);
    ht::key_down(VK_ESCAPE);
    Press(VK_F6);
    CURSORINFO after{};
    GetCursorInfo(&after);
    EXPECT_NE(before.flags & CURSOR_SHOWING, after.flags & CURSOR_SHOWING);
    Press(VK_F6);
    ht::key_up(VK_ESCAPE);
    ht::key_up(VK_F10);
    ht::run_until_idle();
    GetCursorInfo(&after);
    EXPECT_EQ(before.flags & CURSOR_SHOWING, after.flags & CURSOR_SHOWING);
    EXPECT_FALSE(launcher->sideDialog);  // no channel panel opened
}

}  // namespace
