// The QRB screen's direction measurement on a math board whose 25 Hz sine of
// 2 mm/s RMS on channel 1 carries a tacho pulse per period: the run on the
// 25 ms timer, the save (with the 180° turn), the sensor check against the
// sensors a project was measured with, and the stored results shown.
#include "modules/qrb_screen/screen_modul_qrb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/json/json_helpers.h"
#include "core/ret.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/qrb_screen/qrb_sensor_check.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/shape/qrb_test_util.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"
#include "platform/format/format_settings.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
namespace ds = dialog_script_testing;
using screen_analyser_testing::U;

std::vector<std::string> texts(const std::vector<CString>& seen) {
    std::vector<std::string> out;
    for (const CString& s : seen) out.push_back(U(s));
    return out;
}

class QrbMeasTest : public screen_analyser_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        table_.Save();
        saved_ = instrument_globals();
        setenv("K2_SHM_NAMESPACE", ("k2qrbm" + std::to_string(getpid())).c_str(), 1);
        engine_testing::prepare_math_boards(1);
        instrument_globals().unitsType = 0;
        instrument_globals().virtualUseWindow = true;
    }
    void TearDown() override {
        screen_.reset();
        unsetenv("K2_SHM_NAMESPACE");
        instrument_globals() = saved_;
        table_.Restore();
        WorkFolderTest::TearDown();
    }
    static std::wstring Folder(const std::wstring& name) {
        return app_paths().data_dir + L"/" + ScreenModulQRB::kFolder + L"/" + name;
    }
    // A project of measurement type `type` (channel 1) on the machine model.
    static void MakeProject(const std::wstring& name, std::int32_t type = ScreenModulQRB::kTypeAmplitudePhase) {
        qrb::QrbProject p;
        p.Create(Folder(name));
        k2210::MeasRecord m = qrb_testing::measurement_of_type(type);
        if (type == ScreenModulQRB::kTypeAmplitudePhase) m.definition.params.aps.unit = k2210::units::MmPerS;
        p.SetMeasurementRecord(m);
        ASSERT_EQ(k2210::write_json_file(p.MeshPath(), WriteModelJson(shape_fixture::MachineModel())), k2210::NoError);
    }
    // Direction `direction` stored as measured with the board's sensor of channel 1 as it is now.
    static void StoreDirection(const std::wstring& name, std::uint32_t direction) {
        qrb::QrbProject p;
        p.Open(Folder(name));
        std::unique_ptr<qrb::IRecord> r = qrb_testing::make_record_in(p, 1.0, qrb_testing::RecordSource::Buffer);
        ASSERT_NE(r, nullptr);
        r->SetSensor(0, instrument().boards[0].measPlace.sensors[0]);
        k2210::MeasPlaceRecord boards;
        instrument().CopyBoardConfig(boards);
        p.StoreRecord(direction, *r, nullptr, boards);
        p.Close();
    }
    ScreenModulQRB& Open(const std::wstring& name) {
        if (!hosted_) StartHost(2, 1280, 800, false);
        hosted_ = true;
        instrument().currentModuleId = 12;
        screen_ = std::make_unique<ScreenModulQRB>();
        screen_->engineMaker = [this] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            e->SetSourceMaker([this](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
                auto s = std::make_unique<engine_testing::SineSource>(25.0, 200.0);
                s->icpFaultFirstChannel = icpFault_;
                return s;
            });
            return e;
        };
        screen_->CreateWindowIn(main_.get());
        screen_->AfterCreate();
        screen_->RefreshKeys();
        ht::run_until_idle();
        {
            // Chosen in the project list by Enter, as the user opens it.
            ds::DialogScript quiet({});
            EXPECT_TRUE(screen_->ProjectListShown());
            if (screen_->listPanel) screen_->listPanel->SelectByText(name.c_str());
            Press(VK_RETURN);
            EXPECT_TRUE(screen_->ProjectOpen());
            EXPECT_TRUE(quiet.seen.empty()) << ::testing::PrintToString(texts(quiet.seen));
        }
        ht::run_until_idle();
        return *screen_;
    }
    // Runs the 25 ms timer until the engine is gone (at most `ms` of virtual time).
    static void RunToEnd(ScreenModulQRB& s, int ms = 60000) {
        for (int t = 0; t < ms && s.engine; t += 25) {
            ht::advance(25);
            usleep(500);
        }
    }
    // A result as the processor leaves it: amplitude and phase (degrees), the record new.
    static void FakeResult(ScreenModulQRB& s, double amplitude, double phase) {
        qrb::Binder& b = *s.binder;
        b.GetArrayForWrite(0)[0] = amplitude;
        b.GetArrayForWrite(1)[0] = phase;
        b.GetHeaderForWrite().SetCellId(static_cast<std::int32_t>(s.project.measCell.id));
        b.GetHeaderForWrite().SetValueCount(static_cast<std::int32_t>(b.GetValueCount()));
        b.Buffer().MarkNewRecord();
    }
    static double StoredPhase(ScreenModulQRB& s, std::uint32_t direction) {
        std::unique_ptr<qrb::Record> r = qrb_testing::make_record(s.project, 0.0);
        s.project.LoadRecord(direction, *r);
        return r->GetArray(1)[0];
    }

    std::unique_ptr<ScreenModulQRB> screen_;
    board_table_testing::SavedBoardTable table_;
    InstrumentGlobals saved_;
    bool hosted_ = false;
    bool icpFault_ = false;
    // The project layer's errors come as the user dialogs' boxes.
    user_dialogs_testing::ScriptedDialogsScope dialogs_;
};

