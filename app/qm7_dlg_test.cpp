// The main dialog offscreen: its start on a fresh work folder, the screens it
// opens by id and from the start setting, its messages, keys and power
// events, and its once-only clean-up.
//
// The module screens are stand-ins. Covered: the start on a fresh work folder,
// a fixture data disk's imports and online projects (scripted answers, the
// instrument's own boxes answered by keys), the start setting, leaving a module
// and the launcher, the clean-up, keys, the PC link and eject, the power-off
// countdown, the end of session, power events.
#include "app/qm7_dlg.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/module_launcher.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_record.h"
#include "core/script/script_data.h"
#include "core/files/paths.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/battery_bar.h"
#include "gui/framework/cell_box.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/power_source.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/graphs/graph_values.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/image.h"
#include "host/ui/testing.h"
#include "host/uptime.h"
#include "measure/instrument/analysis_settings.h"
#include "modules/calibration/calib_dialog.h"
#include "modules/screens/main_menu_dialog.h"
#include "modules/adv_balancer_screen/screen_adv_balancer.h"
#include "modules/wav_animation_screen/screen_wav_animation.h"
#include "modules/calibration_screen/screen_modul_calib.h"
#include "modules/screens/screen_launcher.h"
#include "modules/screens/settings_items.h"
#include "modules/stethoscope/stethoscope_screen.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/log_test_util.h"
#include "platform/config/config.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/power/power_management.h"
#include "platform/system/process/machine_backend.h"
#include "services/ui/pictures.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using host::ui::testing::run_until_idle;

// A module screen standing in for the real ones: it notes how it was opened
// and closed, and measures when told to.
class StandInScreen : public Screen {
public:
    explicit StandInScreen(int id, const CString& argument) : id(id), argument(argument) {}
    void Activate() override {}
    void AfterCreate() override { RefreshKeys(); }
    void Close(bool forced) override { closes.push_back(forced); }
    CString GetCaption() override { return L"stand-in"; }
    bool IsMeasuring() override { return measuring; }
    void FillKeyPanel() override {}
    void FillSoftButtons() override { screen_bar().SetDefaultButtons(true, true, true, true); }
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override {}
    bool OnArrowKey(std::int32_t vk) override {
        // A handler that ends the program in the middle (a modal run the close request reaches).
        if (closeOnKey) AfxGetMainWnd()->SendMessage(WM_CLOSE);
        keys.push_back(vk);
        return true;
    }
    void SetViewKeyPage(std::int32_t page) override { viewPages.push_back(page); }
    std::vector<int> viewPages;
    void BeforeScreenshot() override { shots.push_back("before"); }
    void AfterScreenshot() override { shots.push_back("after"); }
    bool closeOnKey = false;
    std::vector<std::string> shots;

    int id;
    CString argument;
    bool measuring = false;
    std::vector<bool> closes;
    std::vector<int> keys;
};

// Records what the dialog asks of the power system.
class RecordingPower : public PowerBackend {
public:
    bool KeepSystemAwake(bool awayMode) override {
        requests.push_back(awayMode);
        return awayMode ? awayAllowed : true;
    }
    SettingNotifications PowerSettingNotifications() override { return notifications; }
    bool RegisterPowerSettingNotification(HWND window, PowerSetting setting) override {
        registered.emplace_back(window, setting);
        return setting == PowerSetting::kBatteryPercentageRemaining ? batteryRegisters : sourceRegisters;
    }
    std::vector<bool> requests;
    bool awayAllowed = true;
    SettingNotifications notifications = SettingNotifications::kNoService;
    bool batteryRegisters = true, sourceRegisters = true;
    std::vector<std::pair<HWND, PowerSetting>> registered;
};

class MainDialogTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        table_.Save();
        reset_settings_records();
        savedGlobals_ = instrument_globals();
        exit_requests().shutdownBlocked = false;
        main_dialog_state() = MainDialogState();
        // No removable disk: the work folder's "QM8_DISC" is the data disk.
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        host::set_uptime_source([this] { return uptime_; });
        power_ = std::make_shared<RecordingPower>();
        set_power_backend(power_);
        machine_ = std::make_shared<RecordingMachineBackend>();
        set_machine_backend(machine_);
        for (int id : {0, 1, 9}) {
            saved_.emplace_back(id, set_module_screen_maker(id, [this, id](const CString& argument) {
                                    auto s = std::make_unique<StandInScreen>(id, argument);
                                    made_.push_back(id);
                                    return s;
                                }));
        }
        dialogs_->default_answer = msg_buttons::kOk;
    }
    void TearDown() override {
        dlg_.reset();
        host::ui::set_main_window(nullptr);
        ui_.reset();
        for (auto& [id, maker] : saved_) set_module_screen_maker(id, maker);
        set_machine_backend(nullptr);
        set_power_backend(nullptr);
        host::set_uptime_source(nullptr);
        k2210::set_mount_table_source(nullptr);
        instrument_globals() = savedGlobals_;
        reset_settings_records();
        instrument().currentModuleId = 0;
        set_current_module_id(0);
        table_.Restore();
        TempDirTest::TearDown();
    }

    // The work folder's settings file with these globals, then the paths and settings loaded.
    void Settings(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> globals) {
        init_paths(P(L"work"));
        {
            Tools::Config cfg(app_paths().settings_file_path);
            for (const auto& [key, value] : globals) cfg.SetValue(L"globals", key, value);
            ASSERT_TRUE(cfg.Save());
        }
        AppSettings& settings = app_settings();
        settings.SetPaths(app_paths().settings_file_path, app_paths().profiles_dir);
        settings.LoadAll(true);
    }
    // The dialog started on a desktop of the layout's size; `onDesktop` runs once the desktop is there.
    void StartDialog(int w = 1280, int h = 800, const std::function<void()>& onDesktop = nullptr) {
        ui_ = std::make_unique<host::ui::testing::UiTestScope>(w, h);
        if (onDesktop) onDesktop();
        dlg_ = std::make_unique<CQM7Dlg>();
        dlg_->installUserDialogs = false;
        dlg_->sleep = [this](DWORD ms) { sleeps_.push_back(ms); };
        dlg_->diskSpace = [this](const std::wstring&, WorkDiskSpace& space) {
            space.available = space.free = 100 - diskPercentFull_;
            space.total = 100;
            return true;
        };
        ASSERT_TRUE(dlg_->Start());
        run_until_idle();
    }
    StandInScreen* Module() const { return dynamic_cast<StandInScreen*>(dlg_->moduleScreen()); }
    bool Logged(const std::string& line) const {
        const auto t = log_.Texts();
        return std::find(t.begin(), t.end(), line) != t.end();
    }
    int LoggedCount(const std::string& line) const {
        const auto t = log_.Texts();
        return static_cast<int>(std::count(t.begin(), t.end(), line));
    }
    void Post(UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
        dlg_->PostMessage(msg, wp, lp);
        run_until_idle();
    }

    log_testing::MainLogCapture log_;
    user_dialogs_testing::ScriptedDialogsScope dialogs_;
    std::uint64_t uptime_ = 3600000;
    std::uint64_t diskPercentFull_ = 50;
    std::vector<DWORD> sleeps_;
    std::shared_ptr<RecordingPower> power_;
    std::shared_ptr<RecordingMachineBackend> machine_;
    std::vector<int> made_;  // the ids of the screens made, in order
    std::unique_ptr<host::ui::testing::UiTestScope> ui_;
    std::unique_ptr<CQM7Dlg> dlg_;

    std::vector<std::pair<int, ScreenMaker>> saved_;  // the makers the stand-ins replace

private:
    board_table_testing::SavedBoardTable table_;
    InstrumentGlobals savedGlobals_;
};

// A fresh work folder on the large layout, 10 s after boot: the boot delay
// waits 3 s, the first-start box shows once, the disk gets its folders and the
// description, and the launcher is the first screen.
TEST_F(MainDialogTest, FreshStartWaitsAfterBootShowsTheFirstStartBoxOnceAndOpensTheLauncher) {
    uptime_ = 10000;
    Settings({{L"facelift", L"2"}});
    StartDialog();
    EXPECT_TRUE(Logged("uptime = 10000 miliseconds - sleep 3000 miliseconds"));
    EXPECT_NE(std::find(sleeps_.begin(), sleeps_.end(), 3000u), sleeps_.end());
    EXPECT_EQ(main_dialog_state().resumeTime, 0u);
    ASSERT_EQ(dialogs_->Messages().size(), 1u);
    EXPECT_EQ(dialogs_->Messages()[0].text, k2210::common_texts().NewInterfaceInfo);
    EXPECT_TRUE(Exists("work/data/first"));
    EXPECT_TRUE(Exists("work/QM8_DISC/QM7analyser"));
    EXPECT_TRUE(Exists("work/QM8_DISC/QM7runup"));
    EXPECT_TRUE(Exists("work/QM8_DISC/info"));
    EXPECT_EQ(power_->requests, std::vector<bool>{true});
    ASSERT_FALSE(instrument().boards.empty());
    ASSERT_NE(dlg_->launcher(), nullptr);
    EXPECT_EQ(dlg_->moduleScreen(), nullptr);
    EXPECT_EQ(current_screen(), dlg_->launcher());

    // The next start finds "first" and asks nothing; long after boot it does not wait.
    dlg_.reset();
    uptime_ = 40000;
    sleeps_.clear();
    StartDialog();
    EXPECT_TRUE(dialogs_->Messages().size() == 1u);
    EXPECT_TRUE(Logged("uptime = 40000 miliseconds - no sleep"));
    EXPECT_EQ(std::find(sleeps_.begin(), sleeps_.end(), 3000u), sleeps_.end());
}

