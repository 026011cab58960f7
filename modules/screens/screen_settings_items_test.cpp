// The settings items and shortcut keys as a screen runs them: the shortcut
// editor under its status message with the list saved (also from the
// launcher's key panel), the items a window does not offer, the guards of
// RunSettingsItem, the dialog each item opens and a dialog's owner steps, the
// stethoscope over the screen, help and the exit items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/dialogs/appearance_dlg.h"
#include "gui/dialogs/date_time_dialog.h"
#include "gui/dialogs/display_dlg.h"
#include "gui/dialogs/keyboard_dlg.h"
#include "gui/dialogs/language_dlg.h"
#include "gui/dialogs/meas_settings_dialog.h"
#include "gui/dialogs/my_dialog_notices.h"
#include "gui/dialogs/runup_globals_dlg.h"
#include "gui/dialogs/shortcuts_dlg.h"
#include "gui/dialogs/speed_check_param_dlg.h"
#include "gui/framework/html_view.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "modules/calculator/calculator_menu_dialog.h"
#include "modules/exports/global_settings_dialog.h"
#include "modules/screens/about_dlg.h"
#include "modules/screens/params_new_dlg.h"
#include "modules/screens/screen.h"
#include "modules/screens/screen_exit.h"
#include "modules/screens/screen_launcher.h"
#include "modules/screens/screen_profiles.h"
#include "modules/screens/screen_settings_items.h"
#include "modules/screens/screen_test_util.h"
#include "modules/screens/settings_items.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/log_test_util.h"
#include "platform/format/format_settings.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/source_dir.h"

namespace pt = param_dialog_testing;
namespace ht = host::ui::testing;
namespace si = settings_items;

namespace {

// Calls `action` every 10 ms of the virtual clock until it returns true.
class Until : public CWnd {
public:
    explicit Until(std::function<bool()> action) : action_(std::move(action)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 10);
    }

protected:
    void OnTimer(UINT_PTR) override {
        if (action_()) KillTimer(1);
    }

private:
    std::function<bool()> action_;
};

// A screen that keeps every default of the items and notes its hooks.
class ItemsScreen : public Screen {
public:
    int globalChanges = 0, tests = 0;
    bool signalSource = true, test = false;
    // Panel key 0 runs shortcut 0 and is always on, as on the launcher: a shortcut bound to an
    // item the screen refuses is still pressed, and the item's own guards must hold.
    bool shortcutKey = false;

    void Activate() override {}
    void Close(bool) override {}
    CString GetCaption() override { return L"Items"; }
    void FillKeyPanel() override {
        if (shortcutKey) keyboard_panel_keys().SetKeyText(0, GetShortcutCaption(0), true, nullptr, &ftShortcut[0]);
    }
    void FillSoftButtons() override {}
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override {}
    bool AllowsSignalSourceChange() override { return signalSource; }
    void OnGlobalSettingsChanged() override { ++globalChanges; }
    bool AllowsTest() override { return test; }
    void RunTest() override { ++tests; }
};

// Records the messages the main window gets, and hands a key-down meant for it or a screen on
// it to the current screen as the main dialog does (never while a dialog runs, which keeps its
// own keys).
class MainWindow : public instrument_keys_testing::KeyRecorder {
public:
    int closes = 0;

    BOOL PreTranslateMessage(MSG* msg) override {
        const bool mine = msg->hwnd == m_hWnd || IsChild(CWnd::FromHandle(msg->hwnd));
        if (msg->message == WM_KEYDOWN && mine && IsWindowEnabled() && MyDialog::innermost_running() == nullptr)
            if (Screen* s = current_screen()) {
                s->HandleKey(static_cast<UINT>(msg->wParam), msg->lParam);
                return TRUE;
            }
        return KeyRecorder::PreTranslateMessage(msg);
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return KeyRecorder::WindowProc(msg, wp, lp);
    }
};

