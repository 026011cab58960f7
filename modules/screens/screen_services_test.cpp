// The services every screen offers, driven through the screen's own
// operations on a themed main window: profiles saved, refused, deleted and
// loaded; a record's notes written as JSON and deleted; the signal source
// switched to a WAV file and read back at the next start, with its
// properties; F4's language switch; a screenshot's file; the sensors panel
// saving only what changed and nothing while a recording plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/io/stream.h"
#include "core/wav/wav_header.h"
#include "gui/dialogs/ac_point_dialog.h"
#include "gui/dialogs/my_dialog_notes.h"
#include "gui/dialogs/rec_properties_dlg.h"
#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/framework/param_list_screen.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/instrument/run_preparation.h"
#include "measure/sources/signal_source_list.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "modules/screens/screen_exit.h"
#include "modules/screens/screen_profiles.h"
#include "modules/screens/screen_signal_source.h"
#include "modules/screens/screen_test_util.h"
#include "modules/screens/settings_items.h"
#include "platform/format/format_settings.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/files/data_disk.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "services/ui/pictures.h"

namespace pt = param_dialog_testing;
namespace ht = host::ui::testing;

namespace {

// A screen that keeps every service default and counts its hooks.
class ServicesScreen : public Screen {
public:
    int sensorChanges = 0, sourceChanges = 0, globalChanges = 0;
    // Whether the boards held their channels' sensor state when the sensor hook came.
    bool boardsRefreshedAtHook = false;

    void Activate() override {}
    void Close(bool) override {}
    CString GetCaption() override { return L"Services"; }
    void FillKeyPanel() override {}
    void FillSoftButtons() override {
        for (int i = 0; i < SoftButtonBar::kKeys; ++i) screen_bar().SetButtonState(i, true);
    }
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override { UpdateStatusText(); }
    void OnSensorSettingsChanged() override {
        ++sensorChanges;
        boardsRefreshedAtHook = !instrument().boards.empty() && instrument().boards[0].icpSnapshot.has_value();
    }
    void OnSignalSourceChanged() override { ++sourceChanges; }
    void OnGlobalSettingsChanged() override { ++globalChanges; }
};

// Answers every box (with `answer`) and notes it as "caption|text", until the test ends.
class BoxCloser : public CWnd {
public:
    explicit BoxCloser(unsigned answer = msg_flags::kOk) : answer_(answer) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::vector<CString> boxes;

protected:
    void OnTimer(UINT_PTR) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            box->EndModal(static_cast<int>(answer_));
        }
    }

private:
    unsigned answer_;
};

// The name and number entries keep the focus on their edit: a script of steps run whenever an
// entry dialog (the focus or one of its parents) is up, closing and noting boxes as BoxCloser.
class EntryScript : public CWnd {
public:
    using Step = std::function<void(CTextEditDlg&)>;
    explicit EntryScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::vector<CString> boxes;
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* focus = CWnd::GetFocus();
        if (auto* box = dynamic_cast<CMsgDlg*>(focus)) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            box->EndModal(static_cast<int>(msg_flags::kOk));
            return;
        }
        for (CWnd* w = focus; w; w = w->GetParent()) {
            if (auto* entry = dynamic_cast<CTextEditDlg*>(w)) {
                if (next_ < steps_.size()) steps_[next_++](*entry);
                return;
            }
        }
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

class ScreenServicesTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(host::from_utf8((root_ / "App" / "bin" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        app_settings().ResetForTests();
        instrument_globals() = InstrumentGlobals();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
        install_formatter_settings();
        utils::set_data_disk_lookup([this] { return P(L"disk"); });
        instrument() = Instrument();
        instrument().InitCnt(1, 1);
    }
    void TearDown() override {
        services.reset();
        utils::set_data_disk_lookup(nullptr);
        instrument() = Instrument();
        app_settings().ResetForTests();
        format_settings::set_source(nullptr);
        format_settings::reset_defaults();
        instrument_globals() = InstrumentGlobals();
        set_program_path_for_tests(L"");
        ScreenTest::TearDown();
    }
    ServicesScreen& Open(bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        services = std::make_unique<ServicesScreen>();
        services->CreateWindowIn(main_.get());
        services->RefreshKeys();
        ht::run_until_idle();
        return *services;
    }
    // Row `id` of the open second list panel with that text chosen with Enter.
    void Choose(std::uint32_t id, const wchar_t* text = nullptr) {
        MySelectDlg& panel = *services->secondListPanel;
        if (text) ASSERT_TRUE(panel.SelectByTextAndId(text, id));
        else panel.SelectById(id);
        ht::key(VK_RETURN);
        ht::run_until_idle();
    }
    std::vector<CString> Rows() const {
        std::vector<CString> out;
        if (services->secondListPanel) out = services->secondListPanel->GetAllTexts();
        return out;
    }
    // A two-second WAV file of one channel in the WAV folder.
    void MakeWav(const std::wstring& name) {
        k2210::ensure_dir(wav_dir());
        const std::uint32_t bytes = 2 * 32768 * 2;
        k2210::WavHeader h;
        h.Build(32768, bytes, {k2210::WavChannelInfo()}, k2210::WavSampleCoder(13800.0, 1));
        std::vector<std::uint8_t> file;
        k2210::StreamMem s;
        s.AttachVector(&file);
        ASSERT_TRUE(h.Write(s));
        file.resize(file.size() + bytes, 0);
        std::ofstream(host::to_utf8(k2210::join_path(wav_dir(), name)), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // Enter on the name dialog after typing `name`.
    static EntryScript::Step Type(const wchar_t* name) {
        return [name](CTextEditDlg&) {
            ht::chars(name);
            ht::key(VK_RETURN);
        };
    }

    std::unique_ptr<ServicesScreen> services;
};

TEST_F(ScreenServicesTest, ProfilesAreSavedRefusedAsDuplicatesDeletedAndTheFactoryLoaded) {
    ServicesScreen& s = Open();
    OpenProfilesPanel(s);
    ASSERT_TRUE(s.secondListPanel);
    // Without a current profile: no "Save settings to" row, and "Factory" is chosen.
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Save settings as new profile", L"Factory"}));
    EXPECT_EQ(s.secondListPanel->GetSelectedId(), kFactoryRow);

    {
        EntryScript script({Type(L"P1")});
        Choose(kSaveProfileAsRow);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(script.boxes, std::vector<CString>{L"|Settings saved"});
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "Profiles" / "P1.cfg"));
    ASSERT_TRUE(s.secondListPanel);
    EXPECT_EQ(s.secondListPanel->GetSelectedText(), L"P1");
    // A backup of a settings file beside the profiles is no profile of its own.
    std::ofstream(root_ / "Profiles" / "P1.cfg.bck") << "x";
    FillProfileList(s);
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Save settings as new profile", L"Factory", L"P1"}));

    // The same name again: refused, and the name dialog comes back (then cancelled).
    {
        int asked = 0;
        EntryScript script({[&](CTextEditDlg& d) {
                                             ++asked;
                                             Type(L"P1")(d);
                                         },
                                         [&](CTextEditDlg&) {
                                             ++asked;
                                             ht::key(VK_ESCAPE);
                                         }});
        Choose(kSaveProfileAsRow);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(script.boxes, std::vector<CString>{L"Profile could not be created|Profile already exists"});
    }

    // Deleting the current profile: its name goes, the values stay in force.
    app_settings().SetProfileName(L"P1");
    instrument_globals().language = L"XYZ";
    FillProfileList(s);
    EXPECT_EQ(Rows().front(), L"Save settings to P1");
    ASSERT_TRUE(s.secondListPanel->SelectByTextAndId(L"P1", kProfileRow));
    {
        BoxCloser closer(msg_flags::kYes);
        Press(VK_F3);
        EXPECT_EQ(closer.boxes, std::vector<CString>{L"Delete P1?|"});
    }
    EXPECT_TRUE(app_settings().ProfileName().empty());
    EXPECT_EQ(instrument_globals().language, L"XYZ");
    EXPECT_FALSE(std::filesystem::exists(root_ / "Profiles" / "P1.cfg"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "Profiles" / "P1.cfg.bck"));
    EXPECT_EQ(Rows(), (std::vector<CString>{L"Save settings as new profile", L"Factory"}));

    // The properties key does nothing on the profiles panel.
    const std::vector<CString> rows = Rows();
    Press(VK_RIGHT);
    EXPECT_EQ(Rows(), rows);

    {
        BoxCloser closer;
        s.boardsRefreshedAtHook = false;
        Choose(kFactoryRow);
        EXPECT_EQ(closer.boxes, std::vector<CString>{L"|Settings loaded"});
        EXPECT_TRUE(s.boardsRefreshedAtHook);
        EXPECT_FALSE(instrument().boards[0].icpSnapshot.has_value());
    }
    EXPECT_FALSE(s.secondListPanel);
}

TEST_F(ScreenServicesTest, RecordNotesAreWrittenAsJsonAndClearingThemDeletesTheFile) {
    Open(true);
    const std::wstring folder = P(L"project");
    k2210::ensure_dir(folder);
    const std::filesystem::path file = root_ / "project" / "notices" / "Notices_00001.txt";
    bool changed = false;
    {
        // Add a note with the first ready-made notice, then leave keeping it.
        ht::Later add(100, [] { ht::key(VK_F2); });
        ht::Later editor(300, [] {
            ht::key(VK_F2);
            ht::key(VK_ESCAPE);
        });
        ht::Later close(500, [] { ht::key(VK_ESCAPE); });
        EXPECT_TRUE(EditRecordNotes(folder, 1, L"Pump", changed, 0, 0));
    }
    EXPECT_TRUE(changed);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    const std::string check = "import json,sys; d=json.load(open(sys.argv[1])); n=d['notes']; "
                              "assert len(n)==1 and n[0]['text'] and n[0]['time'], d";
    const std::string command = "python3 -c \"" + check + "\" '" + file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);

    {
        // Delete the note (answering Yes to keep the change), then leave.
        ht::Later yes(300, [] { ht::key(VK_F2); });
        ht::key(VK_F4);
        ht::key(VK_ESCAPE);
        EXPECT_TRUE(EditRecordNotes(folder, 1, L"Pump", changed, 0, 0));
    }
    EXPECT_TRUE(changed);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A record without notes cleared again: no file, still a change.
    {
        ht::key(VK_ESCAPE);
        EXPECT_TRUE(EditRecordNotes(folder, 2, L"Pump", changed, 0, 0));
    }
    EXPECT_FALSE(std::filesystem::exists(root_ / "project" / "notices" / "Notices_00002.txt"));
}

TEST_F(ScreenServicesTest, AWavFileChosenPlaysOnBoardZeroAndIsTheSourceAfterARestart) {
    MakeWav(L"tone.wav");
    std::filesystem::create_directories(host::native_path(demo_dir()) + "/pump");
    ServicesScreen& s = Open();
    OpenSignalSourcePanel(s);
    ASSERT_TRUE(s.secondListPanel);
    const std::vector<CString> rows = Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), L"Live");
    EXPECT_EQ(s.secondListPanel->GetSelectedId(), kLiveRow);
    ASSERT_TRUE(s.secondListPanel->SelectByTextAndId(L"pump", kDemoRow));

    // Its properties: the record's rows read only.
    ASSERT_TRUE(s.secondListPanel->SelectByTextAndId(L"tone.wav", kWavRow));
    EXPECT_TRUE(s.CanShowProperties());
    {
        std::vector<CString> values;
        pt::Script<RecPropertiesDlg> script({pt::look<RecPropertiesDlg>([&](RecPropertiesDlg& d) {
                                                 for (int i = 0; i < d.GetCount(); ++i)
                                                     values.push_back(d.GetRowValueText(i));
                                             }),
                                             pt::cancel<RecPropertiesDlg>()});
        Press(VK_RIGHT);
        EXPECT_TRUE(script.Finished());
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values[0], L"32768");
    }

    // The panel's title shows while it is open and leaves with it.
    const auto titled = [&] {
        for (const auto& row : s.statusBar.rows())
            if (row.left.Find(L"Select signal source") >= 0) return true;
        return false;
    };
    EXPECT_TRUE(titled());
    Choose(kWavRow, L"tone.wav");
    EXPECT_FALSE(s.secondListPanel);
    EXPECT_FALSE(titled());
    EXPECT_EQ(s.sourceChanges, 1);
    ASSERT_EQ(instrument().boards[0].type, BoardEntry::kWav);

    // The next start reads the same source from the settings file.
    instrument() = Instrument();
    instrument().InitCnt(1, 1);
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    ASSERT_TRUE(load_signal_sources(instrument()));
    ASSERT_EQ(instrument().boards[0].type, BoardEntry::kWav);
    ASSERT_TRUE(instrument().boards[0].wavFile);
    EXPECT_EQ(instrument().boards[0].wavFile->PlaybackName(), L"tone.wav");

    // Reopened, the panel selects the WAV file; Escape closes it without a change.
    OpenSignalSourcePanel(s);
    ASSERT_TRUE(s.secondListPanel);
    EXPECT_EQ(s.secondListPanel->GetSelectedText(), L"tone.wav");
    Press(VK_ESCAPE);
    EXPECT_FALSE(s.secondListPanel);
    EXPECT_EQ(s.sourceChanges, 1);
}

