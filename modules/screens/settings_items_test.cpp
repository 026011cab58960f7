#include "modules/screens/settings_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "gui/dialogs/shortcuts_dlg.h"
#include "host/ui/wnd.h"
#include "modules/screens/screen.h"
#include "platform/format/format_settings.h"
#include "platform/format/module_text.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/power/power_management.h"
#include "platform/system/process/machine_backend.h"
#include "services/datadisk/data_disk_test_util.h"

namespace si = settings_items;

namespace {

class BrightPower : public PowerBackend {
public:
    explicit BrightPower(bool answers) : answers_(answers) {}
    bool ReadBrightness(DWORD& percent) override {
        percent = 70;
        return answers_;
    }

private:
    bool answers_;
};

class SettingsItemsTest : public data_disk_testing::DataDiskTest {
protected:
    void SetUp() override {
        DataDiskTest::SetUp();
        oldPower_ = set_power_backend(std::make_shared<BrightPower>(false));
        oldLayout_ = window_geometry().layoutType;
        reset_settings_records();
        // The captions read the window mode through the formatters, as in the program.
        install_formatter_settings();
    }
    void TearDown() override {
        set_power_backend(oldPower_);
        window_geometry().layoutType = oldLayout_;
        si::remote_script_present() = false;
        si::log_off_permitted() = false;
        reset_settings_records();
        format_settings::set_source(nullptr);
        format_settings::reset_defaults();
        DataDiskTest::TearDown();
    }
    static std::set<int> Unavailable(bool mainMenu, const si::ScreenItemAnswers& screen = {}) {
        std::set<int> out;
        for (int type = 0; type <= 31; ++type)
            if (!si::item_available(type, mainMenu, screen)) out.insert(type);
        return out;
    }

    std::shared_ptr<PowerBackend> oldPower_;
    int oldLayout_ = -1;
};

// The items no screen ever offers, and those the program state decides.
TEST_F(SettingsItemsTest, AvailabilityFollowsTheWindowModeTheHostAndTheProgramState) {
    window_geometry().layoutType = 2;
    InstrumentGlobals& g = instrument_globals();
    g.virtualUseWindow = true;
    si::log_off_permitted() = true;
    // In a window: no display, keyboard or log off; the calculator runs there.
    EXPECT_EQ(Unavailable(false), (std::set<int>{2, 3, 5, 15, 17, 18, 19, 20, 21, 22, 25, 29, 31}));
    EXPECT_EQ(settings_item_name(26), L"Exit");

    g.virtualUseWindow = false;
    g.enableTouchscreen = false;
    g.enableSpeedCheck = true;
    si::remote_script_present() = true;
    set_power_backend(std::make_shared<BrightPower>(true));
    EXPECT_EQ(Unavailable(false), (std::set<int>{17, 18, 19, 21, 22, 25, 28, 31}));
    EXPECT_EQ(settings_item_name(26), L"Power Off");
    // Brightness is never in the main menu.
    EXPECT_EQ(Unavailable(true), (std::set<int>{5, 17, 18, 19, 21, 22, 25, 28, 31}));

    // The speed-check parameters switched on offer the item without the setting.
    g.enableSpeedCheck = false;
    EXPECT_FALSE(si::item_available(si::kSpeedCheck, false, {}));
    settings_records().speedCheck.use = true;
    EXPECT_TRUE(si::item_available(si::kSpeedCheck, false, {}));
    // Below type 2 no calculator, whatever the touch screen says.
    g.enableTouchscreen = true;
    EXPECT_TRUE(si::item_available(si::kCalculator, false, {}));
    window_geometry().layoutType = 1;
    EXPECT_FALSE(si::item_available(si::kCalculator, false, {}));
    // Without the permission no log off, even on the instrument.
    si::log_off_permitted() = false;
    EXPECT_FALSE(si::item_available(si::kLogOff, false, {}));
    // Types outside the table are available and run nothing.
    for (int type : {-1, 32, 1000}) EXPECT_TRUE(si::item_available(type, false, {})) << type;
}

TEST_F(SettingsItemsTest, TheScreensAnswersDecideTheirItems) {
    instrument_globals().virtualUseWindow = false;
    si::ScreenItemAnswers screen;
    screen.profilesAndNotes = false;
    screen.triggerSettings = false;
    screen.graphProperties = false;
    screen.update = true;
    screen.test = true;
    screen.help = true;
    const std::set<int> off = Unavailable(false, screen);
    for (int type : {7, 8, 12, 14}) EXPECT_TRUE(off.count(type)) << type;
    for (int type : {21, 22, 31}) EXPECT_FALSE(off.count(type)) << type;
}

TEST_F(SettingsItemsTest, TheListHoldsEveryTypeInTheOfferedOrderAndTheSignalSourceConsent) {
    si::ScreenItemAnswers screen;
    screen.signalSourceChange = false;
    std::vector<SettingsItem> list = {{99, true, true}};  // appended to
    si::append_items(list, true, screen);
    ASSERT_EQ(list.size(), 33u);
    const std::vector<std::int32_t> order = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                             16, 30, 17, 18, 19, 28, 20, 21, 22, 23, 27, 24, 25, 26, 29, 31};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const SettingsItem& item = list[i + 1];
        EXPECT_EQ(item.type, order[i]);
        EXPECT_EQ(item.available, si::item_available(item.type, true, screen)) << item.type;
        EXPECT_EQ(item.allowed, item.type != si::kSignalSource) << item.type;
    }
}

