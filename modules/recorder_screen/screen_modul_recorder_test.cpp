// The recorder screen offscreen: the project list (leftovers removed, the
// menu's rules, "New" proposing "Recorder01"), a recording from a math board
// with its live graph, preview and status, the selection saved as a new
// recording, the WAV, CSV and folder exports onto the data disk, the speed
// change with its refused entries and its errors, the soft buttons and the key
// panel in each state, the settings' names in the message bar, and the boards'
// signal source on entry and on leaving.
#include "modules/recorder_screen/screen_modul_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_record.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph_rec_actual.h"
#include "gui/graphs/record_overview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/playback/board_playback.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/screens/module_screen_test_util.h"
#include "modules/screens/work_folder_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/format/date_format.h"
#include "platform/format/duration_text.h"
#include "platform/format/frequency_text.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "project/recorder/record_file.h"
#include "project/recorder/recorder_link.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
namespace ds = dialog_script_testing;
using screen_analyser_testing::U;

class RecorderScreenTest : public module_screen_testing::ModuleScreenTest<ScreenModulRecorder> {
protected:
    RecorderScreenTest() : ModuleScreenTest("k2rec") {}
    void SetUp() override {
        ModuleScreenTest::SetUp();
        instrument_globals().unitsType = 0;
        instrument_globals().enableChangeSpeed = false;
        k2210::install_recorder_project();
        install_record_file_opener();
        fs::create_directories(fs::path(host::native_path(Dir())));
    }
    void TearDown() override {
        screen_.reset();
        set_recorder_maker(nullptr);
        set_buffer_recorder_lookup(nullptr);
        set_record_opener(nullptr);
        ModuleScreenTest::TearDown();
    }
    static std::wstring Dir() { return app_paths().recorder_projects_dir; }
    static void Demo(const std::wstring& name, double seconds, std::uint32_t rate) {
        DemoRecordSpec spec;
        spec.seconds = seconds;
        spec.rate = rate;
        ASSERT_TRUE(write_demo_record(Dir(), name, spec));
    }

    ScreenModulRecorder& Open(const CString& argument = CString()) {
        return OpenScreen(5, argument, [](ScreenModulRecorder& s) { s.engineMaker = SineEngine(); });
    }
    // Lets the preview's reader finish and the window draw what it loaded.
    static void Settle(ScreenModulRecorder& s) {
        s.m_recordFile.Reader().WaitIdle();
        ht::advance(150);
        ht::run_until_idle();
    }
    static std::string Button(int i) {
        const SoftKeyRecord& k = screen_bar().record(i);
        return U(k.Label()) + (k.enabled ? "" : " (off)");
    }
};

// ------------------------------------------------------------ the project list

// Conversion leftovers go (a ".err" file, a folder marked "error.qm7"); recordings and an
// old-format file are listed in name order, the one with notices marked. On an empty
// folder only "New" and the WAV settings are on, "Change speed" only when enabled.
TEST_F(RecorderScreenTest, ListDropsLeftoversAndTheMenuFollowsTheChosenRows) {
    ASSERT_EQ(k2210::create_recording(Dir(), L"beta"), k2210::NoError);
    Demo(L"Alpha", 2.0, 200);
    std::ofstream(fs::path(host::native_path(k2210::notices_path(Dir(), L"beta")))) << "note";
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Old")))) << "old record";
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Old_tmp.err")))) << "x";
    fs::create_directories(fs::path(host::native_path(k2210::join_path(Dir(), L"Broken"))));
    std::ofstream(fs::path(host::native_path(k2210::join_path3(Dir(), L"Broken", L"error.qm7")))) << "";

    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Alpha", "beta", "Old"}));
    EXPECT_EQ(U(s.listPanel->options.title), "Project List");
    EXPECT_FALSE(Exists(k2210::join_path(Dir(), L"Old_tmp.err")));
    EXPECT_FALSE(Exists(k2210::join_path(Dir(), L"Broken")));
    const auto suffix = [&](int i) {
        const auto* row = dynamic_cast<const MyListBoxCell*>(s.listPanel->GetCell(i));
        return row ? U(row->suffix) : std::string("?");
    };
    EXPECT_EQ(suffix(1), " (N)");
    EXPECT_EQ(suffix(0), "");

    // "Alpha" has data; "beta" none: the data rows follow the selected row.
    EXPECT_EQ(Menu(s), (std::vector<std::string>{"New", "Copy", "Rename", "Delete", "Clear Data", "Notices", "Export",
                                                 "Export to wav", "Export to wav Settings", "Export to csv"}));
    s.listPanel->Select(1, true);
    EXPECT_EQ(Menu(s)[4], "Clear Data (off)");
    EXPECT_EQ(Menu(s)[7], "Export to wav (off)");
    EXPECT_EQ(Menu(s)[9], "Export to csv (off)");
    instrument_globals().enableChangeSpeed = true;
    EXPECT_EQ(Menu(s).back(), "Change speed");
}