TEST_F(ScreenServicesTest, F4SwitchesToCzechOnlyWhenItsLanguageFileExistsAndBackToEnglish) {
    ServicesScreen& s = Open();
    instrument_globals().language = L"ENG";
    Press(VK_F4);
    EXPECT_EQ(instrument_globals().language, L"ENG");
    EXPECT_EQ(s.globalChanges, 0);

    std::filesystem::create_directories(host::native_path(app_paths().language_dir));
    std::ofstream(host::native_path(k2210::join_path(app_paths().language_dir, L"CZE.txt"))) << "";
    Press(VK_F4);
    EXPECT_EQ(instrument_globals().language, L"CZE");
    EXPECT_EQ(s.globalChanges, 1);
    // Back to English, the built-in language, which needs no file.
    Press(VK_F4);
    EXPECT_EQ(instrument_globals().language, L"ENG");
    EXPECT_EQ(s.globalChanges, 2);
}

// Without a removable disk, the dialogs the program installs at start-up send
// the screenshot to the work folder's stand-in for the data disk.
TEST_F(ScreenServicesTest, WithoutARemovableDiskTheProgramsScreenshotGoesToTheStandInDisk) {
    ServicesScreen& s = Open();
    k2210::set_mount_table_source([] { return k2210::MountTable(); });
    auto previous = set_user_dialogs(nullptr);
    install_instrument_dialogs();
    const std::wstring disk = k2210::data_disk_path();
    ASSERT_FALSE(disk.empty());
    s.Screenshot();
    const std::filesystem::path images = std::filesystem::path(host::native_path(disk)) / "images";
    int count = 0;
    if (std::filesystem::is_directory(images))
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(images)) ++count;
    EXPECT_EQ(count, 1);
    set_user_dialogs(previous);
    utils::set_image_name_dialog(utils::ImageNameDialog());
    set_param_text_entry(nullptr);
    k2210::set_mount_table_source(nullptr);
}