// The description "info" is written once, onto the data disk; the boards take
// the kinds and names of the "SIGNAL SOURCE n" sections the start reloaded.
TEST_F(MainDialogTest, TheDescriptionGoesOntoTheDiskOnceAndTheBoardsTakeTheirSources) {
    init_paths(P(L"work"));
    {
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(L"globals", L"facelift", L"0");
        cfg.SetValue(L"SIGNAL SOURCE 0", L"type", L"2");
        cfg.SetValue(L"SIGNAL SOURCE 0", L"name", L"D1");
        ASSERT_TRUE(cfg.Save());
    }
    Settings({});
    StartDialog(800, 600);
    ASSERT_FALSE(instrument().boards.empty());
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kDemo);
    EXPECT_EQ(instrument().boards[0].name, L"D1");
    EXPECT_TRUE(Exists("work/QM8_DISC/info"));
    EXPECT_FALSE(Exists("work/data/info"));
}

// Leaves the calibration settings dialog with Escape once it has the focus.
class CalibDialogCloser : public CWnd {
public:
    CalibDialogCloser() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 10);
    }
    bool closed = false;

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* f = CWnd::GetFocus();
        if (closed || f == nullptr) return;
        if (dynamic_cast<CalibDialog*>(f) == nullptr && dynamic_cast<CalibDialog*>(f->GetParent()) == nullptr) return;
        closed = true;
        host::ui::testing::key(VK_ESCAPE);
    }
};

TEST_F(MainDialogTest, SmallLayoutShowsNoFirstStartBoxAndTheCalibrationMarkerOpensCalibration) {
    Settings({{L"facelift", L"0"}, {L"open", L"ANALYZER/Pump"}});
    MakeDir("work/QM8_DISC");
    Put("work/QM8_DISC/qm7calibrationon", "");
    // The calibration screen opens with its settings dialog: left with Escape.
    std::unique_ptr<CalibDialogCloser> closer;
    StartDialog(800, 600, [&] { closer = std::make_unique<CalibDialogCloser>(); });
    // No "remote.bat" on the disk: the launcher's "Remote" key stays off.
    EXPECT_TRUE(dialogs_->Messages().empty());
    EXPECT_TRUE(Exists("work/data/first"));
    ASSERT_TRUE(ScreenLauncher::remote_script_present());
    EXPECT_FALSE(ScreenLauncher::remote_script_present()());
    // The calibration screen opens instead of the "open" module.
    EXPECT_EQ(instrument().currentModuleId, module_ids::kCalibration);
    EXPECT_FALSE(Logged("opening analyzer"));
    EXPECT_NE(dynamic_cast<ScreenModulCalib*>(dlg_->moduleScreen()), nullptr);
    EXPECT_TRUE(closer->closed);
}

// The display's close request while a box of the start is up: the start
// stops there, cleaned up, and asks nothing more.
TEST_F(MainDialogTest, ClosedDuringAStartBoxTheStartEndsThere) {
    Settings({{L"facelift", L"2"}});
    diskPercentFull_ = 90;
    dialogs_->on_ask = [this](const user_dialogs_testing::Asked&) { dlg_->SendMessage(WM_CLOSE); };
    StartDialog();
    EXPECT_EQ(dialogs_->Messages().size(), 1u);
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_TRUE(dlg_->cleanedUp());
    EXPECT_FALSE(Logged("Writing version..."));
    EXPECT_EQ(dlg_->launcher(), nullptr);
}

TEST_F(MainDialogTest, RemoteScriptOnTheDataDiskTurnsTheLaunchersRemoteKeyOn) {
    Settings({{L"facelift", L"0"}});
    MakeDir("work/QM8_DISC");
    Put("work/QM8_DISC/remote.bat", "echo\n");
    StartDialog(800, 600);
    ASSERT_TRUE(ScreenLauncher::remote_script_present());
    EXPECT_TRUE(ScreenLauncher::remote_script_present()());
    // Nothing runs it unasked.
    EXPECT_TRUE(machine_->Requests().empty());
    dlg_.reset();
    EXPECT_FALSE(ScreenLauncher::remote_script_present());
}

// The online script of the data folder: "Line 1" on one board whose AC input 0
// is enabled, with one measurement on it.
void write_online_script() {
    k2210::ScriptData s;
    s.Resize(1, 0);
    s.name = L"Line 1";
    s.boards[0].sensorFlags[0] = 1;
    k2210::CellRecord m;
    k2210::MakeDefaultMeasCell(m);
    m.id = 1;
    m.SetName("m1", 1252);
    m.payload.measurement.definition = make_definition(k2210::DataTypeStat);
    s.cells = {m};
    ASSERT_EQ(s.WriteFile(k2210::join_path(app_paths().data_dir, k2210::kScriptFileName)), k2210::NoError);
}

// The start takes a skin, the bearing database, the files and then the online projects
// from the work folder's "QM8_DISC", each box in its turn.
TEST_F(MainDialogTest, TheStartImportsFromTheDataDiskAndWritesTheOnlineProjects) {
    Settings({{L"facelift", L"0"}});
    Put("work/data/first", "");
    Put("work/data/icons.json", "{\"hidden\":{\"ANALYZER\":true}}");
    Put("work/QM8_DISC/icons.json", "");
    Put("work/QM8_DISC/a.model", "model a");
    Put("work/QM8_DISC/b.model", "model b");
    MakeDir("work/data/models/b.model.tmp/taken");  // b cannot be written
    Put("work/QM8_DISC/SKIN1/one.png", "1");
    Put("work/QM8_DISC/SKIN2/two.png", "2");
    MakeDir("elsewhere");
    fs::create_directory_symlink(N("elsewhere"), N("work/QM8_DISC/bdx01.qm7"));  // cannot be opened
    write_online_script();
    Put("work/data/scriptEx.cfg", "[LOG]\r\nlog alive=off\r\n");
    settings_records().log.logAlive = true;
    dialogs_->answer_for = [](const user_dialogs_testing::Asked& a) {
        return (a.buttons & msg_buttons::kYes) ? msg_buttons::kYes : msg_buttons::kOk;
    };
    StartDialog(800, 600);

    std::vector<std::wstring> boxes;
    for (const auto& a : dialogs_->Messages()) boxes.push_back(a.text.str() + L"|" + a.second.str());
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0], L"Bearing database error (1)|Bearing database could not be found");
    EXPECT_EQ(boxes[1], L"Import OK|icons.json");
    EXPECT_EQ(boxes[2].substr(0, boxes[2].find(L'|')), L"Error while importing file b.model");
    EXPECT_EQ(boxes[3], L"Import OK|a.model");
    EXPECT_EQ(boxes[4], L"Download and overwrite Online_Line 1 in analyzer?|");
    EXPECT_EQ(boxes[5], L"Download and overwrite Online_Line 1 in runup?|");
    // The disk's files are gone but the failed one; the skin is the first one's.
    EXPECT_FALSE(Exists("work/data/icons.json"));
    EXPECT_FALSE(Exists("work/QM8_DISC/icons.json"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(N("work/QM8_DISC/bdx01.qm7"))));
    EXPECT_TRUE(Exists("work/QM8_DISC/b.model"));
    EXPECT_EQ(Read("work/data/models/a.model"), "model a");
    EXPECT_EQ(Read("work/data/Bmp/one.png"), "1");
    EXPECT_FALSE(Exists("work/QM8_DISC/SKIN1"));
    EXPECT_TRUE(Exists("work/QM8_DISC/SKIN2"));
    // Both projects, marked on the disk; "scriptEx.cfg" reached the settings the start saved.
    EXPECT_TRUE(Exists("work/data/QM7analyser/Online_Line 1/script"));
    EXPECT_TRUE(Exists("work/data/QM7runup/Online_Line 1/script"));
    EXPECT_TRUE(Exists("work/QM8_DISC/QM7analyser/Online_Line 1/script.qm7"));
    EXPECT_FALSE(settings_records().log.logAlive);
    EXPECT_FALSE(main_dialog_state().remoteScriptPresent);
    EXPECT_NE(dlg_->launcher(), nullptr);
}

// Looks at each instrument box as it opens and answers it with the next key.
class BoxAnswerer : public CWnd {
public:
    explicit BoxAnswerer(std::vector<UINT> keys) : keys_(std::move(keys)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(7, 50);
    }
    struct Seen {
        CString caption;
        std::wstring drawn;  // every text the box drew, one per line
    };
    std::vector<Seen> seen;

protected:
    void OnTimer(UINT_PTR) override {
        auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus());
        // Two boxes in a row may stand at one place of the stack: their captions tell them apart.
        if (box == nullptr || (box == last_ && box->caption() == lastCaption_)) return;
        last_ = box;
        lastCaption_ = box->caption();
        Seen s{box->caption_label().text(), L""};
        for (const host::ui::DrawRecord& r : host::ui::testing::texts(box)) s.drawn += r.text + L"\n";
        seen.push_back(s);
        host::ui::testing::key(next_ < keys_.size() ? keys_[next_++] : VK_RETURN);
    }