// Enter measures direction 1 on the 25 ms timer; the result is new and can be saved; F2 stores
// it (2 mm/s RMS, 25 Hz), the model gets the keys back, and direction 1 counts as measured.
TEST_F(QrbMeasTest, EnterMeasuresTheDirectionAndF2StoresIt) {
    MakeProject(L"Pump");
    ScreenModulQRB& s = Open(L"Pump");
    ASSERT_NE(s.binder, nullptr);
    ASSERT_NE(s.graphWnd, nullptr);
    ASSERT_EQ(s.modelWindow->SelectedDirection(), 1);
    EXPECT_FALSE(s.CanSave());
    {
        ds::DialogScript quiet({});
        Press(VK_RETURN);
        EXPECT_TRUE(quiet.seen.empty()) << ::testing::PrintToString(texts(quiet.seen));
    }
    ASSERT_NE(s.engine, nullptr);
    EXPECT_EQ(s.displayMode, 3);
    EXPECT_TRUE(s.IsMeasuring());
    RunToEnd(s);
    ASSERT_EQ(s.engine, nullptr);
    ASSERT_TRUE(s.CanSave());
    const double amplitude = s.binder->GetArray(0)[0];
    EXPECT_NEAR(amplitude, 2.0, 0.05);
    EXPECT_NEAR(s.binder->Buffer().GetHeader().GetSpeed(), 25.0, 0.1);

    Press(VK_F2);
    EXPECT_FALSE(s.CanSave());
    EXPECT_EQ(s.displayMode, 0);
    EXPECT_TRUE(s.project.IsMeasured(1));
    EXPECT_TRUE(s.project.recordsChanged);
    EXPECT_TRUE(s.modelWindow->IsMeasured(1));
    const DirectionMotionMap& motion = s.project.GetModelTree();
    ASSERT_EQ(motion.count(1u), 1u);
    EXPECT_NEAR(motion.at(1u).front().amplitude, 2.0, 0.05);
    EXPECT_NEAR(motion.at(1u).front().frequency, 25.0, 0.1);
    const std::string status = U(s.DirectionValueText());
    // "1: A = 1.99 mm/s RMS, P = -90.1°, f = 25 Hz"
    ASSERT_EQ(status.rfind("1: A = ", 0), 0u) << status;
    EXPECT_NEAR(std::stod(status.substr(7)), 2.0, 0.05) << status;
    EXPECT_NE(status.find(" mm/s RMS, P = "), std::string::npos) << status;
    EXPECT_NE(status.find(", f = 25 Hz"), std::string::npos) << status;
    // Another direction selected: direction 1 is drawn as measured.
    s.SelectDirection(2);
    s.ShowDirection(-1);
    EXPECT_EQ(s.modelWindow->SelectedDirection(), 2);
    EXPECT_FALSE(s.binder->HasResult());
}