TEST_F(SettingsItemsTest, ShortcutKeysShowADotForAnEmptyEntryAndTheCaptionWithItsBreaksElse) {
    const std::vector<std::int32_t> entries = {0, 29, 11, 17, -4, 14, 25, 23, 1};
    EXPECT_EQ(si::shortcut_caption(entries, 0), L"");
    EXPECT_EQ(si::shortcut_caption(entries, 1), L"Log\nOff");
    EXPECT_EQ(si::shortcut_caption(entries, 4), L"");
    EXPECT_EQ(si::shortcut_caption(entries, 5), L"Graph Properties");  // one line in the catalogue
    EXPECT_EQ(si::shortcut_caption(entries, 9), L"");  // past the list

    // Items that run nothing still enable their key; the signal source needs the screen's consent.
    const bool expected[] = {false, true, true, true, false, true, true, true, true};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(si::shortcut_available(entries, i, true), expected[i]) << i;
    EXPECT_FALSE(si::shortcut_available(entries, 2, false));
    EXPECT_TRUE(si::shortcut_available(entries, 3, false));
    EXPECT_FALSE(si::shortcut_available(entries, 9, true));
}

TEST_F(SettingsItemsTest, HelpTakesTheLanguageThenEnglishThenTheLastFolder) {
    const std::wstring help = P(L"help2");
    EXPECT_EQ(si::help_page(help, L"CZE"), L"");  // no help folder
    EXPECT_EQ(si::help_page(L"", L"CZE"), L"");
    MakeDir("help2/CZE");  // without its page
    MakeDir("help2/DEU");
    Put("help2/DEU/help.htm", "<p>de</p>");
    MakeDir("help2/SPA");
    MakeDir("help2/ZZZ");  // last by name, but without a page
    Put("help2/ZZ.txt", "a file, not a folder");
    EXPECT_EQ(si::help_page(help, L"CZE"), L"");
    Put("help2/ZZZ/help.htm", "<p>z</p>");
    EXPECT_EQ(si::help_page(help, L"CZE"), P(L"help2/ZZZ/help.htm"));
    MakeDir("help2/ENG");
    Put("help2/ENG/help.htm", "<p>en</p>");
    EXPECT_EQ(si::help_page(help, L"CZE"), P(L"help2/ENG/help.htm"));
    EXPECT_EQ(si::help_page(help, L"DEU"), P(L"help2/DEU/help.htm"));
}

TEST_F(SettingsItemsTest, RemoteControlAsksWithTheFullPathAndRunsTheScriptAsAnArgumentVector) {
    auto machine = std::make_shared<RecordingMachineBackend>();
    const auto oldMachine = set_machine_backend(machine);
    // The cursor's display count now (raised and lowered back to read it).
    const auto cursor_count = [] {
        ShowCursor(TRUE);
        return ShowCursor(FALSE);
    };
    const int cursor = cursor_count();
    si::run_remote_control();  // no script: nothing asked, nothing run
    EXPECT_TRUE(dialogs_->asked.empty());

    Put(DiskRel("remote.bat"), "echo remote\n");
    dialogs_->answers = {msg_buttons::kNo, msg_buttons::kNo};
    si::run_remote_control();
    EXPECT_TRUE(machine->Requests().empty());
    EXPECT_EQ(cursor_count(), cursor);  // not run: the cursor stays as it was
    ASSERT_FALSE(dialogs_->Messages().empty());
    EXPECT_EQ(dialogs_->Messages()[0].text,
              CString((L"Execute \"" + k2210::join_path(disk_, L"remote.bat") + L"\"?").c_str()));

    dialogs_->answers = {msg_buttons::kYes, msg_buttons::kOk, msg_buttons::kNo};
    si::run_remote_control();
    const auto requests = machine->Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_GE(requests[0].argv.size(), 2u);
    EXPECT_EQ(requests[0].argv[0], "/bin/sh");
    EXPECT_EQ(requests[0].argv[1], N(DiskRel("remote.bat")).string());
    EXPECT_TRUE(Exists(DiskRel("remote.bat")));  // kept when not asked to delete
    EXPECT_EQ(cursor_count(), cursor + 1);
    ShowCursor(FALSE);
    set_machine_backend(oldMachine);
}

}  // namespace