// On the key panel the project list's first key shows the selected recording's properties;
// on an empty list it is off.
TEST_F(RecorderScreenTest, TheListsPropertiesKeyShowsTheSelectedRecording) {
    keyPanel_ = true;
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    s.RefreshKeys();
    EXPECT_EQ(U(keyboard_panel_keys().GetKeyText(0)), "Properties");
    EXPECT_FALSE(keyboard_panel_keys().record(0).enabled);

    Demo(L"Alpha", 2.0, 200);
    s.FillProjectList();
    ASSERT_TRUE(s.ListShowsProjects());
    s.RefreshKeys();
    EXPECT_TRUE(keyboard_panel_keys().record(0).enabled);
    ASSERT_NE(keyboard_panel_keys().GetCommand(0), nullptr);
    ds::DialogScript script({ds::cancel()});
    keyboard_panel_keys().GetCommand(0)->Call();
    EXPECT_EQ(Texts(script.seen), std::vector<std::string>{"[params]"});
    EXPECT_FALSE(s.ProjectOpen());
    EXPECT_TRUE(s.ListShowsProjects());
}

// With the key panel, a recording shows STOP on key 0 and turns off OK and the menu keys, and
// the running duration stays in the status line; once it ended the preview's page is back.
TEST_F(RecorderScreenTest, TheKeyPanelWhileRecording) {
    keyPanel_ = true;
    Demo(L"Rec", 2.0, 1024);
    // Opened from the list, as the user does.
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    ASSERT_TRUE(screen_testing::choose_list_row(s, L"Rec"));
    ASSERT_TRUE(s.m_preview);
    EXPECT_FALSE(s.listPanel);
    s.RefreshKeys();
    EXPECT_EQ(U(keyboard_panel_keys().GetKeyText(5)), "Properties");
    for (BoardEntry& b : instrument().boards) b.SetKind(BoardEntry::kMath);
    {
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        Press(VK_RETURN);
    }
    ASSERT_TRUE(s.IsMeasuring());
    s.RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(U(keys.GetKeyText(0)), "STOP");
    EXPECT_TRUE(keys.record(0).enabled);
    EXPECT_FALSE(keys.record(15).enabled);
    EXPECT_FALSE(keys.record(8).enabled);
    EXPECT_FALSE(keys.record(9).enabled);
    for (int k : {1, 2, 3, 4, 5}) EXPECT_FALSE(keys.IsKeySet(k)) << k;
    // The running duration in the last status item outlasts the status refresh of a key.
    for (int i = 0; i < 200 && s.engine && s.statusBar.rows().back().left.IsEmpty(); ++i) {
        ht::advance(125);
        ht::run_until_idle();
        usleep(5000);
    }
    ASSERT_TRUE(s.IsMeasuring());
    s.UpdateStatusLine();
    // The duration as the clock advanced it: under load more steps pass before the first block,
    // so only its form and its bound (25 s of steps at most) are certain.
    const std::string duration = U(s.statusBar.rows().back().left);
    EXPECT_TRUE(std::regex_match(duration, std::regex("00:00:[0-2][0-9]"))) << duration;
    keys.GetCommand(0)->Call();
    for (int i = 0; i < 400 && s.engine; ++i) {
        ht::advance(125);
        ht::run_until_idle();
        usleep(5000);
    }
    ASSERT_FALSE(s.engine);
    s.RefreshKeys();
    EXPECT_EQ(U(keys.GetKeyText(5)), "Properties");
}