// The same run in display mode 1 with the animation running: the start stops the animation,
// the end closes the engine on a timer tick and starts it again; the save returns mode 2 to 1.
TEST_F(QrbMeasTest, AnEndedRunRestartsTheAnimationThatRanBefore) {
    MakeProject(L"Anim");
    StoreDirection(L"Anim", 5);
    ScreenModulQRB& s = Open(L"Anim");
    s.SetDisplayMode(1);
    s.StartAnimation();
    ASSERT_TRUE(s.AnimationRunning());
    {
        ds::DialogScript quiet({});
        Press(VK_RETURN);
        EXPECT_TRUE(quiet.seen.empty()) << ::testing::PrintToString(texts(quiet.seen));
    }
    ASSERT_NE(s.engine, nullptr);
    EXPECT_EQ(s.displayMode, 2);
    EXPECT_FALSE(s.AnimationRunning());
    RunToEnd(s);
    ASSERT_EQ(s.engine, nullptr);
    EXPECT_TRUE(s.AnimationRunning());
    ASSERT_TRUE(s.CanSave());
    s.SaveMeasurement();
    EXPECT_EQ(s.displayMode, 1);
    EXPECT_TRUE(s.project.IsMeasured(1));
}

// Escape while measuring stops the run; the engine is closed once its run flag is clear.
// Meanwhile the binder is the run's.
TEST_F(QrbMeasTest, EscapeWhileMeasuringStopsTheRun) {
    MakeProject(L"Stop");
    ScreenModulQRB& s = Open(L"Stop");
    s.CloseAllPanels();
    s.project.measCell.payload.measurement.definition.params.aps.avgnum = 1000000;
    {
        ds::DialogScript quiet({});
        Press(VK_RETURN);
    }
    ASSERT_NE(s.engine, nullptr);
    ht::advance(100);
    EXPECT_NE(s.engine, nullptr);
    // The binder belongs to the run: another direction shown meanwhile leaves it alone.
    qrb::Binder* measuring = s.binder.get();
    s.ShowDirection(2);
    s.PrepareBinder();
    EXPECT_EQ(s.binder.get(), measuring);
    EXPECT_NE(s.engine, nullptr);
    // An intermediate result is not offered for saving while the run goes.
    {
        std::lock_guard g(s.binder->Buffer().GetLock());
        s.binder->Buffer().MarkNewRecord();
    }
    EXPECT_FALSE(s.CanSave());
    key_panel_shown() = true;
    s.FillKeyPanel();
    EXPECT_EQ(keyboard_panel_keys().GetCommand(4), nullptr);
    key_panel_shown() = false;
    Press(VK_ESCAPE);
    RunToEnd(s, 5000);
    EXPECT_EQ(s.engine, nullptr);
}

// While a direction is measured the model keeps it: the view turned back to the model (mode 0),
// the arrows and the key panel's point and direction keys change neither point nor direction,
// and the result is stored under the direction it was measured for.
TEST_F(QrbMeasTest, TheMeasuredDirectionStaysSelectedWhileTheRunGoes) {
    MakeProject(L"Keep");
    ScreenModulQRB& s = Open(L"Keep");
    s.CloseAllPanels();
    {
        ds::DialogScript quiet({});
        Press(VK_RETURN);
    }
    ASSERT_NE(s.engine, nullptr);
    ASSERT_TRUE(s.OpenSidePanel1());
    ASSERT_EQ(s.displayMode, 0);
    ASSERT_TRUE(s.ModelHasKeys());
    const std::string point = s.modelWindow->SuggestedVertex();
    for (std::int32_t vk : {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP}) {
        Press(vk);
        EXPECT_EQ(s.modelWindow->SelectedDirection(), 1) << vk;
        EXPECT_FALSE(s.PointChosen()) << vk;
    }
    key_panel_shown() = true;
    s.FillKeyPanel();
    for (int k : {11, 12, 13, 14}) EXPECT_EQ(keyboard_panel_keys().GetCommand(k), nullptr) << "key " << k;
    key_panel_shown() = false;
    EXPECT_EQ(s.modelWindow->SuggestedVertex(), point);
    ASSERT_NE(s.engine, nullptr) << "the run ended before the keys were tried";
    RunToEnd(s);
    ASSERT_EQ(s.engine, nullptr);
    ASSERT_TRUE(s.CanSave());
    s.SetDisplayMode(3);
    Press(VK_F2);
    EXPECT_EQ(s.project.GetMeasuredDirections(), std::set<std::uint32_t>{1u});
    // Once the run is over the arrows move on again.
    Press(VK_RIGHT);
    EXPECT_NE(s.modelWindow->SelectedDirection(), 1);
}

