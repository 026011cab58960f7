// The analyser screen's run on a stored recording: a 100 Hz sine of 1 mm/s
// RMS played into an overall RMS velocity and a 3 200-line spectrum, started
// by the OK key and ending by itself, and the saved set compared with
// what the headless runner saves for the same record and set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/datafile/record_header.h"
#include "core/files/filesystem.h"
#include "core/records/cell_names.h"
#include "host/file_io.h"
#include "gui/engine/meas_count_down_wnd.h"
#include "gui/engine/speed_detection.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/soft_button_bar.h"
#include "platform/localisation/text_sections.h"
#include "gui/graphs/graph_wnd.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/playback/board_playback.h"
#include "measure/sources/signal_source_demo.h"
#include "modules/exports/record_export_test_util.h"
#include "modules/analyser_screen/meas_template_list.h"
#include "modules/screens/params_new_dlg.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_test_util.h"
#include "modules/startup/engine_runner.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "project/analyser/project_analyser.h"
#include "project/recorder/record_file.h"
#include "project/workspace/analyzer_workspace.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;

constexpr std::uint32_t kRate = 65536;
constexpr double kFrequency = 100.0;
// 1 mm/s RMS at the sensors' 100 mV per mm/s.
constexpr double kRmsMillivolts = 100.0;

class AnalyserRecordRunTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2arun" + std::to_string(getpid())).c_str(), 1);
        // The headless runner reads the filter coefficients beside the program, where the build puts them.
        set_program_path_for_tests(host::from_utf8(K2_PROGRAM_PATH));
        init_paths(P(L"work"));
        fs::create_directories(N("log"));
        main_log().Open(CString(P(L"log/run.log").c_str()), 100000, 1, 0, "run");
        saved_ = instrument_globals();
        instrument_globals().unitsType = 0;
        instrument_globals().askSaveData = false;
        instrument_globals().virtualUseWindow = true;
        instrument_globals().recPlaySpeed = 0;
        ScreenModulAnalyser::AlwaysContinue() = false;
    }
    void TearDown() override {
        analyser_.reset();
        screen.reset();
        set_record_opener(nullptr);
        set_program_path_for_tests(L"");
        k2210::run_start_time().Clear();
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        instrument_globals() = saved_;
        main_log().Close();
        ScreenTest::TearDown();
    }

    // One board of four channels, each a 100 mV per mm/s sensor without ICP.
    static void PrepareBoard() {
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        BoardEntry& b = t.boards[0];
        b.runMode = 0;
        b.measPlace.trigger.trigMode = 0;
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        for (k2210::Sensor& s : b.measPlace.sensors) {
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
            s.icp = 0;
        }
    }

    // The sine on channel 1, long enough for one 3 200-line spectrum to 1 000 Hz.
    static void WriteSineRecord(const std::wstring& name, std::uint64_t seconds) {
        record_export_testing::RecordingSpec spec;
        spec.rate = kRate;
        spec.acChannels = {0};
        spec.groups = 1024;
        const double peak = kRmsMillivolts * std::sqrt(2.0);
        const std::uint64_t perBlock = 8ull * spec.groups;
        spec.sample = [=](std::uint64_t block, std::uint32_t instant, int) {
            const double t = static_cast<double>(block * perBlock + instant) / kRate;
            return computed_sample_code(peak * std::sin(6.283185307179586 * kFrequency * t));
        };
        const std::uint64_t blocks = seconds * kRate / perBlock;
        // The recording keeps the sensors it was made with: the board's.
        k2210::raw::RecordingSetup setup = spec.Setup();
        for (int c = 0; c < 4; ++c) setup.sensors[c] = instrument().boards[0].measPlace.sensors[c];
        const std::wstring dir = app_paths().recorder_projects_dir;
        k2210::ProjectRecorder r;
        r.parentFolder = dir;
        r.name = name;
        ASSERT_EQ(r.SaveHeader(), k2210::NoError);
        ASSERT_EQ(r.Open(dir, name), k2210::NoError);
        ASSERT_EQ(r.Create(setup, FILETIME{0, 0x01D00000}, 60), k2210::NoError);
        for (std::uint64_t k = 0; k < blocks; ++k) {
            const std::vector<std::uint8_t> b = spec.Block(k);
            ASSERT_TRUE(r.WriteData(b.data(), static_cast<std::uint32_t>(b.size())));
        }
        r.WriteTail(k2210::RecordTail{});
        r.Close();
    }

    // A one-set project: an overall RMS velocity and a 3 200-line spectrum of
    // channel 1, its place's sensors those of the board.
    static std::uint32_t MakeSet(const std::wstring& parent, const std::wstring& name,
                                 const std::vector<k2210::DataCellTypeParam>& definitions = {
                                     k2210::make_overall_definition(0),
                                     k2210::make_spectrum_definition(3200, 1000.0f, 0)}) {
        k2210::ProjectAnalyser p;
        k2210::CellRecord root = k2210::CellRecord::Default();
        k2210::MakeDefaultPlaceCell(root);
        root.SetName("Set", 65001);
        root.payload.place = instrument().boards[0].measPlace;
        p.NewEmpty(root);
        p.parentFolder = parent;
        p.name = name;
        int n = 0;
        for (const k2210::DataCellTypeParam& d : definitions) {
            k2210::CellRecord* added = nullptr;
            p.AddItem(p.Root()->id, 0, ("M" + std::to_string(++n)).c_str(), true, &added);
            EXPECT_NE(added, nullptr);
            if (added == nullptr) return 0;
            k2210::CellRecord copy(*added);
            copy.payload.measurement.definition = d;
            p.UpdateItem(copy, true);
        }
        k2210::create_dir_tree(p.ProjectFolder());
        EXPECT_EQ(p.SaveTo(parent, name), k2210::NoError);
        return p.Root()->id;
    }

    ScreenModulAnalyser& Open(const CString& project, int module = 1) {
        StartHost(2, 1280, 800, false);
        instrument().currentModuleId = module;
        analyser_ = std::make_unique<ScreenModulAnalyser>();
        analyser_->openArgument = project;
        analyser_->engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        analyser_->CreateWindowIn(main_.get());
        analyser_->AfterCreate();
        analyser_->RefreshKeys();
        ht::run_until_idle();
        return *analyser_;
    }

    std::string LogText() const {
        main_log().CloseFileKeepState();
        std::string all;
        for (const auto& e : fs::directory_iterator(N("log"))) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }

    std::unique_ptr<ScreenModulAnalyser> analyser_;
    board_table_testing::SavedBoardTable table_;
    InstrumentGlobals saved_;
};