private:
    std::vector<UINT> keys_;
    std::size_t next_ = 0;
    CMsgDlg* last_ = nullptr;
    CString lastCaption_;
};

// The instrument's own boxes, answered by keys: the "Import OK" list shows each imported
// name; Escape declines the analyser project, Enter accepts the run-up one.
TEST_F(MainDialogTest, TheImportListAndTheProjectQuestionsAreTheInstrumentsBoxesAnsweredByKeys) {
    Settings({{L"facelift", L"0"}});
    Put("work/data/first", "");
    Put("work/QM8_DISC/x.col", "x");
    Put("work/QM8_DISC/y.col", "y");
    write_online_script();
    ui_ = std::make_unique<host::ui::testing::UiTestScope>(800, 600);
    BoxAnswerer answerer({VK_RETURN, VK_ESCAPE, VK_RETURN});
    dlg_ = std::make_unique<CQM7Dlg>();
    dlg_->sleep = [](DWORD) {};
    dlg_->diskSpace = [](const std::wstring&, WorkDiskSpace& space) {
        space.available = space.free = 50;
        space.total = 100;
        return true;
    };
    ASSERT_TRUE(dlg_->Start());
    run_until_idle();

    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0].caption, CString(L"Import OK"));
    EXPECT_NE(answerer.seen[0].drawn.find(L"Import OK\n"), std::wstring::npos) << answerer.seen[0].drawn;
    EXPECT_NE(answerer.seen[0].drawn.find(L"x.col"), std::wstring::npos) << answerer.seen[0].drawn;
    EXPECT_NE(answerer.seen[0].drawn.find(L"y.col"), std::wstring::npos) << answerer.seen[0].drawn;
    EXPECT_EQ(answerer.seen[1].caption, CString(L"Download and overwrite Online_Line 1 in analyzer?"));
    EXPECT_EQ(answerer.seen[2].caption, CString(L"Download and overwrite Online_Line 1 in runup?"));
    EXPECT_EQ(Read("work/data/QM7colors/y.col"), "y");
    EXPECT_FALSE(Exists("work/data/QM7analyser/Online_Line 1"));
    EXPECT_TRUE(Exists("work/data/QM7runup/Online_Line 1/script"));
    EXPECT_NE(dlg_->launcher(), nullptr);
}

TEST_F(MainDialogTest, AWorkDiskAbove80PercentFullIsReported) {
    Settings({{L"facelift", L"0"}});
    MakeDir("work/data");
    Put("work/data/first", "");
    diskPercentFull_ = 80;
    StartDialog(800, 600);
    EXPECT_TRUE(dialogs_->Messages().empty());
    dlg_.reset();
    diskPercentFull_ = 81;
    StartDialog(800, 600);
    ASSERT_EQ(dialogs_->Messages().size(), 1u);
    EXPECT_EQ(dialogs_->Messages()[0].text,
              CString(L"81% of disc is full.\nLonger measurements not available."));
}

TEST(ModuleLauncher, StartSettingGivesTheModuleAndItsArgument) {
    const struct {
        const wchar_t* open;
        int id;
        const wchar_t* argument;
    } cases[] = {
        {L"", 0, L""},
        {L"ANALYZER/Pump", 1, L"Pump"},
        {L"//analyzer//Pump/x", 1, L"Pump"},
        {L"octave/x", 9, L"x"},
        {L"thermo", 15, L""},
        {L"MCSA", 18, L""},
        {L"advanced balancer/rotor", 19, L"rotor"},
        {L"unknown/x", 0, L"x"},
        {L"analyzer ", 0, L""},
    };
    for (const auto& c : cases) {
        const StartModule s = parse_start_module(c.open);
        EXPECT_EQ(s.id, c.id) << host::to_utf8(c.open);
        EXPECT_EQ(s.argument, CString(c.argument)) << host::to_utf8(c.open);
    }
    // The table: who takes the argument, and which ids have no screen to open.
    EXPECT_TRUE(module_opening(1).takesArgument);
    EXPECT_FALSE(module_opening(9).takesArgument);
    EXPECT_STREQ(module_opening(18).logLine, L"opening mcsa");
    for (int id : {0, 15, 16, 17, 21, -1, 42}) EXPECT_EQ(module_opening(id).logLine, nullptr) << id;
}

TEST_F(MainDialogTest, OpenSettingOpensTheNamedModuleWithItsArgument) {
    Settings({{L"facelift", L"2"}, {L"open", L"ANALYZER/Pump"}});
    StartDialog();
    ASSERT_NE(Module(), nullptr);
    EXPECT_EQ(Module()->id, 1);
    EXPECT_EQ(Module()->argument, CString(L"Pump"));
    EXPECT_TRUE(Logged("opening analyzer"));
    EXPECT_EQ(dlg_->launcher(), nullptr);
    EXPECT_EQ(dlg_->moduleCaption(), &module_caption(1));
    EXPECT_EQ(current_screen(), Module());

    // The octave module gets no argument; "thermo" has no screen: the launcher.
    dlg_->OpenModule(9, L"x");
    ASSERT_NE(Module(), nullptr);
    EXPECT_EQ(Module()->id, 9);
    EXPECT_TRUE(Module()->argument.IsEmpty());
    EXPECT_EQ(instrument().currentModuleId, 9);
    EXPECT_EQ(made_, (std::vector<int>{1, 9}));
    dlg_->OpenModule(15, L"");
    EXPECT_EQ(dlg_->moduleScreen(), nullptr);
    EXPECT_NE(dlg_->launcher(), nullptr);
    EXPECT_EQ(dlg_->moduleCaption(), nullptr);
}

// The start setting through the dialog's start: the module it names (with the
// argument only where the table passes it on), else the launcher.
TEST_F(MainDialogTest, TheStartSettingChoosesTheFirstScreen) {
    const struct {
        const wchar_t* open;
        int currentId;
        int screen;  // the stand-in made, -1 for the launcher
        const wchar_t* argument;
    } cases[] = {
        {L"octave/x", 9, 9, L""}, {L"Analyzer//Pump", 1, 1, L"Pump"},
        {L"thermo", 15, -1, L""}, {L"camera", 16, -1, L""},  // no screen
        {L"", 0, -1, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::to_utf8(c.open));
        Settings({{L"facelift", L"0"}, {L"open", c.open}});
        StartDialog(800, 600);
        EXPECT_EQ(instrument().currentModuleId, c.currentId);
        if (c.screen < 0) {
            EXPECT_EQ(dlg_->moduleScreen(), nullptr);
            EXPECT_NE(dlg_->launcher(), nullptr);
        } else {
            ASSERT_NE(Module(), nullptr);
            EXPECT_EQ(Module()->id, c.screen);
            EXPECT_EQ(Module()->argument, CString(c.argument));
        }
        dlg_.reset();
    }
}

// 0x800A: from a module the launcher, from the launcher the end; the end
// cleans up once and stores the window's place.
TEST_F(MainDialogTest, LeavingTheModuleShowsTheLauncherAndLeavingTheLauncherClosesOnce) {
    Settings({{L"facelift", L"2"}, {L"open", L"analyzer"}});
    StartDialog();
    ASSERT_NE(Module(), nullptr);

    // The launcher replaces the module, which was closed (not forced) on the way.
    const std::size_t before = made_.size();
    Post(WM_OPEN_MODULE, 0, 0);
    EXPECT_EQ(dlg_->moduleScreen(), nullptr);
    ASSERT_NE(dlg_->launcher(), nullptr);
    EXPECT_EQ(made_.size(), before + 1);
    // An unknown id opens the launcher too, and 0x800A (1, 9) opens module 9 from it.
    Post(WM_OPEN_MODULE, 0, 42);
    EXPECT_NE(dlg_->launcher(), nullptr);

    Post(WM_OPEN_MODULE, 0, 0);
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_TRUE(dlg_->cleanedUp());
    EXPECT_EQ(LoggedCount("Cleanup"), 1);
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
    Tools::Config cfg(app_paths().settings_file_path);
    EXPECT_FALSE(cfg.Find(L"globals", L"screen x", L"").empty());
    EXPECT_FALSE(cfg.Find(L"globals", L"screen y", L"").empty());
    // A second clean-up does nothing.
    dlg_->Cleanup();
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
}

TEST_F(MainDialogTest, CloseRequestFromAModuleClosesAndForcesTheModuleClosed) {
    Settings({{L"facelift", L"2"}, {L"open", L"analyzer"}});
    StartDialog();
    // Watch the module's closes beyond its life through a shared record.
    auto closes = std::make_shared<std::vector<bool>>();
    set_module_screen_maker(1, [closes](const CString& a) {
        struct Watched : StandInScreen {
            Watched(const CString& a, std::shared_ptr<std::vector<bool>> c)
                : StandInScreen(1, a), record(std::move(c)) {}
            void Close(bool forced) override { record->push_back(forced); }
            std::shared_ptr<std::vector<bool>> record;
        };
        return std::make_unique<Watched>(a, closes);
    });
    dlg_->OpenModule(1, L"");
    dlg_->OpenModule(9, L"");
    EXPECT_EQ(*closes, std::vector<bool>{false});
    dlg_->OpenModule(1, L"");
    Post(WM_OPEN_MODULE, 1, 0);
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(*closes, (std::vector<bool>{false, true}));
}