// A project closed under a running measurement (the module left): the run ends before the
// buffer it writes into goes.
TEST_F(QrbMeasTest, ClosingTheProjectWhileMeasuringEndsTheRunFirst) {
    MakeProject(L"Close");
    ScreenModulQRB& s = Open(L"Close");
    s.project.measCell.payload.measurement.definition.params.aps.avgnum = 1000000;
    ds::DialogScript quiet({});
    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr);
    ht::advance(100);
    s.CloseProject(true);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_EQ(s.binder, nullptr);
    EXPECT_FALSE(s.ProjectOpen());
    ht::advance(100);
}

// With "stop if icp error" on, a source's ICP error ends the run by itself.
TEST_F(QrbMeasTest, AnIcpErrorStopsTheRunWhenTheSettingAsksSo) {
    MakeProject(L"Icp");
    instrument_globals().stopIfIcpError = true;
    instrument().boards[0].measPlace.sensors[0].icp = 1;
    icpFault_ = true;
    ScreenModulQRB& s = Open(L"Icp");
    s.project.measCell.payload.measurement.definition.params.aps.avgnum = 1000000;
    ds::DialogScript quiet({});
    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr);
    RunToEnd(s, 20000);
    EXPECT_EQ(s.engine, nullptr);
}

// With "stop if icp error" off, a source's ICP error shows (the board's flag, the ICP popup) and
// the run goes on, on the screen's own timer, until the user stops it.
TEST_F(QrbMeasTest, AnIcpErrorShowsButTheRunGoesOnWhenTheSettingIsOff) {
    MakeProject(L"IcpOff");
    instrument_globals().stopIfIcpError = false;
    instrument().boards[0].measPlace.sensors[0].icp = 1;
    icpFault_ = true;
    ScreenModulQRB& s = Open(L"IcpOff");
    ds::DialogScript quiet({});
    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr);
    ASSERT_FALSE(s.engine->Moduls().empty());
    HwModul& m = *s.engine->Moduls()[0];
    // Well past the first faulty steps, where the run used to end by itself.
    for (int t = 0; t < 120000 && s.engine && m.StepCount() < 40; t += 25) {
        ht::advance(25);
        usleep(1000);
    }
    ASSERT_NE(s.engine, nullptr) << "the run ended by itself";
    EXPECT_GE(m.StepCount(), 40u);
    EXPECT_TRUE(s.engine->IsRunning());
    EXPECT_TRUE(m.Status()->HasIcpError());
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current();
    ASSERT_NE(utils, nullptr);
    EXPECT_FALSE(utils->stop_requested());
    EXPECT_NE(utils->icp_popup(), nullptr);
    s.RequestStop();
    RunToEnd(s, 20000);
    EXPECT_EQ(s.engine, nullptr);
}