std::string FileText(const std::wstring& path) {
    std::ifstream in(fs::path(host::native_path(path)), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(AnalyserRecordRunTest, ARecordedSineMeasuresAsTheHeadlessRunnerMeasuresIt) {
    PrepareBoard();
    WriteSineRecord(L"sine", 6);
    const std::wstring dir = app_paths().analyser_projects_dir;
    const std::uint32_t place = MakeSet(dir, L"Screen");
    ASSERT_EQ(MakeSet(dir, L"Headless"), place);

    // As the program installs the reader and the signal-source choice opens the record.
    install_record_file_opener();
    ASSERT_TRUE(BoardPlayback(instrument()).OpenRecordSource(app_paths().recorder_projects_dir, L"sine", true));
    ScreenModulAnalyser& s = Open(L"Screen");
    ASSERT_NE(s.m_graphWnd, nullptr);
    screen_analyser_testing::Answers answers;
    Press(VK_RETURN);  // START
    ASSERT_NE(s.engine, nullptr) << (answers.seen.empty() ? "" : answers.seen.front());
    // The run ends by itself once both measurements are complete.
    for (int i = 0; i < 3000 && s.engine; ++i) {
        ht::advance(125);
        usleep(2000);
    }
    ASSERT_EQ(s.engine, nullptr);
    k2210::DataBuffer* overall = s.m_workspace.GetSetCells()->at(0);
    k2210::DataBuffer* spectrum = s.m_workspace.GetSetCells()->at(1);
    ASSERT_TRUE(overall->HasValue());
    ASSERT_TRUE(spectrum->HasValue());
    EXPECT_NEAR(dynamic_cast<k2210::DataBufferStatic&>(*overall).GetValue(0), 1.0, 0.01);
    {
        std::lock_guard lock(spectrum->GetLock());
        const double* lines = spectrum->GetData();
        ASSERT_NE(lines, nullptr);
        const int count = static_cast<int>(spectrum->GetAxisLength());
        int peak = 0;
        for (int i = 1; i < count; ++i)
            if (lines[i] > lines[peak]) peak = i;
        EXPECT_NEAR(peak * spectrum->GetAbscissaStep(), kFrequency, spectrum->GetAbscissaStep());
    }
    ASSERT_TRUE(s.m_workspace.SaveSet());
    const double screenOverall = dynamic_cast<k2210::DataBufferStatic&>(*overall).GetValue(0);
    std::vector<double> screenLines(spectrum->GetData(), spectrum->GetData() + spectrum->GetAxisLength());
    const std::vector<std::uint32_t> ids{overall->GetCellNumber(), spectrum->GetCellNumber()};
    analyser_.reset();

    PrepareBoard();
    EngineRunner runner(L"sine", CString((dir + L"/Headless").c_str()), place);
    runner.Run();
    const std::string log = LogText();
    ASSERT_EQ(runner.errorCode, 0) << log;
    // The runner's buffers hold what it saved: the same value and lines.
    {
        k2210::AnalyzerSet::Cells* cells = runner.workspace.GetSetCells();
        ASSERT_NE(cells, nullptr);
        auto* value = dynamic_cast<k2210::DataBufferStatic*>(cells->at(0));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetValue(0), screenOverall);
        k2210::DataBuffer* lines = cells->at(1);
        std::lock_guard lock(lines->GetLock());
        ASSERT_EQ(lines->GetAxisLength(), static_cast<std::int32_t>(screenLines.size()));
        EXPECT_TRUE(std::equal(screenLines.begin(), screenLines.end(), lines->GetData()));
    }
    // The measurements' data files hold the same record, byte for byte but
    // for its time stamp (each run's own clock).
    for (const std::uint32_t id : ids) {
        std::string mine = FileText(k2210::DataFileInDataDir(dir + L"/Screen", id));
        std::string theirs = FileText(k2210::DataFileInDataDir(dir + L"/Headless", id));
        ASSERT_GT(mine.size(), 12u) << id;
        ASSERT_EQ(mine.size(), theirs.size()) << id;
        for (std::string* file : {&mine, &theirs}) file->replace(k2210::RecordHeader::kTime, 8, 8, '\0');
        EXPECT_TRUE(mine == theirs) << id;
    }
    EXPECT_NE(log.find("Starting meas"), std::string::npos);
    EXPECT_NE(log.find("Meas stopped"), std::string::npos);
}

// The boards' run mode follows the mode: the analyser the boards' own
// trigger mode, the run-up the boards' run-up setting, the route the point's
// continuous-measurement byte.
TEST_F(AnalyserRecordRunTest, ConfigureBoardsSetsTheRunModeOfTheMode) {
    PrepareBoard();
    MakeSet(app_paths().analyser_projects_dir, L"A", {k2210::make_overall_definition(0)});
    MakeSet(app_paths().runup_projects_dir, L"U", {k2210::make_overall_definition(0)});
    BoardEntry& board = instrument().boards[0];
    {
        ScreenModulAnalyser& s = Open(L"A", 1);
        board.measPlace.trigger.trigMode = 1;
        s.ConfigureBoards();
        EXPECT_EQ(board.runMode, BoardEntry::kRunRetrigger);
        board.measPlace.trigger.trigMode = 0;
        s.ConfigureBoards();
        EXPECT_EQ(board.runMode, BoardEntry::kRunSingle);
        analyser_.reset();
    }
    ScreenModulAnalyser& s = Open(L"U", 3);
    ASSERT_TRUE(s.m_isRunup);
    board.measPlace.trigger.trigMode = 1;
    board.measPlace.trigger.runupMode = 1;  // by hand
    s.ConfigureBoards();
    EXPECT_EQ(board.runMode, BoardEntry::kRunManual);
    // The readings' trigger is the place's trigger source, whatever its "TrigMode": a
    // retriggered place in free run is no external trigger.
    EXPECT_EQ(board.modeValue, 0);
    board.measPlace.trigger.trig = 1;  // external
    s.ConfigureBoards();
    EXPECT_EQ(board.modeValue, 1);
}

// A board that waits for the user's trigger: while the run waits, soft key 12
// reads "TRIGGER"; the OK key triggers the running engine.
TEST_F(AnalyserRecordRunTest, AManualTriggerIsOfferedAndTheOkKeyGivesIt) {
    PrepareBoard();
    fs::create_directories(fs::path(demo_dir()));
    std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
    instrument().boards[0].SetDemo(L"demo.txt");
    instrument().boards[0].measPlace.trigger.trig = 2;
    MakeSet(app_paths().analyser_projects_dir, L"T", {k2210::make_overall_definition(0)});
    ScreenModulAnalyser& s = Open(L"T");
    screen_analyser_testing::Answers answers;
    Press(VK_RETURN);  // START
    ASSERT_NE(s.engine, nullptr) << (answers.seen.empty() ? "" : answers.seen.front());
    EXPECT_TRUE(s.engine->HasManualTrigger());
    ht::advance(ScreenModul::kRefreshMs);  // the keys follow the run on the refresh tick
    EXPECT_EQ(screen_analyser_testing::U(screen_bar().record(12).Label()), "TRIGGER");
    EXPECT_NE(screen_bar().record(12).enabled, 0);
    // OK while measuring triggers the running engine; it starts nothing new.
    MeasEngine* running = s.engine.get();
    Press(VK_RETURN);
    EXPECT_EQ(s.engine.get(), running);
    k2210::DataBuffer* overall = s.m_workspace.GetSetCells()->at(0);
    for (int i = 0; i < 600 && !overall->HasValue(); ++i) {
        ht::advance(125);
        usleep(5000);
    }
    EXPECT_TRUE(overall->HasValue());
    Press(VK_ESCAPE);  // STOP
    for (int i = 0; i < 400 && s.engine; ++i) {
        ht::advance(125);
        usleep(5000);
    }
    EXPECT_EQ(s.engine, nullptr);
}

// A start gives the live trends the trend length of the run-up settings, from
// nothing, and a reading of known duration its count-down bar.
TEST_F(AnalyserRecordRunTest, AStartRestartsTheLiveTrendsAndShowsTheCountDown) {
    PrepareBoard();
    fs::create_directories(fs::path(demo_dir()));
    std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
    instrument().boards[0].SetDemo(L"demo.txt");
    MakeSet(app_paths().analyser_projects_dir, L"L", {k2210::make_overall_definition(0)});
    ScreenModulAnalyser& s = Open(L"L");
    const std::int32_t minutes = settings_records().runup.onlineTrendMinutes;
    settings_records().runup.onlineTrendMinutes = 7;
    k2210::live_trend_window() = k2210::LiveTrendWindow{};
    k2210::live_trend_window().fromSeconds = 99.0;
    instrument_globals().minimalMeasCountDownGlobal = 0;
    screen_analyser_testing::Answers answers;
    Press(VK_RETURN);  // START
    ASSERT_NE(s.engine, nullptr) << (answers.seen.empty() ? "" : answers.seen.front());
    EXPECT_EQ(k2210::live_trend_window().duration, 7 * 600000000LL);
    EXPECT_LT(k2210::live_trend_window().fromSeconds, 99.0);
    auto* countDown = dynamic_cast<MeasCountDownWnd*>(s.progressBar.get());
    ASSERT_NE(countDown, nullptr);
    EXPECT_TRUE(countDown->GetSafeHwnd());
    EXPECT_EQ(countDown->Text().Right(1), CString(L"s"));
    Press(VK_ESCAPE);  // STOP
    for (int i = 0; i < 400 && s.engine; ++i) {
        ht::advance(125);
        usleep(5000);
    }
    EXPECT_EQ(s.engine, nullptr);
    settings_records().runup.onlineTrendMinutes = minutes;
    k2210::live_trend_window() = k2210::LiveTrendWindow{};
}

// Leaves the measurement parameter dialog with Escape and counts it.
class ParamsViewCloser : public screen_analyser_testing::FocusAnswerer {
public:
    int closed = 0;

private:
    bool Handle(CWnd* w) override {
        auto* dlg = dynamic_cast<MeasParamsDlg*>(w);
        if (dlg == nullptr) return false;
        if (dlg->in_modal_loop()) {
            ++closed;
            ht::key(VK_ESCAPE);
        }
        return true;
    }
};

// On the template list the delete key asks about the selected template and
// Yes removes it from the program's list (stored at once), the panel staying
// at the same row; No keeps it. The properties key shows the template
// read-only and keeps the list as it was.
TEST_F(AnalyserRecordRunTest, TheTemplateListDeletesAfterTheQuestionAndShowsProperties) {
    PrepareBoard();
    MakeSet(app_paths().analyser_projects_dir, L"A", {k2210::make_overall_definition(0)});
    ScreenModulAnalyser& s = Open(L"A");
    MeasTemplateList& list = meas_template_list();
    list.Forget();
    const std::size_t count = list.Count();
    ASSERT_GT(count, 3u);
    s.ShowTemplateList(2);
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    const CString second = list.DisplayName(2);
    const CString third = list.DisplayName(3);

    screen_analyser_testing::Answers answers;
    answers.pressed = {msg_flags::kNo, msg_flags::kYes};
    Press(VK_F3);
    EXPECT_EQ(list.Count(), count);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0], "box |Do you really want to delete \"" + screen_analyser_testing::U(second) +
                                   "\" from the basic measurement list?");
    Press(VK_F3);
    EXPECT_EQ(list.Count(), count - 1);
    EXPECT_EQ(list.DisplayName(2), third);
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    EXPECT_EQ(s.secondListPanel->GetCount(), static_cast<int>(count - 1));
    EXPECT_EQ(s.secondListPanel->GetSelectedIndex(), 2);
    // Stored: a list read again has lost it too.
    list.Forget();
    EXPECT_EQ(list.Count(), count - 1);

    // The read-only view, left with Escape, changes nothing.
    s.ShowTemplateList(0);
    ParamsViewCloser closer;
    Press(VK_RIGHT);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_EQ(list.Count(), count - 1);
    EXPECT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    list.Forget();
}