class ScreenItemsTest : public ui_theme_testing::ThemedWindowTest<MainWindow> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(host::from_utf8((root_ / "App" / "bin" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        app_settings().ResetForTests();
        instrument_globals() = InstrumentGlobals();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
        install_formatter_settings();
        exit_requests().restart = false;
        exit_requests().logOff = false;
        ForgetHelpAvailability();
    }
    void TearDown() override {
        screen.reset();
        ForgetHelpAvailability();
        app_settings().ResetForTests();
        format_settings::set_source(nullptr);
        format_settings::reset_defaults();
        instrument_globals() = InstrumentGlobals();
        si::log_off_permitted() = false;
        exit_requests().restart = false;
        exit_requests().logOff = false;
        set_program_path_for_tests(L"");
        remove_instrument_keys();
        main_.reset();
        host::ui::set_main_window(nullptr);
        ui_.reset();
        ThemedWindowTest::TearDown();
    }
    // `panelKeys`: the keys arrive as the key panel's (its keys' commands), not as soft keys.
    ItemsScreen& Open(int type = 2, int w = 1280, int h = 800, bool keyPanel = false, bool panelKeys = false) {
        const std::wstring skin = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
        PlaceMainWindow(type, w, h, keyPanel, skin.c_str());
        install_instrument_keys(main_.get(), keyPanel && panelKeys);
        main_->SetFocus();
        ht::run_until_idle();
        screen = std::make_unique<ItemsScreen>();
        screen->CreateWindowIn(main_.get());
        ht::run_until_idle();
        return *screen;
    }
    // The status message now: the message bar of a large display, else the main bar's last row.
    CString StatusMessage() const {
        if (window_geometry().layoutType >= 2) {
            const CMyStatusBar& bar = screen->secondStatusBar;
            return bar.GetSafeHwnd() && bar.IsWindowVisible() ? bar.message() : CString();
        }
        return screen->statusBar.rows().empty() ? CString() : screen->statusBar.rows().back().left;
    }
    // The value of a key of a section of the settings file (UTF-16LE), empty when missing.
    std::wstring SavedValue(const std::wstring& section, const std::wstring& key) const {
        const std::string bytes = Read("QM7.cfg");
        if (bytes.size() < 2) return {};
        const std::wstring text = host::from_utf16le_bytes(std::string_view(bytes).substr(2));
        std::wstring current;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find(L"\r\n", pos);
            if (end == std::wstring::npos) end = text.size();
            const std::wstring line = text.substr(pos, end - pos);
            pos = end + 2;
            if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
                current = line.substr(1, line.size() - 2);
            } else if (current == section && line.rfind(key + L"=", 0) == 0) {
                return line.substr(key.size() + 1);
            }
        }
        return {};
    }
    // Runs item `type` from the settings key's menu, expecting dialog D to open (and cancelling
    // it); the status messages seen while it was open. A dialog of another kind is left after a
    // while.
    template <class D>
    std::vector<CString> CancelledUnder(std::int32_t type) {
        std::vector<CString> status;
        pt::Script<D> script({pt::look<D>([&](D&) { status.push_back(StatusMessage()); }), pt::cancel<D>()});
        ht::Later stuck(5000, [] {
            ht::key(VK_ESCAPE);
            ht::key(VK_ESCAPE);
        });
        EXPECT_TRUE(screen_testing::choose_settings_item(*screen, type)) << "item " << type << " not in the menu";
        EXPECT_TRUE(script.Finished()) << "item " << type << " did not open its dialog";
        return status;
    }
    static std::set<int> Unavailable(const std::vector<SettingsItem>& list) {
        std::set<int> out;
        for (const SettingsItem& item : list)
            if (!item.available) out.insert(item.type);
        return out;
    }

    std::unique_ptr<ItemsScreen> screen;
};