// What a save keeps besides the result: the sensors it was measured with (the list the next
// start is checked against) and the board configuration. A later session measures the next
// direction without any question, the sensors being the same.
TEST_F(QrbMeasTest, ASaveKeepsTheSensorsAndBoardsSoTheNextRunAsksNothing) {
    MakeProject(L"Again");
    ScreenModulQRB& s = Open(L"Again");
    {
        ds::DialogScript quiet({});
        Press(VK_RETURN);
    }
    RunToEnd(s);
    ASSERT_TRUE(s.CanSave());
    Press(VK_F2);
    ASSERT_TRUE(s.project.IsMeasured(1));
    const std::vector<k2210::Sensor>& sensors = s.project.GetSensors();
    ASSERT_EQ(sensors.size(), 1u);
    const k2210::Sensor& board = instrument().boards[0].measPlace.sensors[0];
    EXPECT_TRUE(sensors[0].GetUnit() == board.GetUnit());
    EXPECT_EQ(sensors[0].GetSensitivityMv(), board.GetSensitivityMv());
    EXPECT_EQ(sensors[0].GetIcpFlag(), board.GetIcpFlag());
    k2210::MeasPlaceRecord now;
    instrument().CopyBoardConfig(now);
    EXPECT_TRUE(s.project.placeCell.payload.place == now);
    s.CloseProject(true);

    ScreenModulQRB& t = Open(L"Again");
    ASSERT_EQ(t.project.GetSensors().size(), 1u);
    t.SelectDirection(2);
    t.ShowDirection(-1);
    {
        ds::DialogScript quiet({});
        Press(VK_RETURN);
        EXPECT_TRUE(quiet.seen.empty()) << ::testing::PrintToString(texts(quiet.seen));
    }
    ASSERT_NE(t.engine, nullptr);
    RunToEnd(t);
    ASSERT_TRUE(t.CanSave());
    t.SaveMeasurement();
    EXPECT_EQ(t.project.GetMeasuredDirections(), (std::set<std::uint32_t>{1u, 2u}));
}

// The status line's frequency follows the configured speed unit (25 Hz as 1500 RPM).
TEST_F(QrbMeasTest, TheStatusFrequencyIsInTheConfiguredSpeedUnit) {
    MakeProject(L"Rpm");
    ScreenModulQRB& s = Open(L"Rpm");
    s.SetDisplayMode(3);
    s.PrepareBinder();
    FakeResult(s, 2.0, 30.0);
    s.binder->GetHeaderForWrite().SetSpeed(25.0);
    s.SaveMeasurement();
    ASSERT_TRUE(s.project.IsMeasured(1));
    const int unit = format_settings::speed_unit_id();
    format_settings::set_speed_unit_id(14);
    const std::string status = U(s.DirectionValueText());
    format_settings::set_speed_unit_id(unit);
    EXPECT_EQ(status.rfind("1: A = 2 mm/s RMS, P = +30", 0), 0u) << status;
    EXPECT_NE(status.find(", f = 1500 RPM"), std::string::npos) << status;
}

// Saving with the 180° turn: +30° is stored as -150°, -30° as +150°; the flag is off
// afterwards and a second F2 finds no new result. Mode 3 returns to 0, mode 2 to 1.
TEST_F(QrbMeasTest, TheTurnedSaveStoresThePhaseTurnedBy180AndOnlyOnce) {
    MakeProject(L"Turn");
    ScreenModulQRB& s = Open(L"Turn");
    struct Case {
        int mode;
        double phase, stored;
        int modeAfter;
    };
    for (const Case c : {Case{3, 30.0, -150.0, 0}, Case{2, -30.0, 150.0, 1}}) {
        s.SetDisplayMode(c.mode);
        s.PrepareBinder();
        FakeResult(s, 2.0, c.phase);
        ASSERT_TRUE(s.CanSave());
        // Escape with the key panel off turns the next save.
        Press(VK_ESCAPE);
        ASSERT_TRUE(s.phaseShift180);
        Press(VK_F2);
        EXPECT_FALSE(s.phaseShift180) << c.phase;
        EXPECT_EQ(s.displayMode, c.modeAfter) << c.phase;
        EXPECT_DOUBLE_EQ(StoredPhase(s, 1), c.stored) << c.phase;
        s.project.recordsChanged = false;
        s.SetDisplayMode(c.mode);
        EXPECT_FALSE(s.CanSave());
        s.SaveMeasurement();
        EXPECT_FALSE(s.project.recordsChanged) << "a second save stored again";
        EXPECT_EQ(s.displayMode, c.mode);
    }
}