// A start hands the point's roller diameter to every board before anything
// else, even when the set's values are all typed in.
TEST_F(AnalyserRecordRunTest, AStartPassesThePointsDiameterToTheBoards) {
    PrepareBoard();
    instrument().boards[0].measPlace.diameter = k2210::UnitValue(0.25, k2210::units::M);
    k2210::DataCellTypeParam manual = k2210::make_definition(1);
    manual.subtype = k2210::kSubtypeManualEntry;
    MakeSet(app_paths().analyser_projects_dir, L"D", {manual});
    instrument().boards[0].measPlace.diameter.Clear();
    ScreenModulAnalyser& s = Open(L"D");
    ASSERT_NE(s.m_workspace.GetActualPoint(), nullptr);
    screen_analyser_testing::Answers answers;
    answers.typed = {L"2"};
    Press(VK_RETURN);  // START
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_DOUBLE_EQ(instrument().boards[0].measPlace.diameter.GetValue(), 0.25);
}

// A run on two boards stores both boards' configuration into the point.
TEST_F(AnalyserRecordRunTest, ARunStoresEveryBoardsConfigurationIntoThePoint) {
    PrepareBoard();
    MakeSet(app_paths().analyser_projects_dir, L"B", {k2210::make_overall_definition(0)});
    Instrument& t = instrument();
    t.InitCnt(2, 2);
    t.InitChannelsCnt(4, 4);
    fs::create_directories(fs::path(demo_dir()));
    std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
    for (BoardEntry& b : t.boards) {
        b.runMode = 0;
        b.measPlace.trigger.trigMode = 0;
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        for (k2210::Sensor& sensor : b.measPlace.sensors) {
            sensor.unit = k2210::units::MmPerS;
            sensor.sensitivity = 100.0f;
            sensor.icp = 0;
        }
        b.SetDemo(L"demo.txt");
    }
    t.boards[1].measPlace.sensors[0].sensitivity = 55.0f;
    ScreenModulAnalyser& s = Open(L"B");
    screen_analyser_testing::Answers answers;
    Press(VK_RETURN);  // START
    ASSERT_NE(s.engine, nullptr) << (answers.seen.empty() ? "" : answers.seen.front());
    const k2210::CellRecord* point = s.m_workspace.GetActualPoint();
    ASSERT_NE(point, nullptr);
    ASSERT_NE(point->payload.place.next, nullptr);
    EXPECT_EQ(point->payload.place.next->sensors[0].sensitivity, 55.0f);
    Press(VK_ESCAPE);  // STOP
    for (int i = 0; i < 400 && s.engine; ++i) {
        ht::advance(125);
        usleep(5000);
    }
    EXPECT_EQ(s.engine, nullptr);
}