TEST_F(RecorderScreenTest, EmptyFolderOffersNewAndNewProposesRecorder01) {
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    EXPECT_EQ(Menu(s), (std::vector<std::string>{"New", "Copy (off)", "Rename (off)", "Delete (off)",
                                                 "Clear Data (off)", "Notices (off)", "Export (off)",
                                                 "Export to wav (off)", "Export to wav Settings",
                                                 "Export to csv (off)"}));
    // A taken name shows its code's text and asks again on the entered text.
    ASSERT_EQ(k2210::create_recording(Dir(), L"Taken"), k2210::NoError);
    ds::DialogScript script({ds::type(L"Taken"), ds::box(msg_flags::kOk), ds::type(L"Recorder01")});
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"New"));
    const std::vector<std::string> entries = Texts(script.Entries());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "> Enter the name.||Recorder01");
    EXPECT_EQ(entries[1], "> Enter the name.||Taken");
    EXPECT_EQ(script.Boxes().size(), 1u);
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Recorder01", "Taken"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Recorder01");
    EXPECT_TRUE(Exists(k2210::join_path3(Dir(), L"Recorder01", L"header")));
}

// An old single-file record asks before it is converted and stays closed on No; a folder
// without a readable header is "Cannot open" with its code's text; the list stays in both.
TEST_F(RecorderScreenTest, OpeningAnOldOrBrokenRecordKeepsTheList) {
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Old")))) << "old record";
    fs::create_directories(fs::path(host::native_path(k2210::join_path(Dir(), L"Broken"))));
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    struct Case {
        const wchar_t* name;
        const char* box;
    } cases[] = {{L"Old", "|Old format. Convert?"}, {L"Broken", "Cannot open|"}};
    for (const Case& c : cases) {
        ds::DialogScript script({ds::box(msg_flags::kNo)});
        ASSERT_TRUE(screen_testing::choose_list_row(s, c.name)) << U(CString(c.name));
        const std::vector<std::string> boxes = Texts(script.Boxes());
        ASSERT_EQ(boxes.size(), 1u) << U(CString(c.name));
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        EXPECT_FALSE(s.ProjectOpen());
        EXPECT_TRUE(s.ListShowsProjects());
    }
}

// Copy proposes "<name>_copy01" and takes the settings; rename moves the folder; delete and
// clear ask first ("Delete beta?"); clearing keeps only the header.
TEST_F(RecorderScreenTest, CopyRenameClearAndDelete) {
    Demo(L"Alpha", 2.0, 200);
    ScreenModulRecorder& s = Open();
    {
        ds::DialogScript script({ds::type(L"Alpha_copy01")});
        s.CopyProject();
        EXPECT_EQ(Texts(script.Entries()), std::vector<std::string>{"> Enter the name.||Alpha_copy01"});
    }
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Alpha", "Alpha_copy01"}));
    {
        ds::DialogScript script({ds::type(L"Gamma")});
        s.RenameProject();
    }
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Gamma");
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"Gamma")));
    s.listPanel->SelectByTextIfFound(L"Alpha");
    {
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        s.ClearProjects();
        EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Clear Alpha?"});
    }
    EXPECT_FALSE(k2210::has_recording_data(Dir(), L"Alpha"));
    EXPECT_TRUE(Exists(k2210::join_path3(Dir(), L"Alpha", L"header")));
    {
        ds::DialogScript script({ds::box(msg_flags::kNo)});
        s.DeleteProjects();
    }
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"Alpha")));
    {
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        s.DeleteProjects();
    }
    EXPECT_FALSE(Exists(k2210::join_path(Dir(), L"Alpha")));
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Gamma"});
}

// New, Copy and Rename refuse a typed name that is a path of its own (typed on a keyboard,
// which the entry's keys do not hold back): "Invalid Name", the entry again, and nothing made
// or moved outside the recorder's folder.
TEST_F(RecorderScreenTest, TypedNamesThatArePathsAreRefused) {
    Demo(L"Alpha", 2.0, 200);
    ScreenModulRecorder& s = Open();
    const fs::path dir(host::native_path(Dir()));
    for (const wchar_t* typed : {L"../../../evil", L"Alpha/inner", L"a.b"}) {
        for (void (ScreenModulRecorder::*action)() :
             {&ScreenModulRecorder::NewProject, &ScreenModulRecorder::CopyProject, &ScreenModulRecorder::RenameProject}) {
            s.listPanel->SelectByTextIfFound(L"Alpha");
            ds::DialogScript script({ds::type(typed), ds::box(msg_flags::kOk), ds::cancel()});
            (s.*action)();
            EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"Invalid Name|"}) << U(CString(typed));
            EXPECT_EQ(script.Entries().size(), 2u);
        }
    }
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Alpha"});
    EXPECT_FALSE(fs::exists((dir / "../../../evil").lexically_normal()));
    EXPECT_FALSE(fs::exists(dir / "Alpha" / "inner"));
}