// The key panel's 180° and Save keys: the status shows the turn while it waits, and after the
// save the turn's text is gone and item 1 reads the stored value of the direction.
TEST_F(QrbMeasTest, TheKeyPanelSaveShowsTheStoredValueInTheStatus) {
    MakeProject(L"Panel");
    ScreenModulQRB& s = Open(L"Panel");
    s.CloseAllPanels();
    s.SetDisplayMode(3);
    s.PrepareBinder();
    FakeResult(s, 2.0, 30.0);
    key_panel_shown() = true;
    s.FillKeyPanel();
    ASSERT_NE(keyboard_panel_keys().GetCommand(3), nullptr);
    keyboard_panel_keys().GetCommand(3)->Call();
    ASSERT_TRUE(s.phaseShift180);
    const auto& rows = s.statusBar.rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(U(rows[1].right), "Phase shift 180\u00B0");
    s.FillKeyPanel();
    ASSERT_NE(keyboard_panel_keys().GetCommand(4), nullptr);
    keyboard_panel_keys().GetCommand(4)->Call();
    key_panel_shown() = false;
    EXPECT_TRUE(s.project.IsMeasured(1));
    EXPECT_EQ(s.displayMode, 0);
    EXPECT_EQ(U(rows[1].right), "");
    EXPECT_EQ(U(rows[1].left).rfind("1: A = 2", 0), 0u) << U(rows[1].left);
    EXPECT_NE(U(rows[1].left).find("P = -150"), std::string::npos) << U(rows[1].left);
}

// A frequency response measured after the user moved its exponential window on the graph: the
// save stores it (the window the result was measured with becomes the project's), no box.
TEST_F(QrbMeasTest, AResponseMeasuredWithAMovedWindowIsSaved) {
    MakeProject(L"Window", ScreenModulQRB::kTypeFrequencyResponse);
    ScreenModulQRB& s = Open(L"Window");
    s.CloseAllPanels();
    s.SelectDirection(2);
    ASSERT_EQ(s.modelWindow->SelectedDirection(), 2);
    s.ShowDirection(-1);
    s.SetDisplayMode(3);
    s.PrepareBinder();
    qrb::Binder& b = *s.binder;
    k2210::WindowParam* w = b.GetDefinitionForWrite().TriggerField();
    ASSERT_NE(w, nullptr);
    w->type = 3;
    w->shift_ms = 5.0f;
    w->length_ms = 40.0f;
    b.GetArrayForWrite(0)[0] = 1.0;
    b.GetReferenceSpectrumForWrite()[0] = 1.0;
    b.GetHeaderForWrite().SetCellId(static_cast<std::int32_t>(s.project.measCell.id));
    b.GetHeaderForWrite().SetValueCount(static_cast<std::int32_t>(b.GetValueCount()));
    b.Buffer().MarkNewRecord();
    ASSERT_TRUE(s.CanSave());
    s.SaveMeasurement();
    EXPECT_TRUE(dialogs_->Messages().empty()) << U(dialogs_->Messages().front().text);
    EXPECT_TRUE(s.project.IsMeasured(2));
    const k2210::WindowParam* stored = s.project.Measurement().definition.GetTrigger();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(*stored == *w);
}

// A save the project refuses (a faulty reading) is reported and stores nothing; the result
// stays new with its phase as measured, and the 180° flag stays on.
TEST_F(QrbMeasTest, ARefusedSaveKeepsTheResultAndTheFlag) {
    MakeProject(L"Fault");
    ScreenModulQRB& s = Open(L"Fault");
    s.SetDisplayMode(3);
    s.PrepareBinder();
    FakeResult(s, 2.0, 30.0);
    s.binder->GetHeaderForWrite().SetStatus(0x20000);
    s.phaseShift180 = true;
    s.SaveMeasurement();
    const auto boxes = dialogs_->Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U(boxes[0].text), U(k2210::ret_text(k2210::CorruptedData)));
    EXPECT_FALSE(s.project.IsMeasured(1));
    EXPECT_TRUE(s.CanSave());
    EXPECT_TRUE(s.phaseShift180);
    EXPECT_DOUBLE_EQ(s.binder->GetArray(1)[0], 30.0);
    EXPECT_EQ(s.displayMode, 3);
}