// The window closed while the module measures: the run ends (the module's forced close
// releases it) and the program closes, never refusing.
TEST_F(MainDialogTest, ClosingWhileTheModuleMeasuresEndsTheRunAndThenTheProgram) {
    Settings({{L"facelift", L"2"}, {L"open", L"analyzer"}});
    auto closes = std::make_shared<std::vector<bool>>();
    set_module_screen_maker(1, [closes](const CString& a) {
        struct Measuring : StandInScreen {
            Measuring(const CString& a, std::shared_ptr<std::vector<bool>> c)
                : StandInScreen(1, a), record(std::move(c)) {
                measuring = true;
            }
            void Close(bool forced) override {
                record->push_back(forced);
                if (forced) measuring = false;
            }
            std::shared_ptr<std::vector<bool>> record;
        };
        return std::make_unique<Measuring>(a, closes);
    });
    StartDialog();
    ASSERT_NE(Module(), nullptr);
    ASSERT_TRUE(Module()->IsMeasuring());
    Post(WM_CLOSE);
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_TRUE(dlg_->cleanedUp());
    EXPECT_EQ(*closes, std::vector<bool>{true});
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
}

TEST_F(MainDialogTest, AutomaticShutdownThenCloseSavesOnce) {
    Settings({{L"facelift", L"2"}});
    StartDialog();
    Post(WM_AUTOSHUTDOWN);
    EXPECT_TRUE(Logged("WM_AUTOSHUTDOWN"));
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
}

// F20: the PC icon; the disk is ejected only from the focused launcher.
TEST_F(MainDialogTest, PcConnectionShowsTheIconAndEjectsOnlyFromTheLauncher) {
    Settings({{L"facelift", L"2"}, {L"open", L"analyzer"}});
    StartDialog();
    // The data disk as a mounted removable volume of a disk sdz.
    MakeDir("disk");
    MakeDir("sys/class/block/sdz");
    const std::string mountinfo = "36 35 8:17 / " + N("disk").string() + " rw,relatime - vfat /dev/sdz rw\n";
    k2210::set_mount_table_source([mountinfo] {
        k2210::MountTable t;
        t.mountinfo = mountinfo;
        t.labels = {{"QM7_DISC", "/dev/sdz"}};
        return t;
    });
    const std::string sys = N("sys").string();
    dlg_->ejectVolume = [mountinfo, sys](const CString& root) {
        return eject_volume_in(root, mountinfo, sys);
    };
    host::ui::testing::key(VK_F20);
    run_until_idle();
    EXPECT_TRUE(Logged("USB Manager: received F20 (code = 8)"));
    EXPECT_TRUE(Logged("USB Manager: usb connected"));
    EXPECT_TRUE(main_dialog_state().pcConnected);
    EXPECT_TRUE(dlg_->pcIcon().IsWindowVisible());
    EXPECT_TRUE(machine_->Requests().empty());
    // The shipped "computer.bmp", directly left of the battery indicator, shown as it is on the
    // screen (the dialog's own paint does not cover it).
    const SIZE is = dlg_->pcIcon().Picture().GetSize();
    ASSERT_GT(is.cx, 8);
    ASSERT_GT(is.cy, 8);
    CRect icon;
    dlg_->pcIcon().GetWindowRect(&icon);
    EXPECT_EQ(icon.Width(), is.cx);
    EXPECT_EQ(icon.Height(), is.cy);
    ASSERT_NE(dlg_->battery(), nullptr);
    CRect battery;
    dlg_->battery()->GetWindowRect(&battery);
    EXPECT_EQ(icon.right, battery.left);
    EXPECT_EQ(icon.bottom, battery.bottom);
    const auto shown = host::ui::testing::screenshot_desktop();
    const int cx = is.cx / 2, cy = is.cy / 2;
    EXPECT_NE(dlg_->pcIcon().Picture().GetPixel(cx, cy), BmpWnd::kTransparent);
    EXPECT_EQ(shown.pixel(icon.left + cx, icon.top + cy), dlg_->pcIcon().Picture().GetPixel(cx, cy));

    dlg_->OpenModule(0, L"");
    dlg_->launcher()->SetFocus();
    host::ui::testing::key(VK_F20);
    run_until_idle();
    ASSERT_EQ(machine_->Requests().size(), 1u);
    EXPECT_EQ(machine_->Requests()[0].kind, "eject");
    EXPECT_TRUE(Logged("QM7_DISC ejected"));
    // The disk still there: no "Connected to PC" box (only the first start's).
    const std::size_t boxes = dialogs_->Messages().size();
    EXPECT_EQ(boxes, 1u);

    // A refused eject is tried again 2 s later through the keypad manager.
    machine_->eject_result.ok = false;
    host::ui::testing::key(VK_F20);
    run_until_idle();
    EXPECT_TRUE(Logged("QM7_DISC not ejected"));
    host::ui::testing::advance(2100);
    EXPECT_EQ(LoggedCount("Timer Eject Flash"), 1);
    host::ui::testing::advance(2100);
    EXPECT_EQ(LoggedCount("Timer Eject Flash"), 1);

    // An eject after which the disk is gone tells the user.
    machine_->eject_result.ok = true;
    dlg_->ejectVolume = [mountinfo, sys](const CString& root) {
        const bool ok = eject_volume_in(root, mountinfo, sys);
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        return ok;
    };
    host::ui::testing::key(VK_F20);
    run_until_idle();
    ASSERT_EQ(dialogs_->Messages().size(), boxes + 1);
    EXPECT_EQ(dialogs_->Messages().back().text, k2210::messages_texts().ConnectedToPC);

    host::ui::testing::key(VK_F21);
    run_until_idle();
    EXPECT_TRUE(Logged("USB Manager: received F21 (code = 9)"));
    EXPECT_FALSE(main_dialog_state().pcConnected);
    EXPECT_FALSE(dlg_->pcIcon().IsWindowVisible());
}

TEST_F(MainDialogTest, KeypadCodesReachTheDialogUnderAModalBox) {
    Settings({{L"facelift", L"0"}});
    StartDialog(800, 600);
    main_dialog_state().pcConnected = true;
    CMsgDlg box(L"box", msg_flags::kOk, 0, L"");
    host::ui::testing::Later later(10, [] {
        host::ui::testing::key(VK_F21);
        host::ui::testing::key(VK_RETURN);
    });
    box.RunModal();
    EXPECT_TRUE(Logged("USB Manager: usb disconnected"));
    EXPECT_FALSE(main_dialog_state().pcConnected);
}

// A key that reaches the main window while a box runs (its focus lost to the window) is the
// box's: the screen behind does not act under it, and Enter still ends the box.
TEST_F(MainDialogTest, KeysThatMissARunningBoxAreTheBoxsNotTheScreens) {
    Settings({{L"facelift", L"0"}, {L"open", L"analyzer"}});
    StartDialog(800, 600);
    ASSERT_NE(Module(), nullptr);
    CMsgDlg box(L"box", msg_flags::kOk, 0, L"");
    host::ui::testing::Later keys(10, [&] {
        dlg_->SetFocus();
        host::ui::testing::key(VK_LEFT);
        host::ui::testing::key(VK_RETURN);
    });
    // Ends a box the keys did not end, so that a fault fails the test instead of hanging it.
    host::ui::testing::Later backstop(2000, [&] { box.EndModal(7); });
    EXPECT_NE(box.RunModal(), 7) << "Enter left the box open";
    EXPECT_TRUE(Module()->keys.empty());
}

// The real launcher as the start opens it: the offered modules in their
// order, "icons.json" of the data folder hiding one, and the small layout
// without the advanced balancer.
TEST_F(MainDialogTest, TheLauncherOfTheStartShowsTheOfferedModules) {
    for (auto& [id, maker] : saved_)
        if (id == 0) set_module_screen_maker(0, maker);
    const auto ids = [this] {
        std::vector<int> out;
        auto* launcher = dynamic_cast<ScreenLauncher*>(dlg_->launcher());
        if (launcher)
            for (const auto& icon : launcher->icons()) out.push_back(icon->GetDlgCtrlID());
        return out;
    };
    Settings({{L"facelift", L"2"}});
    StartDialog();
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5, 4, 19, 8, 7, 9, 11, 12}));
    std::vector<CString> captions;
    for (int id : ids()) captions.push_back(module_caption(id));
    EXPECT_EQ(captions,
              (std::vector<CString>{L"Analyzer", L"Runup", L"Recorder", L"Balancer", L"Advanced Balancer",
                                    L"PELTO", L"Mavel", L"Octave Analysis", L"Bump Test", L"QRB"}));
    dlg_.reset();
    Put("work/data/icons.json", R"({"hidden":{"pelto":true}})");
    StartDialog();
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5, 4, 19, 7, 9, 11, 12}));
    dlg_.reset();
    Put("work/data/icons.json", "{}");
    Settings({{L"facelift", L"0"}});
    StartDialog(800, 600);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5, 4, 8, 7, 9, 11, 12}));
}