TEST_F(ScreenServicesTest, AScreenshotIsAPngOfTheScreensClientSizeInTheDisksImagesFolder) {
    ServicesScreen& s = Open();
    s.Screenshot();
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "disk" / "images")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // "IMG_YYYYMMDD_hh_mm_ss.png"
    ASSERT_EQ(name.size(), 25u) << name;
    EXPECT_EQ(name.substr(0, 4), "IMG_");
    EXPECT_EQ(name.substr(21), ".png");
    EXPECT_EQ(name[12], '_');
    EXPECT_EQ(name[15], '_');
    EXPECT_EQ(name[18], '_');
    std::ifstream in(files[0], std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_EQ(header[1], 'P');
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    CRect client;
    s.GetClientRect(&client);
    EXPECT_EQ(be32(16), client.Width());
    EXPECT_EQ(be32(20), client.Height());
    // A second picture in the same second gets a name of its own.
    s.Screenshot();
    int count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(root_ / "disk" / "images")) ++count;
    EXPECT_EQ(count, 2);
    // The settings item takes one too, its status message hidden first and not shown after.
    ASSERT_TRUE(screen_testing::choose_settings_item(s, settings_items::kScreenshot));
    count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(root_ / "disk" / "images")) ++count;
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(s.secondStatusBar.GetSafeHwnd() && s.secondStatusBar.IsWindowVisible() &&
                 !s.secondStatusBar.message().IsEmpty());
}

class SensorsPanelTest : public ScreenServicesTest {
protected:
    std::string SettingsBytes() const { return Read("QM7.cfg"); }
};

TEST_F(SensorsPanelTest, AnUnchangedChannelSavesNothingAndCallsNoHook) {
    ServicesScreen& s = Open();
    app_settings().SaveSensors();
    const std::string before = SettingsBytes();
    pt::Script<AcPointDialog> script({pt::save<AcPointDialog>()});
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 1, 0 * 256 + 1));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(s.sensorChanges, 0);
    EXPECT_EQ(SettingsBytes(), before);
}