TEST_F(ScreenItemsTest, AnEmptyShortcutShowsNoCaptionAndEditsItsEntryUnderTheShortcutsStatus) {
    ItemsScreen& s = Open();
    instrument_globals().shortcuts = {0, 0, 0, 0, 0, 0, 0, 16, 0};
    EXPECT_EQ(s.GetShortcutCaption(0), L"");
    EXPECT_FALSE(s.IsShortcutAvailable(0));
    EXPECT_EQ(s.GetShortcutCaption(7), settings_item_name(16));

    std::vector<CString> rows, status;
    const CString screenshot = settings_item_name_single_line(si::kScreenshot);
    pt::Script<ShortcutsDlg> script({pt::look<ShortcutsDlg>([&](ShortcutsDlg& d) {
                                         for (int i = 0; i < d.GetCount(); ++i) rows.push_back(d.GetCellText(i));
                                         status.push_back(StatusMessage());
                                     }),
                                     pt::pick<ShortcutsDlg>(screenshot.GetString()), pt::save<ShortcutsDlg>()});
    s.OnShortcut0();
    EXPECT_TRUE(script.Finished());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], L"1");  // only the pressed entry
    EXPECT_EQ(status, (std::vector<CString>{L"Shortcuts"}));
    EXPECT_EQ(StatusMessage(), L"");  // hidden again
    EXPECT_EQ(instrument_globals().shortcuts[0], si::kScreenshot);
    EXPECT_EQ(SavedValue(L"SHORTCUTS", L"1"), L"23");
    EXPECT_EQ(s.GetShortcutCaption(0), settings_item_name(si::kScreenshot));
    EXPECT_TRUE(s.IsShortcutAvailable(0));
}

TEST_F(ScreenItemsTest, ACancelledShortcutEditorChangesNothing) {
    ItemsScreen& s = Open();
    instrument_globals().shortcuts = {0, 9, 0, 0, 0, 0, 0, 16, 0};
    pt::Script<ShortcutsDlg> script({pt::cancel<ShortcutsDlg>(), pt::cancel<ShortcutsDlg>()});
    s.RunShortcut(2);
    EXPECT_EQ(instrument_globals().shortcuts, (std::vector<std::int32_t>{0, 9, 0, 0, 0, 0, 0, 16, 0}));
    EXPECT_EQ(SavedValue(L"SHORTCUTS", L"3"), L"");
    // An entry past the list does nothing.
    s.RunShortcut(9);
    s.RunShortcut(-1);
}

TEST_F(ScreenItemsTest, InAWindowDisplayKeyboardAndLogOffAreGoneAndTheMainMenuNeverOffersBrightness) {
    ItemsScreen& s = Open();
    si::log_off_permitted() = true;
    instrument_globals().virtualUseWindow = true;
    std::vector<SettingsItem> menu;
    s.ListSettingsItems(menu, true);
    ASSERT_EQ(menu.size(), 32u);
    const std::set<int> off = Unavailable(menu);
    for (int type : {si::kDisplay, si::kKeyboard, si::kLogOff, si::kBrightness}) EXPECT_TRUE(off.count(type)) << type;
    EXPECT_EQ(settings_item_name(si::kPowerOff), L"Exit");

    instrument_globals().virtualUseWindow = false;
    std::vector<SettingsItem> shown;
    s.ListSettingsItems(shown, true);
    const std::set<int> onInstrument = Unavailable(shown);
    for (int type : {si::kDisplay, si::kKeyboard, si::kLogOff}) EXPECT_FALSE(onInstrument.count(type)) << type;
    EXPECT_TRUE(onInstrument.count(si::kBrightness));

    // The signal source is listed but not allowed where the screen refuses a change.
    s.signalSource = false;
    std::vector<SettingsItem> refused;
    s.ListSettingsItems(refused, false);
    for (const SettingsItem& item : refused) EXPECT_EQ(item.allowed, item.type != si::kSignalSource) << item.type;
    instrument_globals().shortcuts[0] = si::kSignalSource;
    EXPECT_FALSE(s.IsShortcutAvailable(0));
}

// The menus never offer an item that is off, but a shortcut can hold one (an item off in a
// window, one the screen refuses now, a number no item has from an edited settings file): the
// shortcut's key pressed runs nothing and shows no status.
TEST_F(ScreenItemsTest, RefusedAndUnavailableItemsDoNothingAndShowNoStatus) {
    ItemsScreen& s = Open(2, 1280, 800, true, true);
    s.shortcutKey = true;
    instrument_globals().virtualUseWindow = true;
    instrument_globals().shortcuts.assign(9, si::kNotUsed);
    // A dialog that opens all the same is noted and left.
    bool opened = false;
    const auto press_shortcut = [&](std::int32_t type) {
        instrument_globals().shortcuts[0] = type;
        s.RefreshKeys();
        ht::Later stuck(2000, [&] {
            if (MyDialog::innermost_running() == nullptr) return;
            opened = true;
            ht::key(VK_ESCAPE);
        });
        ht::key(KeyboardPanelKeys::kVirtualKeys[0]);
        ht::run_until_idle();
    };
    const std::int32_t types[] = {si::kDisplay, si::kLogOff, si::kCamera, si::kUpdate, si::kTest, 40, -1};
    for (std::int32_t type : types) {
        press_shortcut(type);
        EXPECT_EQ(StatusMessage(), L"") << type;
        EXPECT_FALSE(opened) << type;
    }
    EXPECT_EQ(s.tests, 0);
    s.signalSource = false;
    press_shortcut(si::kSignalSource);
    EXPECT_FALSE(opened);
    EXPECT_EQ(s.globalChanges, 0);
    EXPECT_EQ(StatusMessage(), L"");
    // The same key runs the test once the screen allows one: the key did reach the item.
    s.test = true;
    press_shortcut(si::kTest);
    EXPECT_EQ(s.tests, 1);
}