// Modules 19 and 20 open their project screens through the program's own makers.
TEST_F(MainDialogTest, TheProjectModulesOpenTheirProjectScreens) {
    Settings({{L"facelift", L"2"}});
    StartDialog();
    Post(WM_OPEN_MODULE, 0, 19);
    EXPECT_NE(dynamic_cast<ScreenModulAdvBalancer*>(dlg_->moduleScreen()), nullptr);
    Post(WM_OPEN_MODULE, 0, 20);
    EXPECT_NE(dynamic_cast<ScreenModulWavAnimation*>(dlg_->moduleScreen()), nullptr);
}

// Every 20 ms of the virtual clock, one key as the user presses it: in the large layout's main
// menu a step towards the entry `item` (Right, or Down where Right stays put) and Enter on it;
// over the stethoscope screen, once `look` saw it, the key panel's close key. A run that never
// gets there fails and is ended after 200 steps, so that the test cannot hang.
class StethoscopeWalk : public CWnd {
public:
    StethoscopeWalk(int item, std::function<void(ScreenModulStethoscope&)> look) : item_(item), look_(std::move(look)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    bool over = false;

protected:
    void OnTimer(UINT_PTR) override {
        namespace ht = host::ui::testing;
        if (++steps_ > 200) {
            if (steps_ == 201) ADD_FAILURE() << "the stethoscope was not reached and left by keys";
            if (auto* top = dynamic_cast<ScreenModulStethoscope*>(current_screen())) top->EndModalLoop(2);
            else if (auto* menu = dynamic_cast<MainMenuDialog*>(CWnd::GetFocus())) menu->EndModalLoop(2);
            return;
        }
        if (auto* menu = dynamic_cast<MainMenuDialog*>(CWnd::GetFocus())) {
            const int at = menu->SelectedType();
            if (at == item_) {
                ht::key(VK_RETURN);
                return;
            }
            ht::key(at == last_ ? VK_DOWN : VK_RIGHT);
            last_ = at;
            return;
        }
        auto* top = dynamic_cast<ScreenModulStethoscope*>(current_screen());
        if (top == nullptr || over) return;
        over = true;
        if (look_) look_(*top);
        ht::key(KeyboardPanelKeys::kVirtualKeys[18]);
    }

private:
    int item_;
    std::function<void(ScreenModulStethoscope&)> look_;
    int steps_ = 0, last_ = -2;
};

// The settings item "Stethoscope", chosen in the main menu (the key panel's MENU key, the RUN
// column), runs the module's own screen over the current one (made by the program's maker for
// module 6, drawn, with the keys) until the key panel's close key; then the screen below is
// current again with the keys.
TEST_F(MainDialogTest, TheStethoscopeItemRunsTheStethoscopeScreenOverTheCurrentOne) {
    for (auto& [id, maker] : saved_)
        if (id == 0) set_module_screen_maker(0, maker);  // the real launcher, with its keys
    Settings({{L"facelift", L"2"}});
    StartDialog();
    Screen* below = dlg_->launcher();
    ASSERT_NE(below, nullptr);
    struct {
        bool modal = false, focus = false, meters = false;
    } seen;
    settings_menu_runner() = run_main_menu;
    StethoscopeWalk walk(settings_items::kStethoscope, [&](ScreenModulStethoscope& top) {
        seen.modal = top.modal;
        seen.focus = CWnd::GetFocus() == &top;
        seen.meters = top.levelDisplay && top.levelDisplay->IsWindowVisible() &&
                      !host::ui::testing::drawing(top.levelDisplay.get()).empty();
    });
    host::ui::testing::key(VK_F11);  // the panel's MENU key
    run_until_idle();
    settings_menu_runner() = nullptr;
    EXPECT_TRUE(walk.over) << "the item did not open the stethoscope";
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.focus);
    EXPECT_TRUE(seen.meters);
    EXPECT_EQ(current_screen(), below);
    // The launcher's focus is back on it (on one of its module icons).
    CWnd* focus = CWnd::GetFocus();
    EXPECT_TRUE(focus == below || (focus != nullptr && below->IsChild(focus)));
    EXPECT_EQ(dlg_->launcher(), below) << "the main dialog kept its screen";
    EXPECT_TRUE(IsWindow(dlg_->m_hWnd));
}

// With the real launcher: Enter opens the focused module, and from the
// launcher F9 ends the program (with the terminating combination held, the
// soft keys' F10 and Escape, without any system shutdown afterwards).
TEST_F(MainDialogTest, RealLauncherOpensTheFocusedModuleAndItsExitEndsTheProgram) {
    for (auto& [id, maker] : saved_)
        if (id == 0) set_module_screen_maker(0, maker);
    Settings({{L"facelift", L"0"}});
    StartDialog(800, 600);
    auto* launcher = dynamic_cast<ScreenLauncher*>(dlg_->launcher());
    ASSERT_NE(launcher, nullptr);
    ASSERT_FALSE(launcher->icons().empty());
    launcher->icons()[0]->SetFocus();
    host::ui::testing::key(VK_RETURN);
    run_until_idle();
    ASSERT_NE(Module(), nullptr);
    EXPECT_EQ(Module()->id, 1);  // Analyzer comes first

    Post(WM_OPEN_MODULE, 0, 0);
    ASSERT_NE(dynamic_cast<ScreenLauncher*>(dlg_->launcher()), nullptr);
    // The PC link on the launcher, which has the keys: the data disk is ejected.
    MakeDir("disk");
    MakeDir("sys/class/block/sdz");
    const std::string mountinfo = "36 35 8:17 / " + N("disk").string() + " rw,relatime - vfat /dev/sdz rw\n";
    k2210::set_mount_table_source([mountinfo] {
        k2210::MountTable t;
        t.mountinfo = mountinfo;
        t.labels = {{"QM7_DISC", "/dev/sdz"}};
        return t;
    });
    const std::string sys = N("sys").string();
    dlg_->ejectVolume = [mountinfo, sys](const CString& root) {
        return eject_volume_in(root, mountinfo, sys);
    };
    host::ui::testing::key(VK_F20);
    run_until_idle();
    ASSERT_EQ(machine_->Requests().size(), 1u);
    EXPECT_EQ(machine_->Requests()[0].kind, "eject");
    machine_ = std::make_shared<RecordingMachineBackend>();
    set_machine_backend(machine_);
    host::ui::testing::key_down(VK_F10);
    host::ui::testing::key_down(VK_ESCAPE);
    host::ui::testing::key(VK_F9);
    run_until_idle();
    EXPECT_TRUE(Logged("terminating shortcut pressed"));
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
    request_system_shutdown(false);
    EXPECT_TRUE(Logged("Shutdown blocked"));
    EXPECT_TRUE(machine_->Requests().empty());
    host::ui::testing::key_up(VK_ESCAPE);
    host::ui::testing::key_up(VK_F10);
    run_until_idle();
}

// The large layout as the program runs it in a PC window: the menu key opens
// the main menu, and its Exit (the last entry) closes the program unasked.
TEST_F(MainDialogTest, TheMainMenuOfTheLauncherOpensAndItsExitEndsTheProgram) {
    for (auto& [id, maker] : saved_)
        if (id == 0) set_module_screen_maker(0, maker);
    Settings({{L"facelift", L"2"}, {L"virtual use window", L"on"}});
    StartDialog();
    ASSERT_NE(dynamic_cast<ScreenLauncher*>(dlg_->launcher()), nullptr);
    settings_menu_runner() = run_main_menu;
    std::vector<std::wstring> texts;
    host::ui::testing::Later later(1, [&] {
        if (auto* menu = dynamic_cast<MainMenuDialog*>(CWnd::GetFocus()))
            for (const CString& t : menu->menuBox.GetAllTexts()) texts.push_back(t.GetString());
        else if (auto* box = dynamic_cast<MyCellBox*>(CWnd::GetFocus()))
            for (const CString& t : box->GetAllTexts()) texts.push_back(t.GetString());
        // Up from the first entry goes round to the last one.
        for (UINT vk : {VK_UP, VK_RETURN}) host::ui::testing::key(vk);
    });
    host::ui::testing::key(VK_F11);  // the panel's MENU key
    run_until_idle();
    settings_menu_runner() = nullptr;
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), L"SETTINGS");
    for (const wchar_t* gone : {L"Display", L"Keyboard", L"Log Off"})
        EXPECT_EQ(std::find(texts.begin(), texts.end(), gone), texts.end()) << host::to_utf8(gone);
    EXPECT_TRUE(Logged("User Exit (logoff = 0)"));
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
}

TEST_F(MainDialogTest, KeysReachTheCurrentScreenAndCancelTheCountdownFirst) {
    Settings({{L"facelift", L"0"}, {L"open", L"analyzer"}});
    StartDialog(800, 600);
    ASSERT_NE(Module(), nullptr);
    host::ui::testing::key(VK_LEFT);
    run_until_idle();
    EXPECT_EQ(Module()->keys, std::vector<int>{VK_LEFT});
    // Held: the press and every fourth repeat.
    Module()->keys.clear();
    host::ui::testing::key_down(VK_DOWN);
    for (int i = 0; i < 8; ++i) host::ui::testing::key_down(VK_DOWN, true);
    host::ui::testing::key_up(VK_DOWN);
    run_until_idle();
    EXPECT_EQ(Module()->keys, (std::vector<int>{VK_DOWN, VK_DOWN, VK_DOWN}));
    Module()->keys = {VK_LEFT};

    dlg_->StartShutdownCountdown(100);
    host::ui::testing::advance(150);
    EXPECT_TRUE(Logged("Timer shutdown 1 elapsed"));
    ASSERT_TRUE(dlg_->countdownRunning());
    // Caps Lock does not cancel it; the next key cancels it and goes no further.
    host::ui::testing::key(VK_CAPITAL);
    run_until_idle();
    EXPECT_TRUE(dlg_->countdownRunning());
    host::ui::testing::key(VK_LEFT);
    run_until_idle();
    EXPECT_FALSE(dlg_->countdownRunning());
    EXPECT_EQ(Module()->keys, std::vector<int>{VK_LEFT});
}