// ------------------------------------------------------------ the recording

// A project without data opens its record settings; START records four blocks from the math
// board with the live graph on screen, then the preview and the status line
// "Recorder01 - <start> (<duration>)" follow. Recording again asks before overwriting.
TEST_F(RecorderScreenTest, ARecordingFromAMathBoardShowsThePreviewAndItsStatus) {
    ASSERT_EQ(k2210::create_recording(Dir(), L"Recorder01"), k2210::NoError);
    {
        k2210::ProjectRecorder p;
        ASSERT_EQ(p.Open(Dir(), L"Recorder01"), k2210::NoError);
        p.format.format.rate = 65536;
        p.format.format.acChannels[0] = 1;
        // Minutes (exact in a float): 30 blocks of 8 192 samples. The math
        // board runs faster than real time; a run of four blocks could end
        // between two of the screen's ticks, before one showed the live graph
        // with data. This one spans many ticks.
        p.format.settings.recordLength = 0.0625f;
        ASSERT_EQ(p.SaveHeader(), k2210::NoError);
    }
    Host();
    auto settings = std::make_unique<ds::DialogScript>(std::vector<ds::Answer>{ds::cancel()});
    ScreenModulRecorder& s = Open(L"Recorder01");
    EXPECT_EQ(Texts(settings->seen), std::vector<std::string>{"[params]"});
    settings.reset();
    ASSERT_TRUE(s.ProjectOpen());
    EXPECT_FALSE(s.m_preview);
    EXPECT_EQ(Status(s), "Recorder01");
    EXPECT_EQ(Button(2), "Close");  // the back key; "Close Project" is the exit key's alone
    EXPECT_EQ(Button(12), "START");
    EXPECT_EQ(Button(7), "Recorder");
    EXPECT_EQ(Button(9), "Close\nProject");

    // Every board was put on hardware input; the run records from the math board.
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kHardware);
    for (BoardEntry& b : instrument().boards) b.SetKind(BoardEntry::kMath);
    Press(VK_RETURN);
    ASSERT_TRUE(s.IsMeasuring());
    ASSERT_TRUE(s.m_liveGraph);
    EXPECT_EQ(Button(2), "STOP");
    EXPECT_EQ(Button(12), "START (off)");
    EXPECT_EQ(Button(6), "Sensors (off)");
    std::string running;
    bool liveDrawn = false;
    for (int i = 0; i < 2000 && s.engine; ++i) {
        ht::advance(125);
        ht::run_until_idle();
        if (running.empty() && s.engine) running = U(s.statusBar.rows().back().left);
        if (s.m_liveGraph && !liveDrawn) {
            liveDrawn = true;
            for (const auto& t : ht::texts(s.m_liveGraph.get()))
                if (t.text == L"No Data") liveDrawn = false;
        }
        usleep(5000);
    }
    ASSERT_FALSE(s.engine);
    // The live graph drew the blocks it got.
    EXPECT_TRUE(liveDrawn);
    // While it ran the last status item showed the recorded duration (how far the run got at the
    // first look depends on the machine's load: a few seconds of the 30 blocks at most).
    EXPECT_TRUE(std::regex_search(running, std::regex("^00:00:0[0-9]"))) << running;
    EXPECT_FALSE(s.m_liveGraph);
    ASSERT_TRUE(s.m_preview);
    EXPECT_EQ(s.m_recordFile.GetBlockCount(), 30u);
    const CString expected = CString(L"Recorder01 - ") + FormatFileTime(s.m_recordFile.GetStartTime()) + L" (" +
                             format_duration(static_cast<std::int64_t>(30 * s.m_recordFile.GetBlockDuration())) + L")";
    EXPECT_EQ(Status(s), U(expected));
    // The run's "Measuring" left with it.
    EXPECT_EQ(s.statusBar.rows().back().right.Find(L"Measuring"), -1);
    EXPECT_EQ(Button(1), "Arrow\nMode");
    EXPECT_EQ(Button(2), "Close");  // the back key; "Close Project" is the exit key's alone
    EXPECT_EQ(Button(4), "Properties");
    EXPECT_EQ(Button(12), "START");

    // Recording again asks first; No keeps the data.
    ds::DialogScript again({ds::box(msg_flags::kNo)});
    Press(VK_RETURN);
    EXPECT_EQ(Texts(again.Boxes()), std::vector<std::string>{"|Record contains data.\nData will be rewritten."});
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_TRUE(k2210::has_recording_data(Dir(), L"Recorder01"));

    // The back key closes the project: the list comes back with it selected.
    Press(VK_ESCAPE);
    EXPECT_FALSE(s.ProjectOpen());
    ASSERT_TRUE(s.ListShowsProjects());
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Recorder01");
}