TEST_F(SensorsPanelTest, WhileARecordingPlaysAChangeIsForAnalysisOnlyAndTheFileStaysAsItWas) {
    instrument() = Instrument();
    instrument().InitCnt(2, 2);
    instrument().boards[1].SetRecord(std::shared_ptr<k2210::RecordPlayback>());
    ServicesScreen& s = Open();
    app_settings().SaveSensors();
    const std::string before = SettingsBytes();
    // Channel 1 alone, then "All AC".
    for (const std::int32_t code : {0 * 256 + 1, 2}) {
        SCOPED_TRACE(code);
        const int hooks = s.sensorChanges;
        pt::TypedTexts typed;
        typed.Next({code == 2 ? L"77" : L"123"});
        pt::Script<AcPointDialog> script({pt::open<AcPointDialog>(AcPointDialog::kSensitivityRow),
                                          pt::pick<AcPointDialog>(L"user"), pt::save<AcPointDialog>()});
        ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 1, code));
        EXPECT_TRUE(script.Finished());
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_NE(script.boxes[0].Find(L"The new values will be used only for analysing."), -1)
            << script.boxes[0].GetString();
        EXPECT_FLOAT_EQ(instrument().ChannelSettings(0)->sensitivity, code == 2 ? 77.0f : 123.0f);
        EXPECT_EQ(s.sensorChanges, hooks + 1);
        // The boards are refreshed around the edit and their state cleared afterwards.
        EXPECT_TRUE(s.boardsRefreshedAtHook);
        EXPECT_FALSE(instrument().boards[0].icpSnapshot.has_value());
        EXPECT_EQ(SettingsBytes(), before);
    }
}

TEST_F(SensorsPanelTest, SettlingProlongationThreeSavesTheBoardSettings) {
    ServicesScreen& s = Open();
    EntryScript script({Type(L"3")});
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 1, 9));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(instrument().boards[0].measPlace.settlingProlongation, 3u);
    const std::string bytes = SettingsBytes();
    ASSERT_GE(bytes.size(), 2u);
    const std::wstring saved = host::from_utf16le_bytes(std::string_view(bytes).substr(2));
    EXPECT_NE(saved.find(L"settling prolongation=3"), std::wstring::npos);
    EXPECT_EQ(s.sensorChanges, 0);
}

}  // namespace

namespace {

// The channel configuration reaches the simulated USB unit behind the USB-serial library: only
// for a hardware board whose channels changed since the boards were refreshed (or that has no
// remembered state), never for a board that plays a file.
class UnitsTest : public ScreenServicesTest {
protected:
    void SetUp() override {
        ScreenServicesTest::SetUp();
        set_usb_wake_time(GetTickCount() - 10000);
        clear_usb_unit_table();
        log_ = root_ / "packets.log";
        const std::filesystem::path cfg = root_ / "unit.cfg";
        std::ofstream(cfg) << "log = " << log_.string() << "\n[unit]\n";
        ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
        set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
        load_ftdi_library();
        ASSERT_TRUE(is_ftdi_loaded());
        instrument().boards[0].id = 0;
    }
    void TearDown() override {
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv("K2_USB_UNIT_SIM");
        clear_usb_unit_table();
        ScreenServicesTest::TearDown();
    }
    // The set-up packets (code 0x05) the host sent, by their ICP byte.
    std::vector<unsigned> SetupIcpBytes() const {
        std::ifstream in(log_);
        std::vector<unsigned> icp;
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(" H: ");
            if (at == std::string::npos) continue;
            std::istringstream s(line.substr(at + 4));
            std::vector<unsigned> b;
            for (unsigned v; s >> std::hex >> v;) b.push_back(v);
            if (b.size() > 4 && b[0] == 0x05) icp.push_back(b[4]);
        }
        return icp;
    }

    std::filesystem::path log_;
};

TEST_F(UnitsTest, AChangedIcpSupplyIsSentToTheUnitAndAnUnchangedOneIsNot) {
    ServicesScreen& s = Open();
    BoardEntry& board = instrument().boards[0];
    for (int c = 0; c < 4; ++c) board.OwnSensor(c).icp = 0;
    RefreshBoardsTrue();
    s.SendChannelsToUnits();
    EXPECT_TRUE(SetupIcpBytes().empty());

    // The supply of channel 1 switched on: its two bits.
    board.OwnSensor(0).icp = 1;
    s.SendChannelsToUnits();
    EXPECT_EQ(SetupIcpBytes(), std::vector<unsigned>{0x88});

    // Without remembered state the board counts as changed.
    RunPreparation(instrument()).DropIcpSnapshots();
    s.SendChannelsToUnits();
    EXPECT_EQ(SetupIcpBytes(), (std::vector<unsigned>{0x88, 0x88}));

    // A board that plays a file has no unit to tell.
    board.SetDemo(L"demo.txt");
    s.SendChannelsToUnits();
    EXPECT_EQ(SetupIcpBytes().size(), 2u);
}

}  // namespace