TEST_F(ScreenItemsTest, EachSettingsItemOpensItsDialogUnderItsCaptionAndCancelSavesNothing) {
    ItemsScreen& s = Open();
    instrument_globals().virtualUseWindow = false;
    instrument_globals().enableSpeedCheck = true;
    const auto caption = [](std::int32_t type) {
        return std::vector<CString>{settings_item_name_single_line(type)};
    };
    const std::string settings = Read("QM7.cfg");
    EXPECT_EQ(CancelledUnder<CGlobalSettingsDialog>(si::kGlobalSettings), caption(si::kGlobalSettings));
    EXPECT_EQ(CancelledUnder<DisplayDlg>(si::kDisplay), caption(si::kDisplay));
    EXPECT_EQ(CancelledUnder<KeyboardDlg>(si::kKeyboard), caption(si::kKeyboard));
    EXPECT_EQ(CancelledUnder<LanguageDlg>(si::kLanguage), caption(si::kLanguage));
    EXPECT_EQ(CancelledUnder<CAppearanceDlg>(si::kAppearance), caption(si::kAppearance));
    EXPECT_EQ(CancelledUnder<CDateTimeDialog>(si::kDateTime), caption(si::kDateTime));
    EXPECT_EQ(CancelledUnder<ShortcutsDlg>(si::kShortcuts), caption(si::kShortcuts));
    EXPECT_EQ(CancelledUnder<CMeasSettingsDialog>(si::kTriggerSettings), caption(si::kTriggerSettings));
    EXPECT_EQ(CancelledUnder<SpeedCheckParamDlg>(si::kSpeedCheck), caption(si::kSpeedCheck));
    EXPECT_EQ(StatusMessage(), L"");
    EXPECT_EQ(s.globalChanges, 0);
    EXPECT_EQ(Read("QM7.cfg"), settings);  // nothing saved
    EXPECT_EQ(main_->closes, 0);
}

TEST_F(ScreenItemsTest, TheCalculatorItemOpensTheCalculatorMenu) {
    Open(2);
    instrument_globals().virtualUseWindow = true;  // the calculator is offered in a window
    ASSERT_TRUE(screen->IsSettingsItemAvailable(si::kCalculator, false));
    CancelledUnder<CalculatorMenuDialog>(si::kCalculator);
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(screen.get()));
}