// The speed pre-run of a set with a Pelto analysis: the detection measures on
// the screen's engine while the screen goes on (its notice shown, STOP on soft
// button 2, the status bar repainted on the refresh tick, the keys kept by the
// screen); its end starts the run by itself with the speed found, asking
// nothing of a fresh start again.
class AnalyserPreRunTest : public AnalyserRecordRunTest {
protected:
    ScreenModulAnalyser& OpenPeltoSet() {
        PrepareBoard();
        fs::create_directories(fs::path(demo_dir()));
        std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
        instrument().boards[0].SetDemo(L"demo.txt");
        k2210::DataCellTypeParam pelto = k2210::make_definition(k2210::DataTypePelto);
        pelto.params.pelto.channel = 0;
        MakeSet(app_paths().analyser_projects_dir, L"P", {pelto, k2210::make_overall_definition(0)});
        ScreenModulAnalyser& s = Open(L"P");
        s.preRunLimitSeconds = 20.0;
        s.SetFocus();
        ht::run_until_idle();
        return s;
    }
    // The run, or what is left of it, stopped and gone.
    static void StopRun(ScreenModulAnalyser& s) {
        Press(VK_ESCAPE);  // STOP
        EXPECT_TRUE(screen_analyser_testing::tick_until([&] { return s.engine == nullptr; }));
    }
};