// A stored direction shows its result (has result, not new); an empty one shows none.
TEST_F(QrbMeasTest, AStoredDirectionIsShownButIsNoNewResult) {
    MakeProject(L"Shown");
    StoreDirection(L"Shown", 1);
    ScreenModulQRB& s = Open(L"Shown");
    ASSERT_NE(s.binder, nullptr);
    EXPECT_TRUE(s.binder->HasResult());
    EXPECT_FALSE(s.CanSave());
    EXPECT_DOUBLE_EQ(s.binder->GetArray(0)[0], 1.0);
    CGraph* g = s.graphWnd->GetActiveGraph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(U(g->TitleLeft()).rfind("1 ", 0), 0u) << U(g->TitleLeft());
    s.ShowDirection(2);
    EXPECT_FALSE(s.binder->HasResult());
    s.ShowDirection(1);
    EXPECT_TRUE(s.binder->HasResult());
}

// The graph of the current direction: a stored result reads its amplitude, a direction without
// one reads no value ("-"), never a measured-looking zero.
TEST_F(QrbMeasTest, ADirectionWithoutAResultShowsNoReading) {
    MakeProject(L"Empty");
    StoreDirection(L"Empty", 1);
    ScreenModulQRB& s = Open(L"Empty");
    s.CloseAllPanels();
    s.SetDisplayMode(3);
    CGraph* g = s.graphWnd->GetActiveGraph();
    ASSERT_NE(g, nullptr);
    const auto reading = [&] {
        s.graphWnd->RefreshAll(false);
        ht::run_until_idle();
        return U(g->Readout2Text());
    };
    EXPECT_EQ(reading().rfind("1.00 mm/s", 0), 0u) << reading();
    s.SelectDirection(2);
    s.ShowDirection(-1);
    const std::string empty = reading();
    EXPECT_EQ(empty.rfind("- ", 0), 0u) << empty;
    EXPECT_EQ(empty.find("0.0"), std::string::npos) << empty;
    // Prepared for a new measurement: no reading either.
    s.SelectDirection(1);
    s.ShowDirection(-1);
    s.PrepareBinder();
    EXPECT_EQ(reading().rfind("- ", 0), 0u) << reading();
}

// A record the project refuses to read (its sensor's unit is not the project's): the graph
// tells why, no box opens, no result is shown.
TEST_F(QrbMeasTest, AnUnreadableRecordIsToldInTheGraph) {
    MakeProject(L"Broken");
    StoreDirection(L"Broken", 1);
    ScreenModulQRB& s = Open(L"Broken");
    ASSERT_TRUE(s.binder->HasResult());
    ASSERT_FALSE(s.project.GetSensors().empty());
    s.project.sensors[0].unit = k2210::units::G;
    ds::DialogScript quiet({});
    s.ShowDirection(1);
    EXPECT_TRUE(quiet.seen.empty()) << ::testing::PrintToString(texts(quiet.seen));
    EXPECT_FALSE(s.binder->HasResult());
    CGraph* g = s.graphWnd->GetActiveGraph();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->noDataDetail.IsEmpty());
    // The next direction shown starts clean.
    s.ShowDirection(2);
    EXPECT_TRUE(g->noDataDetail.IsEmpty());
}

// A frequency-response project does not measure its reference direction: the notice, no run.
TEST_F(QrbMeasTest, AFrequencyResponseProjectRefusesItsReferenceDirection) {
    MakeProject(L"Fresp", ScreenModulQRB::kTypeFrequencyResponse);
    ScreenModulQRB& s = Open(L"Fresp");
    ASSERT_NE(s.binder, nullptr);
    ASSERT_EQ(s.modelWindow->SelectedDirection(), static_cast<std::int32_t>(s.project.header.referenceDirection));
    Press(VK_RETURN);
    EXPECT_EQ(s.engine, nullptr);
    const auto boxes = dialogs_->Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U(boxes[0].text), "Reference direction selected.\nMeasurement is not possible.");
}