// Without the program's stethoscope the item does nothing. With it, the item runs that screen
// modally over the current one (it draws and has the keys) until it closes; then it is gone
// and the screen below has the focus and no status message left.
TEST_F(ScreenItemsTest, TheStethoscopeItemRunsItsScreenOverTheCurrentOne) {
    ItemsScreen& s = Open(2);
    instrument_globals().virtualUseWindow = true;
    const std::string settings = Read("QM7.cfg");
    ASSERT_TRUE(s.IsSettingsItemAvailable(si::kStethoscope, false));
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kStethoscope));
    ht::run_until_idle();
    EXPECT_EQ(s.sideDialog, nullptr);
    EXPECT_EQ(s.secondListPanel, nullptr);
    EXPECT_EQ(StatusMessage(), L"");
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&s));
    EXPECT_EQ(current_screen(), &s);

    // The stand-in of the module's screen: its caption in its status bar, its end noted.
    class Stethoscope : public ItemsScreen {
    public:
        explicit Stethoscope(bool& gone) : gone_(gone) {}
        ~Stethoscope() override { gone_ = true; }
        // Its exit key (F9) on, as on the module's screen.
        void FillSoftButtons() override {
            for (int i = 0; i < SoftButtonBar::kKeys; ++i) screen_bar().SetButtonState(i, true);
        }
        void Activate() override { statusBar.SetItemText(L"Stethoscope stand-in", 0, CMyStatusBar::kLeft); }

    private:
        bool& gone_;
    };
    bool gone = false;
    stethoscope_screen_maker() = [&gone] { return std::make_unique<Stethoscope>(gone); };
    struct {
        bool over = false, modal = false, focus = false, drawn = false;
        CString message;
    } seen;
    Until look([&] {
        auto* top = dynamic_cast<Stethoscope*>(current_screen());
        if (top == nullptr) return false;
        seen.over = true;
        seen.modal = top->modal;
        seen.focus = CWnd::GetFocus() == top;
        seen.drawn = ht::find_text(ht::texts(&top->statusBar), L"Stethoscope stand-in") != nullptr;
        ht::key(VK_F9);  // its exit key
        return true;
    });
    ht::Later stuck(5000, [] {
        if (Screen* top = current_screen(); top != nullptr && top->modal) {
            ADD_FAILURE() << "the exit key did not end the stethoscope";
            top->EndModalLoop(2);
        }
    });
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kStethoscope));
    ht::run_until_idle();
    stethoscope_screen_maker() = nullptr;
    EXPECT_TRUE(seen.over) << "the item did not open the stethoscope";
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.focus);
    EXPECT_TRUE(seen.drawn);
    EXPECT_TRUE(gone);
    EXPECT_EQ(current_screen(), &s);
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&s));
    EXPECT_EQ(StatusMessage(), L"");
    EXPECT_EQ(s.globalChanges, 0);
    EXPECT_EQ(main_->closes, 0);
    EXPECT_EQ(Read("QM7.cfg"), settings);
}

// The screen below may go while the stethoscope runs over it (the program closing its screens):
// the item then ends with the stethoscope and touches nothing of the screen that went.
TEST_F(ScreenItemsTest, TheStethoscopeItemEndsCleanlyWhenTheScreenBelowGoesMeanwhile) {
    ItemsScreen& s = Open(2);
    bool gone = false;
    class Stethoscope : public ItemsScreen {
    public:
        explicit Stethoscope(bool& gone) : gone_(gone) {}
        ~Stethoscope() override { gone_ = true; }
        // Its exit key (F9) on, as on the module's screen.
        void FillSoftButtons() override {
            for (int i = 0; i < SoftButtonBar::kKeys; ++i) screen_bar().SetButtonState(i, true);
        }

    private:
        bool& gone_;
    };
    stethoscope_screen_maker() = [&gone] { return std::make_unique<Stethoscope>(gone); };
    bool over = false;
    Until look([&] {
        auto* top = dynamic_cast<Stethoscope*>(current_screen());
        if (top == nullptr || !screen) return false;
        over = true;
        screen.reset();
        ht::key(VK_F9);  // its exit key
        return true;
    });
    ht::Later stuck(5000, [] {
        if (Screen* top = current_screen(); top != nullptr && top->modal) {
            ADD_FAILURE() << "the exit key did not end the stethoscope";
            top->EndModalLoop(2);
        }
    });
    // The screen goes meanwhile: only the walk's result is read afterwards.
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kStethoscope));
    ht::run_until_idle();
    stethoscope_screen_maker() = nullptr;
    EXPECT_TRUE(over) << "the item did not open the stethoscope";
    EXPECT_TRUE(gone);
    EXPECT_EQ(current_screen(), nullptr);
}

TEST_F(ScreenItemsTest, TheProfilesItemOpensTheProfilesList) {
    ItemsScreen& s = Open(2);
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kProfiles));
    ht::run_until_idle();
    ASSERT_NE(s.secondListPanel, nullptr);
    EXPECT_EQ(s.secondListPanel->GetDlgCtrlID(), kProfilesPanel);
}