TEST_F(AnalyserPreRunTest, ThePreRunMeasuresWhileTheScreenGoesOnThenTheRunStartsWithTheSpeed) {
    ScreenModulAnalyser& s = OpenPeltoSet();
    ASSERT_NE(s.m_graphWnd, nullptr);
    screen_analyser_testing::SpeedAnswers answers;
    answers.targetHz = 25.0;
    Press(VK_RETURN);
    ASSERT_TRUE(s.HasPreRun()) << (answers.seen.empty() ? "" : answers.seen.front());
    ASSERT_NE(s.engine, nullptr);
    EXPECT_TRUE(s.engine->IsRunning());
    EXPECT_TRUE(s.IsMeasuring());
    EXPECT_FALSE(s.measKeysActive) << "the run's keys come with the run";
    ASSERT_NE(s.speedPreRun->notice(), nullptr);
    EXPECT_NE(ht::find_text(ht::texts(const_cast<CNotifyWnd*>(s.speedPreRun->notice())),
                            k2210::speed_detection_texts().SpeedDetection.GetString()),
              nullptr);
    EXPECT_EQ(screen_analyser_testing::U(screen_bar().record(2).Label()), "STOP");
    s.statusBar.Invalidate();
    ht::advance(ScreenModul::kRefreshMs);
    EXPECT_TRUE(s.HasPreRun());
    EXPECT_NE(ht::find_text(ht::texts(&s.statusBar), k2210::analyzer_texts().Actual.GetString()), nullptr)
        << "the status bar repainted on the tick";
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&s)) << "the screen keeps the keys";

    ASSERT_TRUE(screen_analyser_testing::tick_until([&] { return !s.HasPreRun(); }));
    std::string seen;
    for (const std::string& a : answers.seen) seen += a + "; ";
    ASSERT_NE(s.engine, nullptr) << seen;
    EXPECT_TRUE(s.engine->IsRunning());
    EXPECT_TRUE(s.measKeysActive) << "the run itself started";
    ASSERT_TRUE(s.detectedSpeed.value.HasUnit()) << seen;
    EXPECT_NEAR(s.detectedSpeed.value.GetValue(), 25.0, 1.0);
    EXPECT_TRUE(s.detectedSpeed.measured);
    EXPECT_EQ(s.speedPreRun, nullptr);
    // The set runs with the speed found, shown on the status line, and holds it for this run only.
    const k2210::UnitValue& entered = s.m_workspace.GetSpeedReference().GetActive();
    ASSERT_TRUE(entered.HasUnit());
    EXPECT_NEAR(entered.GetValue(), s.detectedSpeed.value.GetValue(), 1e-9);
    EXPECT_TRUE(s.m_workspace.GetSpeedReference().IsFirstEntered());
    EXPECT_EQ(screen_analyser_testing::U(s.SpeedReadouts()).rfind("Speed: 2", 0), 0u)
        << screen_analyser_testing::U(s.SpeedReadouts());
    StopRun(s);
    EXPECT_FALSE(s.HasPreRun());
    EXPECT_FALSE(s.m_workspace.GetSpeedReference().HasActive());
    EXPECT_EQ(screen_analyser_testing::U(s.SpeedReadouts()), "");
}