// The wheel turns the window under the cursor once; a wheel turn that a
// window holding the mouse gets from outside the dialog goes nowhere.
TEST_F(MainDialogTest, TheWheelReachesTheWindowUnderTheCursorInsideTheDialogOnly) {
    Settings({{L"facelift", L"0"}, {L"open", L"analyzer"}});
    StartDialog(800, 600);
    ASSERT_NE(Module(), nullptr);
    struct Wheeled : CWnd {
        BOOL OnMouseWheel(UINT, short delta, CPoint) override {
            turns.push_back(delta);
            return TRUE;
        }
        std::vector<int> turns;
    } graph;
    ASSERT_TRUE(graph.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 200, 110, 260), Module(), 0));
    host::ui::testing::wheel(&graph, POINT{20, 20}, -120);
    run_until_idle();
    EXPECT_EQ(graph.turns, std::vector<int>{-120});

    // Held by the window, turned with the cursor left of the dialog.
    WINDOWPLACEMENT placement{};
    ASSERT_TRUE(dlg_->GetWindowPlacement(&placement));
    graph.SetCapture();
    CPoint outside(placement.rcNormalPosition.left - 5, placement.rcNormalPosition.top + 5);
    graph.ScreenToClient(&outside);
    host::ui::testing::wheel(&graph, outside, 120);
    run_until_idle();
    EXPECT_EQ(graph.turns, std::vector<int>{-120});
    ReleaseCapture();
    graph.DestroyWindow();
}

// A close request that reaches the dialog from inside the module's own key
// handler ends the program; the module lives until its handler returns.
TEST_F(MainDialogTest, CloseFromInsideTheModulesHandlerKeepsItAliveUntilItReturns) {
    Settings({{L"facelift", L"0"}, {L"open", L"analyzer"}});
    StartDialog(800, 600);
    ASSERT_NE(Module(), nullptr);
    Module()->closeOnKey = true;
    host::ui::testing::key(VK_LEFT);
    run_until_idle();
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(dlg_->moduleScreen(), nullptr);
    EXPECT_EQ(LoggedCount("Cleanup"), 1);
}

// The test shutdown's timer reports a low battery: the popup, then the
// automatic shut-down closes the program, saving once.
TEST_F(MainDialogTest, LowBatteryShowsItsPopupAndShutsTheProgramDown) {
    Settings({{L"facelift", L"2"}});
    StartDialog();
    Post(WM_BATTERY_LOW, 0, 0);  // only wParam 1 means it
    EXPECT_TRUE(IsWindow(dlg_->m_hWnd));
    dlg_->SetTimer(CQM7Dlg::kTestShutdownTimer, 100, nullptr);
    host::ui::testing::advance(150);
    EXPECT_TRUE(Logged("test shutdown"));
    EXPECT_TRUE(Logged("WM_AUTOSHUTDOWN"));
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
}

TEST_F(MainDialogTest, CountdownEndsTheProgram) {
    Settings({{L"facelift", L"2"}});
    StartDialog();
    dlg_->StartShutdownCountdown(10);
    host::ui::testing::advance(CQM7Dlg::kCountdownSeconds * 1000 + 2000);
    EXPECT_TRUE(Logged("Timer shutdown 2 elapsed"));
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
}

// A system shutdown from outside is refused once and asks; No keeps the
// program, Yes closes it; while a module measures nothing is asked.
TEST_F(MainDialogTest, EndOfSessionIsRefusedAndAsked) {
    Settings({{L"facelift", L"2"}, {L"open", L"analyzer"}});
    StartDialog();
    dialogs_->answers = {msg_buttons::kNo};
    const std::size_t before = dialogs_->Messages().size();
    EXPECT_EQ(dlg_->SendMessage(WM_QUERYENDSESSION), FALSE);
    EXPECT_TRUE(dlg_->powerOffQuestionPending());
    // A second query while the question is pending asks nothing more.
    EXPECT_EQ(dlg_->SendMessage(WM_QUERYENDSESSION), FALSE);
    run_until_idle();
    ASSERT_EQ(dialogs_->Messages().size(), before + 1);
    EXPECT_EQ(dialogs_->Messages().back().text, k2210::messages_texts().PowerOffQuestion);
    EXPECT_TRUE(Logged("Power Off Question: answered no"));
    EXPECT_FALSE(dlg_->powerOffQuestionPending());
    EXPECT_TRUE(IsWindow(dlg_->m_hWnd));

    Module()->measuring = true;
    EXPECT_EQ(dlg_->SendMessage(WM_QUERYENDSESSION), FALSE);
    run_until_idle();
    EXPECT_EQ(dialogs_->Messages().size(), before + 1);
    EXPECT_FALSE(dlg_->powerOffQuestionPending());
    Module()->measuring = false;

    dialogs_->answers = {msg_buttons::kYes};
    EXPECT_EQ(dlg_->SendMessage(WM_QUERYENDSESSION), FALSE);
    run_until_idle();
    EXPECT_TRUE(Logged("Power Off Question: answered yes"));
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
}

// The end of the session: only wParam 1 cleans up; a graph's key page reaches
// the current screen; the keypad manager starts and stops its poll.
TEST_F(MainDialogTest, EndOfSessionKeyPagesAndTheKeypadPoll) {
    Settings({{L"facelift", L"2"}, {L"open", L"analyzer"}});
    StartDialog();
    ASSERT_NE(Module(), nullptr);
    Post(WM_VIEW_KEY_PAGE, 3);
    EXPECT_EQ(Module()->viewPages, std::vector<int>{3});

    // KillTimer answers whether the timer ran.
    Post(WM_USB_MANAGER, 0);
    EXPECT_TRUE(dlg_->KillTimer(CQM7Dlg::kUsbPollTimer));
    Post(WM_USB_MANAGER, 0);
    Post(WM_USB_MANAGER, 1);
    EXPECT_FALSE(dlg_->KillTimer(CQM7Dlg::kUsbPollTimer));

    dlg_->SendMessage(WM_ENDSESSION, 0, 0x80000000);
    EXPECT_TRUE(Logged("WM_ENDSESSION wParam=0 lParam=80000000 "));
    EXPECT_FALSE(dlg_->cleanedUp());
    dlg_->SendMessage(WM_ENDSESSION, 1, 0);
    EXPECT_TRUE(Logged("WM_ENDSESSION wParam=1 lParam=0 "));
    EXPECT_TRUE(dlg_->cleanedUp());
    EXPECT_EQ(Module(), nullptr);
    EXPECT_EQ(LoggedCount("Saving cfg"), 1);
}

TEST_F(MainDialogTest, OwnShutdownPassesUnlessTheTerminatingShortcutBlocksIt) {
    Settings({{L"facelift", L"2"}});
    StartDialog();
    exit_requests().shutdownBlocked = true;
    dlg_->ShutdownSystem();
    EXPECT_TRUE(Logged("Shutdown blocked"));
    EXPECT_TRUE(machine_->Requests().empty());
    // The program's own shutdown is not questioned.
    EXPECT_EQ(dlg_->SendMessage(WM_QUERYENDSESSION), TRUE);
    exit_requests().shutdownBlocked = false;
    dlg_->ShutdownSystem();
    ASSERT_EQ(machine_->Requests().size(), 1u);
    EXPECT_EQ(machine_->Requests()[0].kind, "shutdown");
}