// Steps run whenever the notices editor (the focus or one of its parents) is up.
class NoticesScript : public CWnd {
public:
    using Step = std::function<void(MyDialogNotices&)>;
    explicit NoticesScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
            if (auto* d = dynamic_cast<MyDialogNotices*>(w)) {
                if (next_ < steps_.size()) steps_[next_++](*d);
                return;
            }
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

// The notes item edits the user notes of the template folder (made when missing) under its
// caption; the editor starts with the file's text.
TEST_F(ScreenItemsTest, TheNotesItemEditsTheUserNotesFileOfTheTemplateFolder) {
    ItemsScreen& s = Open(2, 1280, 800, true);
    const std::filesystem::path folder = host::to_utf8(app_paths().data_template_dir);
    ASSERT_FALSE(std::filesystem::exists(folder));
    CString shown, status, subtitle;
    const auto run = [&] {
        NoticesScript script({[&](MyDialogNotices& d) {
                                  status = StatusMessage();
                                  subtitle = d.subtitle_label().text();
                                  d.editor().GetWindowText(shown);
                              },
                              [](MyDialogNotices&) { ht::key(VK_ESCAPE); }});
        EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kUserNotes));
        ht::run_until_idle();
        EXPECT_TRUE(script.Finished());
    };
    run();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(status, s.SettingsItemCaption(si::kUserNotes));
    EXPECT_EQ(subtitle, k2210::notes_dlg_texts().UserNotesList);
    EXPECT_EQ(shown, L"");
    EXPECT_FALSE(std::filesystem::exists(folder / "user_notices.txt"));

    std::ofstream(folder / "user_notices.txt", std::ios::binary) << "Belt loose\r\nGuard missing";
    run();
    EXPECT_EQ(shown, L"Belt loose\r\nGuard missing");
    EXPECT_EQ(StatusMessage(), L"");
}

// The signal source, graph properties and about items act from a screen; cancelling the
// dialogs saves nothing.
TEST_F(ScreenItemsTest, SignalSourceGraphPropertiesAndAboutActFromAScreen) {
    ItemsScreen& s = Open(2);
    const std::string settings = Read("QM7.cfg");
    CancelledUnder<ParamsNewDlgTemplate<InstrumentGlobalGraphProperties>>(si::kGraphProperties);
    CancelledUnder<AboutDlg>(si::kAbout);
    EXPECT_EQ(Read("QM7.cfg"), settings);
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kSignalSource));
    ht::run_until_idle();
    ASSERT_NE(s.secondListPanel, nullptr);
    EXPECT_EQ(s.secondListPanel->GetDlgCtrlID(), kSignalSourcePanel);
}

TEST_F(ScreenItemsTest, RunupRunsUnderItsStatusAndTellsTheScreenAfterOkOnly) {
    ItemsScreen& s = Open();
    std::vector<CString> status;
    {
        pt::Script<RunupGlobalsDlg> script({pt::look<RunupGlobalsDlg>([&](RunupGlobalsDlg&) {
                                                status.push_back(StatusMessage());
                                            }),
                                            pt::cancel<RunupGlobalsDlg>()});
        EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kRunup));
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(s.globalChanges, 0);
    {
        pt::Script<RunupGlobalsDlg> script({pt::save<RunupGlobalsDlg>()});
        EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kRunup));
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(s.globalChanges, 1);
    EXPECT_EQ(status, (std::vector<CString>{settings_item_name_single_line(si::kRunup)}));
    EXPECT_EQ(StatusMessage(), L"");
}

TEST_F(ScreenItemsTest, HelpIsOfferedWhenTheHelpFolderExistedAtTheFirstQuestionAndShowsTheEnglishPage) {
    ItemsScreen& s = Open();
    const std::wstring folder = help_dir(2);
    const std::string rel = std::filesystem::relative(host::native_path(folder), root_).string();
    EXPECT_FALSE(s.IsSettingsItemAvailable(si::kHelp, false));
    std::filesystem::create_directories(N(rel + "/CZE"));
    Put(rel + "/ENG/help.htm", "<title>Help</title><p>English help</p>");
    // Decided once for the run: the folder made later is not seen.
    EXPECT_FALSE(s.IsSettingsItemAvailable(si::kHelp, true));
    ForgetHelpAvailability();
    EXPECT_TRUE(s.IsSettingsItemAvailable(si::kHelp, false));

    instrument_globals().language = L"CZE";
    CString shown, root;
    std::vector<CString> status;
    ht::Later close(300, [&] {
        for (CWnd* w = CWnd::GetFocus(); w != nullptr; w = w->GetParent())
            if (auto* dlg = dynamic_cast<HtmlDlg*>(w)) {
                shown = dlg->browser().url();
                root = dlg->root;
                break;
            }
        status.push_back(StatusMessage());
        ht::key(VK_ESCAPE);
    });
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kHelp));
    EXPECT_NE(std::wstring(shown.GetString()).find(L"ENG/help.htm"), std::wstring::npos) << shown.GetString();
    // The view keeps to the help folder.
    EXPECT_EQ(root, CString(folder.c_str()));
    EXPECT_EQ(status, (std::vector<CString>{L"Help"}));
    EXPECT_EQ(StatusMessage(), L"");
}