// A recording with every channel switched off is refused with "All Channels Off".
TEST_F(RecorderScreenTest, ARecordingWithoutChannelsIsRefused) {
    Demo(L"Rec", 2.0, 200);
    {
        k2210::ProjectRecorder p;
        ASSERT_EQ(p.Open(Dir(), L"Rec"), k2210::NoError);
        for (auto& c : p.format.format.acChannels) c = 0;
        for (auto& c : p.format.format.dcChannels) c = 0;
        p.format.format.extraChannel = 0;
        ASSERT_EQ(p.SaveHeader(), k2210::NoError);
    }
    ScreenModulRecorder& s = Open(L"Rec");
    for (BoardEntry& b : instrument().boards) b.SetKind(BoardEntry::kMath);
    ds::DialogScript script({ds::box(msg_flags::kOk)});
    s.StartRecording();
    const std::vector<std::string> boxes = Texts(script.Boxes());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Record Error|", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("All Channels Off"), std::string::npos) << boxes[0];
    EXPECT_FALSE(s.IsMeasuring());
}

TEST_F(RecorderScreenTest, RecordingStatusTexts) {
    const std::int64_t second = 10000000;
    EXPECT_EQ(U(ScreenModulRecorder::RecordingStatusText(5 * second, 0, false)), "00:00:05");
    EXPECT_EQ(U(ScreenModulRecorder::RecordingStatusText(5 * second, 60 * second, false)), "00:00:05 (00:01:00)");
    EXPECT_EQ(U(ScreenModulRecorder::RecordingStatusText(0, 60 * second, true)),
              "00:00:00 (00:01:00) Waiting for trigger");
}

// ------------------------------------------------------------ the preview

// The selection over blocks 1 and 2 is saved as a project of two blocks that starts at
// block 1's time; a name that cannot be created asks again after "Invalid name.".
TEST_F(RecorderScreenTest, SaveSelectionAsCopiesTheSelectedBlocks) {
    Demo(L"Demo", 4.0, 200);  // four blocks of one second
    ASSERT_EQ(k2210::create_recording(Dir(), L"Taken"), k2210::NoError);
    ScreenModulRecorder& s = Open(L"Demo");
    ASSERT_TRUE(s.m_preview);
    Settle(s);
    s.RefreshKeys();
    EXPECT_EQ(Button(3).rfind("Save\nSelection\nAs", 0), 0u);
    s.m_preview->SelectSamples(200, 599);
    std::int64_t from = 0, to = 0;
    s.m_preview->GetSelection(from, to);
    ASSERT_EQ(from, 1);
    ASSERT_EQ(to, 2);
    ds::DialogScript script({ds::type(L"Taken"), ds::box(msg_flags::kOk), ds::type(L"Part")});
    Press(VK_F2);
    EXPECT_EQ(Texts(script.Entries()), (std::vector<std::string>{"> Enter the name.||Demo_", "> Enter the name.||Taken"}));
    EXPECT_EQ(Texts(script.Boxes()), (std::vector<std::string>{"Invalid name.|", "Selection saved|"}));

    k2210::ProjectRecorder source, part;
    ASSERT_EQ(source.Open(Dir(), L"Demo"), k2210::NoError);
    ASSERT_EQ(part.Open(Dir(), L"Part"), k2210::NoError);
    EXPECT_EQ(part.GetBlockCount(), 2u);
    EXPECT_EQ(part.GetPreviewCount(), 2u);
    EXPECT_EQ(host::filetime_to_u64(part.GetStartTime()), host::filetime_to_u64(source.GetBlockTime(1)));
    // The copied blocks are the source's blocks 1 and 2, byte for byte.
    const std::uint64_t b = source.GetBlockBytes();
    std::vector<std::uint8_t> want(static_cast<std::size_t>(2 * b)), got(want.size());
    ASSERT_EQ(source.OpenData(), k2210::NoError);
    ASSERT_TRUE(source.SeekBlock(1));
    ASSERT_EQ(source.ReadData(want.data(), static_cast<std::uint32_t>(want.size())), k2210::NoError);
    ASSERT_EQ(part.OpenData(), k2210::NoError);
    ASSERT_EQ(part.ReadData(got.data(), static_cast<std::uint32_t>(got.size())), k2210::NoError);
    EXPECT_EQ(got, want);
}