// STOP while the pre-run measures is answered at once (the engine stops on the key) and
// ends the pre-run on the next tick: the detection has no result, so the value is asked
// for; cancelled, the screen is idle again with no run and no pre-run left, START offered.
TEST_F(AnalyserPreRunTest, StopDuringThePreRunLeavesNoRun) {
    ScreenModulAnalyser& s = OpenPeltoSet();
    screen_analyser_testing::SpeedAnswers answers;
    answers.targetHz = 25.0;
    answers.cancel = true;
    Press(VK_RETURN);
    ASSERT_TRUE(s.HasPreRun()) << (answers.seen.empty() ? "" : answers.seen.front());
    Press(VK_ESCAPE);
    ASSERT_NE(s.engine, nullptr);
    EXPECT_FALSE(s.engine->IsRunning()) << "the stop key is answered at once";
    ASSERT_TRUE(screen_analyser_testing::tick_until([&] { return !s.HasPreRun(); }));
    for (int i = 0; i < 8; ++i) ht::advance(ScreenModul::kRefreshMs);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_FALSE(s.measKeysActive);
    EXPECT_FALSE(s.detectedSpeed.value.HasUnit() && s.detectedSpeed.value.GetValue() > 0.0);
    ASSERT_FALSE(answers.seen.empty());
    EXPECT_TRUE(answers.seen.back() == "entry" || answers.seen.back() == "choice") << answers.seen.back();
    EXPECT_EQ(screen_analyser_testing::U(screen_bar().record(12).Label()), "START");
    EXPECT_NE(screen_bar().record(12).enabled, 0);
}