TEST_F(MainDialogTest, PowerEventsAndProgressMessages) {
    Settings({{L"facelift", L"2"}});
    StartDialog();
    uptime_ = 123456;
    Post(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
    EXPECT_EQ(main_dialog_state().resumeTime, 123456u);
    EXPECT_TRUE(Logged("waking from stand by..."));
    Post(WM_POWERBROADCAST, PBT_APMSUSPEND);
    EXPECT_TRUE(Logged("going to stand by..."));

    Post(WM_READING_PROGRESS, 70);
    ASSERT_NE(dlg_->progressPopup(), nullptr);
    Post(WM_MEASUREMENT_END, 0, 1);
    EXPECT_EQ(dlg_->progressPopup(), nullptr);
}

// The battery indicator follows the power-setting notifications when the
// system registers both for the dialog, else the older power-status event.
TEST_F(MainDialogTest, PowerSettingNotificationsOrTheOlderStatusEventRefreshTheBattery) {
    using N = PowerBackend::SettingNotifications;
    using S = PowerBackend::PowerSetting;
    const struct {
        N notifications;
        bool battery, source;
        WPARAM event;
        const char* line;  // the last registration line
    } cases[] = {
        {N::kNoService, true, true, PBT_APMPOWERSTATUSCHANGE, "RegisterPowerNotify no module"},
        {N::kNoRegistration, true, true, PBT_APMPOWERSTATUSCHANGE, "RegisterPowerNotify no procedure"},
        {N::kAvailable, true, false, PBT_APMPOWERSTATUSCHANGE, "RegisterPowerNotify no register"},
        {N::kAvailable, false, true, PBT_APMPOWERSTATUSCHANGE, "RegisterPowerNotify no register"},
        {N::kAvailable, true, true, PBT_POWERSETTINGCHANGE, "RegisterPowerNotify user32.dll loaded"},
    };
    Settings({{L"facelift", L"2"}});
    auto source = std::make_shared<ScriptedPowerSource>();
    const auto before = set_power_source(source);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const int logged = LoggedCount(c.line);
        power_->notifications = c.notifications;
        power_->batteryRegisters = c.battery;
        power_->sourceRegisters = c.source;
        power_->registered.clear();
        StartDialog();
        EXPECT_EQ(dlg_->powerStatusEvent(), c.event);
        EXPECT_EQ(LoggedCount(c.line), logged + 1);
        if (c.notifications == N::kAvailable) {
            ASSERT_EQ(power_->registered.size(), 2u);
            EXPECT_EQ(power_->registered[0].first, dlg_->m_hWnd);
            EXPECT_EQ(power_->registered[0].second, S::kBatteryPercentageRemaining);
            EXPECT_EQ(power_->registered[1].second, S::kAcDcPowerSource);
        } else {
            EXPECT_TRUE(power_->registered.empty());
        }
        // Only the chosen event reads the power state again.
        source->status.level = 42;
        source->status.present = true;
        const WPARAM other =
            c.event == PBT_POWERSETTINGCHANGE ? PBT_APMPOWERSTATUSCHANGE : PBT_POWERSETTINGCHANGE;
        Post(WM_POWERBROADCAST, other);
        EXPECT_NE(dlg_->battery()->level(), 42);
        Post(WM_POWERBROADCAST, c.event);
        EXPECT_EQ(dlg_->battery()->level(), 42);
        source->status = PowerStatus();
        dlg_.reset();
    }
    set_power_source(before);
}

// A double click on the battery takes a screenshot as "screenshot on battery"
// says: none (0), the current screen (1) or the whole dialog (2), saved under
// the name the user confirms in the data disk's "images" folder.
TEST_F(MainDialogTest, TheBatteryActionCapturesTheScreenOrTheDialog) {
    Settings({{L"facelift", L"2"}, {L"open", L"analyzer"}});
    StartDialog();
    ASSERT_NE(Module(), nullptr);
    MakeDir("disk");
    utils::set_data_disk_lookup([this] { return P(L"disk"); });
    utils::ImageNameDialog names;
    names.ask = [](const CString&, CString&, int, const CString&, const CString&) { return true; };
    utils::set_image_name_dialog(names);
    const auto saved = [this] {
        std::vector<std::pair<int, int>> sizes;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(N("disk/images"), ec)) {
            host::ui::Image img;
            if (host::ui::load_png(f.path().string(), img, nullptr))
                sizes.emplace_back(img.width(), img.height());
            fs::remove(f.path(), ec);
        }
        return sizes;
    };
    CRect screen, dialog;
    Module()->GetClientRect(&screen);
    dlg_->GetClientRect(&dialog);
    const struct {
        int mode;
        std::vector<std::pair<int, int>> pictures;
    } cases[] = {
        {0, {}},
        {1, {{screen.Width(), screen.Height()}}},
        {2, {{dialog.Width(), dialog.Height()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        instrument_globals().screenshotOnBattery = c.mode;
        Module()->shots.clear();
        Post(WM_BATTERY_ACTION);
        EXPECT_EQ(Module()->shots,
                  c.mode ? (std::vector<std::string>{"before", "after"}) : std::vector<std::string>{});
        EXPECT_EQ(saved(), c.pictures);
    }
    utils::set_image_name_dialog(utils::ImageNameDialog());
    utils::set_data_disk_lookup(nullptr);
}

// ------------------------------------------------------------ start-up boxes

// Fullness counts only what the user can fill: the blocks the file system keeps for the
// system are neither used nor free to the user.
TEST(MainDialogDisk, FullnessIsTheUsedShareOfWhatTheUserCanFill) {
    const struct {
        std::uint64_t available, free, total;
        int percent;
    } cases[] = {
        {50, 50, 100, 50},    {19, 19, 100, 81},    {20, 20, 100, 80},
        // 1000 blocks, 600 used, 250 kept for the system: 150 of 750 left, 80 % full.
        {150, 400, 1000, 80}, {140, 400, 1000, 82},
        {0, 0, 100, 100},     {0, 0, 0, -1},        {30, 20, 100, 80},  // more available than free: free
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.available) + " " + std::to_string(c.free) + " " + std::to_string(c.total));
        EXPECT_EQ(work_disk_full_percent(WorkDiskSpace{c.available, c.free, c.total}), c.percent);
    }
    // The real disk of a folder reads, and a missing folder does not.
    WorkDiskSpace space;
    ASSERT_TRUE(read_work_disk_space(std::wstring(L"."), space));
    EXPECT_GT(space.total, 0u);
    EXPECT_LE(space.available, space.free);
    EXPECT_LE(space.free, space.total);
    EXPECT_FALSE(read_work_disk_space(L"/no/such/folder/k2210", space));
}

// A disk with most of the user's space free but many blocks kept for the system shows no box;
// one really full does.
TEST_F(MainDialogTest, BlocksKeptForTheSystemDoNotCountAsAFullDisk) {
    Settings({{L"facelift", L"0"}});
    Put("work/data/first", "");
    for (std::uint64_t available : {150u, 140u}) {
        ui_ = std::make_unique<host::ui::testing::UiTestScope>(800, 600);
        dlg_ = std::make_unique<CQM7Dlg>();
        dlg_->installUserDialogs = false;
        dlg_->sleep = [](DWORD) {};
        dlg_->diskSpace = [available](const std::wstring&, WorkDiskSpace& space) {
            space = WorkDiskSpace{available, 400, 1000};
            return true;
        };
        ASSERT_TRUE(dlg_->Start());
        run_until_idle();
        dlg_.reset();
    }
    ASSERT_EQ(dialogs_->Messages().size(), 1u);
    EXPECT_EQ(dialogs_->Messages()[0].text, CString(L"82% of disc is full.\nLonger measurements not available."));
}

// The online script stays in the data folder: once both questions were answered for it, the
// next start asks nothing and leaves the projects alone; a changed script asks again, and a
// start that ended in the middle of the questions asks them again.
TEST_F(MainDialogTest, TheOnlineQuestionsComeAgainOnlyForAChangedScript) {
    Settings({{L"facelift", L"0"}});
    Put("work/data/first", "");
    write_online_script();
    const auto questions = [this] {
        int n = 0;
        for (const auto& a : dialogs_->Messages())
            if (a.text.str().rfind(L"Download and overwrite", 0) == 0) ++n;
        return n;
    };
    dialogs_->answer_for = [](const user_dialogs_testing::Asked& a) {
        return (a.buttons & msg_buttons::kNo) ? msg_buttons::kNo : msg_buttons::kOk;
    };
    StartDialog(800, 600);
    EXPECT_EQ(questions(), 2);
    EXPECT_FALSE(Exists("work/data/QM7analyser/Online_Line 1"));
    dlg_.reset();

    // Unchanged: nothing asked.
    StartDialog(800, 600);
    EXPECT_EQ(questions(), 2);
    EXPECT_TRUE(Logged("Online projects: the script's questions were answered before"));
    dlg_.reset();

    // A changed script: asked again; Yes writes the projects.
    {
        k2210::ScriptData changed;
        ASSERT_EQ(changed.Load(k2210::join_path(app_paths().data_dir, k2210::kScriptFileName)), k2210::NoError);
        changed.name = L"Line 2";
        ASSERT_EQ(changed.WriteFile(k2210::join_path(app_paths().data_dir, k2210::kScriptFileName)), k2210::NoError);
    }
    dialogs_->answer_for = [](const user_dialogs_testing::Asked& a) {
        return (a.buttons & msg_buttons::kYes) ? msg_buttons::kYes : msg_buttons::kOk;
    };
    StartDialog(800, 600);
    EXPECT_EQ(questions(), 4);
    EXPECT_TRUE(Exists("work/data/QM7analyser/Online_Line 2/script"));
    dlg_.reset();
    Put("work/data/QM7analyser/Online_Line 2/measured", "x");
    StartDialog(800, 600);
    EXPECT_EQ(questions(), 4);
    EXPECT_TRUE(Exists("work/data/QM7analyser/Online_Line 2/measured"));
    dlg_.reset();

    // The program closed during the first question: no answer kept, asked again.
    Put("work/data/script.talon", "");  // the script's files changed
    dialogs_->answer_for = nullptr;
    dialogs_->on_ask = [this, sent = false](const user_dialogs_testing::Asked& a) mutable {
        if (sent || a.text.str().rfind(L"Download and overwrite", 0) != 0) return;
        sent = true;
        dlg_->SendMessage(WM_CLOSE);
    };
    dialogs_->default_answer = 0;
    StartDialog(800, 600);
    dialogs_->on_ask = nullptr;
    dialogs_->default_answer = msg_buttons::kOk;
    const int before = questions();
    dlg_.reset();
    dialogs_->answer_for = [](const user_dialogs_testing::Asked& a) {
        return (a.buttons & msg_buttons::kNo) ? msg_buttons::kNo : msg_buttons::kOk;
    };
    StartDialog(800, 600);
    EXPECT_EQ(questions(), before + 2);
}