// The preview's arrow keys act on the selection; Tab switches the arrow mode.
TEST_F(RecorderScreenTest, PreviewKeysMoveTheSelectionAndSwitchTheMode) {
    Demo(L"Demo", 20.0, 200);
    ScreenModulRecorder& s = Open(L"Demo");
    ASSERT_TRUE(s.m_preview);
    Settle(s);
    const std::int64_t start = s.m_preview->SelStart();
    Press(VK_RIGHT);
    EXPECT_GT(s.m_preview->SelStart(), start);
    EXPECT_EQ(s.m_preview->ArrowMode(), 0);
    Press(VK_TAB);
    EXPECT_EQ(s.m_preview->ArrowMode(), 1);
    // The status: name, start and the duration of all blocks.
    EXPECT_EQ(Status(s).rfind("Demo - ", 0), 0u);
    EXPECT_NE(Status(s).find("(00:00:20)"), std::string::npos) << Status(s);
}

// The key panel's four arrow keys are on exactly when the preview would act on them in its
// arrow mode: a selection of the shortest length cannot shrink, and the zoom mode's keys
// follow the zoom, not the selection.
TEST_F(RecorderScreenTest, PreviewArrowKeysOfTheKeyPanelFollowTheArrowMode) {
    Demo(L"Demo", 20.0, 200);
    ScreenModulRecorder& s = Open(L"Demo");
    ASSERT_TRUE(s.m_preview);
    Settle(s);
    LayerWndRecPreviewAll& p = *s.m_preview;
    p.SelectSamples(1000, 1000 + p.MinLength() - 1);
    ASSERT_FALSE(p.CanShrinkSelection());
    ASSERT_TRUE(p.CanScrollSelectionRight());
    struct Key {
        int index;
        std::function<bool()> can[3];
    } keys[] = {
        {11, {[&] { return p.CanShrinkSelection(); }, [&] { return p.CanZoomYOut(); }, [&] { return p.CanShiftYUp(); }}},
        {12, {[&] { return p.CanScrollSelectionLeft(); }, [&] { return p.CanZoomIn(); }, [&] { return p.CanPageBack(); }}},
        {13,
         {[&] { return p.CanScrollSelectionRight(); }, [&] { return p.CanZoomOut(); },
          [&] { return p.CanPageForward(); }}},
        {14, {[&] { return p.CanGrowSelection(); }, [&] { return p.CanZoomYIn(); }, [&] { return p.CanShiftYDown(); }}},
    };
    std::vector<int> modes;
    for (int step = 0; step < 3; ++step) {
        s.FillKeyPanel();
        const int mode = p.ArrowMode();
        modes.push_back(mode);
        for (const Key& k : keys)
            EXPECT_EQ(keyboard_panel_keys().record(k.index).enabled, k.can[mode]()) << "key " << k.index << " mode "
                                                                                    << mode;
        Press(VK_TAB);
    }
    EXPECT_EQ(modes.front(), 0);
    EXPECT_EQ(modes[1], 1);
}

// ------------------------------------------------------------ exports and speed