TEST_F(ScreenItemsTest, ExitInAWindowAsksNothingAndClosesTheMainWindow) {
    ItemsScreen& s = Open();
    log_testing::MainLogCapture log;
    instrument_globals().virtualUseWindow = true;
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kPowerOff));
    ht::run_until_idle();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"power off item selected", "User Exit (logoff = 0)"}));
    EXPECT_EQ(main_->closes, 1);
    EXPECT_FALSE(exit_requests().logOff.load());
    EXPECT_FALSE(exit_requests().restart.load());
}

// Answers the next question box with the key of the flag.
class Answer : public ht::Later {
public:
    explicit Answer(unsigned flag, CString* question)
        : Later(200, [flag, question] {
              auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus());
              ASSERT_NE(box, nullptr) << "no question shown";
              *question = box->caption_label().text();
              for (const auto& [vk, f] : box->key_map())
                  if (f == flag) ht::key(static_cast<UINT>(vk));
          }) {}
};

TEST_F(ScreenItemsTest, OnTheInstrumentLogOffAsksFirstAndLeavesTheRequestForTheEnd) {
    ItemsScreen& s = Open();
    log_testing::MainLogCapture log;
    instrument_globals().virtualUseWindow = false;
    si::log_off_permitted() = true;
    CString question;
    {
        Answer no(msg_flags::kNo, &question);
        EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kLogOff));
        ht::run_until_idle();
    }
    EXPECT_EQ(question, L"Log off?");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"log off item selected"}));  // No: no exit
    EXPECT_EQ(main_->closes, 0);
    EXPECT_FALSE(exit_requests().logOff.load());
    {
        Answer yes(msg_flags::kYes, &question);
        EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kLogOff));
        ht::run_until_idle();
    }
    EXPECT_EQ(main_->closes, 1);
    EXPECT_TRUE(exit_requests().logOff.load());
    {
        Answer yes(msg_flags::kYes, &question);
        EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kPowerOff));
        ht::run_until_idle();
    }
    EXPECT_EQ(question, L"Power off the instrument?");
    EXPECT_FALSE(exit_requests().logOff.load());
    EXPECT_EQ(main_->closes, 2);
}

TEST_F(ScreenItemsTest, ANewStyleIsSavedAndTheRestartAnsweredYesClosesTheProgramForIt) {
    ItemsScreen& s = Open(0, 800, 600);
    pt::Script<CAppearanceDlg> script({pt::open<CAppearanceDlg>(CAppearanceDlg::kInterfaceStyleRow),
                                       pt::pick<CAppearanceDlg>(L"New (QM8)"), pt::save<CAppearanceDlg>()});
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kAppearance));
    ht::run_until_idle();
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(script.boxes.size(), 1u);  // the restart question, answered with Enter (Yes)
    EXPECT_EQ(window_geometry().layoutType, 0);  // the running style stays
    EXPECT_EQ(SavedValue(L"globals", L"facelift"), L"2");
    EXPECT_TRUE(exit_requests().restart.load());
    EXPECT_EQ(main_->closes, 1);
    EXPECT_EQ(s.globalChanges, 1);
}