// Closing the project while the pre-run measures takes the pre-run along: nothing starts later.
TEST_F(AnalyserPreRunTest, ClosingTheProjectEndsThePreRun) {
    ScreenModulAnalyser& s = OpenPeltoSet();
    screen_analyser_testing::SpeedAnswers answers;
    Press(VK_RETURN);
    ASSERT_TRUE(s.HasPreRun()) << (answers.seen.empty() ? "" : answers.seen.front());
    s.CloseProject(false, 0, true);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_FALSE(s.HasPreRun());
    for (int i = 0; i < 8; ++i) ht::advance(ScreenModul::kRefreshMs);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
}

// A speed typed for the set spares the Pelto set its pre-run: every board runs with it (not
// as a place's Pelto-only speed), the Pelto reading is made at it, and the typed speed stays
// after the run; without it the place's stored speed goes to the boards, for Pelto only.
TEST_F(AnalyserPreRunTest, ATypedSpeedReachesTheBoardsAndTheReadingAndOutlivesTheRun) {
    ScreenModulAnalyser& s = OpenPeltoSet();
    screen_analyser_testing::SpeedAnswers answers;
    s.m_workspace.GetSpeedReference().SetValue(k2210::UnitValue(30.0, k2210::units::Hz), false);
    Press(VK_RETURN);  // START
    ASSERT_NE(s.engine, nullptr) << (answers.seen.empty() ? "" : answers.seen.front());
    EXPECT_FALSE(s.HasPreRun()) << "the typed speed measured again";
    EXPECT_DOUBLE_EQ(instrument().boards[0].nominalSpeed, 30.0);
    EXPECT_FALSE(instrument().boards[0].nominalSpeedPeltoOnly);
    k2210::DataBuffer* pelto = nullptr;
    for (k2210::DataBuffer* b : s.m_workspace.GetActualSet()->GetCells())
        if (b->GetOwnDefinition().IsPelto()) pelto = b;
    ASSERT_NE(pelto, nullptr);
    EXPECT_TRUE(screen_analyser_testing::tick_until([&] { return pelto->HasValue(); }));
    EXPECT_DOUBLE_EQ(pelto->GetHeader().GetSpeed(), 30.0);
    StopRun(s);
    EXPECT_TRUE(s.m_workspace.GetSpeedReference().HasTypedSpeed());
    EXPECT_EQ(screen_analyser_testing::U(s.SpeedReadouts()).rfind("Speed: 30", 0), 0u)
        << screen_analyser_testing::U(s.SpeedReadouts());

    // Cancelled: the place's stored speed (Pelto only), and no speed at all without one.
    s.m_workspace.GetSpeedReference().CancelTypedSpeed();
    k2210::CellRecord place(*s.m_workspace.GetActualPoint());
    place.payload.place.placeValue = 12.5;
    s.m_workspace.UpdateActualPoint(place.payload.place);
    s.PassRunSpeeds();
    EXPECT_DOUBLE_EQ(instrument().boards[0].nominalSpeed, 12.5);
    EXPECT_TRUE(instrument().boards[0].nominalSpeedPeltoOnly);
    place.payload.place.placeValue = 0.0;
    s.m_workspace.UpdateActualPoint(place.payload.place);
    s.PassRunSpeeds();
    EXPECT_DOUBLE_EQ(instrument().boards[0].nominalSpeed, 0.0);
    EXPECT_FALSE(instrument().boards[0].nominalSpeedPeltoOnly);
}

}  // namespace