// The sensors a project was measured with against the board's: a changed unit refuses the
// start and names the channel; a changed sensitivity or ICP supply asks, and Cancel refuses.
TEST_F(QrbMeasTest, ChangedSensorsRefuseOrAskBeforeTheStart) {
    MakeProject(L"Sensors");
    StoreDirection(L"Sensors", 5);
    ScreenModulQRB& s = Open(L"Sensors");
    k2210::Sensor& board = instrument().boards[0].measPlace.sensors[0];
    const k2210::Sensor original = board;
    struct Case {
        const char* what;
        void (*change)(k2210::Sensor&);
        unsigned answer;
        std::string box;
        bool starts;
    };
    const Case cases[] = {
        {"unit", [](k2210::Sensor& x) { x.unit = k2210::units::G; }, msg_flags::kOk,
         "Error|AC 1: unit changed (mm/s - g)", false},
        {"sensitivity, cancelled", [](k2210::Sensor& x) { x.sensitivity = 50.0f; }, msg_flags::kCancel,
         "Warning|AC 1: sensitivity changed (100 - 50)", false},
        {"icp, cancelled", [](k2210::Sensor& x) { x.icp = 1; }, msg_flags::kCancel,
         "Warning|AC 1: ICP changed (off - on)", false},
        {"sensitivity, continued", [](k2210::Sensor& x) { x.sensitivity = 50.0f; }, msg_flags::kContinue,
         "Warning|AC 1: sensitivity changed (100 - 50)", true},
    };
    for (const Case& c : cases) {
        board = original;
        c.change(board);
        ds::DialogScript script({ds::box(c.answer)});
        Press(VK_RETURN);
        EXPECT_TRUE(script.Finished()) << c.what;
        EXPECT_EQ(texts(script.Boxes()), std::vector<std::string>{c.box}) << c.what;
        EXPECT_EQ(s.engine != nullptr, c.starts) << c.what;
        if (s.engine) {
            s.RequestStop();
            RunToEnd(s, 5000);
        }
        s.SetDisplayMode(0);
    }
    board = original;
}

// The comparison itself: every differing channel of a two-channel definition is listed, a
// channel the instrument has no board for and an empty list compare nothing.
TEST_F(QrbMeasTest, TheSensorCheckListsEveryChannelThatDiffers) {
    k2210::DataCellTypeParam d = qrb_testing::measurement_of_type(ScreenModulQRB::kTypeFrequencyResponse).definition;
    ASSERT_NE(d.GetChannel(0), nullptr);
    ASSERT_NE(d.GetChannel(1), nullptr);
    *d.GetChannel(0) = 0;
    *d.GetChannel(1) = 1;
    std::vector<k2210::Sensor> stored(2, instrument().boards[0].measPlace.sensors[0]);
    EXPECT_TRUE(check_qrb_sensors({}, d, instrument()).errors.empty());
    QrbSensorCheck same = check_qrb_sensors(stored, d, instrument());
    EXPECT_TRUE(same.errors.empty());
    EXPECT_TRUE(same.warnings.empty());
    stored[0].unit = k2210::units::G;
    stored[1].unit = k2210::units::G;
    stored[1].sensitivity = 10.0f;
    QrbSensorCheck both = check_qrb_sensors(stored, d, instrument());
    EXPECT_EQ(texts(both.errors), (std::vector<std::string>{"AC 1: unit changed (g - mm/s)", "AC 2: unit changed (g - mm/s)"}));
    EXPECT_EQ(texts(both.warnings), std::vector<std::string>{"AC 2: sensitivity changed (10 - 100)"});
    *d.GetChannel(1) = 9;
    EXPECT_EQ(check_qrb_sensors(stored, d, instrument()).errors.size(), 1u);
}

}  // namespace