TEST_F(RecorderScreenTest, ExportToWavWritesTheRecordingOntoTheDataDisk) {
    Demo(L"Recorder01", 2.0, 1000);
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Export to wav"));
    const std::wstring wav = k2210::join_path3(k2210::data_disk_path(), L"wav", L"Recorder01.wav");
    ASSERT_TRUE(Exists(wav));
    if (std::system("command -v soxi > /dev/null 2>&1") != 0) GTEST_SKIP() << "soxi is not installed";
    const std::string command = "soxi \"" + host::native_path(wav) + "\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// "Export to csv" writes the chosen recording into "csv" on the data disk; "Export" copies its
// folder into "QM7recorder" there.
TEST_F(RecorderScreenTest, ExportToCsvAndExportReachTheDataDisk) {
    Demo(L"Recorder01", 1.0, 200);
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Export to csv"));
    const fs::path csv(host::native_path(k2210::join_path(k2210::data_disk_path(), L"csv")));
    std::vector<std::string> files;
    if (fs::exists(csv))
        for (const auto& e : fs::directory_iterator(csv)) files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("Recorder01", 0), 0u) << files[0];
    EXPECT_GT(fs::file_size(csv / files[0]), 0u);

    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Export"));
    EXPECT_TRUE(Exists(k2210::join_path3(k2210::join_path(k2210::data_disk_path(), L"QM7recorder"), L"Recorder01",
                                         L"data")));
}

// What the message bar shows while a dialog runs (each text once, in order).
class MessageWatch : public CWnd {
public:
    MessageWatch() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 5);
    }
    std::vector<std::string> seen;

protected:
    void OnTimer(UINT_PTR) override {
        CMyStatusBar* b = message_status_bar();
        if (!b || !b->IsWindowVisible()) return;
        const std::string text = U(b->message());
        if (seen.empty() || seen.back() != text) seen.push_back(text);
    }
};

// The WAV export settings and the record settings name themselves in the message bar while
// they are open; afterwards the list shows its row's time there again.
TEST_F(RecorderScreenTest, SettingsDialogsShowTheirNameInTheMessageBar) {
    ASSERT_EQ(k2210::create_recording(Dir(), L"Empty"), k2210::NoError);
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    ASSERT_NE(message_status_bar(), nullptr);
    const std::string rowTime = U(message_status_bar()->message());
    {
        MessageWatch watch;
        ds::DialogScript script({ds::cancel()});
        ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Export to wav Settings"));
        EXPECT_EQ(Texts(script.seen), std::vector<std::string>{"[params]"});
        EXPECT_EQ(watch.seen, std::vector<std::string>{"Export to wav Settings"});
    }
    EXPECT_EQ(U(message_status_bar()->message()), rowTime);
    EXPECT_TRUE(message_status_bar()->IsWindowVisible());
    {
        // A recording without data opens its record settings.
        MessageWatch watch;
        ds::DialogScript script({ds::cancel()});
        Press(VK_RETURN);
        EXPECT_EQ(Texts(script.seen), std::vector<std::string>{"[params]"});
        EXPECT_EQ(watch.seen, std::vector<std::string>{"Record Settings"});
    }
    ASSERT_TRUE(s.ProjectOpen());
    EXPECT_FALSE(message_status_bar()->IsWindowVisible());
}

// "Change speed" refuses what is no number above 0 and asks again; 25 Hz at 65 536 Hz puts a
// tacho mark on every 2 621st sample and tells the speed applied.
TEST_F(RecorderScreenTest, ChangeSpeedRefusesBadEntriesAndWritesTheMarks) {
    Demo(L"Fast", 0.5, 65536);
    instrument_globals().enableChangeSpeed = true;
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    ds::DialogScript script({ds::type(L"abc"), ds::box(msg_flags::kOk), ds::type(L"0"), ds::box(msg_flags::kOk),
                             ds::type(L"-25"), ds::box(msg_flags::kOk), ds::type(L"25"), ds::box(msg_flags::kOk)});
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Change speed"));
    const std::vector<std::string> entries = Texts(script.Entries());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "> Enter the speed [Hz] for Fast||");
    EXPECT_EQ(entries[1], "> Enter the speed [Hz] for Fast||abc");
    const CString applied = format_frequency_value(65536.0 / 2621.0, 6, true);
    EXPECT_EQ(Texts(script.Boxes()), (std::vector<std::string>{"invalid value|", "invalid value|", "invalid value|",
                                                               "Done|Speed = " + U(applied) + " Hz"}));

    // The marks: the last byte of every frame of eight samples, bit 7 first.
    k2210::ProjectRecorder p;
    ASSERT_EQ(p.Open(Dir(), L"Fast"), k2210::NoError);
    const std::uint64_t b = p.GetBlockBytes(), frames = p.format.setup.blockLength;
    const std::uint64_t frameBytes = p.format.setup.GetBitsPerFrame();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(b * p.GetBlockCount()));
    ASSERT_EQ(p.OpenData(), k2210::NoError);
    ASSERT_EQ(p.ReadData(data.data(), static_cast<std::uint32_t>(data.size())), k2210::NoError);
    std::vector<std::uint64_t> marks;
    for (std::uint64_t k = 0; k < p.GetBlockCount(); ++k)
        for (std::uint64_t f = 0; f < frames; ++f) {
            const std::uint8_t m = data[static_cast<std::size_t>(k * b + f * frameBytes + frameBytes - 1)];
            for (int bit = 0; bit < 8; ++bit)
                if (m & (0x80u >> bit)) marks.push_back((k * frames + f) * 8 + static_cast<std::uint64_t>(bit));
        }
    ASSERT_GE(marks.size(), 3u);
    for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i], i * 2621u) << i;
}