TEST_F(ScreenItemsTest, SensorsOpenTheChannelPanelUnderTheItemsCaption) {
    ItemsScreen& s = Open();
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kSensors));
    ht::run_until_idle();
    EXPECT_NE(s.sideDialog, nullptr);
    EXPECT_EQ(s.panelCaption, settings_item_name_single_line(si::kSensors));
    // The next item closes the panel first.
    pt::Script<RunupGlobalsDlg> script({pt::cancel<RunupGlobalsDlg>()});
    EXPECT_TRUE(screen_testing::choose_settings_item(s, si::kRunup));
    EXPECT_EQ(s.sideDialog, nullptr);
    EXPECT_EQ(s.panelCaption, L"");
}

TEST_F(ScreenItemsTest, FolderRowsListEveryEntrySortedWithTheGivenIdentifier) {
    ItemsScreen& s = Open();
    Put("demo/b.rec", "x");
    Put("demo/A.rec", "x");
    std::filesystem::create_directories(N("demo/c folder"));
    s.AddFolderRows(P(L"demo"), 2);  // no panel open: nothing
    ASSERT_TRUE(s.OpenSecondSelectPanel(5));
    ASSERT_NE(s.secondListPanel, nullptr);
    s.AddFolderRows(P(L"demo"), 2);
    s.AddFolderRows(P(L"missing"), 3);
    std::vector<CString> rows;
    for (int i = 0; i < s.secondListPanel->GetCount(); ++i) {
        rows.push_back(s.secondListPanel->GetCellText(i));
        EXPECT_EQ(s.secondListPanel->GetCellId(i), 2u);
    }
    EXPECT_EQ(rows, (std::vector<CString>{L"A.rec", L"b.rec", L"c folder"}));
}

// The launcher on a large display with the key panel: its keys 0 to 8 are the shortcut entries.
class LauncherShortcutsTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        savedInstrument_ = std::make_unique<Instrument>(std::move(instrument()));
        instrument() = Instrument();
        init_paths(P(L"work"));
        app_settings().ResetForTests();
        instrument_globals() = InstrumentGlobals();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
        install_formatter_settings();
    }
    void TearDown() override {
        app_settings().ResetForTests();
        format_settings::set_source(nullptr);
        format_settings::reset_defaults();
        instrument_globals() = InstrumentGlobals();
        ScreenTest::TearDown();
        instrument() = std::move(*savedInstrument_);
    }
    std::unique_ptr<Instrument> savedInstrument_;
};

TEST_F(LauncherShortcutsTest, PanelKeyZeroOfAnEmptyEntryShowsNoCaptionAndAssignsItUnderTheShortcutsStatus) {
    instrument_globals().shortcuts = {0, 0, 0, 0, 0, 0, 0, 16, 0};
    StartHost(2, 1280, 800, true);
    ScreenLauncher& launcher = CreateScreen<ScreenLauncher>();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(keys.GetKeyText(0), L"");
    EXPECT_EQ(keys.GetKeyText(7), settings_item_name(si::kSensors));

    std::vector<CString> rows, status;
    const CString screenshot = settings_item_name_single_line(si::kScreenshot);
    pt::Script<ShortcutsDlg> script({pt::look<ShortcutsDlg>([&](ShortcutsDlg& d) {
                                         for (int i = 0; i < d.GetCount(); ++i) rows.push_back(d.GetCellText(i));
                                         status.push_back(launcher.secondStatusBar.message());
                                     }),
                                     pt::pick<ShortcutsDlg>(screenshot.GetString()),
                                     pt::save<ShortcutsDlg>()});
    Press(VK_F2);  // panel key 0
    EXPECT_TRUE(script.Finished());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], L"1");  // the pressed entry alone
    EXPECT_EQ(status, (std::vector<CString>{L"Shortcuts"}));
    EXPECT_EQ(instrument_globals().shortcuts[0], si::kScreenshot);
    const std::string saved = Read("QM7.cfg");
    ASSERT_GT(saved.size(), 2u);
    const std::wstring text = host::from_utf16le_bytes(std::string_view(saved).substr(2));
    const auto section = text.find(L"[SHORTCUTS]");
    ASSERT_NE(section, std::wstring::npos);
    EXPECT_NE(text.find(L"\r\n1=23\r\n", section), std::wstring::npos);
    // The key shows its new item.
    launcher.RefreshKeys();
    ht::run_until_idle();
    EXPECT_EQ(keys.GetKeyText(0), settings_item_name(si::kScreenshot));
}

}  // namespace