// ------------------------------------------------------------ signal sources

// A fresh work folder gets the demo profiles and generators shipped beside the program, and a
// demo source named in the settings plays one of them.
TEST_F(MainDialogTest, AFreshWorkFolderGetsTheShippedDemoProfilesAndGenerators) {
    init_paths(P(L"work"));
    {
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(L"SIGNAL SOURCE 0", L"type", L"2");
        cfg.SetValue(L"SIGNAL SOURCE 0", L"name", L"Demo");
        ASSERT_TRUE(cfg.Save());
    }
    Settings({{L"facelift", L"0"}});
    StartDialog(800, 600);
    const fs::path shipped = fs::path(host::native_path(app_paths().program_dir));
    for (const char* name : {"demo/Demo", "demo/Steady", "Generator/Machine.json", "Generator/BearingFault.json"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(shipped / name)) << "not shipped beside the program";
        EXPECT_EQ(Read(std::string("work/data/") + name), Read((shipped / name).string()));
    }
    ASSERT_FALSE(instrument().boards.empty());
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kDemo);
    EXPECT_EQ(instrument().boards[0].name, L"Demo");
}

// The recorder takes the boards' hardware inputs while it is open: leaving it gives the
// user's demo source back, and so does ending the program in it (the settings saved at the
// end still name it).
TEST_F(MainDialogTest, TheRecorderGivesTheSourceBackWhenLeftAndWhenTheProgramEnds) {
    init_paths(P(L"work"));
    {
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(L"SIGNAL SOURCE 0", L"type", L"3");
        cfg.SetValue(L"SIGNAL SOURCE 0", L"name", L"Machine.json");
        ASSERT_TRUE(cfg.Save());
    }
    Settings({{L"facelift", L"2"}, {L"open", L"recorder"}});
    StartDialog();
    ASSERT_NE(dlg_->moduleScreen(), nullptr);
    EXPECT_EQ(instrument().currentModuleId, 5);
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kHardware);
    Post(WM_OPEN_MODULE, 0, 0);
    ASSERT_NE(dlg_->launcher(), nullptr);
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kGenerator);
    EXPECT_EQ(instrument().boards[0].name, L"Machine.json");

    dlg_->OpenModule(5, CString());
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kHardware);
    Post(WM_CLOSE);
    EXPECT_FALSE(IsWindow(dlg_->m_hWnd));
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kGenerator);
    Tools::Config cfg(app_paths().settings_file_path);
    EXPECT_EQ(cfg.Find(L"SIGNAL SOURCE 0", L"type", L""), L"3");
    EXPECT_EQ(cfg.Find(L"SIGNAL SOURCE 0", L"name", L""), L"Machine.json");
}

// ------------------------------------------------------------ every module reachable

// Answers whatever modal window a module opens (one that runs its own loop with the focus, or
// disables the main window meanwhile) with Escape.
class ModalCloser : public CWnd {
public:
    ModalCloser() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* main = AfxGetMainWnd();
        if (main == nullptr) return;
        if (CWnd* modal = InModalLoop(main)) {
            modal->SetFocus();
            host::ui::testing::key(VK_ESCAPE);
        } else if (!main->IsWindowEnabled()) {
            host::ui::testing::key(VK_ESCAPE);
        }
    }
    static CWnd* InModalLoop(CWnd* w) {
        for (CWnd* child : w->children())
            if (CWnd* found = InModalLoop(child)) return found;
        return w->in_modal_loop() ? w : nullptr;
    }
};

// Every module of the program's list opens its own screen from the main dialog on a fresh
// work folder, and leaving it shows the launcher again.
TEST_F(MainDialogTest, EveryModuleOfTheProgramOpensItsScreen) {
    for (auto& [id, maker] : saved_) set_module_screen_maker(id, maker);
    Settings({{L"facelift", L"2"}});
    std::unique_ptr<ModalCloser> closer;
    StartDialog(1280, 800, [&] { closer = std::make_unique<ModalCloser>(); });
    const std::vector<int> ids{
#define MODULE_SCREEN(id, maker) id,
#include "app/module_screens.def"
#undef MODULE_SCREEN
    };
    for (int id : ids) {
        if (id == module_ids::kLauncher) continue;
        SCOPED_TRACE(id);
        const int logged = LoggedCount(host::to_utf8(module_opening(id).logLine));
        Post(WM_OPEN_MODULE, 0, id);
        ASSERT_NE(dlg_->moduleScreen(), nullptr) << "the launcher opened instead";
        EXPECT_EQ(dlg_->launcher(), nullptr);
        EXPECT_EQ(instrument().currentModuleId, id);
        EXPECT_EQ(dlg_->moduleCaption(), &module_caption(id));
        EXPECT_EQ(LoggedCount(host::to_utf8(module_opening(id).logLine)), logged + 1);
        EXPECT_EQ(current_screen(), dlg_->moduleScreen());
        Post(WM_OPEN_MODULE, 0, 0);
        EXPECT_NE(dlg_->launcher(), nullptr);
    }
    EXPECT_TRUE(IsWindow(dlg_->m_hWnd));
}

// The modules the launcher does not offer open from the start setting "open", as README.md
// tells: route, stethoscope, calibration, tests, ultrasound, current analysis, waveform
// animation.
TEST_F(MainDialogTest, TheModulesOffTheLauncherOpenFromTheStartSetting) {
    for (auto& [id, maker] : saved_) set_module_screen_maker(id, maker);
    const struct {
        const wchar_t* open;
        int id;
    } cases[] = {{L"route", 2},  {L"stethoscope", 6}, {L"calib", 10},        {L"tests", 13},
                 {L"ultrasound", 14}, {L"mcsa", 18},   {L"wav animation", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(host::to_utf8(c.open));
        Settings({{L"facelift", L"2"}, {L"open", c.open}});
        std::unique_ptr<ModalCloser> closer;
        StartDialog(1280, 800, [&] { closer = std::make_unique<ModalCloser>(); });
        EXPECT_EQ(instrument().currentModuleId, c.id);
        EXPECT_NE(dlg_->moduleScreen(), nullptr);
        EXPECT_EQ(dlg_->moduleCaption(), &module_caption(c.id));
        EXPECT_TRUE(Logged(host::to_utf8(module_opening(c.id).logLine)));
        dlg_.reset();
        closer.reset();
    }
}

// A shortcut entry holding the stethoscope item runs the stethoscope over the launcher from the
// entry's panel key.
TEST_F(MainDialogTest, AShortcutEntryOpensTheStethoscope) {
    for (auto& [id, maker] : saved_)
        if (id == 0) set_module_screen_maker(0, maker);  // the real launcher, with its keys
    Settings({{L"facelift", L"2"}});
    StartDialog();
    Screen* below = dlg_->launcher();
    ASSERT_NE(below, nullptr);
    instrument_globals().shortcuts[3] = settings_items::kStethoscope;
    StethoscopeWalk walk(settings_items::kStethoscope, nullptr);
    host::ui::testing::key(KeyboardPanelKeys::kVirtualKeys[3]);  // the launcher's panel key of entry 3
    run_until_idle();
    EXPECT_TRUE(walk.over) << "the shortcut did not open the stethoscope";
    EXPECT_EQ(current_screen(), below);
}

TEST(MainDialogKeys, TheKeysHeldAtStartAreLoggedInTheirOrder) {
    log_testing::MainLogCapture log;
    host::ui::testing::UiTestScope ui(800, 600);
    CWnd w;
    w.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    w.SetFocus();
    for (UINT vk : {VK_RETURN, VK_F3, VK_BACK}) host::ui::testing::key_down(vk);
    host::ui::testing::run_until_idle();
    log_pressed_keys();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"F3 pressed", "Enter pressed", "Backspace pressed"}));
    for (UINT vk : {VK_RETURN, VK_F3, VK_BACK}) host::ui::testing::key_up(vk);
    host::ui::testing::run_until_idle();
}

TEST(MainDialogPower, AwayModeFallsBackToPlainAwake) {
    auto power = std::make_shared<RecordingPower>();
    power->awayAllowed = false;
    set_power_backend(power);
    EXPECT_TRUE(keep_system_awake());
    EXPECT_EQ(power->requests, (std::vector<bool>{true, false}));
    set_power_backend(nullptr);
}

TEST(MainDialogAccounts, TheRunningAccountIsFoundOthersAreNot) {
    EXPECT_FALSE(enumerate_user_accounts(L"no-such-account-k2210"));
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    const std::string shell = me->pw_shell ? me->pw_shell : "";
    if (shell.empty() || shell.find("nologin") != std::string::npos || shell == "/bin/false")
        GTEST_SKIP() << "the running account has no login shell";
    EXPECT_TRUE(enumerate_user_accounts(CString(host::from_utf8(me->pw_name).c_str())));
}

}  // namespace