// A recording that cannot be opened (an old single-file record) is "Error while opening
// project" with the reason on its second line; nothing is written.
TEST_F(RecorderScreenTest, ChangeSpeedOnARecordThatCannotBeOpenedTellsWhy) {
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Old")))) << "old record";
    instrument_globals().enableChangeSpeed = true;
    ScreenModulRecorder& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    ds::DialogScript script({ds::type(L"25"), ds::box(msg_flags::kOk)});
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Change speed"));
    const std::vector<std::string> boxes = Texts(script.Boxes());
    ASSERT_EQ(boxes.size(), 1u);
    const std::string expected = "Error|Error while opening project\n" + U(k2210::ret_text(k2210::BadVersionConvertable));
    EXPECT_EQ(boxes[0], expected);
}

// ------------------------------------------------------------ the signal source

// The record that played when the screen opened is selected in the list and plays again
// after leaving; while the screen is open every board measures its hardware input. The
// program ending while the screen is open (a forced close) gives it back as well, so that
// the settings it saves name the record.
TEST_F(RecorderScreenTest, LeavingMakesTheRememberedRecordTheSourceAgain) {
    Demo(L"Played", 2.0, 1000);
    Demo(L"Another", 2.0, 1000);
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        ASSERT_TRUE(BoardPlayback(instrument()).OpenRecordSource(Dir(), L"Played", true));
        ASSERT_EQ(instrument().boards[0].type, BoardEntry::kRecord);

        ScreenModulRecorder& s = Open();
        EXPECT_EQ(U(s.m_rememberedRecord), "Played");
        for (const BoardEntry& b : instrument().boards) EXPECT_EQ(b.type, BoardEntry::kHardware);
        ASSERT_TRUE(s.ListShowsProjects());
        EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Played");

        s.Close(forced);
        EXPECT_EQ(instrument().boards[0].type, BoardEntry::kRecord);
        EXPECT_EQ(instrument().boards[0].recordName, L"Played");
        EXPECT_NE(instrument().FirstRecordReader(), nullptr);
        screen_.reset();
    }
}

// Any other source comes back too: a demo profile, a generator, live boards.
TEST_F(RecorderScreenTest, LeavingGivesTheBoardsTheirSourceBack) {
    const struct {
        BoardEntry::Type kind;
        const wchar_t* name;
    } cases[] = {{BoardEntry::kDemo, L"Steady"}, {BoardEntry::kGenerator, L"Machine.json"}, {BoardEntry::kHardware, L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(U(c.name));
        instrument().boards[0].SetKind(c.kind, c.name);
        ScreenModulRecorder& s = Open();
        EXPECT_TRUE(s.m_rememberedRecord.IsEmpty());
        EXPECT_EQ(instrument().boards[0].type, BoardEntry::kHardware);
        s.Close(false);
        EXPECT_EQ(instrument().boards[0].type, c.kind);
        if (c.kind != BoardEntry::kHardware) {
            EXPECT_EQ(instrument().boards[0].name, c.name);
        }
        screen_.reset();
    }
}

}  // namespace
